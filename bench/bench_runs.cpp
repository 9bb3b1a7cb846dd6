// The runs as the dispatcher meets them, over a small and a large runs
// table: the board opened and moved, the lamp check, the save of a new run
// through its rules and the search by requester.
//
// Data: two data folders, each with CORSE made up from the fixed seed of
// bench/CorseRuns.h and its three tags (100 runs, and --records runs,
// 1,000,000 by default), and the other tables of a run's save: the
// requester's client record with ticket books enough for every save, an
// empty recipients table, the couriers. "Today" is the last day of each
// table. Making them is not timed.
//
// Phases (mean time of one operation; small and large side by side):
//   open       the board's opening: CORSE and its tags opened, today's first
//              run sought, the lamps computed, the board's list built, shown
//              and painted
//   pgdn, end, pgup, home, thumb   the board's list moved and repainted
//   stabilize  the list stabilized after another handle appended a run
//   lamps      the lamp check with nothing late (every run of today read)
//   save       a new ticket run saved through saveRun (disk check, table
//              lock, numbering, tickets, append, commit, recipient filing)
//   cash save  a new cash run without recipient (no tickets, no filing)
//   search     the board narrowed to the runs whose requester holds "ros"
// The large folder's save and search are compared with SQLite: an INSERT
// of the same row into a table of the same million rows with the same three
// indexes (autocommit, WAL, synchronous=NORMAL), and a scan with
// cliente LIKE '%ros%' of the live runs.
//
// Usage: bench_runs [--records N] [--rounds N] [--saves N] [--dir FOLDER]
//
// Sections: the folders; the board; the phases; SQLite; main.
#include "bench/CorseRuns.h"
#include "bench/Measure.h"
#include "bench/RunsFolder.h"
#include "bench/SqliteSide.h"
#include "clients/Client.h"
#include "clients/ClientRules.h"
#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/Table.h"
#include "data/access/TableAccess.h"
#include "data/dbf/TableFile.h"
#include "data/schema/Schema.h"
#include "runs/BoardList.h"
#include "runs/Lib.h"
#include "runs/RunRules.h"
#include "runs/RunTemplates.h"
#include "ui/TDialog.h"
#include "ui/TWBrowse.h"
#include "util/Error.h"
#include "util/Paths.h"
#include "util/Settings.h"

#include <sqlite3.h>
#include <unistd.h>
#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace drav;
using namespace drav::data;
using namespace drav::bench;
namespace fs = std::filesystem;

namespace {

const char* const kRequester = "ROSSI MARIO";

// ---- The folders -----------------------------------------------------------------------

// Every table of a run's save; CORSE with its made-up records; the
// requester with `tickets` tickets in books of 999.
void makeFolder(const std::string& dir, uint32_t records, int tickets) {
    makeRunsFolder(dir, kRequester, tickets,
                   [records](const std::string& path) { fillRuns(path, records); });
}

Date lastDay(uint32_t records) {
    return kFirstDay.addDays(static_cast<int>((records - 1) / kPerDay));
}

// ---- The board ----------------------------------------------------------------------------

// The board's opening without its modal loop: the table and tags, today's
// first run, the lamps, the list shown and painted.
struct Board {
    Table* table = nullptr;
    std::unique_ptr<ui::TDialog> form;
    ui::TWBrowse* list = nullptr;

