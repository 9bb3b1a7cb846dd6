// Key counts and key positions of a tag as the runs list asks for them on
// every repaint ("N di M"): right after this station's own appends,
// removals and key changes, right after another station's writes, within a
// scope; and, once the counts of the tree are known, a count reads no page
// of the file again until another station writes it, and then walks the
// file once.
#include "data/cdx/IndexChecker.h"
#include "data/os/File.h"
#include "tests/data/IndexFixtures.h"
#include "tests/support/Child.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <utility>

namespace drav::data {
namespace {

using test::MemTable;

using Entry = std::pair<std::string, uint32_t>;  // key bytes, record number

// A runs key: the day ("2024MMDD") and the number in three places.
std::string runKey(int day, int numero) {
    std::string k = Date::fromYmd(2024, 5, 1).addDays(day).dtos();
    std::string n = std::to_string(numero);
    return k + std::string(3 - n.size(), ' ') + n;
}

// A second station on the same tag: reads "add KEY REC" / "del KEY REC"
// lines (KEY with '_' for blanks), each done under its own write lock and
// answered "ok"; "end" closes it.
DRAV_TEST_CHILD(countEditor, args) {
    MemTable fields = test::runsTable();
    IndexOpenOptions o;
    o.tableName = "CORSE";
    std::unique_ptr<IndexFile> f;
    if (!IndexFile::open(args[0], fields, o, f)) return 2;
    test::childWriteLine("ready");
    for (;;) {
        std::string line = test::childReadLine();
        if (line == "end" || line.empty()) return 0;
        std::string op = line.substr(0, 3), key = line.substr(4, 11);
        std::replace(key.begin(), key.end(), '_', ' ');
        uint32_t rec = static_cast<uint32_t>(std::stoul(line.substr(16)));
        Status s = op == "add" ? f->tag().addKey(key, rec) : f->tag().removeKey(key, rec);
        test::childWriteLine(s ? "ok" : "failed");
    }
}

// Counts the bytes read of one file's pages.
class BytesRead {
public:
    explicit BytesRead(std::string path) : m_path(std::move(path)) {
        m_previous = setReadProbe([this](const std::string& p, uint64_t offset, size_t n) {
            if (p == m_path && !(offset == 4 && n == 8)) m_bytes += n;
        });
    }
    ~BytesRead() { setReadProbe(m_previous); }
    uint64_t take() { return std::exchange(m_bytes, 0); }

private:
    std::string m_path;
    uint64_t m_bytes = 0;
    ReadProbe m_previous;
};

// Counts the reads of pages of one file (the 8 bytes of the change counter
// that every lock reads are not a page).
class PageReads {
public:
    explicit PageReads(std::string path) : m_path(std::move(path)) {
        m_previous = setReadProbe([this](const std::string& p, uint64_t offset, size_t n) {
            if (p == m_path && !(offset == 4 && n == 8)) ++m_reads;
        });
    }
    ~PageReads() { setReadProbe(m_previous); }
    int take() { return std::exchange(m_reads, 0); }

private:
    std::string m_path;
    int m_reads = 0;
    ReadProbe m_previous;
};

class TagCounts : public ::testing::Test {
protected:
    // 8,000 runs over 27 days, 300 a day: a tree of three levels, large
    // enough for a count to learn its leaves from one read of the file.
    void SetUp() override {
        for (int i = 0; i < 8000; ++i) {
            uint32_t r = test::addRun(m_t, 1 + i % 300, Date::fromYmd(2024, 5, 1).addDays(i / 300),
                                      "08:00");
            m_model.insert({runKey(i / 300, 1 + i % 300), r});
        }
        m_path = m_dir.file("CORSE.NTX");
        m_file = test::buildTag(m_path, m_t, test::kCorse.key, test::kCorse.condition, true);
        ASSERT_TRUE(m_file);
    }

    IndexTag& tag() { return m_file->tag(); }

