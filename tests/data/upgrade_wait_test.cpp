// A rebuild waiting for the temporary table another station is using gives
// up when the program is told to end, instead of waiting for ever.
#include "data/upgrade/CreateDb.h"
#include "tests/data/upgrade_fixture.h"
#include "util/Messages.h"

#include <unistd.h>

namespace drav::data::testupgrade {
namespace {

using RebuildWait = UpgradeTest;

TEST_F(RebuildWait, TheWaitForTheTemporaryTableEndsWithTheProgram) {
    const Fields older =
        schemaFieldsWith("ATTIVITA", {{"ATTIVITA", FieldDef{"ATTIVITA", 'C', 10, 0}}});
    ASSERT_TRUE(createDb(schemaTables()));
    ::unlink("ATTIVITA.DBF");
    writeTable("ATTIVITA.DBF", older, {});
    // Another station is rebuilding a table through the temporary table.
    const std::string temp = std::string(kRebuildTable) + ".DBF";
    writeTable(temp, older, {});
    TableFile other;
    ASSERT_TRUE(other.open(temp, File::Share::Exclusive, false));

    log().onWaitOpen = [&](const QString& text) {
        if (text == QStringLiteral("E' in corso un'operazione di sistema...")) noteProgramEnd(5);
    };
    int code = 0;
    try {
        modiTab("ATTIVITA", findTable("ATTIVITA")->fields);
    } catch (const ProgramEnd& end) {
        code = end.code();
    }
    log().onWaitOpen = nullptr;
    noteProgramEnd(std::nullopt);
    EXPECT_EQ(code, 5);
    // The old table is as it was, the other station's table too.
    EXPECT_EQ(fieldsOf("ATTIVITA.DBF"), older);
    EXPECT_EQ(curMsg(), std::nullopt);
    (void)other.close();
    EXPECT_EQ(fieldsOf(temp), older);
}

}  // namespace
}  // namespace drav::data::testupgrade
