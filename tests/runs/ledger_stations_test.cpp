// The ticket ledger shared by stations: two processes saving, editing and
// deleting runs of one client at the same time end with the books a
// one-after-the-other replay gives; a station killed in the middle leaves
// books that still hold between none and all of their tickets, and nothing
// locked.
#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "runs/Lib.h"
#include "tests/runs/LedgerFixture.h"
#include "tests/support/Child.h"

#include <signal.h>

#include <cmath>
#include <functional>
#include <random>

namespace drav::runs::libtest {
namespace {

constexpr int kOps = 300;
const char* const kClient = "CONDIVISO";

// The runs one station saves, edits and deletes: the same calls for the
// same seed. At most three runs of at most four tickets are held at once,
// so the books never run short and every call must succeed. The callback
// gets the arguments of each call; the result is the tickets still held.
int stationRuns(unsigned seed, int count, const std::function<void(bool, int, int)>& call) {
    std::mt19937 rng(seed);
    std::vector<int> held;
    for (int i = 0; i < count; ++i) {
        const unsigned r = rng();
        if (held.size() < 3 && (held.empty() || r % 3 == 0)) {
            const int need = 1 + int(rng() % 4);
            call(true, need, 0);
            held.push_back(need);
        } else {
            const size_t which = rng() % held.size();
            if (r % 3 == 1) {
                const int need = int(rng() % 5);
                call(false, need, held[which]);
                held[which] = need;
            } else {
                call(false, 0, held[which]);
                held.erase(held.begin() + long(which));
            }
        }
    }
    int total = 0;
    for (int h : held) total += h;
    return total;
}

// Oldest first; the first two already used, as runs leave them.
const std::vector<BookRow> kBooks = {{10, 0}, {15, 7}, {8, 8}, {20, 20}};

struct Files {
    std::string codice, other;
};

// The client's books with another client's books dated among them.
Files fileBooks() {
    Files f{fileClient(kClient), fileClient("ALTRO")};
    addBooks(f.codice, kBooks, Date::fromYmd(2026, 3, 1), 2);
    addBooks(f.other, {{10, 10}, {10, 4}}, Date::fromYmd(2026, 3, 2), 2);
    return f;
}

// args: data folder, station name, seed. Answers "ready", waits for "go",
// makes its calls and answers the tickets it still holds; exit 3 when a
// call was refused.
DRAV_TEST_CHILD(ledgerStation, args) {
    drav::test::ScopedChdir chdir(args[0]);
    prepareStation(args[0], args[1]);
    drav::test::ScopedScriptedPort port;
    drav::test::childWriteLine("ready");
    if (drav::test::childReadLine() != "go") return 2;
    bool refused = false;
    const int held =
        stationRuns(unsigned(std::stoul(args[2])), kOps, [&](bool isNew, int need, int prev) {
            if (!buoni(isNew, kClient, need, prev)) refused = true;
        });
    data::closeAll();
    drav::test::childWriteLine(std::to_string(held));
    return refused ? 3 : 0;
}

// args: data folder, station name. Calls without end, answering a line
// after each call that returned; killed by the test.
DRAV_TEST_CHILD(ledgerUntilKilled, args) {
    drav::test::ScopedChdir chdir(args[0]);
    prepareStation(args[0], args[1]);
    drav::test::ScopedScriptedPort port;
    for (unsigned seed = 1;; ++seed)
        stationRuns(seed, kOps, [&](bool isNew, int need, int prev) {
            drav::test::childWriteLine(buoni(isNew, kClient, need, prev) ? "ok" : "refused");
        });
}

struct BookState {
    int tagliandi, residui;
};

std::vector<BookState> books(const std::string& codice) {
    data::ScopedTable t("ABBONAM", data::getNewAlias());
    data::ordAdd("ABBONAM");
    t->setScope(Value(codice), Value(codice));
    std::vector<BookState> out;
    for (t->goTop(); !t->eof(); t->skip())
        out.push_back(
            {int(std::lround(t->number("TAGLIANDI"))), int(std::lround(t->number("RESIDUI")))});
    return out;
}

using LedgerStations = LedgerTest;

TEST_F(LedgerStations, TwoStationsEndWithTheBooksOfAReplay) {
    const Files files = fileBooks();
    std::vector<drav::test::ChildProcess> stations;
    for (const char* name : {"A", "B"}) {
        stations.push_back(drav::test::startChild(
            "ledgerStation", {m_dir.path(), name, name[0] == 'A' ? "11" : "23"}));
        ASSERT_EQ(stations.back().readLine(), "ready");
    }
    for (auto& s : stations) s.writeLine("go");
    int held = 0;
    for (auto& s : stations) {
        held += std::stoi(s.readLine());
        EXPECT_EQ(s.wait(), 0);  // no call refused
    }
    const std::vector<int> together = residui(files.codice);

    // The same calls one station after the other, on the same books.
    drav::test::TempDir replayDir;
    std::vector<int> replayed;
    int replayHeld = 0;
    {
        drav::test::ScopedChdir chdir(replayDir.path());
        prepareStation(replayDir.path(), "REPLAY");
        for (const char* t : {"CLIENTI", "ABBONAM"}) makeSchemaTable(t);
        const Files again = fileBooks();
        for (unsigned seed : {11u, 23u})
            replayHeld += stationRuns(seed, kOps, [&](bool isNew, int need, int prev) {
                EXPECT_TRUE(buoni(isNew, kClient, need, prev));
            });
        replayed = residui(again.codice);
        data::closeAll();
    }
    prepareStation(m_dir.path(), "ISTANZA");

    EXPECT_EQ(held, replayHeld);
    EXPECT_EQ(together, replayed);
    int size = 0, left = 0, usedBefore = 0;
    for (size_t i = 0; i < kBooks.size(); ++i) {
        size += kBooks[i].tagliandi;
        usedBefore += kBooks[i].tagliandi - kBooks[i].residui;
    }
    const std::vector<BookState> now = books(files.codice);
    ASSERT_EQ(now.size(), kBooks.size());
    for (const BookState& b : now) {
        EXPECT_GE(b.residui, 0);
        EXPECT_LE(b.residui, b.tagliandi);
        left += b.residui;
    }
    EXPECT_EQ(left, size - usedBefore - held);
    EXPECT_EQ(residui(files.other), (std::vector<int>{10, 4}));
}

TEST_F(LedgerStations, AStationKilledMidwayLeavesSoundBooksAndNoLock) {
    const Files files = fileBooks();
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        drav::test::ChildProcess station =
            drav::test::startChild("ledgerUntilKilled", {m_dir.path(), "K"});
        // Killed after a different number of finished calls each round.
        for (int i = 0; i < 5 + 17 * round; ++i) ASSERT_EQ(station.readLine(), "ok");
        ::kill(station.pid(), SIGKILL);
        EXPECT_EQ(station.wait(), 128 + SIGKILL);

        for (const BookState& b : books(files.codice)) {
            EXPECT_GE(b.residui, 0);
            EXPECT_LE(b.residui, b.tagliandi);
        }
        // The books are all there, in their tag, and open to the next run.
        EXPECT_EQ(books(files.codice).size(), kBooks.size());
        EXPECT_TRUE(buoni(true, kClient, 1, 0));
        EXPECT_TRUE(buoni(false, kClient, 0, 1));
    }
    EXPECT_EQ(residui(files.other), (std::vector<int>{10, 4}));
}

}  // namespace
}  // namespace drav::runs::libtest
