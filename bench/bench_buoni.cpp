// The ticket ledger on a client with many books among many more: taking
// and giving back a run's tickets should cost the same whatever the other
// clients hold, since only the client's own books are visited, through the
// ABBONAM tag.
//
// Data: two data folders with 5,000 clients in CLIENTI (tag CLIENTI) and
// ABBONAM with its tag: "alone", where only the measured client has books
// (--books of them, 200 by default); and "among", where the same client's
// books lie scattered among --total books (100,000) of all the clients.
// Making them is not timed.
//
// Operations, each in both folders:
//   call    one ledger call as the run card makes it (the client looked up
//           under CLIENTI's lock, the books changed under ABBONAM's lock,
//           both tables opened and closed), alternately taking 3 tickets
//           of a new run and giving them back on its delete; the mean time
//           of one call over --calls calls (2,000)
//   steps   the index steps (records passed, ends reached, seeks) of the
//           ledger step of one such call on the open ABBONAM table
// Printed: both figures per folder and their ratio.
//
// Usage: bench_buoni [--books N] [--total N] [--calls N] [--dir FOLDER]
//
// Sections: the folders; the measures; main.
#include "bench/Measure.h"
#include "data/access/Slots.h"
#include "data/access/Table.h"
#include "data/access/TableAccess.h"
#include "data/dbf/TableFile.h"
#include "data/schema/Schema.h"
#include "runs/Lib.h"
#include "tests/support/CountingOrder.h"
#include "util/Date.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

using namespace drav;
using namespace drav::data;
using namespace drav::bench;
namespace fs = std::filesystem;

namespace {

constexpr int kClients = 5000;
constexpr int kMeasured = 2500;  // the client whose books are measured

[[noreturn]] void fail(const char* what, const Status& s) {
    std::fprintf(stderr, "%s: %s\n", what, s.toString().c_str());
    std::exit(1);
}

std::string code(int n) {
    std::string digits = std::to_string(n);
    return std::string(10 - digits.size(), ' ') + digits;
}

std::string name(int n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "CLIENTE %05d", n);
    return buf;
}

// ---- The folders ---------------------------------------------------------------

void fill(const std::string& path, const char* table, int count,
          const std::function<void(TableFile&, int)>& row) {
    if (Status s = TableFile::create(path, findTable(table)->fields); !s) fail("create", s);
    TableFile t;
    if (Status s = t.open(path, File::Share::Exclusive, false); !s) fail("open", s);
    for (int i = 0; i < count; ++i) {
        if (Status s = t.append(); !s) fail("append", s);
        row(t, i);
        if (Status s = t.commit(); !s) fail("commit", s);
    }
    if (Status s = t.close(); !s) fail("close", s);
}

void buildTags(const char* table) {
    dbOpen(true, table, {}, false);
    for (const std::string& name : findTable(table)->tags) {
        const TagDef* tag = findTag(name);
        ordCondSet(tag->conditionText);
        ordBuild(tag->name, tag->keyExpression);
    }
    dbClose();
}

// The folder made current: CLIENTI, and ABBONAM with `books` books of the
// measured client spread evenly among `total` books (the others' owners
// taken in turn).
void makeFolder(const std::string& dir, int books, int total) {
    fs::create_directories(dir);
    fs::current_path(dir);
    const TableDef* clienti = findTable("CLIENTI");
    const int codice = fieldPosition(clienti->fields, "CODICE"),
              identifier = fieldPosition(clienti->fields, "CLIENTE");
    fill("CLIENTI.DBF", "CLIENTI", kClients, [&](TableFile& t, int i) {
        (void)t.putField(codice, code(i + 1));
        (void)t.putField(identifier, name(i + 1));
    });
    const TableDef* abbonam = findTable("ABBONAM");
    const int cliente = fieldPosition(abbonam->fields, "CLIENTE"),
              data = fieldPosition(abbonam->fields, "DATA"),
              tagliandi = fieldPosition(abbonam->fields, "TAGLIANDI"),
              residui = fieldPosition(abbonam->fields, "RESIDUI");
    const int every = total / books;
    const Date first = Date::fromYmd(2020, 1, 1);
    int other = 0;
    fill("ABBONAM.DBF", "ABBONAM", total, [&](TableFile& t, int i) {
        int owner;
        if (i % every == 0 && i / every < books) {
            owner = kMeasured;
        } else {
            owner = 1 + other++ % kClients;
            if (owner == kMeasured) owner = 1 + other++ % kClients;
        }
        (void)t.putField(cliente, code(owner));
        (void)t.putField(data, first.addDays(i / 50));
        (void)t.putField(tagliandi, 50.0);
        (void)t.putField(residui, 25.0);
    });
    buildTags("CLIENTI");
    buildTags("ABBONAM");
}

// ---- The measures ----------------------------------------------------------------

struct Result {
    double callUs = 0;
    uint64_t steps = 0;
};

Result measure(const std::string& dir, int calls) {
    fs::current_path(dir);
    Result res;
    const std::string client = name(kMeasured);
    auto start = Clock::now();
    for (int i = 0; i < calls; ++i) {
        const bool ok =
            i % 2 == 0 ? runs::buoni(true, client, 3, 0) : runs::buoni(false, client, 0, 3);
        if (!ok) {
            std::fprintf(stderr, "ledger call %d refused\n", i);
            std::exit(1);
        }
    }
    res.callUs = since(start) / calls * 1e6;

    Table& t = dbOpen(true, "ABBONAM");
    ordAdd("ABBONAM");
    auto counting = std::make_unique<test::CountingOrder>(*t.order(t.orderNumber()));
    test::CountingOrder* order = counting.get();
    t.addOrder(std::move(counting));
    t.setOrder(t.orderCount());
    dbLock(t, false);
    order->steps = 0;
    if (!runs::ledger(t, code(kMeasured), true, 3, 0)) std::exit(1);
    res.steps = order->steps;
    if (!runs::ledger(t, code(kMeasured), false, 0, 3)) std::exit(1);
    dbClose();
    return res;
}

}  // namespace

// ---- Main --------------------------------------------------------------------------

int main(int argc, char** argv) {
    int books = 200, total = 100000, calls = 2000;
    std::string base =
        (fs::temp_directory_path() / ("bench_buoni." + std::to_string(getpid()))).string();
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--books"))
            books = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--total"))
            total = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--calls"))
            calls = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--dir"))
            base = argv[i + 1];
    }
    if (books < 1 || total < books || calls < 2) {
        std::fprintf(stderr,
                     "usage: bench_buoni [--books N] [--total N] [--calls N] [--dir FOLDER]\n");
        return 2;
    }
    const fs::path home = fs::current_path();
    const std::string alone = base + "/alone", among = base + "/among";
    makeFolder(alone, books, books);
    makeFolder(among, books, total);
    const Result a = measure(alone, calls), b = measure(among, calls);
    fs::current_path(home);
    fs::remove_all(base);

    std::printf("ticket ledger: a client with %d books, alone and among %d books of %d clients\n",
                books, total, kClients);
    std::printf("%-8s %14s %14s %8s\n", "", "alone", "among", "ratio");
    std::printf("%-8s %11.1f us %11.1f us %8.2f\n", "call", a.callUs, b.callUs,
                b.callUs / a.callUs);
    std::printf("%-8s %14llu %14llu %8.2f\n", "steps", (unsigned long long)a.steps,
                (unsigned long long)b.steps, double(b.steps) / double(a.steps));
    return 0;
}
