// A station killed at any write while it appends runs (with their keys and
// notes), changes them and deletes them: the next start finds the station's
// mark free, verifies every index against its table and repairs what does
// not match. The folder is then sound, every change the station had
// finished is there once and whole, and an unfinished one is there at most
// once, never a blank record.
//
// The changes reshape the index trees: appends at the end of the day split
// leaves, runs turned into future runs fill the future runs' tag until its
// one page splits under a new root (and empty pages of the runs' tag), and
// a block of deleted runs empties whole leaves, which are merged away and
// freed. Besides an even spread of kill points over the whole work, the
// station is killed at every write of the first change that does each of
// these, so a half-written split or merge is what the next start meets.
#include "data/access/Slots.h"
#include "data/upgrade/CreateDb.h"
#include "data/upgrade/StationMark.h"
#include "data/cdx/CdxFormat.h"
#include "data/cdx/CdxPage.h"
#include "tests/data/CrashPoints.h"
#include "tests/data/IndexFixtures.h"
#include "tests/data/upgrade_fixture.h"
#include "tests/support/Child.h"
#include "util/Text.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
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
// Turned into future runs, each at its own time: the future runs' tag
// grows from one page past a root split.
constexpr int kFutureFirst = 200, kFutureLast = 319;
// Deleted one after the other: whole leaves of the tags go empty.
constexpr int kGoneFirst = 100, kGoneLast = 199;
const char* const kTagFiles[] = {"CORSE.NTX", "FUTURE.NTX", "SOSPESI.NTX"};

// What a change did to the shape of one tag's tree, read from its file: the
// root's page, the pages on the free list and the file's length.
struct TreeShape {
    uint32_t root = 0;
    int freePages = 0;
    uint64_t size = 0;
};

TreeShape shapeOf(const std::string& path) {
    using namespace cdx;
    TreeShape out;
    std::ifstream in(path, std::ios::binary);
    auto page = [&](uint64_t offset, uint8_t* buf) {
        in.clear();
        in.seekg(static_cast<std::streamoff>(offset));
        return static_cast<bool>(in.read(reinterpret_cast<char*>(buf), kPageSize));
    };
    uint8_t b[kPageSize];
    if (!page(0, b)) return out;
    const uint32_t dirRoot = getLe32(b);
    uint32_t next = getLe32(b + 4);
    in.clear();
    in.seekg(0, std::ios::end);
    out.size = static_cast<uint64_t>(in.tellg());
    for (; next != 0 && out.freePages < 100000 && page(next, b); next = getLe32(b))
        ++out.freePages;
    CdxPage dir(kDirKeyLength, ' ');
    if (!page(dirRoot, b) || CdxPage::decode(b, dirRoot, kDirKeyLength, ' ', dir) ||
        dir.recs.empty() || !page(dir.recs[0], b))
        return out;
    out.root = getLe32(b);
    return out;
}

// Runs one change; when it split a root, split a leaf or freed a page of
// any tag, tells the parent which, with the change's first and last write.
template <typename Change>
void reshaping(Change change) {
    std::vector<TreeShape> before;
    for (const char* f : kTagFiles) before.push_back(shapeOf(f));
    const long first = test::writesCounted() + 1;
    change();
    const char* kind = nullptr;
    for (size_t i = 0; i < std::size(kTagFiles); ++i) {
        const TreeShape after = shapeOf(kTagFiles[i]);
        if (after.root != before[i].root)
            kind = "root";
        else if (!kind && after.freePages > before[i].freePages)
            kind = "merge";
        else if (!kind && (after.size > before[i].size || after.freePages < before[i].freePages))
            kind = "split";
    }
    if (kind)
        test::childWriteLine(std::string("S ") + kind + " " + std::to_string(first) + " " +
                             std::to_string(test::writesCounted()));
}

std::string timeOf(int r) {
    char t[8];
    std::snprintf(t, sizeof t, "%02d:%02d", (r / 60) % 24, r % 60);
    return t;
}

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
            reshaping([&] {
                dbApp();
                t.put("CLIENTE", "Nuova " + std::to_string(i));
                t.put("NUMERO", double(kRuns + i));
                t.put("DATA", kDay);
                t.put("NOTMITT", "Nota nuova " + std::to_string(i));
                dbCommit();
                dbUnlock();
            });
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
        for (int r = kFutureFirst; r <= kFutureLast; ++r) {
            reshaping([&] {
                t.goTo(static_cast<uint32_t>(r));
                dbLock(true);
                t.put("NUMERO", 0.0);
                t.put("ORA", timeOf(r));
                t.put("NOTMITT", "Cambiata " + std::to_string(r));
                dbCommit();
                dbUnlock();
            });
            test::childWriteLine("U " + std::to_string(r));
        }
        for (int r = kGoneFirst; r <= kGoneLast; ++r) {
            reshaping([&] {
                t.goTo(static_cast<uint32_t>(r));
                dbDel();
            });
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
    // The first change of each kind that reshapes a tree: its writes.
    std::map<std::string, std::pair<long, long>> reshaped;
    {
        test::ChildProcess c = startChild("crashWrites", {dir.path(), "0"});
        for (std::string line; !(line = c.readLine()).empty();) {
            if (line.rfind("total ", 0) == 0) total = std::stol(line.substr(6));
            char kind[16] = {};
            long first = 0, last = 0;
            if (std::sscanf(line.c_str(), "S %15s %ld %ld", kind, &first, &last) == 3)
                reshaped.emplace(kind, std::make_pair(first, last));
        }
        ASSERT_EQ(c.wait(), 0);
    }
    ASSERT_GT(total, 20);
    for (const char* kind : {"split", "root", "merge"})
        ASSERT_TRUE(reshaped.count(kind)) << "no change made a " << kind;
    std::vector<long> points = test::killPoints(total, 24);
    for (const auto& [kind, writes] : reshaped)
        for (long at = writes.first; at <= writes.second && at < writes.first + 40; ++at)
            points.push_back(at);
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    for (long at : points) {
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
            const bool deleting = std::count(std::begin(kDeleted), std::end(kDeleted), r) > 0 ||
                                  (r >= kGoneFirst && r <= kGoneLast);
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
