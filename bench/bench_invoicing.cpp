// The two sums of the invoicing screens over a large data folder, next to
// SQLite working out the same sums with GROUP BY on the same rows.
//
// Data: 1,000,000 runs (bench/CorseRuns.h: 300 a day from 2015, requesters
// from 2,000 clients, one run in four paid in cash), 5,000 clients with
// their ticket prices, 20,000 ticket books and 50,000 invoices of one to
// three lines. SQLite holds the same rows (the fields the sums read), with
// an index on the runs' date, in WAL mode.
//
// Phases (the making of the rows is not timed):
//   to be invoiced   per client: ticket books at his price, cash runs, invoiced amounts
//                    vs  three GROUP BY joined to the clients
//   summary 2020     the live runs of one year: counts, cash, tickets at each
//                    client's price, courier pay
//                    vs  one GROUP BY-free aggregate joined to the client prices
//   summary all      the same over every live run
//
// Usage: bench_invoicing [--runs N] [--dir FOLDER]
#include "bench/CorseRuns.h"
#include "bench/Measure.h"
#include "bench/SqliteSide.h"
#include "data/access/TableAccess.h"
#include "data/dbf/TableFile.h"
#include "data/schema/Schema.h"
#include "invoicing/AccountingRules.h"
#include "invoicing/InvoiceRules.h"
#include "util/Paths.h"

