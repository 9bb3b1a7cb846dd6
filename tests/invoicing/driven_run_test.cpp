// The invoice register and the accounting summary run in the program itself
// by the scripted driver, on a data folder prepared through the rules: the
// overdue reminder at start, the paid mark, the accounting page printed to
// a PDF.
#include "tests/invoicing/InvoicingFixture.h"

#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "tests/shell/DravRun.h"

#include <QProcess>

namespace drav::invoicing::test {
namespace {

QString pdfText(const std::string& file) {
    QProcess p;
    p.start("pdftotext", {"-layout", QString::fromStdString(file), "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

using DrivenRun = InvoicingTest;

TEST_F(DrivenRun, OverdueReminderAtStartThenTheAccountingSummary) {
    const Date today = Date::today();
    addClient("Rossi", 1.80, "30 giorni data fattura");
    addClient("Bianchi", 2.00, "Rimessa diretta");
    add(card("ROSSI", today.addDays(-1), {{10, "Consegne", 2.50}}, "30 giorni data fattura"));
    add(card("BIANCHI", today, {{4, "Consegne", 2.00}}, "Rimessa diretta"));
    addRun({.numero = 1,
            .data = today,
            .cliente = "ROSSI",
            .buoni = 2,
            .importo1 = 0.75,
            .importo2 = 0.75});
    addRun({.numero = 2,
            .data = today,
            .cliente = "BIANCHI",
            .buoni = 1,
            .importo1 = 2.00,
            .contanti = true,
            .impcont = 12.50});
    data::closeAll();

    drav::test::DravRun run =
        drav::test::runDrav(m_dir.path(), R"(expect-title Fatture scadute - 1 di 2
expect-rows 1
key Space
expect-rows 0
expect-title Fatture scadute - 0 di 2
press 201
expect-title DRAV - Marvesto
menu Visualizza/Contabilità...
expect-title Contabilità
press 201
expect-pages 1
save-pdf contabilita.pdf
close-preview
expect-title DRAV - Marvesto
quit
)");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << "\n" << run.out.join('\n').toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Elaborazione in corso.")));

    const QString text = pdfText(m_dir.file("contabilita.pdf"));
    for (const char* expected : {"STAMPA CONTABILITA'", "TOTALE CORSE:", "IN CONTANTI:", "12,50",
                                 "IN ABBONAMENTO:", "3,60", "TOTALE IMPORTO:", "16,10",
                                 "PAGAMENTO PONY:", "5,00", "SALDO:", "11,10"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();

    data::Table& t = openFatture();
    t.goBottom();
    EXPECT_TRUE(t.logical("SALDATA")) << "marked paid from the reminder";
    t.goTop();
    EXPECT_FALSE(t.logical("SALDATA"));
}

}  // namespace
}  // namespace drav::invoicing::test
