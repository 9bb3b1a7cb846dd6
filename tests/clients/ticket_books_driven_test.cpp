// The ticket books of a client run in the program by the scripted driver:
// opened from the clients screen, a book sold through the card on the
// program's date (its tickets left following its size), a gift book, the
// card's rules, an edit, the gift flag flipped by clicks on its column
// (a double click there opens no card) and by the space bar, the list
// printed and a book deleted; the books are read afterwards.
#include "tests/clients/ClientsFixture.h"

#include "clients/TicketBook.h"
#include "data/access/ScopedTable.h"
#include "tests/shell/DravRun.h"
#include "tests/support/PdfText.h"


namespace drav::clients::test {
namespace {

TEST(TicketBooksDrivenRun, SellEditFlipPrintDelete) {
    drav::test::TempDir data;
    drav::test::DravRun run = drav::test::runDrav(data.path(), R"(clock 2026-03-05 10:40
menu Modifica/Clienti...
press 202
set 101 Caffè Roma
press 201
expect-title Clienti - 1 di 1
press 208
expect-title Abbonamenti di Caffè Roma
expect-rows 0
expect-enabled 203 off
expect-enabled 205 off
press 202
expect-title Aggiungi
expect-text 101 05/03/26
set 102 20
key Tab
expect-text 105 20
set 103 a001
answer OK
press 201
expect-message Campo non valido.
set 104 a020
press 201
expect-title Copie
press 201
close-preview
expect-title Abbonamenti di Caffè Roma
expect-rows 1
press 202
set 102 5
key Tab
check 106 on
press 201
expect-rows 2
expect-cell 6 @SELECT
row 1
expect-cell 1 05/03/26
expect-cell 3 A001
expect-cell 6 @NOSELECT
click-cell 6
expect-cell 6 @SELECT
dblclick-cell 6
expect-cell 6 @NOSELECT
expect-title Abbonamenti di Caffè Roma
click-cell 6
expect-cell 6 @SELECT
click-cell 6
row 2
press 203
expect-title Modifica
expect-text 102 5
set 102 10
key Tab
expect-text 105 5
set 105 11
answer OK
press 201
expect-message Campo non valido.
set 105 7
press 201
expect-title Abbonamenti di Caffè Roma
expect-cell 5 7
key Space
expect-cell 6 @NOSELECT
press 205
expect-pages 1
save-pdf abbonamenti.pdf
close-preview
row 1
answer OK
press 204
expect-message Confermi la cancellazione?
expect-rows 1
press 201
expect-title Clienti - 1 di 1
press 201
quit
)");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << "\n" << run.out.join('\n').toStdString();

    const QString list = drav::test::pdfText(data.file("abbonamenti.pdf"));
    EXPECT_TRUE(list.contains(QString::fromUtf8("STAMPA ABBONAMENTI DI CAFFÈ ROMA")))
        << list.toStdString();
    EXPECT_TRUE(list.contains("A001")) << list.toStdString();
    EXPECT_TRUE(list.contains("A020")) << list.toStdString();
    EXPECT_EQ(list.count("OMAGGIO"), 0) << "the second book is no gift any more";

    drav::test::ScopedChdir chdir(data.path());
    drav::test::ScopedScriptedPort port;
    {
        data::ScopedTable abbonam("ABBONAM");
        data::ordAdd("ABBONAM");
        abbonam->goTop();
        ASSERT_FALSE(abbonam->eof());
        const TicketBook b = readTicketBook(*abbonam);
        EXPECT_EQ(b.cliente, "         1");
        EXPECT_EQ(b.data, Date::fromYmd(2026, 3, 5)) << "sold on the program's date";
        EXPECT_EQ(b.tagliandi, 10);
        EXPECT_EQ(b.residui, 7);
        EXPECT_FALSE(b.omaggio) << "flipped by the space bar";
        EXPECT_EQ(abbonam->totRec(), 1u) << "the first book was deleted";
    }
    {
        data::ScopedTable fatture("FATTURE");
        EXPECT_EQ(fatture->totRec(), 1u) << "the paid book was invoiced, the gift book not";
    }
    data::closeAll();
}

}  // namespace
}  // namespace drav::clients::test
