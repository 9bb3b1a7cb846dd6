// Two stations saving, editing and deleting runs at the same time, as real
// processes on the same data folder: every new run of a day gets a number
// of its own after the day's highest, and the requester's ticket books
// lose exactly the tickets of the runs that exist.
#include "tests/runs/RunsFixture.h"

#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "tests/support/Child.h"
#include "util/Text.h"

#include <csignal>
#include <numeric>
#include <set>

namespace drav::runs::test {
namespace {

const Date kDay = Date::fromYmd(2026, 3, 5);
constexpr int kEach = 200;

// Tickets of the i-th run of a station: 1 or 2.
int ticketsOf(int i) {
    return 1 + i % 2;
}

// args: data folder, station name. Saves kEach new runs of ROSSI on kDay,
// each proposing the same number, and tells the tickets it took.
DRAV_TEST_CHILD(saveRuns, args) {
    drav::test::ScopedChdir chdir(args[0]);
    prepareStation(args[0], args[1]);
    drav::test::ScopedScriptedPort port;
    data::Table& t = openCorse();
    drav::test::childWriteLine("ready");
    if (drav::test::childReadLine() != "go") return 2;
    int tickets = 0;
    for (int i = 0; i < kEach; ++i) {
        runs::Run r = ticketRun("ROSSI", kDay, ticketsOf(i), proNum(t, kDay));
        r.mittente = padTo(args[1], 35);  // a third party: suspended
        if (saveRun(t, r, std::nullopt) != SaveOutcome::Saved) return 3;
        tickets += r.buoni;
    }
    data::closeAll();
    drav::test::childWriteLine(std::to_string(tickets));
    return 0;
}

// args: data folder, station name, record number. Deletes that run when
// told, as the board does.
DRAV_TEST_CHILD(deleteRunWhenTold, args) {
    drav::test::ScopedChdir chdir(args[0]);
    prepareStation(args[0], args[1]);
    drav::test::ScopedScriptedPort port;
    data::Table& t = openCorse();
    drav::test::childWriteLine("ready");
    if (drav::test::childReadLine() != "go") return 2;
    t.goTo(static_cast<uint32_t>(std::stoul(args[2])));
    const bool deleted = deleteRun(t);
    data::closeAll();
    drav::test::childWriteLine(deleted ? "deleted" : "kept");
    return 0;
}

// args: data folder, station name. Saves new runs without end, a line after
// each save that returned; killed by the test.
DRAV_TEST_CHILD(saveRunsUntilKilled, args) {
    drav::test::ScopedChdir chdir(args[0]);
    prepareStation(args[0], args[1]);
    drav::test::ScopedScriptedPort port;
    data::Table& t = openCorse();
    for (int i = 0;; ++i) {
        runs::Run r = ticketRun("ROSSI", kDay, ticketsOf(i), 1);
        r.destinat = padTo("DEST " + std::to_string(i), 35);
        if (saveRun(t, r, std::nullopt) != SaveOutcome::Saved) return 3;
        drav::test::childWriteLine("ok");
    }
}

class TwoStations : public RunsTest {
protected:
    TwoStations() {
        m_codice = addClient("ROSSI");
        addTicketBook(m_codice, kDay.addDays(-60), 999, 999);
        addTicketBook(m_codice, kDay.addDays(-30), 999, 999);
    }
    int remaining() {
        const std::vector<int> books = residui(m_codice);
        return std::accumulate(books.begin(), books.end(), 0);
    }
    std::string m_codice;
};

TEST_F(TwoStations, NewRunsOfOneDayGetDistinctNumbersAndTakeExactlyTheirTickets) {
    for (int n = 1; n <= 7; ++n) add(ticketRun("ROSSI", kDay, 0, n));
    add(ticketRun("ROSSI", kDay.addDays(1), 0, 50));  // another day does not count
    std::vector<drav::test::ChildProcess> stations;
    for (const char* name : {"A", "B"}) {
        stations.push_back(drav::test::startChild("saveRuns", {m_dir.path(), name}));
        ASSERT_EQ(stations.back().readLine(), "ready");
    }
    for (auto& s : stations) s.writeLine("go");
    int taken = 0;
    for (auto& s : stations) {
        taken += std::stoi(s.readLine());
        EXPECT_EQ(s.wait(), 0);
    }
    EXPECT_EQ(taken, 2 * (kEach / 2) * 3);

    data::select(m_corse->slot());
    data::dbSetScope(Value(kDay.dtos()), Value(kDay.dtos()));
    std::set<int> numbers;
    int tickets = 0, suspended = 0;
    for (m_corse->goTop(); !m_corse->eof(); m_corse->skip()) {
        numbers.insert(static_cast<int>(m_corse->number("NUMERO")));
        tickets += static_cast<int>(m_corse->number("BUONI"));
        suspended += m_corse->logical("SOSPESO");
    }
    ASSERT_EQ(numbers.size(), size_t(7 + 2 * kEach));
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 7 + 2 * kEach);
    EXPECT_EQ(tickets, taken);
    EXPECT_EQ(suspended, 2 * kEach);
    EXPECT_EQ(remaining(), 2 * 999 - taken);
}

TEST_F(TwoStations, RunEditedWhileDeletedElsewhereComesBackWithItsTicketsOnce) {
    const uint32_t recno = add(ticketRun("ROSSI", kDay, 3, 1));
    ASSERT_EQ(remaining(), 2 * 999 - 3);
    runs::Run card = readRun(*m_corse);  // the card is open here
    card.buoni = 2;

    drav::test::ChildProcess other =
        drav::test::startChild("deleteRunWhenTold", {m_dir.path(), "B", std::to_string(recno)});
    ASSERT_EQ(other.readLine(), "ready");
    other.writeLine("go");
    EXPECT_EQ(other.readLine(), "deleted");
    EXPECT_EQ(other.wait(), 0);
    EXPECT_EQ(remaining(), 2 * 999);  // the delete gave the 3 tickets back

    EXPECT_EQ(saveRun(*m_corse, card, recno), SaveOutcome::Saved);
    EXPECT_FALSE(m_corse->deleted());
    EXPECT_EQ(m_corse->number("BUONI"), 2);
    EXPECT_EQ(remaining(), 2 * 999 - 2);  // taken as for a new run, not given back again

    // Deleted again on two stations at once: its tickets go back once.
    std::vector<drav::test::ChildProcess> stations;
    for (const char* name : {"B", "C"}) {
        stations.push_back(drav::test::startChild("deleteRunWhenTold",
                                                  {m_dir.path(), name, std::to_string(recno)}));
        ASSERT_EQ(stations.back().readLine(), "ready");
    }
    for (auto& s : stations) s.writeLine("go");
    std::multiset<std::string> outcomes;
    for (auto& s : stations) {
        outcomes.insert(s.readLine());
        EXPECT_EQ(s.wait(), 0);
    }
    EXPECT_EQ(outcomes, (std::multiset<std::string>{"deleted", "kept"}));
    EXPECT_EQ(remaining(), 2 * 999);
}

TEST_F(TwoStations, StationKilledWhileSavingLeavesSoundTablesAndNoLock) {
    int acknowledged = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        drav::test::ChildProcess station =
            drav::test::startChild("saveRunsUntilKilled", {m_dir.path(), "K"});
        for (int i = 0; i < 3 + 11 * round; ++i, ++acknowledged)
            ASSERT_EQ(station.readLine(), "ok");
        ::kill(station.pid(), SIGKILL);
        EXPECT_EQ(station.wait(), 128 + SIGKILL);
        // The station kept saving while the lines above were read: the saves
        // it acknowledged before the kill are still waiting in the pipe.
        while (station.readLine() == "ok") ++acknowledged;

        // Every run written is in the tag, each with a number of its own,
        // and no acknowledged run is missing.
        data::select(m_corse->slot());
        std::set<int> numbers;
        int tickets = 0, inTag = 0;
        for (m_corse->goTop(); !m_corse->eof(); m_corse->skip()) {
            numbers.insert(static_cast<int>(m_corse->number("NUMERO")));
            tickets += static_cast<int>(m_corse->number("BUONI"));
            ++inTag;
        }
        int inFile = 0;
        for (uint32_t r = 1; r <= m_corse->lastRec(); ++r) {
            m_corse->goTo(r);
            inFile += !m_corse->deleted() && m_corse->number("NUMERO") != 0;
        }
        EXPECT_EQ(inTag, inFile);
        EXPECT_EQ(numbers.size(), size_t(inTag));
        EXPECT_GE(inTag, acknowledged);
        EXPECT_LE(inTag, acknowledged + 1);
        // At most the run in flight took its tickets without being written.
        const int missing = 2 * 999 - remaining() - tickets;
        EXPECT_GE(missing, 0);
        EXPECT_LE(missing, 2);
        // Nothing stays locked: this station saves at once.
        acknowledged = inTag;
        add(ticketRun("ROSSI", kDay, 0, 1));
        ++acknowledged;
    }
}

}  // namespace
}  // namespace drav::runs::test
