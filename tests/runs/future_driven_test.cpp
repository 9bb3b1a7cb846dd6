// The scheduled and suspended runs screens run in the program itself by the
// scripted driver with its clock set: runs booked ahead on the card and by
// the generator, searched, printed and deleted; today's runs made live when
// the screen closes, in the order they were entered; a run ordered by a third
// party suspended by the activation, listed at the next start and its mark
// taken off; a start without suspended runs shows nothing.
#include "tests/runs/RunsFixture.h"

#include "data/access/ScopedTable.h"
#include "data/access/TableAccess.h"
#include "tests/shell/DravRun.h"
#include "tests/support/PdfText.h"


namespace drav::runs::test {
namespace {

const QStringList kClock = {"--clock", "2026-03-05 10:00"};  // a Thursday

TEST(FutureDriven, BookGenerateSearchPrintActivateThenSuspendedAtStart) {
    drav::test::TempDir data;
    drav::test::DravRun run = drav::test::runDrav(data.path(), R"(menu Modifica/Clienti...
press 202
set 101 Rossi
set 107 Via Roma 1
set 108 Milano
set 109 20100
set 110 mi
set 114 rssmra80a01f205x
press 201
press 202
set 101 Bianchi
press 201
expect-title Clienti - 2 di 2
press 201
menu Modifica/Corse...
expect-title Corse - 0 di 0
press 207
expect-title Future - 0 di 0
press 202
expect-title Aggiungi
set 101 04/03/26
set 102 11:00
check 114 on
set 115 5,00
set 105 Passante
set 106 Via Po 1
set 107 Milano
set 108 Bianchi
answer OK
press 201
expect-message Campo non valido.
expect-title Aggiungi
set 101 05/03/26
press 201
expect-title Future - 1 di 1
press 202
set 101 05/03/26
set 102 09:00
press 104
pick Rossi
expect-text 105 Rossi
set 105 Verdi
set 106 Via Po 2
set 107 Milano
set 108 Neri
press 201
expect-title Future - 2 di 2
press 202
set 101 06/03/26
set 102 08:00
check 114 on
set 105 Domani
set 106 Via Po 3
set 107 Milano
press 201
expect-title Future - 3 di 3
row 1
expect-cell 1 05/03/26
expect-cell 2 09:00
expect-cell 3 Verdi
row 3
expect-cell 1 06/03/26
press 205
expect-title Ricerca
set 101 06/03/26
press 201
expect-title Future - 1 di 1
expect-rows 1
press 206
expect-pages 1
save-pdf future.pdf
close-preview
press 205
press 203
expect-title Future - 3 di 3
press 207
expect-title Genera
set 101 09/03/26
set 102 20/03/26
set 103 08:30
choose 104 Settimanale
set 107 Farmacia
set 108 Via Po 4
set 109 Milano
set 115 0
answer OK
press 201
expect-message Campo non valido.
set 115 1
press 201
expect-title Future - 5 di 5
row 5
expect-cell 1 16/03/26
expect-cell 2 08:30
answer OK
press 204
expect-message Confermi la cancellazione?
expect-title Future - 4 di 4
press 201
expect-title Corse - 2 di 2
expect-rows 2
row 1
expect-cell 1 1
expect-cell 3 11:00
row 2
expect-cell 1 2
expect-cell 3 09:00
press 208
expect-title Sospesi - 1 di 1
expect-cell 4 Rossi
expect-cell 7 @SELECT
press 201
expect-title Corse - 2 di 2
press 201
quit
)",
                                                  {.extra = kClock});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << "\n" << run.out.join('\n').toStdString();

    const QString printed = drav::test::pdfText(data.file("future.pdf"));
    EXPECT_TRUE(printed.contains("STAMPA TABULATO CORSE FUTURE")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("Domani")) << printed.toStdString();
    EXPECT_FALSE(printed.contains("Passante")) << "only the runs listed";

    // The next start lists the suspended run by itself; its mark comes off.
    run = drav::test::runDrav(data.path(), R"(expect-title Sospesi - 1 di 1
expect-cell 1 2
expect-cell 3 09:00
press 202
expect-title Ricerca
set 101 2
set 102 05/03/26
press 201
expect-title Sospesi - 1 di 1
expect-cell 1 2
press 202
set 104 ross
press 201
expect-title Sospesi - 1 di 1
press 203
expect-pages 1
save-pdf sospesi.pdf
close-preview
click-cell 7
expect-title Sospesi - 0 di 0
expect-rows 0
expect-enabled 203 off
press 201
expect-title DRAV - Marvesto
quit
)",
                              {.extra = kClock});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << "\n" << run.out.join('\n').toStdString();
    const QString listed = drav::test::pdfText(data.file("sospesi.pdf"));
    EXPECT_TRUE(listed.contains("STAMPA TABULATO SOSPESI")) << listed.toStdString();
    EXPECT_TRUE(listed.contains("Rossi")) << listed.toStdString();

    // Nothing suspended any more: the start shows no list.
    run = drav::test::runDrav(data.path(), R"(expect-title DRAV - Marvesto
quit
)",
                              {.extra = kClock});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << "\n" << run.out.join('\n').toStdString();

    drav::test::ScopedChdir chdir(data.path());
    drav::test::ScopedScriptedPort port;
    data::ScopedTable corse("CORSE");
    data::ordAdd("FUTURE");
    int scheduled = 0;
    for (corse->goTop(); !corse->eof(); corse->skip()) ++scheduled;
    EXPECT_EQ(scheduled, 2) << "tomorrow's run and one generated Monday";
}

}  // namespace
}  // namespace drav::runs::test
