// Scheduled runs without a window: the card's save, the recurring
// generator's days and writes, the search, and the activation of a day's
// scheduled runs with its numbers, tickets, suspended rule and recipients.
#include "tests/runs/RunsFixture.h"

#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "runs/FutureRules.h"
#include "runs/Lib.h"
#include "util/Text.h"

namespace drav::runs::test {
namespace {

const Date kToday = Date::fromYmd(2026, 3, 5);  // a Thursday

Date ymd(int y, int m, int d) {
    return Date::fromYmd(y, m, d);
}

// A scheduled ticket run of the client, sender the client itself.
runs::Run futureRun(const std::string& cliente, Date data, const std::string& ora, int buoni = 1) {
    // Number 0 is what marks a run as scheduled rather than live; activation gives the number.
    runs::Run r = ticketRun(cliente, data, buoni, 0);
    r.ora = ora;
    return r;
}

class FutureRules : public RunsTest {
protected:
    // Saves a new scheduled run; its record number.
    uint32_t book(const runs::Run& r) {
        // Without a record number saveFuture adds a new scheduled run, and recno then reads the
        // record the save left current.
        EXPECT_EQ(saveFuture(*m_corse, r, std::nullopt), FutureSaveOutcome::Saved);
        return m_corse->recno();
    }
    // Moves m_corse to the record before reading it, so the table's position changes with every
    // call.
    runs::Run at(uint32_t recno) {
        m_corse->goTo(recno);
        return readRun(*m_corse);
    }
    // Number of the scheduled runs in tag FUTURE.
    int scheduled() {
        // ordSetFocus works on the selected slot, so m_corse's slot is selected first. CORSE is
        // put back in control afterwards so later calls see the fixture's order.
        data::select(m_corse->slot());
        data::ordSetFocus("FUTURE");
        int n = 0;
        for (m_corse->goTop(); !m_corse->eof(); m_corse->skip()) ++n;
        data::ordSetFocus("CORSE");
        return n;
    }
};

// ---- Activation ------------------------------------------------------------------

TEST_F(FutureRules, ActivationNumbersTodaysRunsInTheOrderTheyWereEnteredAfterTheDaysHighest) {
    const std::string codice = addClient("ROSSI");
    addTicketBook(codice, kToday.addDays(-10), 20, 20);
    // Seven live runs numbered 1 to 7 with no tickets, so today's highest number is 7 and the book
    // keeps its 20.
    for (int n = 1; n <= 7; ++n) add(ticketRun("ROSSI", kToday, 0, n));
    const uint32_t eleven = book(futureRun("ROSSI", kToday, "11:00", 2));
    const uint32_t nine = book(futureRun("ROSSI", kToday, "09:00", 3));
    const uint32_t tomorrow = book(futureRun("ROSSI", kToday.addDays(1), "08:00", 1));
    // The 11:00 run is entered first and the 09:00 run second. The numbers below follow that entry
    // order, not the time.
    const uint32_t yesterday = book(futureRun("ROSSI", kToday.addDays(-1), "08:00", 1));

    EXPECT_TRUE(activate(kToday));
    EXPECT_EQ(at(eleven).numero, 8);
    EXPECT_EQ(at(nine).numero, 9);
    EXPECT_EQ(at(tomorrow).numero, 0);
    EXPECT_EQ(at(yesterday).numero, 0) << "a day gone by is never activated";
    // 20 tickets less 2 for the 11:00 run and 3 for the 09:00 run leave 15; the other two days
    // took none.
    EXPECT_EQ(residui(codice), std::vector<int>{15});
    EXPECT_FALSE(at(eleven).sospeso);

    // Once activated, nothing of today is left; the day after, its own run.
    EXPECT_FALSE(activate(kToday));
    EXPECT_EQ(residui(codice), std::vector<int>{15});
    // Tomorrow's run gets number 1, the first of its day, and takes one ticket: 15 becomes 14.
    EXPECT_TRUE(activate(kToday.addDays(1)));
    EXPECT_EQ(at(tomorrow).numero, 1);
    EXPECT_EQ(residui(codice), std::vector<int>{14});
    // Only yesterday's run is still scheduled.
    EXPECT_EQ(scheduled(), 1);
}

TEST_F(FutureRules, RunWithTooFewTicketsStaysScheduledUntilANewBookPaysForIt) {
    const std::string codice = addClient("ROSSI");
    // A book of 10 with a single ticket left.
    addTicketBook(codice, kToday.addDays(-10), 10, 1);
    const uint32_t two = book(futureRun("ROSSI", kToday, "10:00", 2));
    const uint32_t stranger = book(futureRun("NESSUNO", kToday, "10:30", 1));
    const uint32_t one = book(futureRun("ROSSI", kToday, "11:00", 1));

    // The 10:00 run needs 2 tickets and is skipped, and the stranger has no client record. The
    // 11:00 run takes the last ticket as number 1.
    EXPECT_TRUE(activate(kToday));
    EXPECT_EQ(at(two).numero, 0);
    EXPECT_EQ(at(stranger).numero, 0) << "a requester who is no client";
    EXPECT_EQ(at(one).numero, 1) << "a later run that can pay goes on";
    EXPECT_EQ(residui(codice), std::vector<int>{0});
    EXPECT_TRUE(messages().empty()) << "activation never says anything";

    // A new book dated today makes the waiting run payable.
    addTicketBook(codice, kToday, 10, 10);
    EXPECT_TRUE(activate(kToday));
    EXPECT_EQ(at(two).numero, 2);
    // The run gets number 2, after the day's highest of 1. Both its tickets come from the new book
    // because the old one is empty, so 10 becomes 8.
    EXPECT_EQ(residui(codice), (std::vector<int>{0, 8}));
    EXPECT_EQ(at(stranger).numero, 0);
    // Only the stranger's run is left scheduled.
    EXPECT_EQ(scheduled(), 1);
}

TEST_F(FutureRules, ActivationAppliesTheSuspendedRuleAndFilesTheRecipients) {
    const std::string codice = addClient("ROSSI");
    addTicketBook(codice, kToday.addDays(-10), 10, 10);
    // Each case varies sender, recipient and cash against the requester ROSSI, and suspended is
    // the flag activation should set. The last case shows the comparison is case-sensitive: Rossi
    // is not ROSSI.
    struct Case {
        const char* name;
        std::string mittente, destinat;
        bool contanti;
        bool suspended;
    } cases[] = {
        {"requester is the sender", "ROSSI", "BIANCHI", false, false},
        {"requester is the recipient", "VERDI", "ROSSI", false, false},
        {"a third party orders", "VERDI", "BIANCHI", false, true},
        {"a cash run is never suspended", "VERDI", "BIANCHI", true, false},
        {"letter case counts", "Rossi", "BIANCHI", false, true},
    };
    std::vector<uint32_t> records;
    for (const Case& c : cases) {
        runs::Run r = futureRun("ROSSI", kToday, "10:00", 1);
        r.mittente = padTo(c.mittente, 35);
        r.destinat = padTo(c.destinat, 35);
        // Every recipient gets the same address, which activation files under BIANCHI for the
        // check at the end.
        r.inddest = padTo("Via Po 3", 35);
        r.contanti = c.contanti;
        records.push_back(book(r));
    }
    EXPECT_TRUE(activate(kToday));
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const runs::Run r = at(records[i]);
        // Suspended or not, every run is activated and numbered.
        EXPECT_NE(r.numero, 0);
        EXPECT_EQ(r.sospeso, cases[i].suspended);
    }
    // 10 tickets less one each for the four non-cash runs leave 6.
    EXPECT_EQ(residui(codice), std::vector<int>{6}) << "the cash run took no tickets";
    // indDest looks up the address filed for a padded recipient name.
    EXPECT_EQ(trimRight(indDest(padTo("BIANCHI", 35))), "Via Po 3");
}

TEST_F(FutureRules, NumbersStopAt999) {
    // A live run numbered 998 makes 999 the next number of the day.
    add(ticketRun("", kToday, 0, 998));
    runs::Run cash = cashRun(kToday);
    // Number 0 makes it a scheduled run, since cashRun starts from number 1. Being cash, it needs
    // no client or tickets.
    cash.numero = 0;
    const uint32_t a = book(cash), b = book(cash), c = book(cash);
    EXPECT_TRUE(activate(kToday));
    // The first run takes 999. The next two would be 1000 and 1001 but stay at 999.
    EXPECT_EQ(at(a).numero, 999);
    EXPECT_EQ(at(b).numero, 999);
    EXPECT_EQ(at(c).numero, 999);
}

// ---- The card ----------------------------------------------------------------------

TEST_F(FutureRules, CardSavesOnlyTheScheduledFieldsAndNeverTakesTickets) {
    const std::string codice = addClient("ROSSI");
    addTicketBook(codice, kToday, 10, 10);
    runs::Run r = futureRun("ROSSI", kToday.addDays(3), "10:00", 4);
    r.notmitt = "chiamare prima";
    const uint32_t recno = book(r);
    runs::Run stored = at(recno);
    // Saved still scheduled, with its tickets and note as given, and nothing taken from the book
    // of 10.
    EXPECT_EQ(stored.numero, 0);
    EXPECT_EQ(stored.buoni, 4);
    EXPECT_EQ(stored.notmitt, "chiamare prima");
    EXPECT_EQ(residui(codice), std::vector<int>{10});
    // The recipient's address stays empty until activation files it.
    EXPECT_EQ(trimRight(indDest(padTo("BIANCHI", 35))), "") << "filed only at activation";

    // An edit; one deleted elsewhere meanwhile comes back with it.
    stored.ora = "12:30";
    m_corse->goTo(recno);
    // dbDel works on the selected slot, so m_corse's slot is selected with the record current,
    // deleting it as another session might.
    data::select(m_corse->slot());
    data::dbDel();
    // Saving with the record number rewrites that record and clears its deleted mark, so the count
    // below is 1, not 0.
    EXPECT_EQ(saveFuture(*m_corse, stored, recno), FutureSaveOutcome::Saved);
    EXPECT_FALSE(m_corse->deleted());
    EXPECT_EQ(at(recno).ora, "12:30");
    EXPECT_EQ(scheduled(), 1);
}

TEST_F(FutureRules, CardOfARunActivatedMeanwhileChangesNothing) {
    const std::string codice = addClient("ROSSI");
    addTicketBook(codice, kToday, 10, 10);
    const uint32_t recno = book(futureRun("ROSSI", kToday, "10:00", 2));
    // Read before activation, as an open card would hold it.
    runs::Run card = at(recno);  // the card is open here
    ASSERT_TRUE(activate(kToday));
    card.buoni = 9;
    // The stale card is refused with a message. The record keeps its activated values: 2 tickets,
    // number 1, and 10 - 2 = 8 left in the book.
    EXPECT_EQ(saveFuture(*m_corse, card, recno), FutureSaveOutcome::Activated);
    EXPECT_EQ(lastMessage(), QStringLiteral("La corsa è già stata attivata."));
    EXPECT_EQ(at(recno).buoni, 2);
    EXPECT_EQ(at(recno).numero, 1);
    EXPECT_EQ(residui(codice), std::vector<int>{8});
}

TEST_F(FutureRules, CardDateMayNotBeEmptyOrPast) {
    // Today itself is allowed; only past days and the empty Date are refused.
    EXPECT_TRUE(validFutureDate(kToday, kToday));
    EXPECT_TRUE(validFutureDate(kToday.addDays(40), kToday));
    EXPECT_FALSE(validFutureDate(kToday.addDays(-1), kToday));
    EXPECT_FALSE(validFutureDate(Date(), kToday));
}

// ---- The generator ---------------------------------------------------------------

TEST_F(FutureRules, GeneratorDaysSkipWeekendsAndEndOnEveryCadence) {
    using C = Cadence;
    // Each case lists every date generaDates should give. Daily from Monday 6 to Sunday 19 April
    // drops the two weekends, leaving 10 days. Weekly from a Saturday lands only on Saturdays and
    // gives nothing. Monthly from 15 January skips 15 February and 15 March 2026, both Sundays.
    struct Case {
        const char* name;
        Date first, last;
        C cadence;
        std::vector<Date> days;
    } cases[] = {
        {"daily, Monday 6 to Sunday 19",
         ymd(2026, 4, 6),
         ymd(2026, 4, 19),
         C::Giornaliera,
         {ymd(2026, 4, 6), ymd(2026, 4, 7), ymd(2026, 4, 8), ymd(2026, 4, 9), ymd(2026, 4, 10),
          ymd(2026, 4, 13), ymd(2026, 4, 14), ymd(2026, 4, 15), ymd(2026, 4, 16),
          ymd(2026, 4, 17)}},
        {"weekly: the two Mondays",
         ymd(2026, 4, 6),
         ymd(2026, 4, 19),
         C::Settimanale,
         {ymd(2026, 4, 6), ymd(2026, 4, 13)}},
        {"weekly from a Saturday: nothing", ymd(2026, 4, 11), ymd(2026, 5, 30), C::Settimanale, {}},
        {"monthly 15 January to 20 April: the working days",
         ymd(2026, 1, 15),
         ymd(2026, 4, 20),
         C::Mensile,
         {ymd(2026, 1, 15), ymd(2026, 4, 15)}},
        {"monthly from the 31st: the short months' last days",
         ymd(2025, 1, 31),
         ymd(2025, 4, 30),
         C::Mensile,
         {ymd(2025, 1, 31), ymd(2025, 2, 28), ymd(2025, 3, 31), ymd(2025, 4, 30)}},
        {"monthly from 29 February: the 29th again when the month has one",
         ymd(2024, 2, 29),
         ymd(2025, 5, 31),
         C::Mensile,
         {ymd(2024, 2, 29), ymd(2024, 3, 29), ymd(2024, 4, 29), ymd(2024, 5, 29), ymd(2024, 7, 29),
          ymd(2024, 8, 29), ymd(2024, 10, 29), ymd(2024, 11, 29), ymd(2025, 1, 29),
          ymd(2025, 2, 28), ymd(2025, 4, 29), ymd(2025, 5, 29)}},
        {"one day", ymd(2026, 3, 5), ymd(2026, 3, 5), C::Mensile, {ymd(2026, 3, 5)}},
        {"first after last", ymd(2026, 3, 6), ymd(2026, 3, 5), C::Giornaliera, {}},
        {"no date", Date(), ymd(2026, 3, 5), C::Giornaliera, {}},
    };
    // Monthly from 31 January clamps to February's last day but returns to the 31st in March, so
    // the day comes from the first date, not the previous one. From 29 February 2024, the months
    // whose 29th falls on a weekend (June, September, December and March) are missing, and
    // February 2025 gets the 28th.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Date> days = generaDates(c.first, c.last, c.cadence);
        std::vector<std::string> got, want;
        for (Date d : days) got.push_back(d.dtos());
        for (Date d : c.days) want.push_back(d.dtos());
        EXPECT_EQ(got, want);
    }
}

