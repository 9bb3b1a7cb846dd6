// The letterhead read from the configuration file, its printed lines, and
// its survival across a save of the user parameters.
#include "util/Letterhead.h"

#include "tests/support/ScriptedPort.h"
#include "tests/support/TempDir.h"
#include "util/Settings.h"

#include <gtest/gtest.h>

namespace drav {
namespace {

using test::TempDir;
using test::writeFile;

// With no DRAV.CFG in the working folder, or with one lacking the [Intestazione] section, the
// default name is used. The tax line keeps its "P.I. " prefix even with no number, while the
// telephone and address lines stay empty.
TEST(Letterhead, DefaultsWithoutTheFileOrTheSection) {
    TempDir dir;
    test::ScopedChdir chdir(dir.path());
    Letterhead l = readLetterhead();
    EXPECT_EQ(l.name, "KOLT Software");
    EXPECT_EQ(l.taxLine(), "P.I. ");
    EXPECT_EQ(l.telephoneLine(), "");
    EXPECT_EQ(l.addressLine(), "");
    writeFile(dir.file("DRAV.CFG"), "[Vars]\r\nCFG_IVA=N20\r\n");
    EXPECT_EQ(readLetterhead().name, "KOLT Software");
}

// Parts are joined with " - ": the tax line adds the chamber number after the VAT number, and the
// address line adds the fax behind "Fax: ". A key the file lacks, like ATTIVITA, reads as empty.
TEST(Letterhead, KeysOfItsSectionAndTheLinesBuiltFromThem) {
    TempDir dir;
    test::ScopedChdir chdir(dir.path());
    writeFile(dir.file("DRAV.CFG"),
              "[Vars]\r\nCFG_IVA=N20\r\n[Intestazione]\r\nNOME=Pony Express\r\n"
              "TITOLARE=di Mario Rossi\r\nPARTIVA=01234567890\r\nCCIAA=998877\r\n"
              "TELEFONO=02 1234567\r\nINDIRIZZO=Via Roma 1\r\nFAX=02 7654321\r\nCITTA=Milano\r\n");
    const Letterhead l = readLetterhead();
    EXPECT_EQ(l.name, "Pony Express");
    EXPECT_EQ(l.owner, "di Mario Rossi");
    EXPECT_EQ(l.activity, "");
    EXPECT_EQ(l.taxLine(), "P.I. 01234567890 - C.C.I.A.A. 998877");
    EXPECT_EQ(l.telephoneLine(), "Tel. 02 1234567");
    EXPECT_EQ(l.addressLine(), "Via Roma 1 - Fax: 02 7654321");
    EXPECT_EQ(l.town, "Milano");
}

// saveIni rewrites the file from the CFG_* settings, and the hand-written [Intestazione] section
// must still be there afterwards. The second reset clears the settings in memory, so the
// letterhead can only come from the file.
TEST(Letterhead, SurvivesASaveOfTheParameters) {
    TempDir dir;
    test::ScopedChdir chdir(dir.path());
    test::ScopedScriptedPort port;
    writeFile(dir.file("DRAV.CFG"),
              "[Vars]\r\nCFG_IVA=N20\r\n[Intestazione]\r\nNOME=Pony Express\r\nCITTA=Milano\r\n");
    TEST_resetSettings();
    setSetting("CFG_IVA", 22.0);
    ASSERT_TRUE(saveIni("CFG_*", "DRAV.CFG"));
    TEST_resetSettings();
    EXPECT_EQ(readLetterhead().name, "Pony Express");
    EXPECT_EQ(readLetterhead().town, "Milano");
}

}  // namespace
}  // namespace drav
