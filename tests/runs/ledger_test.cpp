// The ticket ledger: tickets taken from a client's books oldest first,
// given back newest first, never more given back than was used, and every
// refusal leaving every book as it was.
#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "data/os/File.h"
#include "runs/Lib.h"
#include "tests/runs/LedgerFixture.h"

#include <cerrno>

namespace drav::runs::libtest {
namespace {

using Ledger = LedgerTest;

struct LedgerCase {
    const char* what;
    std::vector<BookRow> books;  // oldest first
    bool isNew;
    int needed;
    int previous;
    bool result;
    std::vector<int> after;  // RESIDUI of the books afterwards
    int daysApart = 1;       // between one book and the next
};

TEST_F(Ledger, TakesOldestFirstGivesBackNewestFirst) {
    const LedgerCase cases[] = {
        {"a new run takes from the oldest book first",
         {{10, 3}, {20, 20}},
         true,
         5,
         0,
         true,
         {0, 18}},
        {"more than the books hold: refused, nothing changes",
         {{10, 3}, {20, 20}},
         true,
         24,
         0,
         false,
         {3, 20}},
        {"exactly what the books hold empties every book",
         {{10, 3}, {20, 20}},
         true,
         23,
         0,
         true,
         {0, 0}},
        {"a need of 0 changes nothing", {{10, 3}, {20, 20}}, true, 0, 0, true, {3, 20}},
        {"an edit from 5 to 2 gives back newest first, then takes oldest first",
         {{10, 0}, {20, 18}},
         false,
         2,
         5,
         true,
         {1, 20}},
        {"an edit from 2 to 3 costs one ticket of a single book",
         {{20, 18}},
         false,
         3,
         2,
         true,
         {17}},
        {"a delete only refills the books, newest first",
         {{10, 0}, {20, 18}},
         false,
         0,
         3,
         true,
         {1, 20}},
        {"more given back than was ever used is cut to the used tickets",
         {{10, 8}, {20, 20}},
         false,
         0,
         5,
         true,
         {10, 20}},
        {"an edit counts the tickets given back as available",
         {{10, 0}, {10, 1}},
         false,
         5,
         4,
         true,
         {0, 0}},
        {"an edit whose tickets do not suffice even with those given back",
         {{10, 0}, {10, 1}},
         false,
         6,
         4,
         false,
         {0, 1}},
        {"a book holding more than its size gives no room back",
         {{10, 0}, {10, 12}},
         false,
         0,
         5,
         true,
         {5, 12}},
        {"a negative previous count gives nothing back", {{10, 4}}, false, 1, -3, true, {3}},
        {"a negative need is refused", {{10, 4}}, true, -2, 0, false, {4}},
        {"books of the same day follow their record order",
         {{5, 5}, {5, 5}},
         true,
         6,
         0,
         true,
         {0, 4},
         0},
    };
    int n = 0;
    for (const LedgerCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "Cliente " + std::to_string(++n);
        const std::string codice = fileClient(name);
        addBooks(codice, c.books, Date::fromYmd(2026, 3, 1), c.daysApart);
        EXPECT_EQ(buoni(c.isNew, name, c.needed, c.previous), c.result);
        EXPECT_EQ(residui(codice), c.after);
    }
}

TEST_F(Ledger, FindsOnlyTheClientNamed) {
    const std::string rossi = fileClient("ROSSI");
    const std::string rossini = fileClient("Rossini");
    addBooks(rossi, {{10, 10}});
    addBooks(rossini, {{10, 10}});

    // Letter case and trailing blanks do not matter.
    EXPECT_TRUE(buoni(true, "rossi                              ", 2, 0));
    EXPECT_EQ(residui(rossi), std::vector<int>{8});
    EXPECT_EQ(residui(rossini), std::vector<int>{10});
    // A name that only begins another client's is no client.
    EXPECT_FALSE(buoni(true, "ROSS", 1, 0));
    EXPECT_FALSE(buoni(false, "Rossin", 0, 1));
    EXPECT_EQ(residui(rossi), std::vector<int>{8});
    EXPECT_EQ(residui(rossini), std::vector<int>{10});
}

TEST_F(Ledger, ClientsWithoutBooksAndBlankClients) {
    const std::string codice = fileClient("SENZA LIBRETTI");
    EXPECT_TRUE(buoni(true, "SENZA LIBRETTI", 0, 0));
    EXPECT_TRUE(buoni(false, "SENZA LIBRETTI", 0, 4));
    EXPECT_FALSE(buoni(true, "SENZA LIBRETTI", 1, 0));
    EXPECT_FALSE(buoni(true, "NESSUNO", 0, 0));
    // A blank requester takes nothing, even with no client table to look at.
    std::remove("CLIENTI.DBF");
    EXPECT_TRUE(buoni(true, "", 3, 0));
    EXPECT_TRUE(buoni(false, "     ", 3, 2));
    EXPECT_TRUE(messages().empty());
}

TEST_F(Ledger, LeavesTheCallersTablesAndOtherClientsAlone) {
    const std::string a = fileClient("ALFA"), b = fileClient("BETA");
    addBooks(a, {{10, 10}, {10, 10}});
    addBooks(b, {{10, 10}}, Date::fromYmd(2026, 1, 1));
    data::Table& caller = data::dbOpen(true, "CLIENTI");
    data::ordAdd("CLIENTI");
    caller.goBottom();
    const uint32_t at = caller.recno();
    const int slot = data::currentSlot();

    EXPECT_TRUE(buoni(true, "ALFA", 12, 0));
    EXPECT_EQ(data::currentSlot(), slot);
    EXPECT_EQ(caller.recno(), at);
    EXPECT_EQ(data::usedSlots(), std::vector<int>{slot});
    EXPECT_EQ(residui(a), (std::vector<int>{0, 8}));
    EXPECT_EQ(residui(b), std::vector<int>{10});
}

// A write that fails half way through: the run is refused, and the book
// already written gets its tickets back.
TEST_F(Ledger, AFailedWriteLeavesEveryBookAsItWas) {
    const std::string codice = fileClient("GUASTO");
    addBooks(codice, {{10, 3}, {20, 20}});
    int bookWrites = 0;
    auto previous = data::setWriteFault([&](const std::string& path, uint64_t, size_t, size_t*) {
        if (path.find("ABBONAM.DBF") == std::string::npos) return 0;
        return ++bookWrites == 2 ? EIO : 0;
    });
    const bool result = buoni(true, "GUASTO", 5, 0);
    data::setWriteFault(previous);
    EXPECT_FALSE(result);
    EXPECT_GE(bookWrites, 3);  // the failed write and the first book put back
    EXPECT_EQ(residui(codice), (std::vector<int>{3, 20}));
    // Nothing stays locked: the next run takes its tickets.
    EXPECT_TRUE(buoni(true, "GUASTO", 5, 0));
    EXPECT_EQ(residui(codice), (std::vector<int>{0, 18}));
}

}  // namespace
}  // namespace drav::runs::libtest
