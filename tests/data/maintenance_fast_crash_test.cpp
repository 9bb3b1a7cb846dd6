// A pack stopped half way by a failed write (a refused write, a full disk,
// a write cut short): the maintenance reports the error and goes no
// further, and the table is the one from before, byte for byte: the packed
// table is written beside it and takes its place only once whole. The
// half-written new file is gone, and the table's tag files with it, so the
// next start rebuilds them.
#include "data/backup/Manutenzione.h"
#include "data/upgrade/CreateDb.h"
#include "tests/data/upgrade_fixture.h"

#include <cerrno>

namespace drav::data::testupgrade {
namespace {

using test::readFile;

struct Records {
    size_t header = 0, length = 0;
    std::vector<std::string> all;  // every record of the file, deleted ones included
};

Records recordsOf(const std::string& bytes) {
    Records out;
    auto le16 = [&](size_t at) {
        return size_t(uint8_t(bytes[at])) | size_t(uint8_t(bytes[at + 1])) << 8;
    };
    out.header = le16(8);
    out.length = le16(10);
    for (size_t at = out.header; at + out.length <= bytes.size(); at += out.length)
        out.all.push_back(bytes.substr(at, out.length));
    return out;
}

using MaintenanceFastCrash = UpgradeTest;

TEST_F(MaintenanceFastCrash, AnInterruptedPackLeavesTheOldTableByteForByte) {
    ASSERT_TRUE(createDb(schemaTables()));
    // 7,000 runs, each its own requester: over two blocks of the pack's
    // reading, so that it moves records in several writes.
    auto isDeleted = [](int r) { return r >= 1000 && r % 50 == 0; };
    std::vector<OldRecord> rows;
    for (int r = 1; r <= 7000; ++r)
        rows.push_back({{{"CLIENTE", "Corsa " + std::to_string(r)},
                         {"NUMERO", double(r % 300 + 1)},
                         {"DATA", Date::fromYmd(2026, 2, 1)}},
                        isDeleted(r)});

    const struct {
        const char* what;
        int failing;          // the record write of the pack that fails (from 1)
        int err;              // the error it fails with, or 0 for a write cut short
        long allowedRecords;  // records written before the cut
        bool midRecord;       // the cut falls inside a record
    } cases[] = {
        {"first write refused", 1, EIO, 0, false},
        {"second write refused", 2, EIO, 0, false},
        {"disk full at the second write", 2, ENOSPC, 0, false},
        {"second write cut between records", 2, 0, 40, false},
        {"second write cut inside a record", 2, 0, 40, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeTable("CORSE.DBF", findTable("CORSE")->fields, rows);
        const std::string before = readFile("CORSE.DBF");
        const Records old = recordsOf(before);
        errorLog.errors.clear();

        int recordWrites = 0;
        auto previous =
            setWriteFault([&](const std::string& path, uint64_t offset, size_t, size_t* allowed) {
                if (path.find("CORSE.DBF") == std::string::npos || offset < old.header) return 0;
                if (++recordWrites != c.failing) return 0;
                if (c.err) return c.err;
                *allowed = c.allowedRecords * old.length + (c.midRecord ? old.length / 2 : 0);
                return -1;
            });
        const bool done = manutenzione(false);
        setWriteFault(previous);
        EXPECT_FALSE(done);
        ASSERT_FALSE(errorLog.errors.empty());
        EXPECT_EQ(errorLog.errors.back().genCode, gen::Write);
        EXPECT_TRUE(usedSlots().empty());

        EXPECT_TRUE(readFile("CORSE.DBF") == before);
        EXPECT_FALSE(exists(TableFile::packTempName("CORSE.DBF")));
        for (const char* tag : {"CORSE.NTX", "FUTURE.NTX", "SOSPESI.NTX"})
            EXPECT_FALSE(exists(tag));

        // The table opens and reads, every record of it.
        EXPECT_EQ(readTable("CORSE.DBF").size(), old.all.size());
    }
}

}  // namespace
}  // namespace drav::data::testupgrade
