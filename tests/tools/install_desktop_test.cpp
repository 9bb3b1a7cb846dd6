// tools/install-desktop.sh: the menu entry and icon of this user, in the XDG
// data folder given, starting the program on a data folder whose path holds
// the characters an entry's Exec line must escape; --remove takes both away.
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace drav::test {
namespace {

namespace fs = std::filesystem;

int runScript(const std::string& env, const std::string& args) {
    const std::string cmd =
        env + " bash '" DRAV_SOURCE_DIR "/tools/install-desktop.sh' " + args + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InstallDesktop, InstallsEntryAndIconAndRemovesThem) {
    TempDir home;
    const std::string share = home.file("share");
    // A folder name with a blank, a dollar, a quote and a percent sign.
    const std::string data = home.file("uffici/sede $1 \"centro\" 100%");
    const std::string env = "XDG_DATA_HOME='" + share + "' DRAV_BIN=/opt/drav/shell/drav";
    ASSERT_EQ(runScript(env, "'" + data + "'"), 0);

    const std::string entry = share + "/applications/drav-marvesto.desktop";
    const std::string icon = share + "/icons/hicolor/scalable/apps/drav-marvesto.svg";
    ASSERT_TRUE(fs::exists(entry));
    const std::string text = readFile(entry);
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u) << text;
    for (const std::string& line :
         {std::string("Type=Application\n"), std::string("Name=DRAV - Marvesto\n"),
          std::string("Icon=drav-marvesto\n"),
          "Exec=\"/opt/drav/shell/drav\" --data \"" + home.path() +
              "/uffici/sede \\$1 \\\"centro\\\" 100%%\"\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "in:\n" << text;
    EXPECT_TRUE(fs::is_directory(data)) << "the folder is made for the program";
    EXPECT_EQ(readFile(icon), readFile(DRAV_SOURCE_DIR "/resources/shell/ICONA.svg"));

    ASSERT_EQ(runScript(env, "--remove"), 0);
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(fs::exists(icon));
}

}  // namespace
}  // namespace drav::test
