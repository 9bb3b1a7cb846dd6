// The scheduled and suspended runs over 100 runs and over a million
// (--records): the activation of a day's scheduled runs, the opening of the
// suspended runs' list with its count and first page, and a search of the
// suspended runs. The made-up runs of bench/CorseRuns.h, with about 300
// suspended runs whatever the size of the table (100 of 100 on the small
// one), and a dozen runs booked for the day after the last one at every
// round: the activation reads the day's scheduled runs through tag FUTURE,
// the suspended list the "S" part of tag SOSPESI, so each figure should stay
// the same from 100 runs to a million.
//
// Usage: bench_scheduled [--records N] [--rounds N] [--dir FOLDER]
#include "bench/CorseRuns.h"
#include "bench/Measure.h"
#include "bench/RunsFolder.h"
#include "clients/Client.h"
#include "clients/ClientRules.h"
#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/Table.h"
#include "data/access/TableAccess.h"
#include "data/schema/Schema.h"
#include "runs/FutureRules.h"
#include "runs/SospesiRules.h"
#include "util/Error.h"
#include "util/Paths.h"
#include "util/Settings.h"
#include "util/Text.h"

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace drav;
using namespace drav::data;
using namespace drav::bench;
namespace fs = std::filesystem;

namespace {

const char* const kRequester = "ROSSI MARIO";
constexpr int kBooked = 12;  // runs booked for the day at every round, 4 of them cash

// The made-up runs, about 300 of them suspended.
void fillRuns(const std::string& table, uint64_t n) {
    TableFile t;
    if (Status s = t.open(table, data::File::Share::Exclusive, false); !s) fail("open", s);
    const uint64_t every = std::max<uint64_t>(1, n / 300);
    RunRow row;
    for (uint64_t r = 1; r <= n; ++r) {
        makeRun(r, row);
        row.sospeso = r % every == 0;
        Status s = t.append();
        if (s) s = putRun(t, row);
        if (s) s = t.commit();
        if (!s) fail("append", s);
    }
    if (Status s = t.close(); !s) fail("close", s);
}

void makeFolder(const std::string& dir, uint64_t records, int tickets) {
    makeRunsFolder(dir, kRequester, tickets,
                   [records](const std::string& path) { fillRuns(path, records); });
}

struct Figures {
    double activateUs = 0, openUs = 0, searchUs = 0;
    uint64_t suspended = 0, found = 0;
    int activated = 0;
};

// Median of the rounds, in microseconds.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2] * 1e6;
}

Figures measure(const std::string& dir, uint64_t records, int rounds) {
    const std::string cwd = fs::current_path().string();
    fs::current_path(dir);
    Figures f;
    // The day after the data: only the runs booked here are scheduled on it.
    const Date day = kFirstDay.addDays(static_cast<int>((records - 1) / kPerDay) + 1);
    std::vector<double> activations, opens, searches;
    {
        ScopedTable corse("CORSE", "BOARD");
        for (const char* tag : {"CORSE", "FUTURE", "SOSPESI"}) ordAdd(tag);
        for (int round = 0; round < rounds; ++round) {
            for (int i = 0; i < kBooked; ++i) {
                runs::Run r = runs::blankRun();
                const bool cash = i % 3 == 0;
                r.data = day;
                r.ora = i % 2 ? "09:00" : "15:30";
                r.cliente = padTo(cash ? "" : kRequester, 35);
                r.mittente = padTo(cash ? "PASSANTE" : kRequester, 35);
                r.indmitt = padTo("Via Roma 1", 35);
                r.citmitt = padTo("MILANO", 35);
                r.destinat = padTo("BIANCHI ANNA", 35);
                r.buoni = cash ? 0 : 1;
                r.contanti = cash;
                if (runs::saveFuture(*corse, r, std::nullopt) != runs::FutureSaveOutcome::Saved)
                    fail("book", Status::invalid("CORSE", "not booked"));
            }
            const auto start = Clock::now();
            runs::activate(day);
            activations.push_back(since(start));
        }
        corse->setOrder(corse->findOrder("CORSE"));
        corse->setScope(Value(day.dtos()), Value(day.dtos()));
        for (corse->goTop(); !corse->eof(); corse->skip()) ++f.activated;
    }
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        {
            // The screen's opening: its handle, the count of its title, a page.
            ScopedTable sospesi("CORSE", runs::kSospesiAlias);
            runs::listSuspended(*sospesi);
            f.suspended = sospesi->keyCount();
            for (int row = 0; row < 25 && !sospesi->eof(); ++row) sospesi->skip();
        }
        opens.push_back(since(start));
        start = Clock::now();
        {
            ScopedTable sospesi("CORSE", runs::kSospesiAlias);
            runs::listSuspended(*sospesi);
            runs::applySospesiSearch(*sospesi, {.cliente = "ROSSI"});
            f.found = sospesi->keyCount();
        }
        searches.push_back(since(start));
    }
    f.activateUs = median(activations);
    f.openUs = median(opens);
    f.searchUs = median(searches);
    fs::current_path(cwd);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t records = 1000000;
    int rounds = 20;
    std::string base = fs::temp_directory_path().string();
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--records"))
            records = std::stoull(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--rounds"))
            rounds = std::max(1, std::stoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--dir"))
            base = argv[i + 1];
    }
    // A table error ends the run: the figures of a failed operation mean nothing.
    setErrorHandler([](const ErrorInfo& e) -> ErrorOutcome {
        std::fprintf(stderr, "error: %s\n", e.description.c_str());
        std::exit(1);
    });
    setDateFormat(DateFormat::TwoDigitYear);
    const std::string dir = fs::absolute(base + "/bench_scheduled." + std::to_string(::getpid()));
    fs::create_directories(dir + "/ISTANZA");
    setInstanceFolder(dir + "/ISTANZA/");
    const std::string smallDir = dir + "/small", largeDir = dir + "/large";
    const int tickets = rounds * kBooked + 999;
    auto start = Clock::now();
    makeFolder(smallDir, 100, tickets);
    makeFolder(largeDir, records, tickets);
    std::printf("CORSE: 100 and %llu runs, made in %.1f s; folder %s\n",
                static_cast<unsigned long long>(records), since(start), dir.c_str());
    const Figures small = measure(smallDir, 100, rounds);
    const Figures large = measure(largeDir, records, rounds);
    std::printf("%-22s %12s %12s %7s\n", "operation (median)", "100 (us)", "large (us)", "ratio");
    auto line = [](const char* op, double a, double b) {
        std::printf("%-22s %12.1f %12.1f %7.2f\n", op, a, b, a > 0 ? b / a : 0.0);
    };
    line("activate 12 runs", small.activateUs, large.activateUs);
    line("open suspended list", small.openUs, large.openUs);
    line("search suspended", small.searchUs, large.searchUs);
    std::printf(
        "suspended runs: %llu and %llu; found by the search: %llu and %llu; "
        "runs activated: %d and %d\n",
        static_cast<unsigned long long>(small.suspended),
        static_cast<unsigned long long>(large.suspended),
        static_cast<unsigned long long>(small.found), static_cast<unsigned long long>(large.found),
        small.activated, large.activated);
    fs::remove_all(dir);
    return 0;
}