TEST_F(FutureRules, GeneratorWritesOneScheduledRunPerDay) {
    // The model's date is empty because genera gives each run its own day, and number 0 keeps the
    // runs scheduled.
    runs::Run model = futureRun("", Date(), "08:15", 2);
    model.mittente = padTo("FARMACIA", 35);
    model.notdest = "citofono 3";
    // Ten working days from 6 to 17 April, the same span as the daily generator case above.
    EXPECT_EQ(genera(*m_corse, model, ymd(2026, 4, 6), ymd(2026, 4, 19), Cadence::Giornaliera),
              std::optional<int>(10));
    data::select(m_corse->slot());
    data::ordSetFocus("FUTURE");
    std::vector<std::string> dates;
    for (m_corse->goTop(); !m_corse->eof(); m_corse->skip()) {
        const runs::Run r = readRun(*m_corse);
        dates.push_back(r.data.dtos());
        // Every written run copies the model's fields and stays unnumbered.
        EXPECT_EQ(r.numero, 0);
        EXPECT_EQ(r.ora, "08:15");
        EXPECT_EQ(r.buoni, 2);
        EXPECT_EQ(trimRight(r.mittente), "FARMACIA");
        EXPECT_EQ(r.notdest, "citofono 3");
    }
    EXPECT_EQ(dates.size(), 10u);
    EXPECT_EQ(dates.front(), "20260406");
    EXPECT_EQ(dates.back(), "20260417");
    // A period of a weekend only writes nothing.
    EXPECT_EQ(genera(*m_corse, model, ymd(2026, 4, 11), ymd(2026, 4, 12), Cadence::Giornaliera),
              std::optional<int>(0));
    // The weekend call returned 0 rather than an empty optional and wrote nothing, so the count is
    // still 10.
    EXPECT_EQ(scheduled(), 10);
    // genera leaves no file lock held after writing.
    EXPECT_FALSE(m_corse->hasFileLock());
}

