// Sections: settings; the invoice page; the accounting page.
#include "invoicing/InvoicePrint.h"

#include "clients/Client.h"
#include "clients/ClientRules.h"
#include "invoicing/InvoiceRules.h"
#include "print/PageGrid.h"
#include "print/TFont.h"
#include "print/TPen.h"
#include "print/TPrinter.h"
#include "util/Cp1252.h"
#include "util/NumFormat.h"
#include "util/Settings.h"
#include "util/Text.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace drav::invoicing {

using clients::trimBoth;
using clients::trimRight;

// ---- Settings ------------------------------------------------------------------

std::optional<InvoiceSettings> invoiceSettings() {
    const std::optional<double> rate = vatRate();
    if (!rate) return std::nullopt;
    InvoiceSettings s;
    s.vatRate = *rate;
    s.skip = static_cast<int>(std::clamp(cfgNumber("CFG_SFATT").value_or(0), 0.0, 999.0));
    s.letterhead = readLetterhead();
    return s;
}

// ---- The invoice page ----------------------------------------------------------

namespace {

// A new line with nothing on it yet.
void newLine(print::TPrinter& p, const print::TFont& f);

struct InvoiceFonts {
    explicit InvoiceFonts(print::TPrinter& p)
        : body(p, QStringLiteral("Arial"), 10),
          title(p, QStringLiteral("Arial"), 15, true, true),
          caption(p, QStringLiteral("Arial"), 10, true, true),
          heading(p, QStringLiteral("Arial"), 10, true),
          footer(p, QStringLiteral("Arial"), 10, false, true),
          name(p, QStringLiteral("Arial"), 28, true, true),
          activity(p, QStringLiteral("Arial"), 14, false, true),
          small(p, QStringLiteral("Arial"), 9, false, true),
          registration(p, QStringLiteral("Arial"), 8),
          // 8 units of the printer, as thin as the rules of the page: a
          // width in points would draw bars a tenth of an inch thick.
          pen(p, 0, 8.0 * 72.0 / std::max(1, p.nLogPixelY())) {}
    print::TFont body, title, caption, heading, footer, name, activity, small, registration;
    print::TPen pen;
};

// A line across page columns from..to at the top of the current row.
void rule(print::TPrinter& p, double from, double to, const print::TPen& pen) {
    const double row = print::setProw();
    p.line(row, from * p.nHorzRes() / 80, row, to * p.nHorzRes() / 80, &pen);
}

// A text right-aligned so that it ends at column + its own length.
void amountAt(print::TPrinter& p, const std::string& text, double column, const print::TFont& f) {
    print::printTxt({text}, column, p, f, {.right = true});
}

// The nine lines of the client block, each beginning with five blanks.
std::vector<print::PrintText> clientBlock(const Invoice& f) {
    const QString blanks = QStringLiteral("     ");
    std::vector<print::PrintText> lines;
    if (!clients::isBlank(f.fatturaz) && !trimBoth(f.fatturaz).empty()) {
        for (const QString& l : wrapMemo(fromCp1252(f.fatturaz), 79, 9))
            lines.push_back(blanks + l);
        return lines;
    }
    for (const std::string& r : f.ragsoc) lines.push_back(blanks + fromCp1252(r));
    lines.push_back(blanks + fromCp1252(f.indirizzo));
    lines.push_back(blanks + fromCp1252(f.cap + "  " + trimBoth(f.citta) + "  " + f.provincia));
    lines.push_back(blanks + QStringLiteral("Tel.: ") + fromCp1252(f.telefono));
    lines.push_back(blanks + QStringLiteral("P.IVA/C.F.: ") + fromCp1252(f.partiva));
    return lines;
}

// A new line with nothing on it yet.
void newLine(print::TPrinter& p, const print::TFont& f) {
    print::printTxt({}, std::nullopt, p, f);
}

// The rate as printed: "20", "22,5".
QString rateText(double rate) {
    QString t = QString::fromStdString(numToText(rate));
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

void invoicePage(print::TPrinter& p, const Invoice& f, const InvoiceSettings& s, InvoiceFonts& ft) {
    using print::pFeed;
    using print::printTxt;
    const Letterhead& l = s.letterhead;
    p.startPage();

    // The letterhead, centred within columns 0 to 25, its details on the
    // right; bottom keeps the lowest edge its printed texts reach.
    double bottom = 0;
    auto head = [&](const std::string& text, std::optional<double> column, const print::TFont& f,
                    const print::TxtOptions& o) {
        printTxt({text}, column, p, f, o);
        if (!trimBoth(text).empty())
            bottom = std::max(bottom, print::setProw() + QFontMetricsF(f.qfont()).height());
    };
    const print::TxtOptions centred{.width = 25, .centred = true};
    head(l.name, std::nullopt, ft.name, centred);
    pFeed(3.5);
    head(l.owner, std::nullopt, ft.small, centred);
    pFeed(0.8);
    head(l.activity, std::nullopt, ft.activity, centred);
    p.back(3.8);
    pFeed(1);
    newLine(p, ft.body);
    head(l.taxLine(), 37, ft.registration, {});
    newLine(p, ft.body);
    rule(p, 40, 75, ft.pen);
    p.back(0.5);
    newLine(p, ft.body);
    head(l.telephoneLine(), 37, ft.small, {});
    newLine(p, ft.body);
    head(l.addressLine(), 37, ft.small, {});

    // The heading goes one row above the rule that opens the body, which
    // with a short letterhead is the row of the telephone line. An owner
    // line, an activity line or an address there would print under the
    // heading and the rule, so the body moves down by the whole rows the
    // letterhead really takes; the invoice margin counts from there.
    const double rowHeight = p.nVertRes() / 66.0;
    const double headingTop = print::setProw() - rowHeight;
    const int overlap = bottom > headingTop ? int(std::ceil((bottom - headingTop) / rowHeight)) : 0;
    for (int i = 0; i < overlap + s.skip; ++i) newLine(p, ft.body);

    // Heading and the two boxes: the client, the date.
    rule(p, 5, 50, ft.pen);
    p.back(1);
    printTxt({"FATTURA N.", trimBoth(nstr(f.numero, NumField(5, 0)))}, 50, p, ft.title);
    newLine(p, ft.body);
    printTxt({"     Cliente"}, std::nullopt, p, ft.caption);
    print::printBox(p, 0, 45, 11, &ft.pen);
    print::printBox(p, 50, 20, 11, &ft.pen);
    newLine(p, ft.body);
    newLine(p, ft.body);
    printTxt({"Data:", f.data.toText(DateFormat::TwoDigitYear)}, 52, p, ft.body);
    p.back(1);
    for (const print::PrintText& line : clientBlock(f)) printTxt({line}, std::nullopt, p, ft.body);

    // The lines, with the totals worked out as they print.
    newLine(p, ft.body);
    newLine(p, ft.body);
    printTxt({"DESCRIZIONE"}, std::nullopt, p, ft.heading);
    printTxt({"QUANTITA'"}, 42, p, ft.heading);
    printTxt({"PREZZO"}, 53, p, ft.heading);
    printTxt({"IMPORTO"}, 63, p, ft.heading);
    print::printLine(p);
    newLine(p, ft.body);
    double taxableSum = 0, vatSum = 0;
    for (const InvoiceLine& line : f.lines) {
        printTxt({printedDescription(trimRight(line.descr))}, std::nullopt, p, ft.body);
        if (!clients::isBlank(line.descr)) {
            if (line.quant != 0) amountAt(p, nstr(line.quant, NumField(3, 0)), 44, ft.body);
            if (line.impor != 0) amountAt(p, enstr(line.impor, NumField(8, 2)), 48, ft.body);
            if (line.quant != 0 && line.impor != 0)
                amountAt(p, enstr(line.quant * line.impor), 56, ft.body);
        }
        const double amount = line.quant * line.impor;
        taxableSum += amount;
        if (line.descr.find('#') == std::string::npos) vatSum += amount * s.vatRate / 100;
    }

    // Terms and totals.
    newLine(p, ft.body);
    print::printLine(p);
    newLine(p, ft.body);
    printTxt({QStringLiteral("     Modalità di pagamento")}, std::nullopt, p, ft.caption);
    print::printBox(p, 0, 43, 3, &ft.pen);
    print::printBox(p, 44, 26, 4, &ft.pen);
    newLine(p, ft.body);
    printTxt({QStringLiteral("     ") + fromCp1252(f.pagamento)}, std::nullopt, p, ft.body);
    p.back(1);
    newLine(p, ft.body);
    printTxt({"IMPONIBILE"}, 45, p, ft.body);
    printTxt({QStringLiteral("€")}, 60, p, ft.body);
    amountAt(p, enstr(taxableSum), 56, ft.body);
    newLine(p, ft.body);
    printTxt({QStringLiteral("IVA"), rateText(s.vatRate) + QStringLiteral("%")}, 45, p, ft.body);
    printTxt({QStringLiteral("€")}, 60, p, ft.body);
    amountAt(p, enstr(vatSum), 56, ft.body);
    newLine(p, ft.body);
    newLine(p, ft.body);
    printTxt({"TOTALE FATTURA"}, 45, p, ft.heading);
    printTxt({QStringLiteral("€")}, 60, p, ft.heading);
    amountAt(p, enstr(taxableSum + vatSum), 56, ft.heading);

    // The footer note.
    p.back(2);
    for (int i = 0; i < 4; ++i) newLine(p, ft.body);
    rule(p, 5, 75, ft.pen);
    newLine(p, ft.body);
    const print::TxtOptions middle{.centred = true};
    printTxt({"I DATI ANAGRAFICI E FISCALI SONO DA NOI CONSIDERATI ESATTI SOTTO LA VS."},
             std::nullopt, p, ft.footer, middle);
    printTxt({"RESPONSABILITA' E SALVO DIVERSA COMUNICAZIONE"}, std::nullopt, p, ft.footer, middle);
    p.endPage();
}

}  // namespace

void printInvoicePages(print::TPrinter& p, const Invoice& f, int copies, const InvoiceSettings& s) {
    InvoiceFonts ft(p);
    for (int i = 0; i < copies; ++i) invoicePage(p, f, s, ft);
}

void printInvoice(const Invoice& f, int copies, const InvoiceSettings& s) {
    if (copies <= 0) return;
    print::TPrinter printer(QStringLiteral("Stampa fattura"), true);
    printInvoicePages(printer, f, copies, s);
    printer.endPrint();
}

// ---- The accounting page -------------------------------------------------------

void printAccounting(const AccountingSums& sums, Date from, Date to, Date today) {
    using print::printTxt;
    print::TPrinter p(QStringLiteral("Stampa contabilità"), true);
    const print::TFont font(p, QStringLiteral("Arial"), 12);
    auto line = [&](const char* label) { printTxt({label}, std::nullopt, p, font); };
    auto empty = [&](int n) {
        for (int i = 0; i < n; ++i) newLine(p, font);
    };
    auto at = [&](const std::string& text, double column) { amountAt(p, text, column, font); };
    auto count = [](int64_t n) { return nstr(static_cast<double>(n)); };

    p.startPage();
    line("STAMPA CONTABILITA'");
    printTxt({today.toText(DateFormat::TwoDigitYear)}, 37, p, font);
    empty(3);
    const std::string period = dalAl(from, to);
    printTxt({period.size() > 2 ? period.substr(2) : std::string()}, std::nullopt, p, font);
    empty(5);
    print::pFeed(1.5);
    line("TOTALE CORSE:");
    at(count(sums.runs), 30);
    empty(1);
    line("DI CUI");
    empty(1);
    print::printLine(p, 0, 63);
    empty(1);
    line("IN CONTANTI:");
    at(count(sums.cashRuns), 30);
    at(enstr(sums.cashAmount), 50);
    line("IN ABBONAMENTO:");
    at(count(sums.ticketRuns), 30);
    at(enstr(sums.ticketValue), 50);
    empty(1);
    print::printLine(p, 0, 63);
    empty(3);
    line("TOTALE IMPORTO:");
    at(enstr(sums.totalAmount()), 30);
    empty(1);
    line("PAGAMENTO PONY:");
    at(enstr(sums.courierPay), 30);
    empty(1);
    print::printLine(p, 0, 43);
    empty(1);
    line("SALDO:");
    at(enstr(sums.balance()), 30);
    p.endPage();
    p.endPrint();
    print::pFeed(1);
}

}  // namespace drav::invoicing