    explicit Board(Date today) {
        table = &dbOpen(true, "CORSE");
        for (const char* tag : {"CORSE", "FUTURE", "SOSPESI"}) ordAdd(tag);
        ordSetFocus("CORSE");
        if (!table->seek(Value(today.dtos()))) table->goBottom();
        (void)runs::allarmi(today, 0);
        select(table->slot());
        form = std::make_unique<ui::TDialog>(QString(), QStringLiteral("CORSE"));
        list = runs::defineBoardList(*form, *table);
        form->activate({.modal = false});
        const uint64_t total = table->totRec(true);
        form->setWindowTitle(QStringLiteral("Corse - %1 di %2").arg(total).arg(total));
        form->activateWindow();
        list->widget()->setFocus();
        paint();
    }
    ~Board() {
        form.reset();
        dbClose("CORSE");
    }
    void paint() {
        QApplication::processEvents();
        list->widget()->repaint();
    }
};

// ---- The phases ---------------------------------------------------------------------------

struct Figure {
    double seconds = 0;
    uint64_t times = 0;
    void add(double s) {
        seconds += s;
        ++times;
    }
    double meanUs() const { return times ? seconds / times * 1e6 : 0; }
};

struct Result {
    uint32_t records = 0;
    int today = 0;       // runs of today
    uint64_t found = 0;  // runs the search listed
    std::map<std::string, Figure> ops;
};

runs::Run newRun(Date day, bool cash) {
    runs::Run r = runs::blankRun();
    r.data = day;
    r.ora = "10:00";
    r.cliente = padTo(cash ? "" : kRequester, 35);
    r.mittente = padTo(cash ? "PASSANTE" : kRequester, 35);
    r.indmitt = padTo("Via Roma 1", 35);
    r.citmitt = padTo("MILANO", 35);
    r.destinat = padTo(cash ? "" : "BIANCHI ANNA", 35);
    r.buoni = cash ? 0 : 1;
    r.contanti = cash;
    r.impcont = cash ? 12.5 : 0;
    return r;
}

Result measure(const std::string& dir, uint32_t records, int rounds, int saves) {
    Result res;
    res.records = records;
    const std::string cwd = fs::current_path().string();
    fs::current_path(dir);
    const Date today = lastDay(records);
    std::mt19937 rng(11);
    auto timed = [&res](const char* op, const std::function<void()>& work) {
        auto start = Clock::now();
        work();
        res.ops[op].add(since(start));
    };

    std::unique_ptr<Board> board;
    for (int i = 0; i < rounds; ++i) {
        board.reset();
        auto start = Clock::now();
        board = std::make_unique<Board>(today);
        res.ops["open"].add(since(start));
    }
    ui::TWBrowse& list = *board->list;
    Table& t = *board->table;
    auto move = [&](const char* op, const std::function<void()>& work) {
        timed(op, [&] {
            work();
            board->paint();
        });
    };
    for (int r = 0; r < rounds; ++r) {
        for (int i = 0; i < 100; ++i) move("pgdn", [&] { list.pageDown(); });
        move("end", [&] { list.goBottom(); });
        for (int i = 0; i < 100; ++i) move("pgup", [&] { list.pageUp(); });
        move("home", [&] { list.goTop(); });
        const uint64_t keys = t.keyCount();
        std::uniform_int_distribution<uint64_t> pos(1, keys);
        move("thumb", [&] { list.goToPosition(pos(rng)); });
    }
    {
        ScopedTable other("CORSE", "ALTRA");
        for (const char* tag : {"CORSE", "FUTURE", "SOSPESI"}) ordAdd(tag);
        for (int r = 0; r < rounds; ++r) {
            dbApp();
            other->put("NUMERO", 500.0 + r);
            other->put("DATA", today);
            other->commit();
            other->unlock();
            select(t.slot());
            move("stabilize", [&] { list.stabilize(); });
            select(other->slot());
        }
    }
    select(t.slot());

    {
        ScopedTable count("CORSE", "CONTA");
        ordAdd("CORSE");
        dbSetScope(Value(today.dtos()), Value(today.dtos()));
        res.today = static_cast<int>(count->keyCount());
    }
    for (int r = 0; r < rounds; ++r) timed("count", [&] { (void)t.keyCount(); });
    for (int r = 0; r < rounds * 10; ++r) timed("lamps", [&] { (void)runs::allarmi(today, 0); });

    // Saves go to the days after the table's last, 500 a day.
    for (int i = 0; i < saves; ++i) {
        const runs::Run run = newRun(today.addDays(1 + i / 500), false);
        timed("save", [&] {
            if (runs::saveRun(t, run, std::nullopt) != runs::SaveOutcome::Saved)
                fail("save", Status::invalid("CORSE", "refused"));
        });
    }
    for (int i = 0; i < saves; ++i) {
        const runs::Run run = newRun(today.addDays(1 + (saves + i) / 500), true);
        timed("cash save", [&] {
            if (runs::saveRun(t, run, std::nullopt) != runs::SaveOutcome::Saved)
                fail("cash save", Status::invalid("CORSE", "refused"));
        });
    }

    // The parts of a ticket run's save that open tables of their own.
    for (int i = 0; i < saves / 10; ++i) {
        timed("tickets", [&] { (void)runs::buoni(true, kRequester, 1, 0); });
        timed("recipient", [&] { runs::aggDest("BIANCHI ANNA", "", "", ""); });
        timed("disk", [&] { (void)isFull(dir); });
    }

    for (int r = 0; r < rounds; ++r) {
        select(t.slot());
        timed("search", [&] {
            runs::applySearch(t, {.cliente = "ros"});
            board->list->stabilize();
            board->paint();
        });
        res.found = t.keyCount();
        dbClearView();
    }
    board.reset();
    closeAll();
    fs::current_path(cwd);
    return res;
}

// ---- SQLite --------------------------------------------------------------------------------

struct SqliteFigures {
    double insertUs = 0, searchUs = 0;
    uint64_t found = 0;
};

SqliteFigures measureSqlite(const std::string& dir, uint32_t records, int rounds, int saves) {
    SqliteFigures f;
    sqlite3* db = nullptr;
    if (sqlite3_open((dir + "/corse.sqlite").c_str(), &db) != SQLITE_OK) std::exit(1);
    sql(db, "PRAGMA journal_mode=WAL");
    sql(db, kSqlTable);
    for (const char* index : kSqlIndexes) sql(db, index);
    sqlite3_stmt* ins = prepare(db, kSqlInsert);
    RunRow row;
    sql(db, "BEGIN");
    for (uint32_t r = 1; r <= records; ++r) {
        makeRun(r, row);
        bindRun(ins, row);
        execute(db, ins);
    }
    sql(db, "COMMIT");
    sql(db, "PRAGMA synchronous=NORMAL");
    double spent = 0;
    for (int i = 1; i <= saves; ++i) {
        makeRun(records + i, row);
        auto start = Clock::now();
        bindRun(ins, row);
        execute(db, ins);
        spent += since(start);
    }
    f.insertUs = spent / saves * 1e6;
    sqlite3_finalize(ins);

    sqlite3_stmt* q =
        prepare(db, "SELECT rowid FROM corse WHERE numero <> 0 AND cliente LIKE '%ros%'");
    spent = 0;
    for (int r = 0; r < rounds; ++r) {
        auto start = Clock::now();
        uint64_t n = 0;
        while (sqlite3_step(q) == SQLITE_ROW) n += sqlite3_column_int64(q, 0) > 0;
        sqlite3_reset(q);
        spent += since(start);
        f.found = n;
    }
    f.searchUs = spent / rounds * 1e6;
    sqlite3_finalize(q);
    sqlite3_close(db);
    return f;
}

// ---- Main --------------------------------------------------------------------------------------

}  // namespace

