// Suspended runs without a window: the list through its own handle, the
// mark taken off one run with the list moving to the next, and the search.
#include "tests/runs/RunsFixture.h"

#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "runs/SospesiRules.h"
#include "util/Text.h"

namespace drav::runs::test {
namespace {

// The rows below show a run as its day and number: dtos() gives "20260305" for this date, and
// substr(6) keeps the day "05", so run 4 on this date reads "05/4".
const Date kDay = Date::fromYmd(2026, 3, 5);

class SospesiRules : public RunsTest {
protected:
    // Every run the fixture builds is ordered by ROSSI, so that client is added before any test
    // makes one.
    SospesiRules() { addClient("ROSSI"); }
    // A run of ROSSI ordered for a third party: suspended when saved.
    uint32_t suspended(Date data, int numero, const std::string& pony1 = "",
                       const std::string& pony2 = "") {
        runs::Run r = ticketRun("ROSSI", data, 0, numero);
        // A sender other than the ordering client is what makes the saved run suspended; padTo
        // fills the field's fixed width.
        r.mittente = padTo("VERDI", 35);
        r.pony1 = padTo(pony1, 4);
        r.pony2 = padTo(pony2, 4);
        // The amount is set only when a first courier is given, so a run without couriers is saved
        // with 0.
        r.importo1 = pony1.empty() ? 0 : 1;
        const uint32_t recno = add(r);
        // The saved record is checked, not the Run value, so this fails if the save did not set
        // the mark.
        EXPECT_TRUE(m_corse->logical("SOSPESO"));
        return recno;
    }
    // "date/number" of the runs listed from the first.
    static std::vector<std::string> rows(data::Table& t) {
        // The current record is remembered and restored at the end, so reading the whole list
        // leaves here() unchanged.
        const uint32_t at = t.recno();
        std::vector<std::string> out;
        for (t.goTop(); !t.eof(); t.skip())
            out.push_back(t.date("DATA").dtos().substr(6) + "/" +
                          std::to_string(int(t.number("NUMERO"))));
        t.goTo(at);
        return out;
    }
    // At the end of the list there is no record to read, so "end" stands in for the day/number
    // form.
    static std::string here(data::Table& t) {
        return t.eof() ? "end"
                       : t.date("DATA").dtos().substr(6) + "/" +
                             std::to_string(int(t.number("NUMERO")));
    }
};

TEST_F(SospesiRules, ListHoldsTheSuspendedRunsByDateAndNumber) {
    EXPECT_FALSE(anySuspended());
    // Run 1 is saved with the client as its own sender, so it never enters the list.
    add(ticketRun("ROSSI", kDay, 0, 1));  // not suspended
    suspended(kDay.addDays(1), 2);
    suspended(kDay, 4);
    EXPECT_TRUE(anySuspended());
    data::ScopedTable s("CORSE", kSospesiAlias);
    listSuspended(*s);
    // The key orders by date before number: run 4 on the 5th comes before run 2 on the 6th,
    // although run 2 was added first.
    EXPECT_EQ(rows(*s), (std::vector<std::string>{"05/4", "06/2"}));
    EXPECT_EQ(s->keyCount(), 2u);
    // listSuspended leaves the handle on the first listed run.
    EXPECT_EQ(here(*s), "05/4");
}

TEST_F(SospesiRules, TakingTheMarkOffMovesToTheRunThatFollowed) {
    suspended(kDay, 1);
    suspended(kDay, 2);
    suspended(kDay, 3);
    data::ScopedTable s("CORSE", kSospesiAlias);
    listSuspended(*s);
    // This moves from 05/1 to 05/2, so the mark is taken off the middle run.
    s->skip(1);
    EXPECT_TRUE(takeOffSuspended(*s));
    EXPECT_EQ(here(*s), "05/3");
    EXPECT_EQ(rows(*s), (std::vector<std::string>{"05/1", "05/3"}));
    // Taking the mark off does not leave the file locked behind it.
    EXPECT_FALSE(s->hasFileLock());
    EXPECT_TRUE(takeOffSuspended(*s));
    EXPECT_EQ(here(*s), "end") << "the last one leaves the list at its end";
    s->goTop();
    EXPECT_TRUE(takeOffSuspended(*s));
    EXPECT_EQ(s->keyCount(), 0u);
    EXPECT_TRUE(s->eof());
    // With the list empty and the handle at its end, there is no run to take the mark off, so the
    // call reports false.
    EXPECT_FALSE(takeOffSuspended(*s));

    // The runs are still there, live and no longer suspended.
    data::select(m_corse->slot());
    // The main table still holds all three runs, live, in date and number order.
    EXPECT_EQ(listed(), (std::vector<std::string>{"20260305/1", "20260305/2", "20260305/3"}));
    for (m_corse->goTop(); !m_corse->eof(); m_corse->skip())
        EXPECT_FALSE(m_corse->logical("SOSPESO"));
}

TEST_F(SospesiRules, RunChangedElsewhereIsNotSuspendedAgainNorBroughtBack) {
    const uint32_t first = suspended(kDay, 1);
    const uint32_t second = suspended(kDay, 2);
    suspended(kDay, 3);
    data::ScopedTable s("CORSE", kSospesiAlias);
    listSuspended(*s);
    // Another handle, as another station: run 1 loses its mark, run 2 is deleted.
    {
        data::ScopedTable other("CORSE", "ALTRA");
        // The new handle opens the same three orders, so the record pointers first and second find
        // the same runs through it.
        for (const char* tag : {"CORSE", "FUTURE", "SOSPESI"}) data::ordAdd(tag);
        other->goTo(first);
        // The record is locked before the put and unlocked after the commit.
        data::dbLock(*other, true);
        other->put("SOSPESO", false);
        other->commit();
        other->unlock();
        other->goTo(second);
        // This deletes the run the other handle stands on, which is run 2.
        data::dbDel();
    }
    s->goTo(first);
    // The mark is already gone, so the call refuses and does not write the record again.
    EXPECT_FALSE(takeOffSuspended(*s));
    s->goTo(second);
    EXPECT_FALSE(takeOffSuspended(*s));
    // After the refusal on the deleted run 2, the handle stands on run 3, the one that followed
    // it.
    EXPECT_EQ(here(*s), "05/3");
    s->goTo(first);
    // Neither refusal brought the record back: run 1 still reads unmarked and run 2 still reads
    // deleted.
    EXPECT_FALSE(s->logical("SOSPESO"));
    s->goTo(second);
    EXPECT_TRUE(s->deleted());
}

TEST_F(SospesiRules, SearchJumpsOrFiltersTheSuspendedRuns) {
    // Only this run has a first courier beginning with AB; run 7 has no courier at all.
    suspended(kDay, 4, "AB12");
    suspended(kDay, 7, "", "");
    suspended(kDay.addDays(2), 1, "XY", "CABA");
    suspended(kDay.addDays(2), 5, "ZZ");
    // This run has courier AB but is not suspended, so no courier search may show it.
    runs::Run quiet = ticketRun("ROSSI", kDay, 0, 9);  // not suspended
    quiet.pony1 = padTo("AB", 4);
    quiet.importo1 = 1;
    add(quiet);

    data::ScopedTable s("CORSE", kSospesiAlias);
    listSuspended(*s);
    // Each case gives the search, the outcome expected, the rows left in the list afterwards, and
    // the run the handle must stand on.
    struct Case {
        const char* name;
        SospesiSearch in;
        SearchOutcome outcome;
        std::vector<std::string> rows;
        std::string here;
    } cases[] = {
        {"number and date: that run",
         {.numero = 4, .data = kDay},
         SearchOutcome::Jumped,
         {"05/4", "05/7", "07/1", "07/5"},
         "05/4"},
        {"a date without it: the next one",
         {.numero = 4, .data = kDay.addDays(1)},
         SearchOutcome::Jumped,
         {"05/4", "05/7", "07/1", "07/5"},
         "07/1"},
        {"courier AB in either courier",
         {.pony = "ab"},
         SearchOutcome::Filtered,
         {"05/4", "07/1"},
         "05/4"},
        {"a number without a date adds nothing",
         {.numero = 4, .pony = "ZZ"},
         SearchOutcome::Filtered,
         {"07/5"},
         "07/5"},
        {"date and time",
         {.data = kDay.addDays(2), .ora = "10:00"},
         SearchOutcome::Filtered,
         {"07/1", "07/5"},
         "07/1"},
        {"requester",
         {.cliente = " rossi"},
         SearchOutcome::Filtered,
         {"05/4", "05/7", "07/1", "07/5"},
         "05/4"},
        {"nothing given: the earlier search stays",
         {.ora = "  :  "},
         SearchOutcome::Unchanged,
         {"05/4", "05/7", "07/1", "07/5"},
         "05/4"},
    };
    // The cases run in order on one handle, so each one starts from the filter the previous one
    // left. The third case's filter keeps "05/4" and "07/1", because "ab" matches AB12 in the
    // first courier and CABA in the second. The fourth case replaces that filter, because only the
    // courier ZZ counts. The last case, with a blank time, leaves the sixth case's filter in
    // place.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(applySospesiSearch(*s, c.in), c.outcome);
        EXPECT_EQ(rows(*s), c.rows);
        EXPECT_EQ(here(*s), c.here);
    }
}

}  // namespace
}  // namespace drav::runs::test