    void add(const Entry& e) {
        ASSERT_TRUE(tag().addKey(e.first, e.second));
        m_model.insert(e);
    }
    void remove(const Entry& e) {
        ASSERT_TRUE(tag().removeKey(e.first, e.second));
        m_model.erase(e);
    }

    // The count and, at a spread of positions, the key found there and its
    // position, against the model; the same within one day's scope.
    void expectCounts(const std::string& when) {
        SCOPED_TRACE(when);
        std::vector<Entry> all(m_model.begin(), m_model.end());
        expectWithin(all);
        for (int day : {0, 7, 29}) {
            std::string prefix = runKey(day, 1).substr(0, 8);
            std::vector<Entry> within;
            for (const Entry& e : all)
                if (e.first.compare(0, 8, prefix) == 0) within.push_back(e);
            tag().setScopeBytes(prefix, prefix);
            expectWithin(within);
            tag().clearScope();
        }
    }

    void expectWithin(const std::vector<Entry>& keys) {
        uint64_t n = 0;
        ASSERT_TRUE(tag().keyCount(&n));
        ASSERT_EQ(n, keys.size());
        std::set<uint64_t> positions{1, 2, n / 3, n / 2, n - 1, n};
        for (uint64_t p : positions) {
            if (p == 0 || p > n) continue;
            ASSERT_TRUE(tag().goToPosition(p));
            ASSERT_FALSE(tag().eof()) << p;
            EXPECT_EQ(tag().recno(), keys[p - 1].second) << p;
            uint64_t at = 0;
            ASSERT_TRUE(tag().keyPosition(&at));
            EXPECT_EQ(at, p);
        }
        ASSERT_TRUE(tag().goToPosition(n + 1));
        EXPECT_TRUE(tag().eof());
        // A key sought by its bytes stands at its place in the order.
        if (!keys.empty()) {
            const Entry& mid = keys[keys.size() / 2];
            bool found = false;
            ASSERT_TRUE(tag().seekBytes(mid.first, false, &found));
            ASSERT_TRUE(found);
            uint64_t at = 0;
            ASSERT_TRUE(tag().keyPosition(&at));
            auto first = std::lower_bound(keys.begin(), keys.end(), Entry{mid.first, 0});
            EXPECT_EQ(at, static_cast<uint64_t>(first - keys.begin()) + 1);
        }
    }