#include <sqlite3.h>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace drav::bench {
namespace {

// Row counts for CLIENTI, ABBONAM and FATTURE; clientName's table and the ticket-book owner pick
// both depend on kClients, so client indexes run from 0 to kClients - 1.
constexpr int kClients = 5000, kBooks = 20000, kInvoices = 50000;

// SQLITE_TRANSIENT makes SQLite copy the bytes before returning, which is needed because callers
// pass temporaries such as padded(...) and dtos() that die right after the call.
void bindText(sqlite3_stmt* st, int col, const std::string& v) {
    sqlite3_bind_text(st, col, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

// Cuts to n characters, then pads with spaces to exactly n. With n = 35, "ROSSI" gets 30 trailing
// spaces and a 40-character name loses its last 5. The queries strip this padding again with rtrim
// or trim.
std::string padded(const std::string& s, size_t n) {
    std::string out = s.substr(0, n);
    out.resize(n, ' ');
    return out;
}

// The client names: the 2,000 requesters of the runs (a name made up twice
// is filed once), then others.
std::string clientName(int n) {
    // Built once, on the first call. Indexes below 2000 take the requester name client(i). An
    // empty name, or one already seen, becomes "CLIENTE i". Callers must pass 0 <= n < kClients,
    // since names[n] is not bounds-checked.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        std::set<std::string> seen;
        for (int i = 0; i < kClients; ++i) {
            std::string name = i < 2000 ? client(i) : std::string();
            if (name.empty() || !seen.insert(name).second) name = "CLIENTE " + std::to_string(i);
            out.push_back(name);
        }
        return out;
    }();
    return names[n];
}
// Right-aligns n + 1 in ten characters: n = 0 gives nine spaces then "1", and n = 4999 gives six
// spaces then "5000".
std::string clientCode(int n) {
    std::string code = std::to_string(n + 1);
    return std::string(10 - code.size(), ' ') + code;
}
// Ten prices from 1.50 to 2.40 chosen by the last digit of n; for example n = 13 gives 1.50 + 3 *
// 0.10 = 1.80.
double clientPrice(int n) {
    return 1.50 + (n % 10) * 0.10;
}

// Holds the run count, the data folder and the SQLite handle. main fills dir and db, and make must
// run before toBeInvoiced and summary because they read the files and tables it writes.
class Bench {
public:
    uint64_t runs = 1000000;
    std::string dir;
    sqlite3* db = nullptr;

    void make();
    void toBeInvoiced();
    void summary(const char* name, Date from, Date to);

private:
    // Makes a fresh DBF with the schema's fields for that table, then opens it exclusively; any
    // failure ends the run through fail.
    void open(TableFile& t, const char* table) {
        if (Status s =
                TableFile::create(dir + "/" + table + ".DBF", data::findTable(table)->fields);
            !s)
            fail("create", s);
        if (Status s = t.open(dir + "/" + table + ".DBF", data::File::Share::Exclusive, false); !s)
            fail("open", s);
    }
    // Looks the field up by name on every call, so a name missing from the schema reaches putField
    // as whatever fieldIndex returns.
    static void put(TableFile& t, const char* name, Value v) {
        if (Status s = t.putField(t.fieldIndex(name), v); !s) fail("put", s);
    }
    // Commits the current record, then appends a blank one. The loops append once before row 0 and
    // call next only from row 1 on, so each row gets one record and no empty record is left at the
    // end.
    static void next(TableFile& t) {
        if (Status s = t.commit(); !s) fail("commit", s);
        if (Status s = t.append(); !s) fail("append", s);
    }
};

void Bench::make() {
    sql(db, "PRAGMA journal_mode=WAL");
    sql(db, "PRAGMA synchronous=NORMAL");
    sql(db,
        "CREATE TABLE corse(numero INTEGER, data TEXT, cliente TEXT, destinat TEXT, "
        "buoni INTEGER, importo1 REAL, importo2 REAL, contanti INTEGER, impcont REAL)");
    sql(db, "CREATE TABLE clienti(codice TEXT, cliente TEXT, costoclie REAL)");
    sql(db, "CREATE TABLE abbonam(cliente TEXT, tagliandi INTEGER)");
    sql(db,
        "CREATE TABLE fatture(cliente TEXT, q1 REAL, i1 REAL, q2 REAL, i2 REAL, q3 REAL, "
        "i3 REAL)");
    // One transaction around every insert, so SQLite does not commit row by row.
    sql(db, "BEGIN");

    if (Status s = TableFile::create(dir + "/CORSE.DBF", data::findTable("CORSE")->fields); !s)
        fail("create", s);
    // CORSE is filled by fillRuns. The loop below makes rows 1 to runs again with makeRun and
    // writes them to SQLite only.
    fillRuns(dir + "/CORSE.DBF", runs);
    sqlite3_stmt* ins = prepare(db, "INSERT INTO corse VALUES(?,?,?,?,?,?,?,?,?)");
    RunRow row;
    for (uint64_t r = 1; r <= runs; ++r) {
        makeRun(r, row);
        sqlite3_bind_int(ins, 1, row.numero);
        bindText(ins, 2, row.data.dtos());
        bindText(ins, 3, padded(row.cliente, 35));
        bindText(ins, 4, padded(row.destinat, 35));
        sqlite3_bind_int(ins, 5, row.buoni);
        sqlite3_bind_double(ins, 6, row.importo1);
        sqlite3_bind_double(ins, 7, row.importo2);
        sqlite3_bind_int(ins, 8, row.contanti);
        sqlite3_bind_double(ins, 9, row.impcont);
        execute(db, ins);
    }
    sqlite3_finalize(ins);

    {
        TableFile t;
        open(t, "CLIENTI");
        ins = prepare(db, "INSERT INTO clienti VALUES(?,?,?)");
        if (Status s = t.append(); !s) fail("append", s);
        for (int n = 0; n < kClients; ++n) {
            // Row 0 fills the record appended just above; later rows first commit the previous
            // one.
            if (n) next(t);
            put(t, "CODICE", clientCode(n));
            put(t, "CLIENTE", clientName(n));
            put(t, "RAGSOC1", clientName(n));
            put(t, "COSTOCLIE", clientPrice(n));
            put(t, "FATTURA", true);
            bindText(ins, 1, clientCode(n));
            // The DBF gets the bare name while SQLite gets it padded to 35, so the queries compare
            // upper(rtrim(...)).
            bindText(ins, 2, padded(clientName(n), 35));
            sqlite3_bind_double(ins, 3, clientPrice(n));
            execute(db, ins);
        }
        if (Status s = t.commit(); !s) fail("commit", s);
        if (Status s = t.close(); !s) fail("close", s);
        sqlite3_finalize(ins);
    }
    {
        TableFile t;
        open(t, "ABBONAM");
        ins = prepare(db, "INSERT INTO abbonam VALUES(?,?)");
        if (Status s = t.append(); !s) fail("append", s);
        for (int n = 0; n < kBooks; ++n) {
            if (n) next(t);
            // tickets is 10 + (n % 5) * 10, from 10 to 50. For example n = 7 gives 30, with
            // RESIDUI 15 by integer division. Every 17th book is flagged OMAGGIO. SQLite keeps
            // only the code and tickets.
            const int who = static_cast<int>(mix(n + 77) % kClients), tickets = 10 + n % 5 * 10;
            put(t, "CLIENTE", clientCode(who));
            put(t, "DATA", kFirstDay.addDays(n % 3300));
            put(t, "TAGLIANDI", double(tickets));
            put(t, "RESIDUI", double(tickets / 2));
            put(t, "OMAGGIO", n % 17 == 0);
            bindText(ins, 1, clientCode(who));
            sqlite3_bind_int(ins, 2, tickets);
            execute(db, ins);
        }
        if (Status s = t.commit(); !s) fail("commit", s);
        if (Status s = t.close(); !s) fail("close", s);
        sqlite3_finalize(ins);
    }
    {
        TableFile t;
        open(t, "FATTURE");
        ins = prepare(db, "INSERT INTO fatture VALUES(?,?,?,?,?,?,?)");
        if (Status s = t.append(); !s) fail("append", s);
        for (int n = 0; n < kInvoices; ++n) {
            if (n) next(t);
            // Invoices name a requester from client(), not a CLIENTI code, so the SQL joins them
            // to clients by trimmed upper-case name.
            const std::string who = client(mix(n + 991) % 2000);
            put(t, "NUMERO", double(n % 5000 + 1));
            put(t, "CLIENTE", who);
            // Dates spread evenly over 3300 days: n = 25000 gives day 1650.
            put(t, "DATA", kFirstDay.addDays(n * 3300 / kInvoices));
            bindText(ins, 1, padded(who, 35));
            for (int l = 1; l <= 3; ++l) {
                const double q = l <= 1 + n % 3 ? 1 + (n + l) % 40 : 0, i = q ? 1.25 * l : 0;
                put(t, invoicing::quantField(l).c_str(), q);
                put(t, invoicing::descrField(l).c_str(), std::string("Consegne"));
                put(t, invoicing::imporField(l).c_str(), i);
                // Parameter 1 is the client, so line l binds q to 2l and i to 2l + 1; l = 3 binds
                // parameters 6 and 7.
                sqlite3_bind_double(ins, 2 * l, q);
                sqlite3_bind_double(ins, 2 * l + 1, i);
            }
            execute(db, ins);
        }
        if (Status s = t.commit(); !s) fail("commit", s);
        if (Status s = t.close(); !s) fail("close", s);
        sqlite3_finalize(ins);
    }
    sql(db, "COMMIT");
    // The indexes are built after the load, so the inserts never maintain them.
    sql(db, "CREATE INDEX corse_data ON corse(data)");
    sql(db, "CREATE INDEX clienti_key ON clienti(upper(cliente))");

    // Tag CLIENTI as the program builds it.
    data::dbOpen(true, "CLIENTI", {}, false);
    const data::TagDef* tag = data::findTag("CLIENTI");
    data::ordCondSet(tag->conditionText);
    data::ordBuild(tag->name, tag->keyExpression);
    // sync flushes the written files, so their write-back does not fall inside the timed phases.
    data::dbClose();
    ::sync();
}

// The ratio is engine time over SQLite time, for example 0.5 s against 2.0 s prints 0.25x. It
// prints 0 when SQLite took no measurable time, to avoid dividing by zero.
void row(const char* name, double mine, double theirs, bool same) {
    std::printf("%-20s %9.3f s %9.3f s  %6.2fx  %s\n", name, mine, theirs,
                theirs > 0 ? mine / theirs : 0.0, same ? "same sums" : "SUMS DIFFER");
}

void Bench::toBeInvoiced() {
    auto start = Clock::now();
    // The timed part covers only building the rows; the total below is taken afterwards.
    const std::vector<invoicing::ToInvoiceRow> rows = invoicing::daFattRows();
    const double mine = since(start);
    double mineSum = 0;
    for (const auto& r : rows) mineSum += r.abbonamenti + r.contanti + r.fatture;

    start = Clock::now();
    sqlite3_stmt* q = prepare(
        db,
        "SELECT count(*), total(coalesce(a.t, 0) * c.costoclie + coalesce(r.cash, 0) + "
        "coalesce(f.inv, 0)) FROM clienti c "
        "LEFT JOIN (SELECT cliente, sum(tagliandi) t FROM abbonam GROUP BY cliente) a "
        "  ON a.cliente = c.codice "
        "LEFT JOIN (SELECT upper(rtrim(cliente)) k, sum(impcont) cash FROM corse "
        "  WHERE impcont <> 0 GROUP BY k) r ON r.k = upper(rtrim(c.cliente)) "
        "LEFT JOIN (SELECT upper(rtrim(cliente)) k, sum(q1 * i1 + q2 * i2 + q3 * i3) inv "
        "  FROM fatture GROUP BY k) f ON f.k = upper(rtrim(c.cliente)) "
        "WHERE coalesce(a.t, 0) * c.costoclie + coalesce(r.cash, 0) + coalesce(f.inv, 0) <> 0");
    // An aggregate query always yields one row, so this triggers only if the step fails.
    if (sqlite3_step(q) != SQLITE_ROW) fail("sqlite", Status::ok());
    const double theirSum = sqlite3_column_double(q, 1);
    const int theirRows = sqlite3_column_int(q, 0);
    sqlite3_finalize(q);
    const double theirs = since(start);
    // The rows match when both sides count the same clients (SQLite counts only those with a
    // non-zero total) and the grand totals differ by less than a cent.
    row("to be invoiced", mine, theirs,
        static_cast<int>(rows.size()) == theirRows && std::abs(mineSum - theirSum) < 0.01);
}

void Bench::summary(const char* name, Date from, Date to) {
    auto start = Clock::now();
    const invoicing::AccountingSums s = invoicing::accountingSums(from, to);
    const double mine = since(start);

    start = Clock::now();
    // The ticket value looks up each run's price by requester name, or by destinat when the
    // requester is blank. min(costoclie) collapses clients whose names differ only in case. Cash
    // runs contribute 0 tickets.
    sqlite3_stmt* q =
        prepare(db,
                "SELECT count(*), total(contanti), total(CASE WHEN contanti THEN impcont END), "
                "total(CASE WHEN contanti THEN 0 ELSE buoni * coalesce(p.price, 0) END), "
                "total(buoni * (importo1 + importo2)) FROM corse LEFT JOIN "
                "(SELECT upper(cliente) k, min(costoclie) price FROM clienti GROUP BY k) p "
                "ON p.k = upper(CASE WHEN trim(cliente) <> '' THEN cliente ELSE destinat END) "
                "WHERE numero <> 0 AND data BETWEEN ? AND ?");
    // An empty date widens the bound to the lowest or highest eight-digit text, so Date() on both
    // ends selects every run with numero <> 0.
    const std::string lo = from.isEmpty() ? "00000000" : from.dtos();
    const std::string hi = to.isEmpty() ? "99999999" : to.dtos();
    bindText(q, 1, lo);
    bindText(q, 2, hi);
    if (sqlite3_step(q) != SQLITE_ROW) fail("sqlite", Status::ok());
    // Counts must match exactly, and each amount must be within 0.01.
    const bool same = sqlite3_column_int64(q, 0) == s.runs &&
                      sqlite3_column_int64(q, 1) == s.cashRuns &&
                      std::abs(sqlite3_column_double(q, 2) - s.cashAmount) < 0.01 &&
                      std::abs(sqlite3_column_double(q, 3) - s.ticketValue) < 0.01 &&
                      std::abs(sqlite3_column_double(q, 4) - s.courierPay) < 0.01;
    sqlite3_finalize(q);
    const double theirs = since(start);
    row(name, mine, theirs, same);
    std::printf("  %lld runs, balance %.2f\n", static_cast<long long>(s.runs), s.balance());
}

}  // namespace
}  // namespace drav::bench

