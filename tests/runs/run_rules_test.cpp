// The rules of one run without a window: numbering within a day, the
// courier's rate, the save with its refusals, the suspended rule, delete,
// the delivered mark and the cash charge.
#include "tests/runs/RunsFixture.h"

#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "runs/Acconto.h"
#include "util/Text.h"

namespace drav::runs::test {
namespace {

const Date kDay = Date::fromYmd(2026, 3, 5);

// Appends a run straight into the table, bypassing the rules: the data of
// other days and the future runs the numbering must see through.
uint32_t putRaw(data::Table& t, int numero, Date data, bool deleted = false) {
    // The table's slot is selected before dbApp, which appends to the selected slot; the record
    // number is read before unlocking.
    data::select(t.slot());
    data::dbApp();
    runs::Run r = ticketRun("X", data, 0, numero);
    writeRun(t, r);
    if (deleted) t.markDeleted();
    t.commit();
    const uint32_t recno = t.recno();
    t.unlock();
    return recno;
}

using Numbering = RunsTest;

TEST_F(Numbering, FollowsTheHighestLiveNumberOfTheDay) {
    for (int n = 1; n <= 5; ++n) putRaw(*m_corse, n, kDay);
    // Number 0 marks a future run, and proNum does not count it as the day's highest.
    putRaw(*m_corse, 0, kDay);        // a future run of the day
    // Because 9 is deleted, the live highest of kDay stays 5 and the next number proposed is 6.
    putRaw(*m_corse, 9, kDay, true);  // deleted: its number is free again
    putRaw(*m_corse, 40, kDay.addDays(1));
    putRaw(*m_corse, 998, kDay.addDays(-1));
    putRaw(*m_corse, 999, kDay.addDays(-1));

    // Worked cases: the next day holds 40, so 41 is proposed; two days on nothing exists, so 1 is
    // proposed; the day before holds 998 and 999, and the number proposed stays 999; thirty days
    // before is empty, so 1 is proposed.
    struct Case {
        Date date;
        int expected;
    } cases[] = {{kDay, 6},
                 {kDay.addDays(1), 41},
                 {kDay.addDays(2), 1},
                 {kDay.addDays(-1), 999},
                 {kDay.addDays(-30), 1}};
    // The board's position and order survive the look-up.
    m_corse->setOrder(m_corse->findOrder("SOSPESI"));
    // The table is moved to record 3 under the SOSPESI order, so that each look-up can be checked
    // to restore both.
    m_corse->goTo(3);
    for (const Case& c : cases) {
        EXPECT_EQ(proNum(*m_corse, c.date), c.expected) << c.date.dtos();
        EXPECT_EQ(m_corse->recno(), 3u);
        EXPECT_EQ(m_corse->orderNumber(), m_corse->findOrder("SOSPESI"));
    }
    // dup finds only a live run of that day: 5 exists, 9 is deleted, and 0 never counts as taken.
    EXPECT_TRUE(dup(*m_corse, 5, kDay));
    EXPECT_FALSE(dup(*m_corse, 9, kDay));
    EXPECT_FALSE(dup(*m_corse, 0, kDay));
    EXPECT_EQ(m_corse->recno(), 3u);
}

// With 1 to 3 filed, 7 is free and kept. Number 2 is already taken, so the next after the day's
// highest, 7, is given, which is 8. The gap 5 is still free, so it is kept.
TEST_F(Numbering, NewRunKeepsAFreeNumberAndTakesTheNextOtherwise) {
    addClient("ROSSI");
    for (int n = 1; n <= 3; ++n) add(ticketRun("ROSSI", kDay, 0, n));
    add(ticketRun("ROSSI", kDay, 0, 7));
    EXPECT_EQ(m_corse->number("NUMERO"), 7);
    add(ticketRun("ROSSI", kDay, 0, 2));  // taken meanwhile by another card
    EXPECT_EQ(m_corse->number("NUMERO"), 8);
    add(ticketRun("ROSSI", kDay, 0, 5));  // a gap stays free to be typed
    EXPECT_EQ(m_corse->number("NUMERO"), 5);
    EXPECT_EQ(listed(), (std::vector<std::string>{"20260305/1", "20260305/2", "20260305/3",
                                                  "20260305/5", "20260305/7", "20260305/8"}));
}

// A refused edit leaves the stored record untouched (its hour stays 10:00), keeps the table on
// that record and leaves no file lock.
TEST_F(Numbering, EditedRunRefusesANumberAlreadyUsedThatDay) {
    addClient("ROSSI");
    add(ticketRun("ROSSI", kDay, 0, 1));
    const uint32_t second = add(ticketRun("ROSSI", kDay, 0, 2));
    runs::Run edited = readRun(*m_corse);
    edited.numero = 1;
    edited.ora = "11:30";
    EXPECT_EQ(saveRun(*m_corse, edited, second), SaveOutcome::Duplicate);
    EXPECT_EQ(lastMessage(), QStringLiteral("Corsa già presente."));
    EXPECT_EQ(m_corse->recno(), second);
    EXPECT_EQ(m_corse->text("ORA"), "10:00");
    EXPECT_FALSE(m_corse->hasFileLock());

    // Number 4 is free on kDay, so the same edit is saved with the new hour.
    edited.numero = 4;
    EXPECT_EQ(saveRun(*m_corse, edited, second), SaveOutcome::Saved);
    EXPECT_EQ(m_corse->number("NUMERO"), 4);
    EXPECT_EQ(m_corse->text("ORA"), "11:30");
    // Moving it to another day onto a free number is fine too; an unchanged
    // pair never meets itself.
    edited.data = kDay.addDays(1);
    // The second save with the same day and number is checked against the run's own record and is
    // not a duplicate.
    EXPECT_EQ(saveRun(*m_corse, edited, second), SaveOutcome::Saved);
    EXPECT_EQ(saveRun(*m_corse, edited, second), SaveOutcome::Saved);
    EXPECT_EQ(listed(), (std::vector<std::string>{"20260305/1", "20260306/4"}));
}

using Pricing = RunsTest;

// Clients are given as name, rate and whether the rate is fixed; couriers as code and rate, where
// 0 means the courier has none.
TEST_F(Pricing, RateOfClientAndCourier) {
    addClient("FISSO", 1.50, true);
    addClient("LIBERO", 1.20, false);
    addClient("ZERO", 0, false);
    addCourier("A1", 2.00);
    addCourier("B2", 0);
    struct Case {
        const char *requester, *recipient, *courier;
        double rate;
    } cases[] = {
        {"FISSO", "", "A1", 1.50},   // a fixed client pays its own rate to everyone
        {"fisso", "", "A1", 1.50},   // found whatever the letter case
        {"LIBERO", "", "A1", 2.00},  // a courier with a rate of his own earns it
        {"LIBERO", "", "B2", 1.20},  // one without earns the client's
        {"LIBERO", "", "", 1.20},    //
        {"", "LIBERO", "A1", 2.00},  // no requester: the recipient is priced
        {"", "", "A1", 0},           // nobody to price
        {"IGNOTO", "", "B2", 0},     // no such client, no courier's rate
        {"IGNOTO", "", "A1", 2.00},  //
        {"ZERO", "", "B2", 0},       //
        {"LIBERO", "", "A", 1.20},   // a code is matched whole, not as a prefix
    };
    // Requester and recipient are padded to 35 like the stored fields, while the courier code is
    // passed as it stands.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(prezzo(padTo(c.requester, 35), padTo(c.recipient, 35), c.courier), c.rate)
            << c.requester << "/" << c.recipient << "/" << c.courier;
    // prezzo reads other tables but leaves CORSE as the current slot.
    EXPECT_EQ(data::currentSlot(), m_corse->slot());
}

// FISSO is a fixed client, so the first courier's rate is 1.50. With a second courier it is halved
// to 0.75 each, and B2's own 3.00 plays no part.
TEST_F(Pricing, CalcSplitsTheFirstCouriersRateAndClearsWithoutCourier) {
    addClient("FISSO", 1.50, true);
    addCourier("A1", 2.00);
    addCourier("B2", 3.00);
    runs::Run c = ticketRun("FISSO", kDay);
    c.pony1 = padTo("A1", 4);
    calc(c);
    EXPECT_DOUBLE_EQ(c.importo1, 1.50);
    EXPECT_DOUBLE_EQ(c.importo2, 0);
    c.pony2 = padTo("B2", 4);
    calc(c);
    EXPECT_DOUBLE_EQ(c.importo1, 0.75);
    EXPECT_DOUBLE_EQ(c.importo2, 0.75);
    // Clearing the first courier also clears the second and both amounts.
    c.pony1 = padTo("", 4);
    calc(c);
    EXPECT_EQ(c.pony2, padTo("", 4));
    EXPECT_DOUBLE_EQ(c.importo1, 0);
    EXPECT_DOUBLE_EQ(c.importo2, 0);
    // The amounts of a cash run are typed by hand.
    runs::Run cash = cashRun(kDay);
    cash.pony1 = padTo("A1", 4);
    cash.importo1 = 4.25;
    // calc leaves the hand-typed 4.25 of a cash run as it is.
    calc(cash);
    EXPECT_DOUBLE_EQ(cash.importo1, 4.25);
}

// The rules traced by the cases: when the box differs from the stored state, the box decides.
// Otherwise a new run, or one stored as suspended, is suspended only if it is a ticket run whose
// requester is neither sender nor receiver, compared case-sensitively. For example, an edit stored
// as false with the box false stays false even for a third party.
TEST(SuspendedRule, BoxChangeWinsElseThirdPartyTicketRunsOfNewOrTickedCards) {
    struct Case {
        const char *cliente, *mittente, *destinat;
        bool contanti, isNew, stored, box, expected;
    } cases[] = {
        {"ROSSI", "ROSSI", "BIANCHI", false, true, false, false, false},   // requester sends
        {"ROSSI", "VERDI", "ROSSI", false, true, false, false, false},     // requester receives
        {"ROSSI", "VERDI", "BIANCHI", false, true, false, false, true},    // third party
        {"ROSSI", "VERDI ", "BIANCHI", false, true, false, false, true},   //
        {"ROSSI", "Rossi", "BIANCHI", false, true, false, false, true},    // case counts
        {"", "VERDI", "BIANCHI", true, true, false, false, false},         // cash
        {"ROSSI", "VERDI", "BIANCHI", false, false, false, false, false},  // edit keeps its state
        {"ROSSI", "VERDI", "BIANCHI", false, false, true, true, true},     //
        {"ROSSI", "ROSSI", "BIANCHI", false, false, true, true, false},    // requester now sender
        {"ROSSI", "VERDI", "BIANCHI", false, false, true, false, false},   // box cleared
        {"ROSSI", "ROSSI", "BIANCHI", false, false, false, true, true},    // box ticked
        {"ROSSI", "ROSSI", "BIANCHI", false, true, false, true, true},     //
    };
    for (const Case& c : cases) {
        runs::Run r = blankRun();
        r.cliente = padTo(c.cliente, 35);
        r.mittente = padTo(c.mittente, 35);
        r.destinat = padTo(c.destinat, 35);
        r.contanti = c.contanti;
        // sospeso carries the state of the box on the card, and stored is the state read from the
        // table.
        r.sospeso = c.box;
        EXPECT_EQ(suspendedOnWrite(r, c.isNew, c.stored), c.expected)
            << c.cliente << "/" << c.mittente << "/" << c.destinat << " new " << c.isNew
            << " stored " << c.stored << " box " << c.box;
    }
}

using Saving = RunsTest;

TEST_F(Saving, ThirdPartyRunIsSuspendedAndWarnsOnItsRequester) {
    addClient("ROSSI");
    runs::Run r = ticketRun("ROSSI", kDay, 0);
    r.mittente = padTo("VERDI", 35);
    add(r);
    // VERDI sends for ROSSI, so the save marks the run suspended and not delivered.
    EXPECT_TRUE(m_corse->logical("SOSPESO"));
    EXPECT_FALSE(m_corse->logical("CONSEGNATA"));
    EXPECT_TRUE(hasSuspended("ROSSI"));
    // hasSuspended matches the whole code and its case: ROSS and rossi find nothing.
    EXPECT_FALSE(hasSuspended("ROSS"));
    EXPECT_FALSE(hasSuspended("rossi"));
    sospeso("ROSSI");
    EXPECT_EQ(lastMessage(), QStringLiteral("Il cliente ha dei buoni in sospeso."));
    // The warning's look-up leaves CORSE as the current slot.
    EXPECT_EQ(data::currentSlot(), m_corse->slot());
}

// The book of 10 covers the 2 tickets, so every field, including notes with CRLF, survives the
// round trip unchanged.
TEST_F(Saving, EveryFieldIsWrittenAndReadBack) {
    addTicketBook(addClient("ROSSI"), kDay, 10, 10);
    runs::Run r = ticketRun("ROSSI", kDay, 2, 3);
    r.notmitt = "Citofonare\r\nsecondo piano";
    r.notdest = "Fragile";
    r.inddest = padTo("Via Verdi 3", 35);
    r.citdest = padTo("MONZA", 35);
    r.teldest = padTo("039 123456", 13);
    r.numbuono = padTo("AB123", 8);
    r.pony1 = padTo("A1", 4);
    r.importo1 = 1.25;
    r.pony2 = padTo("B2", 4);
    r.importo2 = 1.25;
    r.cliente = padTo("ROSSI", 35);
    add(r);
    runs::Run back = readRun(*m_corse);
    EXPECT_EQ(back, r);
}

TEST_F(Saving, EditedRunDeletedElsewhereComesBack) {
    addClient("ROSSI");
    const uint32_t recno = add(ticketRun("ROSSI", kDay, 0, 4));
    runs::Run edited = readRun(*m_corse);
    edited.ora = "12:00";
    {
        // A second alias of CORSE with its own three orders stands for another station deleting
        // the run.
        data::ScopedTable other("CORSE", "ALTRA");
        for (const char* tag : {"CORSE", "FUTURE", "SOSPESI"}) data::ordAdd(tag);
        other->goTo(recno);
        ASSERT_TRUE(deleteRun(*other));
    }
    m_corse->goTo(recno);
    // The save writes into the same record and recalls it instead of appending a new one.
    EXPECT_EQ(saveRun(*m_corse, edited, recno), SaveOutcome::Saved);
    EXPECT_EQ(m_corse->recno(), recno);
    EXPECT_FALSE(m_corse->deleted());
    EXPECT_EQ(listed(), std::vector<std::string>{"20260305/4"});
}

TEST_F(Saving, DeletedElsewhereAndItsNumberTakenIsRefused) {
    addClient("ROSSI");
    const uint32_t recno = add(ticketRun("ROSSI", kDay, 0, 4));
    runs::Run edited = readRun(*m_corse);
    m_corse->goTo(recno);
    ASSERT_TRUE(deleteRun(*m_corse));
    add(ticketRun("ROSSI", kDay, 0, 4));
    // The recalled run would clash with the new number 4, so it is refused and its record stays
    // deleted.
    EXPECT_EQ(saveRun(*m_corse, edited, recno), SaveOutcome::Duplicate);
    m_corse->goTo(recno);
    EXPECT_TRUE(m_corse->deleted());
}

using Tickets = RunsTest;

TEST_F(Tickets, RefusedSaveChangesNoBookAndWritesNothing) {
    const std::string rossi = addClient("ROSSI");
    addTicketBook(rossi, kDay.addDays(-20), 10, 1);
    addTicketBook(rossi, kDay.addDays(-10), 10, 2);
    // ROSSI has 1 and 2 tickets left, 3 in all, so 4 are refused: no book changes, nothing is
    // appended and no file lock remains.
    EXPECT_EQ(saveRun(*m_corse, ticketRun("ROSSI", kDay, 4), std::nullopt), SaveOutcome::NoTickets);
    EXPECT_EQ(lastMessage(), QStringLiteral("Buoni insufficienti."));
    EXPECT_EQ(residui(rossi), (std::vector<int>{1, 2}));
    EXPECT_EQ(m_corse->lastRec(), 0u);
    EXPECT_FALSE(m_corse->hasFileLock());
    // Not a client (any more): refused as well; a cash run needs nobody.
    EXPECT_EQ(saveRun(*m_corse, ticketRun("BIANCHI", kDay, 1), std::nullopt),
              SaveOutcome::NoTickets);
    // A cash run takes no tickets, so the books stay at 1 and 2.
    add(cashRun(kDay));
    EXPECT_EQ(residui(rossi), (std::vector<int>{1, 2}));
    // Three tickets are there: taken oldest first.
    add(ticketRun("ROSSI", kDay, 3));
    EXPECT_EQ(residui(rossi), (std::vector<int>{0, 0}));
}

TEST_F(Tickets, ZeroTicketsForAnyFiledClientEvenWithoutBooks) {
    addClient("ROSSI");
    // Zero tickets need no book, and the lower-case name still finds the filed client.
    add(ticketRun("rossi", kDay, 0));
    EXPECT_EQ(m_corse->number("NUMERO"), 1);
}

TEST_F(Tickets, EditGivesBackTheStoredTicketsThenTakesTheNewCount) {
    const std::string rossi = addClient("ROSSI");
    addTicketBook(rossi, kDay.addDays(-20), 10, 5);
    addTicketBook(rossi, kDay.addDays(-10), 10, 10);
    // The 2 tickets come from the oldest book: 5 becomes 3.
    const uint32_t recno = add(ticketRun("ROSSI", kDay, 2));
    EXPECT_EQ(residui(rossi), (std::vector<int>{3, 10}));
    runs::Run edited = readRun(*m_corse);
    edited.buoni = 3;
    ASSERT_EQ(saveRun(*m_corse, edited, recno), SaveOutcome::Saved);
    // 2 back to the newest book (already full), then 3 from the oldest.
    EXPECT_EQ(residui(rossi), (std::vector<int>{2, 10}));
    // Even after the 3 stored tickets would come back, there are not 20, so nothing moves and the
    // record keeps 3.
    edited.buoni = 20;
    EXPECT_EQ(saveRun(*m_corse, edited, recno), SaveOutcome::NoTickets);
    EXPECT_EQ(residui(rossi), (std::vector<int>{2, 10}));
    EXPECT_EQ(m_corse->number("BUONI"), 3);
    // Deleting gives the 3 tickets back to the newest books first.
    m_corse->goTo(recno);
    // The newest book is full, so the 3 tickets go back to the oldest: 2 becomes 5.
    EXPECT_TRUE(deleteRun(*m_corse));
    EXPECT_EQ(residui(rossi), (std::vector<int>{5, 10}));
}

TEST_F(Tickets, ChangedRequesterGetsHisOwnTicketsBackAndTheNewOnePays) {
    const std::string rossi = addClient("ROSSI");
    const std::string verdi = addClient("VERDI");
    addTicketBook(rossi, kDay.addDays(-20), 10, 10);
    addTicketBook(verdi, kDay.addDays(-20), 10, 1);
    const uint32_t recno = add(ticketRun("ROSSI", kDay, 2));
    EXPECT_EQ(residui(rossi), std::vector<int>{8});
    runs::Run edited = readRun(*m_corse);
    edited.cliente = padTo("VERDI", 35);
    // VERDI cannot pay two tickets: nothing moves.
    EXPECT_EQ(saveRun(*m_corse, edited, recno), SaveOutcome::NoTickets);
    EXPECT_EQ(residui(rossi), std::vector<int>{8});
    EXPECT_EQ(residui(verdi), std::vector<int>{1});
    edited.buoni = 1;
    // ROSSI gets his 2 back (8 becomes 10), and VERDI pays 1 (1 becomes 0).
    ASSERT_EQ(saveRun(*m_corse, edited, recno), SaveOutcome::Saved);
    EXPECT_EQ(residui(rossi), std::vector<int>{10});
    EXPECT_EQ(residui(verdi), std::vector<int>{0});
}

TEST_F(Tickets, RunOfARequesterNoLongerFiledCannotBeDeleted) {
    const std::string rossi = addClient("ROSSI");
    addTicketBook(rossi, kDay, 10, 10);
    const uint32_t recno = add(ticketRun("ROSSI", kDay, 2));
    {
        data::ScopedTable clienti("CLIENTI", "VIA");
        data::ordAdd("CLIENTI");
        clienti->goTop();
        // The only client, ROSSI, is deleted through another alias.
        data::dbDel();
    }
    m_corse->goTo(recno);
    // The tickets cannot go back to a requester who is no longer filed, so the delete is refused
    // and the run stays.
    EXPECT_FALSE(deleteRun(*m_corse));
    m_corse->goTo(recno);
    EXPECT_FALSE(m_corse->deleted());
}

using Deleting = RunsTest;

TEST_F(Deleting, DeletesOnceAndMovesToTheNextRun) {
    addClient("ROSSI");
    const uint32_t first = add(ticketRun("ROSSI", kDay, 0, 1));
    add(ticketRun("ROSSI", kDay, 0, 2));
    m_corse->goTo(first);
    EXPECT_TRUE(deleteRun(*m_corse));
    // After a delete the table stands on the next run, number 2.
    EXPECT_EQ(m_corse->number("NUMERO"), 2);
    m_corse->goTo(first);
    // A second delete of the same record is refused and leaves no file lock.
    EXPECT_FALSE(deleteRun(*m_corse));  // already deleted (elsewhere)
    EXPECT_FALSE(m_corse->hasFileLock());
    EXPECT_EQ(listed(), std::vector<std::string>{"20260305/2"});
}

using Delivered = RunsTest;

TEST_F(Delivered, OnlyAnAssignedRunIsDeliveredAndTheMarkFlipsBack) {
    addClient("ROSSI");
    const uint32_t recno = add(ticketRun("ROSSI", kDay, 0));
    // Without a courier the mark cannot be set: nullopt is returned and CONSEGNATA stays false.
    EXPECT_EQ(flipDelivered(*m_corse), std::nullopt);
    EXPECT_FALSE(m_corse->logical("CONSEGNATA"));
    runs::Run r = readRun(*m_corse);
    r.pony1 = padTo("A1", 4);
    r.importo1 = 1;
    ASSERT_EQ(saveRun(*m_corse, r, recno), SaveOutcome::Saved);
    // The return value is the new state of the mark: true after the first flip, false after the
    // second.
    EXPECT_EQ(flipDelivered(*m_corse), true);
    EXPECT_TRUE(m_corse->logical("CONSEGNATA"));
    // A save keeps the mark.
    r = readRun(*m_corse);
    ASSERT_EQ(saveRun(*m_corse, r, recno), SaveOutcome::Saved);
    EXPECT_TRUE(m_corse->logical("CONSEGNATA"));
    EXPECT_EQ(flipDelivered(*m_corse), false);
    EXPECT_FALSE(m_corse->logical("CONSEGNATA"));
    // The flip leaves no record lock behind.
    EXPECT_FALSE(m_corse->hasRecordLock());
    // A run deleted elsewhere is not brought back by the mark.
    r.pony1 = padTo("A1", 4);
    ASSERT_TRUE(deleteRun(*m_corse));
    m_corse->goTo(recno);
    // A deleted record gives nullopt and is not recalled by the flip.
    EXPECT_EQ(flipDelivered(*m_corse), std::nullopt);
    EXPECT_TRUE(m_corse->deleted());
}

using CashCharge = RunsTest;

TEST_F(CashCharge, AppendsAnAdvanceOfTheCourier) {
    // One advance is appended, with the courier code padded to 4 and the note blank to 30.
    addAdvance("A1", 12.5, kDay);
    data::ScopedTable acconti("ACCONTI", "LETTURA");
    data::ordAdd("ACCONTI");
    acconti->goTop();
    ASSERT_FALSE(acconti->eof());
    EXPECT_EQ(acconti->text("PONY"), "A1  ");
    EXPECT_EQ(acconti->date("DATA"), kDay);
    EXPECT_DOUBLE_EQ(acconti->number("IMPORTO"), 12.5);
    EXPECT_EQ(acconti->text("NOTE"), padTo("", 30));
    acconti->skip();
    EXPECT_TRUE(acconti->eof());
}

}  // namespace
}  // namespace drav::runs::test