// ---- Search ---------------------------------------------------------------------------

TEST_F(FutureRules, SearchListsTheScheduledRunsMeetingEveryInput) {
    add(ticketRun("", kToday, 0, 1));  // a live run matches nothing here
    runs::Run a = futureRun("ROSSI", kToday, "10:00");
    runs::Run b = futureRun("ROSSINI", kToday, "11:00");
    b.destinat = padTo("Verdi", 35);
    runs::Run c = futureRun("BIANCHI", kToday.addDays(1), "10:00");
    book(a);
    book(b);
    book(c);
    data::select(m_corse->slot());
    data::ordSetFocus("FUTURE");
    // Returns the client names the search leaves in the table, or unchanged when applyFutureSearch
    // refuses the input.
    auto found = [&](const FutureSearch& s) {
        std::vector<std::string> names;
        if (!applyFutureSearch(*m_corse, s)) return std::vector<std::string>{"unchanged"};
        for (m_corse->goTop(); !m_corse->eof(); m_corse->skip())
            names.push_back(trimRight(m_corse->text("CLIENTE")));
        return names;
    };
    // The client input is trimmed and matched as a name prefix ignoring case, so both ROSSI and
    // ROSSINI qualify.
    EXPECT_EQ(found({.cliente = "  rossi "}), (std::vector<std::string>{"ROSSI", "ROSSINI"}));
    // Date and time must both match, which leaves out ROSSINI's 11:00 run and BIANCHI's 10:00 run
    // tomorrow.
    EXPECT_EQ(found({.data = kToday, .ora = "10:00"}), std::vector<std::string>{"ROSSI"});
    // The recipient is matched by prefix ignoring case, so verd finds Verdi.
    EXPECT_EQ(found({.destinat = "verd"}), std::vector<std::string>{"ROSSINI"});
    // BIANCHI is the sender only on BIANCHI's run, since ticketRun makes each client its own
    // sender.
    EXPECT_EQ(found({.mittente = "BIANCHI"}), std::vector<std::string>{"BIANCHI"});
    // A time made only of blanks around the colon counts as no input, so the search is refused.
    EXPECT_EQ(found({.ora = "  :  "}), std::vector<std::string>{"unchanged"});
    EXPECT_EQ(m_corse->keyCount(), 1u) << "an empty search leaves the earlier one";
}

}  // namespace
}  // namespace drav::runs::test
