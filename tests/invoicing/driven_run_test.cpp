// The invoice register and the accounting summary run in the program itself
// by the scripted driver, on a data folder prepared through the rules: the
// overdue reminder at start, the paid mark, the accounting page printed to
// a PDF.
#include "tests/invoicing/InvoicingFixture.h"

#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "tests/shell/DravRun.h"
#include "tests/support/PdfText.h"


namespace drav::invoicing::test {
namespace {

using DrivenRun = InvoicingTest;

// Only Bianchi's invoice is due: it is paid on receipt and dated today. Rossi's invoice, at 30
// days from yesterday, is not, so the reminder opens on 1 of 2. The SALDATA checks at the end
// confirm which one the Space key marked paid.
TEST_F(DrivenRun, OverdueReminderAtStartThenTheAccountingSummary) {
    const Date today = Date::today();
    addClient("Rossi", 1.80, "30 giorni data fattura");
    addClient("Bianchi", 2.00, "Rimessa diretta");
    add(card("ROSSI", today.addDays(-1), {{10, "Consegne", 2.50}}, "30 giorni data fattura"));
    add(card("BIANCHI", today, {{4, "Consegne", 2.00}}, "Rimessa diretta"));
    // Rossi's run is paid with 2 tickets and not in cash.
    addRun({.numero = 1,
            .data = today,
            .cliente = "ROSSI",
            .buoni = 2,
            .importo1 = 0.75,
            .importo2 = 0.75});
    // Bianchi's run is paid in cash, 12,50.
    addRun({.numero = 2,
            .data = today,
            .cliente = "BIANCHI",
            .buoni = 1,
            .importo1 = 2.00,
            .contanti = true,
            .impcont = 12.50});
    // Every table is closed, so the program started on the folder finds none held by the test.
    data::closeAll();

    // The reminder shows one row, Space marks it paid and the row leaves the list, and 201 closes
    // it. The main window then opens the accounting page, and its one-page preview is saved as a
    // PDF.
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
    // On failure, the program's stderr and each output line are shown.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << "\n" << run.out.join('\n').toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Elaborazione in corso.")));

    const QString text = drav::test::pdfText(m_dir.file("contabilita.pdf"));
    // The cash is 12,50 and the tickets 3,60, which is Rossi's 2 tickets at his 1,80. Together
    // they make 16,10, and the 11,10 balance is that total less 5,00.
    for (const char* expected : {"STAMPA CONTABILITA'", "TOTALE CORSE:", "IN CONTANTI:", "12,50",
                                 "IN ABBONAMENTO:", "3,60", "TOTALE IMPORTO:", "16,10",
                                 "PAGAMENTO PONY:", "5,00", "SALDO:", "11,10"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();

    // FATTURE is reopened after the run, so it shows what the program wrote.
    data::Table& t = openFatture();
    t.goBottom();
    EXPECT_TRUE(t.logical("SALDATA")) << "marked paid from the reminder";
    t.goTop();
    EXPECT_FALSE(t.logical("SALDATA"));
}

TEST_F(DrivenRun, RegisterAddSearchPrintThreeCopies) {
    addClient("Rossi", 1.80, "30 giorni data fattura");
    addClient("Bianchi", 2.00, "Rimessa diretta");
    // With the clock set at 30/04/26, this invoice of 31/03/26 at 30 days is due, so the register
    // opens on its own in overdue mode.
    add(card("ROSSI", ymd(2026, 3, 31), {{10, "Consegne", 2.50}}, "30 giorni data fattura"));
    data::closeAll();

    // On 30/04/26 the invoice of 31/03/26 at 30 days is due: the register
    // opens by itself in its overdue mode.
    drav::test::DravRun run =
        drav::test::runDrav(m_dir.path(), R"(expect-title Fatture scadute - 1 di 1
expect-cell 3 ROSSI
expect-cell 5 @NOSELECT
click-cell 5
expect-rows 0
expect-title Fatture scadute - 0 di 1
press 201
menu Modifica/Fatture...
expect-title Fatture - 1 di 1
expect-cell 5 @SELECT
press 202
expect-title Aggiungi
press 102
pick Bianchi
expect-text 101 Bianchi
expect-text 104 Rimessa diretta
set 103 30/03/26
set 105 10
set 106 Consegne
set 107 2,50
set 108 1
set 109 Spese anticipate #
set 110 30
answer OK
press 201
expect-message Data fuori sequenza.
expect-title Aggiungi
set 103 01/05/26
answer OK
press 201
expect-message Campo non valido.
set 103 30/04/26
press 201
expect-title Fatture - 2 di 2
expect-cell 1 2
expect-cell 4 60,00
press 205
expect-title Ricerca
check 104 on
press 201
expect-title Fatture - 1 di 2
expect-cell 3 Bianchi
press 203
expect-title Modifica fattura n. 2 del 30/04/26
press 203
expect-title Copie
expect-text 101 3
press 201
expect-pages 3
save-pdf fattura.pdf
close-preview
expect-title Fatture - 1 di 2
press 206
expect-pages 1
save-pdf tabulato.pdf
close-preview
press 207
expect-pages 1
save-pdf dafatturare.pdf
close-preview
press 205
expect-title Ricerca
press 203
expect-title Fatture - 2 di 2
row 1
answer OK
press 204
expect-message E' possibile cancellare solamente l'ultima fattura.
expect-title Fatture - 2 di 2
press 201
quit
)",
                            {.extra = {"--clock", "2026-04-30 09:00"}});
    // On failure, the program's stderr and each output line are shown.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << "\n" << run.out.join('\n').toStdString();

    const QString invoice = drav::test::pdfText(m_dir.file("fattura.pdf"));
    // Asking for 3 copies prints three pages, each with the invoice heading and its total.
    EXPECT_EQ(invoice.count(QStringLiteral("FATTURA N. 2")), 3) << invoice.toStdString();
    EXPECT_EQ(invoice.count(QStringLiteral("TOTALE FATTURA")), 3);
    // 10 × 2,50 = 25,00 is taxed at 20%, giving 5,00. The line marked # is 30,00 with no tax, so
    // the total is 55,00 + 5,00 = 60,00.
    for (const char* expected : {"KOLT Software", "Bianchi", "Spese anticipate", "Rimessa diretta",
                                 "55,00", "5,00", "60,00", "IVA 20%"})
        EXPECT_TRUE(invoice.contains(QString::fromUtf8(expected))) << expected;
    // The # only marks the line and never reaches the print.
    EXPECT_FALSE(invoice.contains(QStringLiteral("#")));

    const QString list = drav::test::pdfText(m_dir.file("tabulato.pdf"));
    for (const char* expected : {"STAMPA TABULATO FATTURE", "Bianchi", "Rimessa diretta", "60,00"})
        EXPECT_TRUE(list.contains(QString::fromUtf8(expected))) << expected << list.toStdString();
    // The list printed from the search holds only Bianchi's invoice.
    EXPECT_FALSE(list.contains(QStringLiteral("ROSSI"))) << "only the invoices listed";

    // Nothing bought or paid in cash: what was invoiced is to be taken back.
    const QString summary = drav::test::pdfText(m_dir.file("dafatturare.pdf"));
    // Rossi's 25,00 and Bianchi's 55,00 each appear as invoiced and again as a negative amount.
    for (const char* expected : {"STAMPA TABULATO FATTURE", "ABBONAMENTI", "DA FATTURARE", "Rossi",
                                 "Bianchi", "25,00", "-25,00", "55,00", "-55,00"})
        EXPECT_TRUE(summary.contains(QString::fromUtf8(expected)))
            << expected << summary.toStdString();

    // The number 2 comes after Rossi's 1. The attempt to delete the first row was refused, so both
    // invoices remain.
    EXPECT_EQ(numbers(), (std::vector<int>{1, 2}));
    data::Table& t = openFatture();
    t.goTop();
    // Rossi's invoice was marked paid from the reminder; Bianchi's new one is not, and keeps the
    // 30/04/26 date accepted after the two refused dates.
    EXPECT_TRUE(t.logical("SALDATA"));
    t.skip();
    EXPECT_FALSE(t.logical("SALDATA"));
    EXPECT_EQ(t.date("DATA"), ymd(2026, 4, 30));
}

}  // namespace
}  // namespace drav::invoicing::test
