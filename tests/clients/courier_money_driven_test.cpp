// The advances and the pay statement run in the program by the scripted
// driver, from the couriers screen, on a data folder with the runs of one
// month already filed: an advance refused without an amount, two added
// with their receipts (one saved as a PDF), one edited without a receipt,
// the list printed; then the statement of the month with its figures on
// screen and on paper.
#include "tests/clients/CourierMoneyFixture.h"

#include "data/access/ScopedTable.h"
#include "tests/shell/DravRun.h"
#include "tests/support/PdfText.h"

#include <QRegularExpression>

namespace drav::clients::test {
namespace {

using MoneyDrivenRun = CourierMoneyTest;

TEST_F(MoneyDrivenRun, AdvancesAndAStatement) {
    const auto d = [](int month, int day) { return Date::fromYmd(2026, month, day); };
    addRun({.numero = 1, .data = d(3, 2), .pony1 = "MR", .buoni = 2, .importo1 = 3});
    addRun({.numero = 2,
            .data = d(3, 10),
            .pony1 = "MR",
            .pony2 = "MR",
            .buoni = 3,
            .importo1 = 2,
            .importo2 = 1,
            .contanti = true,
            .impcont = 10,
            .mittente = "CONTANTI SPA"});
    addRun({.numero = 1, .data = d(2, 27), .pony1 = "MR", .buoni = 9, .importo1 = 9});
    addRun({.numero = 3, .data = d(3, 10), .pony1 = "MRS", .buoni = 9, .importo1 = 9});
    data::closeAll();

    drav::test::DravRun run = drav::test::runDrav(m_dir.path(), R"(menu Modifica/Pony...
expect-title Pony
press 202
set 101 Mario Rossi
set 102 mr
press 201
expect-title Pony
expect-rows 1
press 205
expect-title Acconti di Mario Rossi
expect-rows 0
expect-enabled 206 off
press 202
expect-title Aggiungi
expect-text 101 15/03/26
answer OK
press 201
expect-message Campo non valido.
set 102 12,50
set 103 anticipo
press 201
expect-pages 1
save-pdf ricevuta.pdf
close-preview
expect-title Acconti di Mario Rossi
expect-rows 1
press 202
set 101 01/03/26
set 102 30
press 201
expect-pages 1
close-preview
expect-rows 2
press 203
expect-title Modifica
set 103 primo del mese
press 201
expect-title Acconti di Mario Rossi
expect-rows 2
press 205
expect-pages 1
save-pdf acconti.pdf
close-preview
press 201
expect-title Pony
press 206
expect-title Pagamenti
set 101 01/03/26
set 102 31/03/26
press 201
expect-title Pagamenti di Mario Rossi
expect-rows 2
expect-enabled 202 on
press 202
expect-pages 1
save-pdf pagamenti.pdf
close-preview
expect-title Pagamenti di Mario Rossi
press 201
expect-title Pony
press 201
quit
)",
                                                  {.extra = {"--clock", "2026-03-15 10:00"}});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << "\n" << run.out.join('\n').toStdString();

    // The receipt: two copies, the amount line with its words in place.
    const QString receipt = drav::test::pdfText(m_dir.file("ricevuta.pdf"), false);
    EXPECT_EQ(receipt.count(QStringLiteral("di € 12,50 per servizi effettuati.")), 2)
        << receipt.toStdString();
    EXPECT_EQ(receipt.count("Io sottoscritto/a Mario Rossi ricevo dalla KOLT Software la somma"), 2)
        << receipt.toStdString();
    EXPECT_EQ(receipt.count(", 15/03/26"), 2) << receipt.toStdString();

    const QString list = drav::test::pdfText(m_dir.file("acconti.pdf"), true);
    for (const char* expected : {"STAMPA ACCONTI DI MARIO ROSSI", "IMPORTO", "01/03/26", "30,00",
                                 "primo del mese", "15/03/26", "12,50", "anticipo"})
        EXPECT_TRUE(list.contains(expected)) << expected << "\n" << list.toStdString();
    EXPECT_LT(list.indexOf("primo del mese"), list.indexOf("anticipo")) << "in date order";

    // The statement of March: 8 tickets, 15,00 earned, 42,50 in advances,
    // 20,00 of cash taken twice over on the run held in both positions.
    const QString statement = drav::test::pdfText(m_dir.file("pagamenti.pdf"), true);
    for (const char* expected :
         {"STAMPA PAGAMENTI DI MARIO ROSSI", "CONTANTI SPA", "02/03/26", "10/03/26"})
        EXPECT_TRUE(statement.contains(expected)) << expected << "\n" << statement.toStdString();
    EXPECT_FALSE(statement.contains("27/02/26")) << "a run before the period";
    auto figure = [&](const char* label) {
        const QRegularExpressionMatch m =
            QRegularExpression(
                QStringLiteral("%1\\s+(-?[0-9.,]+)").arg(QRegularExpression::escape(label)))
                .match(statement);
        return m.hasMatch() ? m.captured(1) : QString();
    };
    EXPECT_EQ(figure("TOTALE BUONI:"), "8") << statement.toStdString();
    EXPECT_EQ(figure("TOTALE:"), "15,00");
    EXPECT_EQ(figure("ACCONTI:"), "42,50");
    EXPECT_EQ(figure("SALDO:"), "-27,50");
    EXPECT_EQ(figure("CONTANTI:"), "20,00");
    EXPECT_EQ(figure("INCASSO:"), "-47,50");
}

}  // namespace
}  // namespace drav::clients::test
