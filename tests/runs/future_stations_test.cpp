// Scheduled runs on several stations, as real processes on one data folder:
// two stations opening the board at the same moment activate each of the
// day's scheduled runs once, numbered after the day's highest, and take
// its tickets once; a station killed while generating or activating runs
// leaves sound tables and no lock behind.
#include "tests/runs/RunsFixture.h"

#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "data/schema/Schema.h"
#include "data/upgrade/CreateDb.h"
#include "runs/FutureRules.h"
#include "tests/support/Child.h"
#include "util/Text.h"

#include <csignal>
#include <numeric>
#include <set>
#include <thread>

namespace drav::runs::test {
namespace {

const Date kDay = Date::fromYmd(2026, 3, 5);
constexpr int kScheduled = 150;

// args: data folder, station name. Activates kDay's scheduled runs when told.
DRAV_TEST_CHILD(activateWhenTold, args) {
    drav::test::ScopedChdir chdir(args[0]);
    prepareStation(args[0], args[1]);
    drav::test::ScopedScriptedPort port;
    drav::test::childWriteLine("ready");
    if (drav::test::childReadLine() != "go") return 2;
    const bool any = activate(kDay);
    data::closeAll();
    drav::test::childWriteLine(any ? "some" : "none");
    return port.log().messages.empty() ? 0 : 4;
}

// args: data folder, station name. Generates a fortnight of runs again and
// again, a line after each generation that returned; killed by the test.
DRAV_TEST_CHILD(generateUntilKilled, args) {
    drav::test::ScopedChdir chdir(args[0]);
    prepareStation(args[0], args[1]);
    drav::test::ScopedScriptedPort port;
    data::Table& t = openCorse();
    runs::Run model = ticketRun("ROSSI", Date(), 1, 0);
    model.ora = "08:15";
    for (;;) {
        if (genera(t, model, kDay, kDay.addDays(13), Cadence::Giornaliera) != 10) return 3;
        drav::test::childWriteLine("ok");
    }
}

class FutureStations : public RunsTest {
protected:
    FutureStations() {
        m_codice = addClient("ROSSI");
        addTicketBook(m_codice, kDay.addDays(-60), 999, 999);
    }
    int remaining() {
        const std::vector<int> books = residui(m_codice);
        return std::accumulate(books.begin(), books.end(), 0);
    }
    // kScheduled scheduled runs of kDay: tickets 1 or 2, every fifth a cash
    // run, every third ordered by a third party. Their tickets.
    int bookDay() {
        int tickets = 0;
        for (int i = 0; i < kScheduled; ++i) {
            runs::Run r = ticketRun("ROSSI", kDay, 1 + i % 2, 0);
            r.ora = i % 2 ? "09:00" : "15:00";
            r.contanti = i % 5 == 0;
            if (i % 3 == 0) r.mittente = padTo("VERDI", 35);
            EXPECT_EQ(saveFuture(*m_corse, r, std::nullopt), FutureSaveOutcome::Saved);
            if (!r.contanti) tickets += r.buoni;
        }
        return tickets;
    }
    struct Day {
        std::set<int> numbers;
        int live = 0, tickets = 0, suspended = 0;
    };
    // The live runs of kDay, read through tag CORSE.
    Day liveDay() {
        Day d;
        data::select(m_corse->slot());
        data::ordSetFocus("CORSE");
        data::dbSetScope(Value(kDay.dtos()), Value(kDay.dtos()));
        for (m_corse->goTop(); !m_corse->eof(); m_corse->skip()) {
            d.numbers.insert(static_cast<int>(m_corse->number("NUMERO")));
            ++d.live;
            if (!m_corse->logical("CONTANTI"))
                d.tickets += static_cast<int>(m_corse->number("BUONI"));
            d.suspended += m_corse->logical("SOSPESO");
        }
        data::dbSetScope(std::nullopt, std::nullopt);
        return d;
    }
    int scheduledOfDay() {
        data::select(m_corse->slot());
        data::ordSetFocus("FUTURE");
        data::dbSetScope(Value(kDay.dtos()), Value(kDay.dtos()));
        const int n = static_cast<int>(m_corse->keyCount());
        data::dbSetScope(std::nullopt, std::nullopt);
        data::ordSetFocus("CORSE");
        return n;
    }
    std::string m_codice;
};

TEST_F(FutureStations, TwoStationsOpeningTheBoardActivateEachRunOnceAfterTheDaysHighest) {
    for (int n = 1; n <= 7; ++n) add(ticketRun("ROSSI", kDay, 0, n));
    const int tickets = bookDay();
    std::vector<drav::test::ChildProcess> stations;
    for (const char* name : {"A", "B"}) {
        stations.push_back(drav::test::startChild("activateWhenTold", {m_dir.path(), name}));
        ASSERT_EQ(stations.back().readLine(), "ready");
    }
    for (auto& s : stations) s.writeLine("go");
    std::multiset<std::string> said;
    for (auto& s : stations) {
        said.insert(s.readLine());
        EXPECT_EQ(s.wait(), 0);
    }
    // The first finds the runs; the second finds them either still there
    // (it waited for the lock) or gone.
    EXPECT_EQ(said.count("some"), said.size() - said.count("none"));
    EXPECT_GE(said.count("some"), 1u);

    const Day d = liveDay();
    EXPECT_EQ(d.live, 7 + kScheduled);
    ASSERT_EQ(d.numbers.size(), size_t(7 + kScheduled));
    EXPECT_EQ(*d.numbers.begin(), 1);
    EXPECT_EQ(*d.numbers.rbegin(), 7 + kScheduled);
    EXPECT_EQ(d.tickets, tickets);
    EXPECT_EQ(remaining(), 999 - tickets) << "each run's tickets taken once";
    EXPECT_EQ(d.suspended, kScheduled / 3 - kScheduled / 15);  // third parties, not cash
    EXPECT_EQ(scheduledOfDay(), 0);
}

TEST_F(FutureStations, StationKilledWhileActivatingLeavesEveryRunActivatedAtMostOnce) {
    const int tickets = bookDay();
    drav::test::ChildProcess station =
        drav::test::startChild("activateWhenTold", {m_dir.path(), "K"});
    ASSERT_EQ(station.readLine(), "ready");
    station.writeLine("go");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ::kill(station.pid(), SIGKILL);
    station.wait();

    // The next start verifies the indexes against the tables: the kill may
    // have left the run in flight numbered in its record before its keys
    // moved from the scheduled order to the day's.
    data::closeAll();
    ASSERT_TRUE(data::createDb(data::schemaTables(), false, true));
    data::closeAll();
    m_corse = &openCorse();

    // Whatever it managed, the next opening finishes the day: no lock left,
    // every run numbered once, the numbers distinct.
    activate(kDay);
    const Day d = liveDay();
    EXPECT_EQ(d.live, kScheduled);
    EXPECT_EQ(d.numbers.size(), size_t(kScheduled));
    EXPECT_EQ(scheduledOfDay(), 0);
    EXPECT_EQ(d.tickets, tickets);
    // At most the run in flight had its tickets taken without its number.
    const int extra = (999 - remaining()) - tickets;
    EXPECT_GE(extra, 0);
    EXPECT_LE(extra, 2);
}

TEST_F(FutureStations, StationKilledWhileGeneratingLeavesWholeRunsInTheTag) {
    int acknowledged = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        drav::test::ChildProcess station =
            drav::test::startChild("generateUntilKilled", {m_dir.path(), "K"});
        for (int i = 0; i < 1 + 3 * round; ++i, acknowledged += 10)
            ASSERT_EQ(station.readLine(), "ok");
        ::kill(station.pid(), SIGKILL);
        EXPECT_EQ(station.wait(), 128 + SIGKILL);

        data::select(m_corse->slot());
        data::ordSetFocus("FUTURE");
        int inTag = 0;
        for (m_corse->goTop(); !m_corse->eof(); m_corse->skip()) {
            ++inTag;
            EXPECT_FALSE(m_corse->date("DATA").isEmpty());
            EXPECT_EQ(m_corse->text("ORA"), "08:15");
            EXPECT_EQ(trimRight(m_corse->text("CLIENTE")), "ROSSI");
        }
        // Every run the tag lists is whole. The run in flight when a station
        // is killed may be left in the file without its key (blank, or
        // written before its key): at most one per station killed.
        int inFile = 0;
        for (uint32_t r = 1; r <= m_corse->lastRec(); ++r) {
            m_corse->goTo(r);
            inFile += !m_corse->deleted() && m_corse->number("NUMERO") == 0;
        }
        EXPECT_GE(inFile, inTag);
        EXPECT_LE(inFile - inTag, round + 1);
        EXPECT_GE(inTag, acknowledged);
        // Nothing stays locked: this station generates at once.
        runs::Run model = ticketRun("ROSSI", Date(), 1, 0);
        model.ora = "08:15";
        EXPECT_EQ(genera(*m_corse, model, kDay, kDay, Cadence::Giornaliera), std::optional<int>(1));
        acknowledged = inTag + 1;
        data::ordSetFocus("CORSE");
    }
}

}  // namespace
}  // namespace drav::runs::test