int main(int argc, char** argv) {
    uint32_t records = 1000000;
    int rounds = 10, saves = 2000;
    std::string base = fs::temp_directory_path().string();
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--records"))
            records = static_cast<uint32_t>(std::stoul(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--rounds"))
            rounds = std::max(1, std::stoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--saves"))
            saves = std::max(1, std::stoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--dir"))
            base = argv[i + 1];
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // A table error ends the run: the figures of a failed operation mean nothing.
    setErrorHandler([](const ErrorInfo& e) -> ErrorOutcome {
        std::fprintf(stderr, "error: %s\n", e.description.c_str());
        std::exit(1);
    });
    setDateFormat(DateFormat::TwoDigitYear);
    runs::registerRunTemplates();
    const std::string dir = fs::absolute(base + "/bench_runs." + std::to_string(::getpid()));
    fs::create_directories(dir + "/ISTANZA");
    setInstanceFolder(dir + "/ISTANZA/");
    const std::string smallDir = dir + "/small", largeDir = dir + "/large";
    auto start = Clock::now();
    makeFolder(smallDir, 100, saves + 999);
    makeFolder(largeDir, records, saves + 999);
    std::printf("CORSE: 100 and %u runs (%d a day), made in %.1f s; folder %s\n", records, kPerDay,
                since(start), dir.c_str());
    const Result small = measure(smallDir, 100, rounds, saves);
    const Result large = measure(largeDir, records, rounds, saves);
    const SqliteFigures lite = measureSqlite(largeDir, records, rounds, saves);

    std::printf("%-10s %12s %12s %7s\n", "operation", "100 (us)", "large (us)", "ratio");
    for (const char* op :
         {"open", "pgdn", "end", "pgup", "home", "thumb", "stabilize", "count", "lamps", "save",
          "cash save", "tickets", "recipient", "disk", "search"}) {
        const double a = small.ops.at(op).meanUs(), b = large.ops.at(op).meanUs();
        std::printf("%-10s %12.1f %12.1f %7.2f\n", op, a, b, a > 0 ? b / a : 0.0);
    }
    std::printf("lamps read the runs of today: %d and %d\n", small.today, large.today);
    std::printf(
        "save vs SQLite insert (3 indexes, autocommit, WAL, NORMAL): %.1f us vs %.1f us, "
        "ratio %.2f (cash save %.2f)\n",
        large.ops.at("save").meanUs(), lite.insertUs, large.ops.at("save").meanUs() / lite.insertUs,
        large.ops.at("cash save").meanUs() / lite.insertUs);
    std::printf(
        "search 'ros' vs SQLite LIKE '%%ros%%' scan: %.1f ms vs %.1f ms, ratio %.2f "
        "(%llu and %llu runs found)\n",
        large.ops.at("search").meanUs() / 1000, lite.searchUs / 1000,
        large.ops.at("search").meanUs() / lite.searchUs,
        static_cast<unsigned long long>(large.found), static_cast<unsigned long long>(lite.found));
    fs::remove_all(dir);
    return 0;
}