    test::TempDir m_dir;
    MemTable m_t = test::runsTable();
    std::string m_path;
    std::unique_ptr<IndexFile> m_file;
    std::set<Entry> m_model;
};

// Appends at the end (pages split and the root grows), removals that empty
// and merge pages (the root hands over), key changes in the middle: after
// each round the counts follow the edits.
TEST_F(TagCounts, OwnEditsKeepCountsAndPositions) {
    expectCounts("as built");
    std::mt19937 rng(5);
    uint32_t nextRec = 10000;
    for (int i = 0; i < 3000; ++i) add({runKey(40 + i / 100, 1 + i % 100), nextRec++});
    expectCounts("after appends at the end");
    for (int i = 0; i < 400; ++i) add({runKey(rng() % 70, 1 + rng() % 999), nextRec++});
    expectCounts("after keys in the middle");
    // Every day but a few emptied: whole leaves and interior pages go.
    std::vector<Entry> all(m_model.begin(), m_model.end());
    for (const Entry& e : all)
        if (e.first.compare(0, 8, runKey(7, 1).substr(0, 8)) != 0 && rng() % 10 != 0) remove(e);
    expectCounts("after most keys removed");
    // Key changes: a record's key out and its new key in, under one lock each.
    all.assign(m_model.begin(), m_model.end());
    for (int i = 0; i < 200; ++i) {
        const Entry e = all[rng() % all.size()];
        if (!m_model.count(e)) continue;
        remove(e);
        add({runKey(rng() % 30, 1 + rng() % 999), e.second});
    }
    expectCounts("after key changes");
    while (m_model.size() > 1) remove(*m_model.begin());
    expectCounts("down to one key");
    remove(*m_model.begin());
    expectCounts("empty");
    EXPECT_EQ(IndexChecker::check(m_path, m_t), std::vector<std::string>{});
}

// Another station appends, removes and changes keys while this one keeps
// its counts: after each of its writes this station's counts are right,
// the first count walks the file once at most, and every count after it
// reads no page until the file changes again. This station's own writes
// keep the counts: the counts after them read no page either.
TEST_F(TagCounts, AnotherStationsWritesCostOneWalk) {
    // One walk: each page of the file once, and the few leaves the counts
    // stand on read whole besides.
    auto walk = [&]() { return std::filesystem::file_size(m_path) / 512 + 8; };
    PageReads reads(m_path);
    auto countAll = [&]() {
        uint64_t n = 0;
        EXPECT_TRUE(tag().keyCount(&n));
        tag().setScopeBytes(runKey(7, 1).substr(0, 8), runKey(9, 1).substr(0, 8));
        uint64_t scoped = 0;
        EXPECT_TRUE(tag().keyCount(&scoped));
        EXPECT_TRUE(tag().goToPosition(scoped / 2));
        uint64_t at = 0;
        EXPECT_TRUE(tag().keyPosition(&at));
        EXPECT_EQ(at, scoped / 2);
        tag().clearScope();
        return n;
    };
    EXPECT_EQ(countAll(), m_model.size());
    reads.take();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(countAll(), m_model.size());
    EXPECT_EQ(reads.take(), 0) << "counts with nothing changed";

    test::ChildProcess other = test::startChild("countEditor", {m_path});
    ASSERT_EQ(other.readLine(), "ready");
    auto send = [&](const char* op, const Entry& e) {
        std::string key = e.first;
        std::replace(key.begin(), key.end(), ' ', '_');
        other.writeLine(std::string(op) + " " + key + " " + std::to_string(e.second));
        ASSERT_EQ(other.readLine(), "ok");
        if (op[0] == 'a')
            m_model.insert(e);
        else
            m_model.erase(e);
    };
    std::mt19937 rng(9);
    uint32_t nextRec = 20000;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // Appends at the end of the day being worked, one in the middle, a
        // run deleted.
        for (int i = 0; i < 40; ++i) send("add", {runKey(31, 1 + round * 40 + i), nextRec++});
        send("add", {runKey(8, 500 + round), nextRec++});
        std::vector<Entry> all(m_model.begin(), m_model.end());
        send("del", all[rng() % all.size()]);

        EXPECT_EQ(countAll(), m_model.size());
        EXPECT_LE(static_cast<uint64_t>(reads.take()), walk()) << "one walk of the file";
        for (int i = 0; i < 5; ++i) EXPECT_EQ(countAll(), m_model.size());
        EXPECT_EQ(reads.take(), 0) << "counts after the walk";

        // This station's own writes.
        add({runKey(8, 600 + round), nextRec++});
        add({runKey(32, 1 + round), nextRec++});
        remove(*std::next(m_model.begin(), static_cast<long>(rng() % m_model.size())));
        reads.take();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(countAll(), m_model.size());
        EXPECT_LE(reads.take(), 2) << "counts after own writes: at most the leaves stood on";
    }
    other.writeLine("end");
    EXPECT_EQ(other.wait(), 0);
    expectCounts("after both stations' writes");
}

// Two handles of one file in this station (two forms on the runs table):
// what one learnt of the counts serves the other, a handle opened later,
// and the other after its own writes, without a walk of the file; after
// a handle alone on the file (exclusive) wrote it, the counts are learnt
// again, and another station's write still costs one walk.
TEST_F(TagCounts, HandlesOfOneStationShareCounts) {
    m_file.reset();
    auto openShared = [&](bool shared = true) {
        IndexOpenOptions o;
        o.tableName = "CORSE";
        o.shared = shared;
        std::unique_ptr<IndexFile> f;
        Status s = IndexFile::open(m_path, m_t, o, f);
        EXPECT_TRUE(s) << s.toString();
        return f;
    };
    auto count = [](IndexFile& f) {
        uint64_t n = 0;
        EXPECT_TRUE(f.tag().keyCount(&n));
        return n;
    };
    const uint64_t half = std::filesystem::file_size(m_path) / 2;
    BytesRead bytes(m_path);

    std::unique_ptr<IndexFile> a = openShared();
    EXPECT_EQ(count(*a), m_model.size());
    EXPECT_GE(bytes.take(), half) << "the first count walks the file";

    struct Case {
        const char* what;
        std::function<void(IndexFile&)> edit;  // on a second handle
    };
    std::mt19937 rng(3);
    uint32_t nextRec = 30000;
    const std::vector<Case> cases = {
        {"nothing written", [](IndexFile&) {}},
        {"appends that split pages",
         [&](IndexFile& f) {
             for (int i = 0; i < 600; ++i) {
                 Entry e{runKey(28 + i / 100, 1 + i % 100), nextRec++};
                 ASSERT_TRUE(f.tag().addKey(e.first, e.second));
                 m_model.insert(e);
             }
         }},
        {"removals that merge pages",
         [&](IndexFile& f) {
             std::vector<Entry> day;
             for (const Entry& e : m_model)
                 if (e.first.compare(0, 8, runKey(3, 1).substr(0, 8)) == 0) day.push_back(e);
             for (const Entry& e : day) {
                 ASSERT_TRUE(f.tag().removeKey(e.first, e.second));
                 m_model.erase(e);
             }
         }},
        {"one key in the middle",
         [&](IndexFile& f) {
             Entry e{runKey(static_cast<int>(rng() % 20), 777), nextRec++};
             ASSERT_TRUE(f.tag().addKey(e.first, e.second));
             m_model.insert(e);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<IndexFile> b = openShared();
        c.edit(*b);
        bytes.take();
        EXPECT_EQ(count(*a), m_model.size());
        EXPECT_EQ(count(*b), m_model.size());
        EXPECT_LT(bytes.take(), half) << "no walk after this station's own write";
        // The first handle's counts and positions, checked key by key.
        m_file = std::move(a);
        expectCounts(c.what);
        a = std::move(m_file);
    }

    // Alone on the file, a handle changes it without moving the counter.
    a.reset();
    {
        std::unique_ptr<IndexFile> alone = openShared(false);
        ASSERT_TRUE(alone);
        Entry e{runKey(12, 888), nextRec++};
        ASSERT_TRUE(alone->tag().addKey(e.first, e.second));
        m_model.insert(e);
        std::vector<Entry> gone(m_model.begin(), std::next(m_model.begin(), 50));
        for (const Entry& g : gone) {
            ASSERT_TRUE(alone->tag().removeKey(g.first, g.second));
            m_model.erase(g);
        }
    }
    a = openShared();
    EXPECT_EQ(count(*a), m_model.size()) << "after a handle alone on the file";

    // Another station's write: the first count walks once, a second
    // handle of this station then counts without a walk.
    test::ChildProcess other = test::startChild("countEditor", {m_path});
    ASSERT_EQ(other.readLine(), "ready");
    Entry e{runKey(30, 5), nextRec++};
    other.writeLine("add " + runKey(30, 5).substr(0, 8) + "__5 " + std::to_string(e.second));
    ASSERT_EQ(other.readLine(), "ok");
    m_model.insert(e);
    other.writeLine("end");
    EXPECT_EQ(other.wait(), 0);
    std::unique_ptr<IndexFile> b = openShared();
    bytes.take();
    EXPECT_EQ(count(*a), m_model.size());
    EXPECT_GE(bytes.take(), half) << "another station's write: one walk";
    EXPECT_EQ(count(*b), m_model.size());
    EXPECT_LT(bytes.take(), half);
    m_file = std::move(a);
    expectCounts("after another station's write");
    EXPECT_EQ(IndexChecker::check(m_path, m_t), std::vector<std::string>{});
}

}  // namespace
}  // namespace drav::data
