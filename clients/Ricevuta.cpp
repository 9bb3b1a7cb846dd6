#include "clients/Ricevuta.h"

#include "clients/AccontiRules.h"
#include "print/PageGrid.h"
#include "print/TFont.h"
#include "print/TPen.h"
#include "print/TPrinter.h"
#include "util/Letterhead.h"

namespace drav::clients {
namespace {

struct ReceiptFonts {
    explicit ReceiptFonts(print::TPrinter& p)
        : name(p, QStringLiteral("Arial"), 28, true, true),
          owner(p, QStringLiteral("Arial"), 9, false, true),
          activity(p, QStringLiteral("Arial"), 14, false, true),
          tax(p, QStringLiteral("Arial"), 8),
          body(p, QStringLiteral("Arial"), 12),
          rulePen(p, 0, 8) {}
    print::TFont name, owner, activity, tax, body;
    print::TPen rulePen;
};

void newLines(print::TPrinter& p, const print::TFont& f, int n) {
    for (int i = 0; i < n; ++i) print::printTxt({}, std::nullopt, p, f);
}

// A line at the top of the current row between two page columns (not
// shifted by the margin).
void rule(print::TPrinter& p, double from, double to, const print::TPen* pen) {
    const double row = print::setProw();
    p.line(row, from * p.nHorzRes() / 80, row, to * p.nHorzRes() / 80, pen);
}

void copy(print::TPrinter& p, ReceiptFonts& f, const Letterhead& l, const ReceiptTexts& texts) {
    using print::pFeed;
    using print::printTxt;
    // The letterhead, centred within the first 30 columns.
    const print::TxtOptions centred{.width = 30, .centred = true};
    printTxt({l.name}, std::nullopt, p, f.name, centred);
    pFeed(3.5);
    printTxt({l.owner}, std::nullopt, p, f.owner, centred);
    pFeed(0.8);
    printTxt({l.activity}, std::nullopt, p, f.activity, centred);
    p.back(3.8);
    pFeed(1);
    newLines(p, f.body, 1);
    printTxt({l.taxLine()}, 37, p, f.tax);
    newLines(p, f.body, 1);
    rule(p, 40, 75, &f.rulePen);
    p.back(0.5);
    newLines(p, f.body, 1);
    printTxt({l.telephoneLine()}, 37, p, f.owner);
    newLines(p, f.body, 1);
    printTxt({l.addressLine()}, 37, p, f.owner);

    newLines(p, f.body, 9);
    printTxt({texts.sentence}, 5, p, f.body);
    newLines(p, f.body, 1);
    printTxt({texts.amountLine}, std::nullopt, p, f.body);
    newLines(p, f.body, 5);
    printTxt({texts.placeLine}, std::nullopt, p, f.body);
    printTxt({QStringLiteral("Firma")}, 55, p, f.body);
    newLines(p, f.body, 4);
    rule(p, 55, 70, nullptr);
}

}  // namespace

void ricevuta(const std::string& courier, double amount) {
    const Letterhead letterhead = readLetterhead();
    const ReceiptTexts texts = receiptTexts(nome(courier), amount, letterhead, Date::today());
    print::TPrinter printer(QStringLiteral("Stampa ricevuta"), true);
    ReceiptFonts fonts(printer);
    printer.startPage();
    copy(printer, fonts, letterhead, texts);
    // The second copy from 54% of the page down, the same receipt.
    print::setProw(0.54 * printer.nVertRes());
    copy(printer, fonts, letterhead, texts);
    printer.endPage();
    printer.endPrint();
}

}  // namespace drav::clients
