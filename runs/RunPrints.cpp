// Sections: list print; card print; delivery confirmation.
#include "runs/RunPrints.h"

#include "clients/ClientRules.h"
#include "print/PageGrid.h"
#include "print/TFont.h"
#include "print/TPrinter.h"
#include "print/TReport.h"
#include "print/TableRowSource.h"
#include "util/Cp1252.h"
#include "util/NumFormat.h"
#include "util/Text.h"

namespace drav::runs {

using print::GridLine;

// ---- List print -------------------------------------------------------------------

void stampa1(data::Table& t) {
    // The report reads its rows from the table in its current listed order, so the print follows
    // whatever order and search view are active.
    print::TableRowSource rows(t);
    std::unique_ptr<print::TReport> report = print::listReport(
        QStringLiteral("Stampa tabulato corse"), QStringLiteral("STAMPA TABULATO CORSE"), 10);
    report->setRowSource(&rows);
    // Each field's position is resolved once here with needField; the returned block reads that
    // position from whichever row the report is on when it prints.
    auto field = [&t](const char* name) -> print::ValueBlock {
        const int pos = t.needField(name);
        return [&t, pos] { return t.get(pos); };
    };
    auto title = [](const char* text) -> print::TextBlock {
        return [text] { return QString::fromUtf8(text); };
    };
    const int numero = t.needField("NUMERO");
    // The trailing blanks in both the title and the value keep the right-aligned numbers away from
    // the next column.
    report->addColumn({title("N.   ")},
                      {[&t, numero] { return Value(nstr(t.number(numero)) + "   "); }}, {},
                      std::nullopt, false, print::Align::Right);
    report->addColumn({title("DATA")}, {field("DATA")});
    report->addColumn({title("ORA")}, {field("ORA")});
    report->addColumn({title("MITTENTE")}, {field("MITTENTE")}, {}, 25);
    report->addColumn({title("DESTINATARIO")}, {field("DESTINAT")}, {}, 25);
    report->addColumn({title("BN")}, {field("BUONI")}, {}, 3, false, print::Align::Right);
    report->addColumn({title("PONY")}, {field("PONY1")}, {}, 5);
    report->activate();
}

// ---- Card print -------------------------------------------------------------------

namespace {

// Trailing blanks are cut before the CP1252 bytes are turned into text, so padded fields print
// without their padding.
QString value(const std::string& field) {
    return fromCp1252(trimRight(field));
}

// enstr's result is trimmed on both sides, so an amount starts at the value column.
QString amount(double v) {
    return QString::fromLatin1(trimBoth(enstr(v)));
}

QString dateText(Date d) {
    // An empty date prints as eight blanks, not as empty text.
    return d.isEmpty() ? QString(8, QLatin1Char(' '))
                       : QString::fromLatin1(d.toText(DateFormat::TwoDigitYear));
}

}  // namespace

std::vector<GridLine> cardLines(const Run& r, Date today) {
    // Every labelled line puts its value at this same column, so the values line up under each
    // other.
    constexpr double kValueColumn = 20;
    std::vector<GridLine> lines;
    auto labelled = [&](const char* label, const QString& v) {
        lines.push_back({QString::fromUtf8(label), kValueColumn, v});
    };
    auto empty = [&](int n) {
        for (int i = 0; i < n; ++i) lines.push_back({});
    };
    // Each note block is its title, one blank line, and then the text wrapped by wrapMemo to 70
    // characters and 12 lines.
    auto notes = [&](const char* title, const std::string& text) {
        lines.push_back({QString::fromUtf8(title), std::nullopt, {}});
        empty(1);
        for (const QString& l : wrapMemo(fromCp1252(text), 70, 12))
            lines.push_back({l, std::nullopt, {}, true});
    };

    // The heading carries the print date, passed in as today, at column 37 instead of the common
    // value column.
    lines.push_back({QStringLiteral("STAMPA SCHEDA CORSA"), 37, dateText(today)});
    empty(2);
    labelled("N.:", QString::number(r.numero));
    labelled("DATA:", dateText(r.data));
    labelled("ORA:", value(r.ora));
    empty(1);
    labelled("RICHIEDENTE:", value(r.cliente));
    empty(1);
    labelled("MITTENTE:", value(r.mittente));
    labelled("INDIRIZZO:", value(r.indmitt));
    labelled("CITTA':", value(r.citmitt));
    empty(1);
    labelled("DESTINATARIO:", value(r.destinat));
    labelled("INDIRIZZO:", value(r.inddest));
    labelled("CITTA':", value(r.citdest));
    labelled("TELEFONO:", value(r.teldest));
    empty(1);
    labelled("BUONI:", QString::number(r.buoni));
    labelled("N. BUONO:", value(r.numbuono));
    empty(1);
    labelled("PONY:", value(r.pony1));
    labelled("IMPORTO:", amount(r.importo1));
    empty(1);
    labelled("PONY:", value(r.pony2));
    labelled("IMPORTO:", amount(r.importo2));
    empty(1);
    // The cash flag prints as SI or NO rather than as a logical value.
    labelled("CONTANTI:", r.contanti ? QStringLiteral("SI") : QStringLiteral("NO"));
    labelled("IMPORTO:", amount(r.impcont));
    empty(1);
    notes("NOTE MITTENTE:", r.notmitt);
    empty(1);
    notes("NOTE DESTINATARIO:", r.notdest);
    return lines;
}

void stampa2(const Run& run) {
    print::TPrinter printer(QStringLiteral("Stampa scheda corsa"), true);
    print::TFont font(printer, QStringLiteral("Arial"), 12);
    print::TFont mono(printer, QStringLiteral("Courier New"), 12);
    printer.startPage();
    // The whole card goes on one page; endPage comes before endPrint.
    print::printGridLines(cardLines(run, Date::today()), printer, font, mono);
    printer.endPage();
    printer.endPrint();
}

// ---- Delivery confirmation ---------------------------------------------------------

QString faxDocument(const Run& r) {
    // The requester is trimmed on both sides, so the document name has no padding.
    return QStringLiteral("Fax di conferma a ") + fromCp1252(trimBoth(r.cliente));
}

QString faxCouriers(const Run& r) {
    QString couriers = value(r.pony1);
    // The second courier is added only when set: with PONY1 "AB  " and PONY2 "CD  " the text is
    // "AB/CD", and with PONY2 blank it is "AB".
    if (!isBlank(r.pony2)) couriers += QLatin1Char('/') + value(r.pony2);
    return couriers;
}

void fax(const Run& r) {
    print::TPrinter printer(faxDocument(r), true);
    print::TFont font(printer, QStringLiteral("Arial"), 17, true);
    // Image sizes and positions below are worked out from the printer's resolution, so the layout
    // scales with the page.
    const double width = printer.nHorzRes();
    const double height = printer.nVertRes();
    auto line = [&](const print::PrintTexts& texts) {
        print::printTxt(texts, std::nullopt, printer, font);
    };
    auto emptyLines = [&](int n) {
        for (int i = 0; i < n; ++i) line({});
    };
    printer.startPage();
    // The header image starts at 100,100 and spans the width less 200 and a quarter of the height,
    // so it ends at row 100 + height/4.
    printer.sayImage(100, 100, QStringLiteral("TESTAFAX"), width - 200, height / 4);
    // Text starts 20 units below the header image's bottom edge.
    print::setProw(height / 4 + 120);
    print::printTxt({"In riferimento all'incarico conferitoci ci pregiamo confermare"}, 3, printer,
                    font);
    emptyLines(1);
    line({"che è stata effettuata la consegna"});
    // The envelope image sits on the right half from 50 to 270 units below the current row. The
    // advances of 120 and then 300 that follow move the DA: line past it.
    printer.sayImage(print::setProw() + 50, width / 2 + 50, QStringLiteral("BUSTAFAX"), 250, 220);
    print::setProw(print::setProw() + 120);
    print::printTxt({"n.", value(r.numbuono)}, 51, printer, font);
    print::setProw(print::setProw() + 300);
    line({"DA:", value(r.mittente)});
    emptyLines(3);
    line({"A:", value(r.destinat)});
    emptyLines(3);
    line({"dal n/s fattorino:", faxCouriers(r)});
    emptyLines(5);
    line({"N.", QString::fromLatin1(nstr(r.numero)), "del", dateText(r.data)});
    // The closing image is placed 100 units below the last text row.
    printer.sayImage(print::setProw() + 100, 100, QStringLiteral("FINEFAX"), width - 200, 120);
    printer.endPage();
    printer.endPrint();
}

}  // namespace drav::runs
