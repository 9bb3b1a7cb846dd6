// Two stations rewriting the configuration file at the same moment, each
// changing its own key: both changes stay (the update lock makes the second
// read what the first wrote). A station killed mid-rewrite leaves the file
// whole, with every rewrite it finished, and its lock free.
#include "tests/support/Child.h"
#include "tests/support/TempDir.h"
#include "util/IniFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

namespace drav {
namespace {

constexpr int kRounds = 150;

// args: file, key. Counts the key up kRounds times, one rewrite each.
DRAV_TEST_CHILD(countKeyUp, args) {
    test::childWriteLine("ready");
    if (test::childReadLine() != "go") return 2;
    const int rounds = args.size() > 2 ? std::stoi(args[2]) : kRounds;
    for (int i = 0; i < rounds; ++i) {
        const bool saved = IniFile::update(args[0], [&](IniFile& ini) {
            const std::string v = ini.value("Conti", args[1]).value_or("0");
            ini.setValue("Conti", args[1], std::to_string(std::stoi(v) + 1));
        });
        if (!saved) return 3;
        if (args.size() > 2) test::childWriteLine("ok");
    }
    return 0;
}

TEST(IniUpdate, TwoStationsCountingTheirOwnKeysLoseNoChange) {
    test::TempDir dir;
    const std::string file = dir.file("DRAV.CFG");
    std::ofstream(file) << "[Vars]\r\nCFG_IVA=N20\r\n";
    std::vector<test::ChildProcess> stations;
    for (const char* key : {"A", "B"}) {
        stations.push_back(test::startChild("countKeyUp", {file, key}));
        ASSERT_EQ(stations.back().readLine(), "ready");
    }
    for (auto& s : stations) s.writeLine("go");
    for (auto& s : stations) EXPECT_EQ(s.wait(), 0);

    std::optional<IniFile> ini = IniFile::load(file);
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->value("Conti", "A"), std::to_string(kRounds));
    EXPECT_EQ(ini->value("Conti", "B"), std::to_string(kRounds));
    EXPECT_EQ(ini->value("Vars", "CFG_IVA"), "N20");
}

TEST(IniUpdate, AStationKilledMidRewriteLeavesTheFileWholeAndUnlocked) {
    test::TempDir dir;
    const std::string file = dir.file("DRAV.CFG");
    std::ofstream(file) << "[Vars]\r\nCFG_IVA=N20\r\n";
    int acknowledged = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        test::ChildProcess station = test::startChild("countKeyUp", {file, "A", "100000"});
        ASSERT_EQ(station.readLine(), "ready");
        station.writeLine("go");
        for (int i = 0; i < 1 + 7 * round; ++i, ++acknowledged)
            ASSERT_EQ(station.readLine(), "ok");
        ::kill(station.pid(), SIGKILL);
        EXPECT_EQ(station.wait(), 128 + SIGKILL);
        // Rewrites it finished after the lines read, before the kill.
        while (station.readLine() == "ok") ++acknowledged;

        std::optional<IniFile> ini = IniFile::load(file);
        ASSERT_TRUE(ini);
        EXPECT_EQ(ini->value("Vars", "CFG_IVA"), "N20");
        const int a = std::stoi(ini->value("Conti", "A").value_or("0"));
        EXPECT_GE(a, acknowledged);
        EXPECT_LE(a, acknowledged + 1) << "one rewrite in flight at most";
        acknowledged = a;
        // The dead station's lock went with it: this rewrite goes through.
        EXPECT_TRUE(IniFile::update(file, [](IniFile& i) { i.setValue("Vars", "CFG_NOME", "C"); }));
    }
}

}  // namespace
}  // namespace drav
