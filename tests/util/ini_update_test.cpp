// Two stations rewriting the configuration file at the same moment, each
// changing its own key: both changes stay (the update lock makes the second
// read what the first wrote).
#include "tests/support/Child.h"
#include "tests/support/TempDir.h"
#include "util/IniFile.h"

#include <gtest/gtest.h>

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
    for (int i = 0; i < kRounds; ++i) {
        const bool saved = IniFile::update(args[0], [&](IniFile& ini) {
            const std::string v = ini.value("Conti", args[1]).value_or("0");
            ini.setValue("Conti", args[1], std::to_string(std::stoi(v) + 1));
        });
        if (!saved) return 3;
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

}  // namespace
}  // namespace drav
