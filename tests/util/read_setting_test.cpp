// A setting read afresh from the configuration file: the value as the file
// holds it now, no value for a missing key, nothing for a missing file.
#include "tests/support/TempDir.h"
#include "util/Settings.h"

#include <gtest/gtest.h>

#include <fstream>

namespace drav {
namespace {

TEST(ReadSetting, TheFileAsItIsNow) {
    drav::test::TempDir dir;
    const std::string file = dir.file("DRAV.CFG");
    EXPECT_FALSE(readSetting("CFG_DBUST", file));  // no file yet

    std::ofstream(file) << "[Vars]\r\nCFG_DBUST=N 12\r\nCFG_NOME=CRossi\r\n";
    EXPECT_EQ(readSetting("CFG_DBUST", file), Value(12.0));
    EXPECT_EQ(readSetting("cfg_nome", file), Value(std::string("Rossi")));
    const std::optional<Value> missing = readSetting("CFG_SBUST", file);
    ASSERT_TRUE(missing);
    EXPECT_TRUE(isNil(*missing));

    std::ofstream(file) << "[Vars]\r\nCFG_DBUST=N 30\r\n";  // changed meanwhile
    EXPECT_EQ(readSetting("CFG_DBUST", file), Value(30.0));
}

}  // namespace
}  // namespace drav
