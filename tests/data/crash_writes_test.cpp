// A station killed at any write while it appends runs (with their keys and
// notes), changes them and deletes them: the next start finds the station's
// mark free, verifies every index against its table and repairs what does
// not match. The folder is then sound, every change the station had
// finished is there once and whole, and an unfinished one is there at most
// once, never a blank record.
#include "data/access/Slots.h"
#include "data/upgrade/CreateDb.h"
#include "data/upgrade/StationMark.h"
#include "tests/data/CrashPoints.h"
#include "tests/data/IndexFixtures.h"
#include "tests/data/upgrade_fixture.h"
#include "tests/support/Child.h"
#include "util/Text.h"

#include <unistd.h>

#include <algorithm>
#include <set>

namespace drav::data::testupgrade {
namespace {

using test::startChild;

const Date kDay = Date::fromYmd(2026, 2, 3);
// Enough runs on one day for the appended keys to split leaves.
constexpr int kRuns = 700;
const int kChanged[] = {3, 10, 17, 24, 650};
const int kDeleted[] = {5, 12, 690};
constexpr int kAppended = 6;

// A station at work on CORSE with its three tags open; each change it has
// finished (committed and unlocked) is told to the parent.
DRAV_TEST_CHILD(crashWrites, args) {
    if (::chdir(args[0].c_str()) != 0) return 2;
    test::ScopedScriptedPort port;
    testaccess::ErrorLog errors;
    bool crashed = false;
    if (!stationMark().claim(".", &crashed)) return 3;
    test::killAtWrite(std::stol(args[1]));
    try {
        Table& t = dbOpen(true, "CORSE");
        for (const char* tag : {"CORSE", "FUTURE", "SOSPESI"}) ordAdd(tag);
        for (int i = 1; i <= kAppended; ++i) {
            dbApp();
            t.put("CLIENTE", "Nuova " + std::to_string(i));
            t.put("NUMERO", double(kRuns + i));
            t.put("DATA", kDay);
            t.put("NOTMITT", "Nota nuova " + std::to_string(i));
            dbCommit();
            dbUnlock();
            test::childWriteLine("A " + std::to_string(i));
        }
        for (int r : kChanged) {
            t.goTo(static_cast<uint32_t>(r));
            dbLock(true);
            t.put("NUMERO", 0.0);
            t.put("NOTMITT", "Cambiata " + std::to_string(r));
            dbCommit();
            dbUnlock();
            test::childWriteLine("U " + std::to_string(r));
        }
        for (int r : kDeleted) {
            t.goTo(static_cast<uint32_t>(r));
            dbDel();
            test::childWriteLine("D " + std::to_string(r));
        }
        closeAll();
    } catch (const Abandoned&) {
        return 4;
    }
    test::childWriteLine("total " + std::to_string(test::writesCounted()));
    return 0;
}

std::string runName(int r) {
    return "Corsa " + std::to_string(r);
}

class CrashWrites : public UpgradeTest {
protected:
    void seed() {
        ASSERT_TRUE(createDb(schemaTables()));
        closeAll();
        std::vector<OldRecord> runs;
        for (int r = 1; r <= kRuns; ++r) {
            Values v{{"CLIENTE", runName(r)}, {"NUMERO", double(r)}, {"DATA", kDay}};
            if (r % 2 == 0) v["NOTMITT"] = "Nota " + std::to_string(r);
            runs.push_back({v, false});
        }
        writeTable("CORSE.DBF", findTable("CORSE")->fields, runs);
        TableFile t;
        ASSERT_TRUE(t.open("CORSE.DBF", File::Share::Exclusive, false));
        for (const std::string& name : findTable("CORSE")->tags) {
            const TagDef* def = findTag(name);
            auto scan = t.scan();
            ASSERT_TRUE(test::buildTag(def->fileName(), *scan, def->keyText, def->conditionText));
        }
        ASSERT_TRUE(t.close());
        ASSERT_EQ(test::folderProblems(dir.path()), "");
    }
};

TEST_F(CrashWrites, KilledAtAnyWriteTheNextStartRepairsAndKeepsWhatWasFinished) {
    seed();
    const std::vector<Values> before = readTable("CORSE.DBF");
    test::TempDir saved;
    test::resetFolder(dir.path(), saved.path());

    long total = 0;
    {
        test::ChildProcess c = startChild("crashWrites", {dir.path(), "0"});
        for (std::string line; !(line = c.readLine()).empty();)
            if (line.rfind("total ", 0) == 0) total = std::stol(line.substr(6));
        ASSERT_EQ(c.wait(), 0);
    }
    ASSERT_GT(total, 20);
    for (long at : test::killPoints(total, 24)) {
        SCOPED_TRACE("killed before write " + std::to_string(at) + " of " + std::to_string(total));
        test::resetFolder(saved.path(), dir.path());
        test::ChildProcess c = startChild("crashWrites", {dir.path(), std::to_string(at)});
        std::set<std::string> done;
        for (std::string line; !(line = c.readLine()).empty();) done.insert(line);
        ASSERT_EQ(c.wait(), 128 + SIGKILL);

        // The next start.
        StationMark mark;
        bool crashed = false;
        ASSERT_TRUE(mark.claim(".", &crashed));
        EXPECT_TRUE(crashed);
        ASSERT_TRUE(createDb(schemaTables(), false, crashed));
        closeAll();
        mark.release();
        EXPECT_EQ(test::folderProblems(dir.path()), "");

        std::vector<bool> deleted;
        const std::vector<Values> after = readTable("CORSE.DBF", &deleted);
        std::map<std::string, std::vector<Values>> live;
        for (size_t i = 0; i < after.size(); ++i)
            if (!deleted[i])
                live[trimRight(std::get<std::string>(after[i].at("CLIENTE")))].push_back(after[i]);
        EXPECT_EQ(live.count(""), 0u) << "a blank record";
        for (int i = 1; i <= kAppended; ++i) {
            const auto it = live.find("Nuova " + std::to_string(i));
            const size_t n = it == live.end() ? 0 : it->second.size();
            if (done.count("A " + std::to_string(i))) {
                ASSERT_EQ(n, 1u) << i;
                EXPECT_EQ(std::get<std::string>(it->second[0].at("NOTMITT")),
                          "Nota nuova " + std::to_string(i));
            } else {
                EXPECT_LE(n, 1u) << i;
            }
        }
        for (int r = 1; r <= kRuns; ++r) {
            const auto it = live.find(runName(r));
            const size_t n = it == live.end() ? 0 : it->second.size();
            const bool gone = done.count("D " + std::to_string(r)) > 0;
            const bool deleting = std::count(std::begin(kDeleted), std::end(kDeleted), r) > 0;
            if (deleting && !gone) {
                EXPECT_LE(n, 1u) << r;  // the delete under way, or one still to come
                continue;
            }
            ASSERT_EQ(n, gone ? 0u : 1u) << r;
            if (gone) continue;
            const Values& v = it->second[0];
            if (done.count("U " + std::to_string(r))) {
                EXPECT_EQ(std::get<double>(v.at("NUMERO")), 0.0) << r;
                EXPECT_EQ(std::get<std::string>(v.at("NOTMITT")), "Cambiata " + std::to_string(r))
                    << r;
            } else if (std::get<double>(v.at("NUMERO")) != 0.0) {
                EXPECT_EQ(v, before[r - 1]) << r;
            }
        }
    }
}

}  // namespace
}  // namespace drav::data::testupgrade
