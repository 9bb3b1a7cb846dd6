// What the board computes without a window: the markers and lamps of
// today's runs against the clock, and the run search.
#include "tests/runs/RunsFixture.h"

#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "util/Text.h"

namespace drav::runs::test {
namespace {

const Date kToday = Date::fromYmd(2026, 3, 5);

// Minutes since midnight, the clock the board rules take: at(10, 40) is 640.
int at(int h, int m) {
    return h * 60 + m;
}

// Appends a run as it stands, bypassing the rules.
uint32_t putRun(data::Table& t, const runs::Run& r) {
    // dbApp appends in the selected slot, so t's slot is selected first; the record number is read
    // before the unlock so the caller can return to the row.
    data::select(t.slot());
    data::dbApp();
    writeRun(t, r);
    t.put("CONSEGNATA", r.consegnata);
    t.put("SOSPESO", r.sospeso);
    t.commit();
    const uint32_t recno = t.recno();
    t.unlock();
    return recno;
}

// A ROSSI run with no tickets; numero 0 leaves it a future run without a number, and the courier
// is padded to the 4 characters of its field.
runs::Run runAt(Date data, int numero, const char* ora, const char* pony1 = "",
                bool consegnata = false) {
    runs::Run r = ticketRun("ROSSI", data, 0, numero);
    r.ora = ora;
    r.pony1 = padTo(pony1, 4);
    r.consegnata = consegnata;
    return r;
}

using Alarms = RunsTest;

// The cases place the thresholds: an unassigned 10:00 run is flagged from 10:40 (640 = 600 + 40),
// a 09:10 run assigned but not delivered from 10:40 (640 = 550 + 90); delivered, later-booked and
// other days' runs are not flagged.
TEST_F(Alarms, MarkersFollowTheClockOnTodaysRunsOnly) {
    struct Case {
        runs::Run run;
        int clock;
        bool nonAssegnata, nonConsegnata;
    } cases[] = {
        {runAt(kToday, 1, "10:00"), at(10, 40), true, false},
        {runAt(kToday, 1, "10:00"), at(10, 39), false, false},
        {runAt(kToday, 1, "09:10", "A1"), at(10, 40), false, true},
        {runAt(kToday, 1, "09:10", "A1"), at(10, 39), false, false},
        {runAt(kToday, 1, "09:10"), at(10, 40), true, true},
        {runAt(kToday, 1, "09:10", "A1", true), at(10, 40), false, false},
        {runAt(kToday, 1, "23:00"), at(12, 0), false, false},              // booked for later
        {runAt(kToday.addDays(-1), 1, "08:00"), at(23, 0), false, false},  // yesterday
        {runAt(kToday.addDays(1), 1, "00:00"), at(23, 0), false, false},   // tomorrow
    };
    // Each case is appended, checked on its own record and deleted, so no case sees another's run.
    for (const Case& c : cases) {
        data::select(m_corse->slot());
        const uint32_t recno = putRun(*m_corse, c.run);
        m_corse->goTo(recno);
        EXPECT_EQ(nonAss(*m_corse, kToday, c.clock), c.nonAssegnata)
            << c.run.data.dtos() << " " << c.run.ora << " at " << c.clock;
        EXPECT_EQ(nonCons(*m_corse, kToday, c.clock), c.nonConsegnata)
            << c.run.data.dtos() << " " << c.run.ora << " at " << c.clock;
        data::dbDel();
    }
}

TEST_F(Alarms, LampsLightOnlyForTodaysLateRuns) {
    putRun(*m_corse, runAt(kToday.addDays(-1), 1, "08:00"));  // yesterday, never
    putRun(*m_corse, runAt(kToday.addDays(1), 1, "08:00"));   // tomorrow, never
    putRun(*m_corse, runAt(kToday, 1, "09:00", "A1", true));
    EXPECT_EQ(allarmi(kToday, at(23, 59)), (Lamps{false, false}));

    putRun(*m_corse, runAt(kToday, 2, "10:00"));  // unassigned
    EXPECT_EQ(allarmi(kToday, at(10, 39)), (Lamps{false, false}));
    EXPECT_EQ(allarmi(kToday, at(10, 40)), (Lamps{true, false}));
    // At 11:30 (690 = 600 + 90) the unassigned 10:00 run also counts as undelivered, lighting the
    // second lamp.
    EXPECT_EQ(allarmi(kToday, at(11, 30)), (Lamps{true, true}));
    putRun(*m_corse, runAt(kToday, 3, "09:10", "A1"));  // assigned, not delivered
    // The 09:10 assigned run reaches its 90 minutes at 10:40, so both lamps are lit at once.
    EXPECT_EQ(allarmi(kToday, at(10, 40)), (Lamps{true, true}));
    // A future run of today (no number yet) lights nothing.
    putRun(*m_corse, runAt(kToday, 0, "06:00"));
    // Asked for two days ahead, where no run is dated, neither lamp lights, whatever the runs of
    // kToday hold.
    EXPECT_EQ(allarmi(kToday.addDays(2), at(23, 0)), (Lamps{false, false}));
    // The board's handle keeps its slot and position.
    EXPECT_EQ(data::currentSlot(), m_corse->slot());
}

using Search = RunsTest;

// A numbered run of kToday whose texts are padded to their stored widths: 35 for the names, 4 for
// each courier, 8 for the ticket number.
runs::Run described(int numero, const char* cliente, const char* mittente, const char* destinat,
                    const char* pony1, const char* pony2, const char* numbuono) {
    runs::Run r = ticketRun(cliente, kToday, 0, numero);
    r.mittente = padTo(mittente, 35);
    r.destinat = padTo(destinat, 35);
    r.pony1 = padTo(pony1, 4);
    r.pony2 = padTo(pony2, 4);
    r.numbuono = padTo(numbuono, 8);
    return r;
}

// Texts match anywhere in the field, in any case, with the input trimmed: "ros" finds "PROSPERI"
// and the mittente "Ambrosio", and a courier code is looked for in pony1 and pony2 alike, as run
// 3's "A9" shows.
TEST_F(Search, TextsMatchAnyCaseAndCourierInEitherPlace) {
    putRun(*m_corse, described(1, "Rossi Mario", "Rossi Mario", "BIANCHI", "A1", "", "X12"));
    putRun(*m_corse, described(2, "VERDI", "Ambrosio", "rossetti", "BA", "", "Y7"));
    putRun(*m_corse, described(3, "PROSPERI", "PROSPERI", "NERI", "CC", "A9", ""));
    putRun(*m_corse, described(0, "ROSSI", "ROSSI", "NERI", "A1", "", ""));  // future: never listed
    runs::Run other = described(1, "ROSSI", "ROSSI", "NERI", "A1", "", "");
    other.data = kToday.addDays(1);
    other.ora = "11:15";
    putRun(*m_corse, other);

    struct Case {
        RunSearch input;
        std::vector<std::string> expected;
    } cases[] = {
        {{.cliente = "ros"}, {"20260305/1", "20260305/3", "20260306/1"}},
        {{.cliente = "  ROS  "}, {"20260305/1", "20260305/3", "20260306/1"}},
        {{.mittente = "ros"}, {"20260305/1", "20260305/2", "20260305/3", "20260306/1"}},
        {{.mittente = "ROSSI"}, {"20260305/1", "20260306/1"}},
        {{.destinat = "ROSSE"}, {"20260305/2"}},
        {{.pony = "a"}, {"20260305/1", "20260305/2", "20260305/3", "20260306/1"}},
        {{.pony = "A1"}, {"20260305/1", "20260306/1"}},
        {{.numbuono = "x1"}, {"20260305/1"}},
        {{.data = kToday.addDays(1)}, {"20260306/1"}},
        {{.data = kToday, .ora = "10:00", .cliente = "ROSSI"}, {"20260305/1"}},
        {{.ora = "11:15"}, {"20260306/1"}},
        {{.numero = 3, .data = kToday, .ora = "10:00"}, {"20260305/1", "20260305/2", "20260305/3"}},
        {{.cliente = "nessuno"}, {}},
    };
    // Each search replaces the one before rather than narrowing it, so every case's list stands
    // alone; entries are date/number pairs.
    for (const Case& c : cases) {
        EXPECT_EQ(applySearch(*m_corse, c.input), SearchOutcome::Filtered);
        EXPECT_EQ(listed(), c.expected) << c.input.cliente << c.input.mittente << c.input.pony;
    }
    // All inputs empty (a number without a date adds nothing): the last
    // search stays.
    EXPECT_EQ(applySearch(*m_corse, {.numero = 2, .ora = "  :  "}), SearchOutcome::Unchanged);
    // Unchanged keeps the empty "nessuno" list; clearing the view brings back the four numbered
    // runs, still without the future one.
    EXPECT_EQ(listed(), std::vector<std::string>{});
    data::dbClearView();
    EXPECT_EQ(listed().size(), 4u);
}

// A number with a date positions the table without filtering: keyCount still counts all six runs.
TEST_F(Search, NumberAndDateJumpWithoutFiltering) {
    for (int n = 1; n <= 5; ++n) putRun(*m_corse, runAt(kToday, n, "10:00"));
    putRun(*m_corse, runAt(kToday.addDays(1), 1, "10:00"));
    EXPECT_EQ(applySearch(*m_corse, {.numero = 3, .data = kToday}), SearchOutcome::Jumped);
    EXPECT_EQ(m_corse->number("NUMERO"), 3);
    EXPECT_EQ(m_corse->keyCount(), 6u);
    // No such run: the next one in list order.
    EXPECT_EQ(applySearch(*m_corse, {.numero = 9, .data = kToday, .ora = "  :  "}),
              SearchOutcome::Jumped);
    // There is no run 9 on kToday, so the search lands on the next in list order, tomorrow's run
    // 1.
    EXPECT_EQ(m_corse->date("DATA"), kToday.addDays(1));
    // Past the last run: end of the list, no current run.
    EXPECT_EQ(applySearch(*m_corse, {.numero = 1, .data = kToday.addDays(5)}),
              SearchOutcome::Jumped);
    EXPECT_TRUE(m_corse->eof());
}

}  // namespace
}  // namespace drav::runs::test
