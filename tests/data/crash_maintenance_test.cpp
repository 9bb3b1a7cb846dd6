// The archive maintenance killed at any write: the next start's check finds
// the folder sound (every index matches its table) and every live record
// there once and whole, in the table before the pack or the packed one,
// never a mixture of the two.
#include "data/access/Slots.h"
#include "data/backup/Manutenzione.h"
#include "data/upgrade/CreateDb.h"
#include "tests/data/CrashPoints.h"
#include "tests/data/IndexFixtures.h"
#include "tests/data/upgrade_fixture.h"
#include "tests/support/Child.h"

#include <unistd.h>

namespace drav::data::testupgrade {
namespace {

using test::startChild;

// A station that runs the maintenance and is killed at the write given.
DRAV_TEST_CHILD(crashMaintenance, args) {
    if (::chdir(args[0].c_str()) != 0) return 2;
    test::ScopedScriptedPort port;
    testaccess::ErrorLog errors;
    test::killAtWrite(std::stol(args[1]));
    const bool done = manutenzione(false);
    test::childWriteLine(std::to_string(test::writesCounted()));
    return done ? 0 : 1;
}

// The live records of a table, in record order, each field by name.
std::vector<Values> liveRecords(const std::string& path) {
    std::vector<bool> deleted;
    std::vector<Values> all = readTable(path, &deleted);
    std::vector<Values> out;
    for (size_t i = 0; i < all.size(); ++i)
        if (!deleted[i]) out.push_back(all[i]);
    return out;
}

class CrashMaintenance : public UpgradeTest {
protected:
    // Every table and tag of the schema, CORSE and CLIENTI with records,
    // some of them deleted and some with notes, and their tags built over
    // them as the stations left them.
    void seed() {
        ASSERT_TRUE(createDb(schemaTables()));
        closeAll();
        std::vector<OldRecord> runs;
        for (int r = 1; r <= 600; ++r) {
            Values v{{"CLIENTE", "Corsa " + std::to_string(r)},
                     {"NUMERO", double(r % 5 == 0 ? 0 : r % 300 + 1)},
                     {"DATA", Date::fromYmd(2026, 2, 1 + r % 20)},
                     {"SOSPESO", r % 7 == 0}};
            if (r % 3 == 0) v["NOTMITT"] = "Citofonare " + std::to_string(r);
            runs.push_back({v, r > 50 && r % 4 == 0});
        }
        std::vector<OldRecord> clients;
        for (int r = 1; r <= 120; ++r)
            clients.push_back({{{"CODICE", std::to_string(r)},
                                {"CLIENTE", "Cliente " + std::to_string(r)},
                                {"NOTE", "Nota " + std::to_string(r)}},
                               r % 6 == 0});
        writeTable("CORSE.DBF", findTable("CORSE")->fields, runs);
        writeTable("CLIENTI.DBF", findTable("CLIENTI")->fields, clients);
        for (const char* table : {"CORSE", "CLIENTI"}) {
            TableFile t;
            ASSERT_TRUE(t.open(tableFileName(table), File::Share::Exclusive, false));
            for (const std::string& name : findTable(table)->tags) {
                const TagDef* def = findTag(name);
                auto scan = t.scan();
                ASSERT_TRUE(
                    test::buildTag(def->fileName(), *scan, def->keyText, def->conditionText));
            }
            ASSERT_TRUE(t.close());
        }
        ASSERT_EQ(test::folderProblems(dir.path()), "");
    }
};

TEST_F(CrashMaintenance, KilledAtAnyWriteTheNextStartLeavesTheFolderSoundAndWhole) {
    seed();
    const std::vector<Values> runs = liveRecords("CORSE.DBF");
    const std::vector<Values> clients = liveRecords("CLIENTI.DBF");
    test::TempDir saved;
    test::resetFolder(dir.path(), saved.path());

    long total = 0;
    {
        test::ChildProcess c = startChild("crashMaintenance", {dir.path(), "0"});
        total = std::stol(c.readLine());
        ASSERT_EQ(c.wait(), 0);
    }
    ASSERT_GT(total, 20);
    for (long at : test::killPoints(total)) {
        SCOPED_TRACE("killed before write " + std::to_string(at) + " of " + std::to_string(total));
        test::resetFolder(saved.path(), dir.path());
        test::ChildProcess c = startChild("crashMaintenance", {dir.path(), std::to_string(at)});
        ASSERT_EQ(c.wait(), 128 + SIGKILL);

        ASSERT_TRUE(createDb(schemaTables()));
        closeAll();
        EXPECT_EQ(test::folderProblems(dir.path()), "");
        EXPECT_EQ(liveRecords("CORSE.DBF"), runs);
        EXPECT_EQ(liveRecords("CLIENTI.DBF"), clients);
        EXPECT_EQ(tagEntries("CORSE", "CORSE").size() + tagEntries("CORSE", "FUTURE").size(),
                  runs.size());
    }
}

}  // namespace
}  // namespace drav::data::testupgrade
