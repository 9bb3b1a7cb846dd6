// The board and the card run in the program itself by the scripted driver,
// on a fixed clock: a telephone order taken on the card (requester picked
// from the client list, recipient typed, notes written), the lamps lighting
// at their minutes, the run assigned and marked delivered with its
// confirmation printed, a refused save, a cash run printed, a search and a
// delete; the tables are read afterwards through the access layer.
#include "tests/runs/RunsFixture.h"

#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "tests/shell/DravRun.h"
#include "tests/support/PdfText.h"


namespace drav::runs::test {
namespace {

// A data folder with a client (3 tickets left in one book), two other
// clients and two couriers.
void prepareData(const std::string& folder) {
    // The data folder is the working directory and a scripted port is in place while the tables
    // are built; both end when the function returns.
    drav::test::ScopedChdir chdir(folder);
    drav::test::ScopedScriptedPort port;
    prepareStation(folder, "PREPARA");
    makeRunsTables();
    // addClient returns the client's code, which the ticket book below is filed under.
    const std::string rossi = addClient("Rossi Mario", 1.50);
    {
        // Rossi is the only client at this point (Verdi and Bianchi come later), so goTop on the
        // CLIENTI order lands on him; the record is locked, the address and town are written
        // padded to 35, then committed and unlocked.
        data::ScopedTable clienti("CLIENTI");
        data::ordAdd("CLIENTI");
        clienti->goTop();
        data::dbLock(*clienti, true);
        clienti->put("INDIRIZZO", padTo("Via Roma 1", 35));
        clienti->put("CITTA", padTo("Milano", 35));
        clienti->commit();
        clienti->unlock();
    }
    // One book of 10 with 3 tickets left: the script's first save with 4 tickets is refused and
    // the second, with 3, empties the book.
    addTicketBook(rossi, Date::fromYmd(2026, 1, 10), 10, 3);
    addClient("Verdi");
    addClient("Bianchi");
    addCourier("AB", 0);
    addCourier("CD", 2.00);
    // Everything is closed so that the driven program opens the tables itself.
    data::closeAll();
}

TEST(DrivenRun, PhoneOrderAssignedDeliveredWithLampsOnTheClock) {
    drav::test::TempDir data;
    prepareData(data.path());
    // The clock starts at 09:00. The assignment lamp turns at 09:40 and not at 09:39, and the
    // delivery lamp at 10:30 and not at 10:29. A click on column 10 before a courier is assigned
    // leaves the mark blank; after the assignment it marks the run delivered and prints the fax.
    // Answering Annulla to the charge question keeps ACCONTI empty.
    drav::test::DravRun run = drav::test::runDrav(data.path(), R"(menu Modifica/Corse...
expect-title Corse - 0 di 0
expect-image 102 ASSEGNATA
expect-image 103 CONSEGNATA
expect-enabled 203 off
expect-enabled 206 off
press 202
expect-title Aggiungi
expect-text 101 1
expect-text 102 05/03/26
expect-text 103 09:00
expect-enabled 121 off
expect-image 205 NOTENO
press 105
pick Rossi Mario
expect-text 104 Rossi Mario
expect-text 106 Rossi Mario
expect-text 107 Via Roma 1
expect-text 108 Milano
press 205
expect-title Note mittente
set 101 Citofonare Rossi
press 201
expect-image 205 NOTESI
set 109 Bianchi Anna
set 111 Via Verdi 3
set 112 Monza
set 114 2
set 115 ab12
press 201
expect-no-message
expect-title Corse - 1 di 1
expect-cell 1 1
expect-cell 6 Bianchi Anna
expect-cell 10 @
expect-cell 11 @
expect-cell 13 @GIALLO
clock 2026-03-05 09:39
tick
expect-image 102 ASSEGNATA
expect-cell 11 @
clock 2026-03-05 09:40
tick
expect-image 102 NONASSEGNATA
expect-cell 11 @ROSSO
click-cell 10
expect-cell 10 @
dblclick-cell 5
expect-title Modifica
expect-text 115 AB12
choose 116 AB
expect-text 117 1,50
set 114 4
answer OK
press 201
expect-message Buoni insufficienti.
expect-title Modifica
expect-text 114 4
set 114 3
press 201
expect-title Corse - 1 di 1
clock 2026-03-05 09:41
tick
expect-image 102 ASSEGNATA
clock 2026-03-05 10:29
tick
expect-image 103 CONSEGNATA
clock 2026-03-05 10:30
tick
expect-image 103 NONCONSEGNATA
expect-cell 12 @VERDE
click-cell 10
expect-pages 1
save-pdf fax.pdf
close-preview
expect-cell 10 @BLU
expect-image 103 CONSEGNATA
press 202
expect-title Aggiungi
expect-text 101 2
check 120 on
expect-enabled 121 on
set 121 12,50
set 106 Passante
set 107 Via Dante 1
set 108 Milano
choose 116 CD
set 117 2
answer Annulla
press 203
expect-pages 1
save-pdf scheda.pdf
close-preview
expect-message Vuoi addebitare l'importo?
expect-title Corse - 2 di 2
press 205
expect-title Ricerca
set 106 pass
press 201
expect-title Corse - 1 di 2
expect-cell 4 Passante
press 206
expect-pages 1
save-pdf lista.pdf
close-preview
answer OK
press 204
expect-message Confermi la cancellazione?
expect-title Corse - 0 di 1
expect-enabled 203 off
press 205
press 203
expect-title Corse - 1 di 1
press 201
quit
)",
                                                  {.extra = {"--clock", "2026-03-05 09:00"}});
    // On failure the program's error output and its script output are shown.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << "\n" << run.out.join('\n').toStdString();

