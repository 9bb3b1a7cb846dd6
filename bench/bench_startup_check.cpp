// The start-up check of a large data folder: the ordinary check (every
// table's layout, every tag file opened) next to the verification a start
// makes after a station died (every tag checked key by key against its
// table, every table read for blank records).
//
// Data: a data folder with every table of the schema, CORSE filled with the
// made-up runs of bench/CorseRuns.h (1,000,000 by default, its memo file and
// its three tags), the other tables empty; the maintenance runs once before
// the timings so that every tag file exists and matches.
//
// Phases (each the best of --rounds runs):
//   clean      createDb at an ordinary start
//   crashed    createDb after a station's mark was found free
//
// Usage: bench_startup_check [--records N] [--rounds N] [--dir FOLDER]
#include "bench/CorseRuns.h"
#include "bench/Measure.h"
#include "data/backup/Manutenzione.h"
#include "data/dbf/TableFile.h"
#include "data/schema/Schema.h"
#include "data/upgrade/CreateDb.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

using namespace drav;
using namespace drav::data;
using namespace drav::bench;
namespace fs = std::filesystem;

namespace {

double best(int rounds, bool verify) {
    double seconds = 1e9;
    for (int i = 0; i < rounds; ++i) {
        auto start = Clock::now();
        if (!createDb(schemaTables(), false, verify)) {
            std::fprintf(stderr, "the check failed\n");
            std::exit(1);
        }
        seconds = std::min(seconds, since(start));
    }
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    uint32_t records = 1000000;
    int rounds = 3;
    std::string base = fs::temp_directory_path().string();
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--records"))
            records = static_cast<uint32_t>(std::stoul(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--rounds"))
            rounds = std::max(1, std::stoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--dir"))
            base = argv[i + 1];
    }
    const std::string dir = base + "/bench_startup_check." + std::to_string(::getpid());
    fs::create_directories(dir);
    for (const TableDef& def : schemaTables())
        if (Status s = TableFile::create(dir + "/" + def.name + ".DBF", def.fields); !s)
            fail("create", s);
    fillRuns(dir + "/CORSE.DBF", records);
    fs::current_path(dir);
    if (!manutenzione(false)) {
        std::fprintf(stderr, "the maintenance failed\n");
        return 1;
    }
    std::printf("data folder: %u runs; %s\n", records, dir.c_str());
    std::fflush(stdout);
    const double clean = best(rounds, false);
    std::printf("%-44s %8.3f s\n", "start-up check, ordinary start", clean);
    const double crashed = best(rounds, true);
    std::printf("%-44s %8.3f s  (%.0f x)\n", "start-up check after a station died", crashed,
                clean > 0 ? crashed / clean : 0.0);
    fs::current_path(base);
    fs::remove_all(dir);
    return 0;
}