int main(int argc, char** argv) {
    using namespace drav;
    using namespace drav::bench;
    Bench b;
    std::string base = std::filesystem::temp_directory_path().string();
    // Arguments are read in flag/value pairs. Unknown flags are skipped, and a last flag without a
    // value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--runs"))
            b.runs = std::stoull(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--dir"))
            base = argv[i + 1];
    }
    // The process id keeps folders of concurrent runs apart.
    b.dir = base + "/bench_invoicing." + std::to_string(::getpid());
    std::filesystem::create_directories(b.dir + "/ISTANZA");
    // The rest of the program works with the bench folder as the current directory.
    if (::chdir(b.dir.c_str()) != 0) return 1;
    setInstanceFolder(b.dir + "/ISTANZA/");
    setDateFormat(DateFormat::TwoDigitYear);
    sqlite3_open((b.dir + "/invoicing.db").c_str(), &b.db);
    std::printf("%llu runs, %d clients, %d ticket books, %d invoices; folder %s\n",
                static_cast<unsigned long long>(b.runs), kClients, kBooks, kInvoices,
                b.dir.c_str());
    b.make();
    std::printf("%-20s %11s %11s  %7s  (target: at most 2 s each)\n", "", "engine", "sqlite",
                "ratio");
    b.toBeInvoiced();
    b.summary("summary 2020", Date::fromYmd(2020, 1, 1), Date::fromYmd(2020, 12, 31));
    // Default dates mean no bounds, which gives the phase over every live run.
    b.summary("summary all", Date(), Date());
    sqlite3_close(b.db);
    // Removes the folder, SQLite database included, once the handle is closed.
    std::filesystem::remove_all(b.dir);
    return 0;
}
