// The courier pay statement over a large runs table: the runs of one
// courier in one month must cost what that month's runs cost, whatever the
// size of the table, because the period is sought in the date order of tag
// CORSE; a statement without dates reads the whole table once.
//
// Data: a data folder with CORSE made up from the fixed seed of
// bench/CorseRuns.h (--records runs, 1,000,000 by default, 300 a day, 12
// couriers) and its three tags, and ACCONTI with an advance a day for each
// courier over the same days and its tag. Making them is not timed.
//
// Each statement is what the screen does once the period is confirmed:
// CORSE opened shared with tag CORSE, the courier's runs of the period
// selected through a view, the figures taken in one pass over it and the
// advances of the period summed; then the table closed. Printed per kind of
// period: the runs of the period in tag CORSE, the runs of the courier
// selected, the best and mean time of --rounds statements (10), and the
// figures (the same in every round).
//
// Usage: bench_pagamenti [--records N] [--rounds N] [--dir FOLDER]
#include "bench/CorseRuns.h"
#include "bench/Measure.h"
#include "clients/PagamentiRules.h"
#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/Table.h"
#include "data/access/TableAccess.h"
#include "data/dbf/TableFile.h"
#include "data/schema/Schema.h"
#include "util/Error.h"
#include "util/Paths.h"

#include <unistd.h>
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

using namespace drav;
using namespace drav::data;
using namespace drav::bench;
namespace fs = std::filesystem;

namespace {

void buildTags(const std::string& table) {
    dbOpen(true, table, {}, false);
    for (const std::string& name : findTable(table)->tags) {
        const TagDef* tag = findTag(name);
        ordCondSet(tag->conditionText);
        ordBuild(tag->name, tag->keyExpression);
    }
    dbClose();
}

// CORSE and ACCONTI in the current folder.
void makeFolder(uint32_t records) {
    if (Status s = TableFile::create("CORSE.DBF", findTable("CORSE")->fields); !s)
        fail("create", s);
    fillRuns("CORSE.DBF", records);
    buildTags("CORSE");

    if (Status s = TableFile::create("ACCONTI.DBF", findTable("ACCONTI")->fields); !s)
        fail("create", s);
    TableFile t;
    if (Status s = t.open("ACCONTI.DBF", File::Share::Exclusive, false); !s) fail("open", s);
    const int days = static_cast<int>((records + kPerDay - 1) / kPerDay);
    Status s;
    for (int d = 0; s && d < days; ++d)
        for (const char* pony : kPony) {
            s = t.append();
            if (s) s = t.putField(0, std::string(pony));
            if (s) s = t.putField(1, kFirstDay.addDays(d));
            if (s) s = t.putField(2, 10.0 + d % 7);
            if (s) s = t.commit();
        }
    if (!s) fail("advances", s);
    if (Status c = t.close(); !c) fail("close", c);
    buildTags("ACCONTI");
}

struct Outcome {
    uint64_t inPeriod = 0, selected = 0;
    double best = 1e9, mean = 0;
    clients::PayFigures figures;
};

Outcome measure(const std::string& sigla, const clients::Period& period, int rounds) {
    Outcome o;
    {
        ScopedTable corse("CORSE");
        ordAdd("CORSE");
        std::optional<Value> top, bottom;
        if (!period.dal.isEmpty()) top = Value(period.dal.dtos());
        if (!period.al.isEmpty()) bottom = Value(period.al.dtos());
        corse->setScope(top, bottom);
        o.inPeriod = corse->keyCount();
    }
    double total = 0;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        {
            ScopedTable corse("CORSE");
            ordAdd("CORSE");
            clients::selectRuns(*corse, sigla, period);
            o.figures = clients::statementFigures(*corse, sigla, period);
            if (r == 0) o.selected = corse->keyCount();
        }
        const double t = since(start);
        o.best = std::min(o.best, t);
        total += t;
    }
    o.mean = total / rounds;
    return o;
}

void print(const char* what, const Outcome& o) {
    const clients::PayFigures& f = o.figures;
    std::printf(
        "%-22s %9llu %8llu %10.1f %10.1f   buoni %.0f totale %.2f acconti %.2f "
        "contanti %.2f dovuto %.2f\n",
        what, static_cast<unsigned long long>(o.inPeriod),
        static_cast<unsigned long long>(o.selected), o.best * 1000, o.mean * 1000, f.buoni,
        f.totale, f.acconti, f.contanti, f.dovuto);
}

}  // namespace

int main(int argc, char** argv) {
    uint32_t records = 1000000;
    int rounds = 10;
    std::string base = fs::temp_directory_path().string();
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--records"))
            records = static_cast<uint32_t>(std::stoul(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--rounds"))
            rounds = std::max(1, std::stoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--dir"))
            base = argv[i + 1];
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    setErrorHandler([](const ErrorInfo& e) -> ErrorOutcome {
        std::fprintf(stderr, "error: %s\n", e.description.c_str());
        std::exit(1);
    });
    const std::string dir = base + "/bench_pagamenti." + std::to_string(::getpid());
    fs::create_directories(dir + "/ISTANZA");
    setInstanceFolder(dir + "/ISTANZA/");
    if (::chdir(dir.c_str()) != 0) return 1;

    auto start = Clock::now();
    makeFolder(records);
    const int days = static_cast<int>((records + kPerDay - 1) / kPerDay);
    const Date last = kFirstDay.addDays(days - 1);
    std::printf("CORSE: %u runs (%d a day, %s to %s), ACCONTI: %d advances; made in %.1f s\n",
                records, kPerDay, kFirstDay.toText(DateFormat::FourDigitYear).c_str(),
                last.toText(DateFormat::FourDigitYear).c_str(),
                days * static_cast<int>(std::size(kPony)), since(start));

    // A month in the middle of the table, and the whole of its last year.
    const Date middle = kFirstDay.addDays(days / 2);
    const Date monthStart = Date::fromYmd(middle.year(), middle.month(), 1);
    const Date monthEnd =
        Date::fromYmd(middle.year(), middle.month(), daysInMonth(middle.year(), middle.month()));
    const std::string sigla = kPony[0];
    std::printf("courier %s; %d rounds; times in ms\n", sigla.c_str(), rounds);
    std::printf("%-22s %9s %8s %10s %10s\n", "period", "in period", "selected", "best", "mean");
    print("one month", measure(sigla, {monthStart, monthEnd}, rounds));
    print("one day", measure(sigla, {middle, middle}, rounds));
    print("the last year", measure(sigla, {last.addDays(-364), last}, std::max(1, rounds / 5)));
    print("no dates (whole table)", measure(sigla, {}, std::max(1, rounds / 5)));

    if (::chdir(base.c_str()) != 0) return 1;
    fs::remove_all(dir);
    return 0;
}
