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

void makeTable(const std::string& dir, const std::string& name) {
    const TableDef* def = findTable(name);
    if (Status s = TableFile::create(dir + "/" + name + ".DBF", def->fields); !s) fail("create", s);
}

void buildTags(const std::string& dir, const std::string& name) {
    dbOpen(true, dir + "/" + name + ".DBF", {}, false);
    for (const std::string& tagName : findTable(name)->tags) {
        const TagDef* tag = findTag(tagName);
        ordCondSet(tag->conditionText);
        ordBuild(dir + "/" + tag->name, tag->keyExpression);
    }
    dbClose();
}

// Every table of a run's save; CORSE with its made-up records; the
// requester with `tickets` tickets in books of 999.
void makeFolder(const std::string& dir, uint32_t records, int tickets) {
    fs::create_directories(dir);
    for (const char* t : {"CLIENTI", "ABBONAM", "DESTINAT", "PONY", "ACCONTI", "CORSE"})
        makeTable(dir, t);
    fillRuns(dir + "/CORSE.DBF", records);
    for (const char* t : {"CLIENTI", "ABBONAM", "DESTINAT", "PONY", "ACCONTI", "CORSE"})
        buildTags(dir, t);
    const std::string cwd = fs::current_path().string();
    fs::current_path(dir);
    std::string codice;
    {
        ScopedTable clienti("CLIENTI");
        ordAdd("CLIENTI");
        clients::Client c = clients::newClient();
        c.cliente = padTo(kRequester, 35);
        c.ragsoc[0] = c.cliente;
        if (clients::saveClient(*clienti, c, std::nullopt) != clients::SaveOutcome::Saved)
            fail("client", Status::invalid("CLIENTI", "not saved"));
        codice = clienti->text("CODICE");
    }
    {
        ScopedTable abbonam("ABBONAM");
        ordAdd("ABBONAM");
        for (int books = 0; books * 999 < tickets; ++books) {
            dbApp();
            abbonam->put("CLIENTE", codice);
            abbonam->put("DATA", kFirstDay.addDays(books));
            abbonam->put("TAGLIANDI", 999.0);
            abbonam->put("RESIDUI", 999.0);
            abbonam->commit();
            abbonam->unlock();
        }
    }
    fs::current_path(cwd);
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

void sql(sqlite3* db, const std::string& text) {
    char* err = nullptr;
    if (sqlite3_exec(db, text.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s: %s\n", text.c_str(), err ? err : "");
        std::exit(1);
    }
}

sqlite3_stmt* prepare(sqlite3* db, const char* text) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, text, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s: %s\n", text, sqlite3_errmsg(db));
        std::exit(1);
    }
    return st;
}

void bindRun(sqlite3_stmt* st, const RunRow& row) {
    auto text = [&](int col, const std::string& v) {
        sqlite3_bind_text(st, col, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    };
    sqlite3_bind_int(st, 1, row.numero);
    text(2, row.data.dtos());
    sqlite3_bind_text(st, 3, row.ora, 5, SQLITE_TRANSIENT);
    text(4, row.cliente);
    text(5, row.mittente);
    text(6, row.indmitt);
    text(7, row.citmitt);
    text(8, row.notmitt);
    text(9, row.destinat);
    text(10, row.inddest);
    text(11, row.citdest);
    text(12, row.teldest);
    text(13, row.notdest);
    sqlite3_bind_int(st, 14, row.buoni);
    text(15, row.numbuono);
    text(16, row.pony1);
    sqlite3_bind_double(st, 17, row.importo1);
    text(18, row.pony2);
    sqlite3_bind_double(st, 19, row.importo2);
    sqlite3_bind_int(st, 20, row.contanti);
    sqlite3_bind_double(st, 21, row.impcont);
    sqlite3_bind_int(st, 22, row.consegnata);
    sqlite3_bind_int(st, 23, row.fax);
    sqlite3_bind_int(st, 24, row.sospeso);
}

void step(sqlite3* db, sqlite3_stmt* st) {
    if (sqlite3_step(st) != SQLITE_DONE) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    sqlite3_reset(st);
}

struct SqliteFigures {
    double insertUs = 0, searchUs = 0;
    uint64_t found = 0;
};

SqliteFigures measureSqlite(const std::string& dir, uint32_t records, int rounds, int saves) {
    SqliteFigures f;
    sqlite3* db = nullptr;
    if (sqlite3_open((dir + "/corse.sqlite").c_str(), &db) != SQLITE_OK) std::exit(1);
    sql(db, "PRAGMA journal_mode=WAL");
    sql(db,
        "CREATE TABLE corse(numero INTEGER, data TEXT, ora TEXT, cliente TEXT, mittente TEXT, "
        "indmitt TEXT, citmitt TEXT, notmitt TEXT, destinat TEXT, inddest TEXT, citdest TEXT, "
        "teldest TEXT, notdest TEXT, buoni INTEGER, numbuono TEXT, pony1 TEXT, importo1 REAL, "
        "pony2 TEXT, importo2 REAL, contanti INTEGER, impcont REAL, consegnata INTEGER, "
        "fax INTEGER, sospeso INTEGER)");
    sql(db, "CREATE INDEX corse_tag ON corse(data, numero) WHERE numero <> 0");
    sql(db, "CREATE INDEX future_tag ON corse(data, ora) WHERE numero = 0");
    sql(db, "CREATE INDEX sospesi_tag ON corse(sospeso DESC, data, numero)");
    const char* insert =
        "INSERT INTO corse VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    sqlite3_stmt* ins = prepare(db, insert);
    RunRow row;
    sql(db, "BEGIN");
    for (uint32_t r = 1; r <= records; ++r) {
        makeRun(r, row);
        bindRun(ins, row);
        step(db, ins);
    }
    sql(db, "COMMIT");
    sql(db, "PRAGMA synchronous=NORMAL");
    double spent = 0;
    for (int i = 1; i <= saves; ++i) {
        makeRun(records + i, row);
        auto start = Clock::now();
        bindRun(ins, row);
        step(db, ins);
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