    const QString fax = drav::test::pdfText(data.file("fax.pdf"));
    EXPECT_TRUE(fax.contains("effettuata la consegna")) << fax.toStdString();
    EXPECT_TRUE(fax.contains("AB12")) << fax.toStdString();
    EXPECT_TRUE(fax.contains("Bianchi Anna")) << fax.toStdString();
    const QString card = drav::test::pdfText(data.file("scheda.pdf"));
    EXPECT_TRUE(card.contains("STAMPA SCHEDA CORSA")) << card.toStdString();
    EXPECT_TRUE(card.contains("12,50")) << card.toStdString();
    const QString list = drav::test::pdfText(data.file("lista.pdf"));
    EXPECT_TRUE(list.contains("STAMPA TABULATO CORSE")) << list.toStdString();
    EXPECT_TRUE(list.contains("Passante")) << list.toStdString();
    // The list holds only the runs the search kept, so the ticket run of Rossi Mario is absent.
    EXPECT_FALSE(list.contains("Rossi Mario")) << "only the runs listed";

    // The tables are reopened here under the same folder and port the program used.
    drav::test::ScopedChdir chdir(data.path());
    drav::test::ScopedScriptedPort port;
    {
        data::ScopedTable corse("CORSE");
        data::ordAdd("CORSE");
        corse->goTop();
        ASSERT_FALSE(corse->eof());
        const runs::Run r = readRun(*corse);
        EXPECT_EQ(r.numero, 1);
        EXPECT_EQ(r.data, Date::fromYmd(2026, 3, 5));
        EXPECT_EQ(r.ora, "09:00");
        EXPECT_EQ(trimRight(r.cliente), "Rossi Mario");
        EXPECT_EQ(trimRight(r.notmitt), "Citofonare Rossi");
        EXPECT_EQ(r.buoni, 3);
        // The voucher typed as "ab12" is stored upper-case and padded to 8, and the courier code
        // is padded to 4.
        EXPECT_EQ(r.numbuono, "AB12    ");
        EXPECT_EQ(r.pony1, "AB  ");
        // The card showed 1,50 as soon as courier AB was chosen: AB has no rate of his own, so he
        // earns the client's rate.
        EXPECT_DOUBLE_EQ(r.importo1, 1.5);
        EXPECT_TRUE(r.consegnata);
        // Rossi Mario was both requester and sender, so the run is not suspended.
        EXPECT_FALSE(r.sospeso);
        corse->skip();
        // Only one live run is left in the CORSE order, because the cash run was deleted by the
        // script.
        EXPECT_TRUE(corse->eof()) << "the cash run was deleted";
    }
    // The single book ends at 0, because the 3 tickets went to run 1.
    EXPECT_EQ(residui(padTo("", 9) + "1"), std::vector<int>{0});
    {
        // The recipient was filed; the cash was not charged to the courier.
        data::ScopedTable destinat("DESTINAT");
        data::ordAdd("DESTINAT");
        destinat->goTop();
        ASSERT_FALSE(destinat->eof());
        EXPECT_EQ(trimRight(destinat->text("INDIRIZZO")), "Via Verdi 3");
        data::ScopedTable acconti("ACCONTI");
        data::ordAdd("ACCONTI");
        acconti->goTop();
        // No advance was appended, because the charge question was answered with Annulla.
        EXPECT_TRUE(acconti->eof());
    }
    data::closeAll();
}

}  // namespace
}  // namespace drav::runs::test
