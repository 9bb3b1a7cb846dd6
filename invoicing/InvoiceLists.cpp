/*
 * Builds and previews two column reports on the list layout. stampa1 walks the FATTURE table
 * through a row source, and each column block reads the record the report is on when it prints.
 * Its total column rebuilds each invoice with readInvoice and uses a VAT rate read once. daFatt
 * first collects its rows into a vector with daFattRows. The report then walks them as an array,
 * and each block picks its row by the report's current position.
 */
#include "invoicing/InvoiceLists.h"

#include "invoicing/InvoiceRules.h"
#include "print/TReport.h"
#include "print/TableRowSource.h"

#include <memory>

namespace drav::invoicing {
namespace {

// The title is converted once, when the block is made, and the block returns that copy each time.
print::TextBlock text(const char* title) {
    return [t = QString::fromUtf8(title)] { return t; };
}

}  // namespace

void stampa1(data::Table& t) {
    // The rate is read once for the whole list; without it every total is 0.
    const std::optional<double> rate = vatRate();
    print::TableRowSource rows(t);
    std::unique_ptr<print::TReport> report = print::listReport(
        QStringLiteral("Stampa tabulato fatture"), QStringLiteral("STAMPA TABULATO FATTURE"), 10);
    report->setRowSource(&rows);
    report->cGrandTotal = QStringLiteral("TOTALE");
    // The field position is looked up once, while the columns are built. The block reads the
    // current record each time it runs, so it follows the row source as it moves.
    auto field = [&t](const char* name) -> print::ValueBlock {
        const int pos = t.needField(name);
        return [&t, pos] { return t.get(pos); };
    };
    report->addColumn({text("N.")}, {field("NUMERO")});
    report->addColumn({text("DATA")}, {field("DATA")});
    report->addColumn({text("CLIENTE")}, {field("CLIENTE")});
    report->addColumn({text("PAGAMENTO")}, {field("PAGAMENTO")}, {}, 20);
    // With no readable rate, every row shows 0.
    report->addColumn({text("TOTALE")},
                      {[&t, rate] { return Value(rate ? totale(readInvoice(t), *rate) : 0.0); }},
                      {"@E 99,999,999.99"}, 12, true, print::Align::Right);
    report->activate();
}

void daFatt() {
    const std::vector<ToInvoiceRow> rows = daFattRows();
    std::unique_ptr<print::TReport> report = print::listReport(
        QStringLiteral("Stampa tabulato fatture"), QStringLiteral("STAMPA TABULATO FATTURE"), 10);
    // The report counts rows from 1, which is why row() subtracts one from nAt().
    report->setArray(rows.size());
    const print::TReport* r = report.get();
    // The blocks hold references to rows and the report, so they are valid only while this
    // function's locals live.
    auto row = [&rows, r]() -> const ToInvoiceRow& { return rows[r->nAt() - 1]; };
    auto amount = [&](double ToInvoiceRow::*sum) -> print::ValueBlock {
        return [row, sum] { return Value(row().*sum); };
    };
    const std::vector<std::string> mask{"@ZE 99,999,999.99"};
    report->addColumn({text("CLIENTE")}, {[row] { return Value(row().cliente.substr(0, 30)); }}, {},
                      30);
    report->addColumn({text("ABBONAMENTI")}, {amount(&ToInvoiceRow::abbonamenti)}, mask, 12);
    report->addColumn({text("CONTANTI")}, {amount(&ToInvoiceRow::contanti)}, mask, 12);
    report->addColumn({text("FATTURE")}, {amount(&ToInvoiceRow::fatture)}, mask, 12);
    report->addColumn({text("DA FATTURARE")}, {[row] { return Value(row().daFatturare()); }}, mask,
                      12);
    report->activate();
}

}  // namespace drav::invoicing
