// A restore killed while it moves the unpacked files into place: the next
// start finishes the moves and rebuilds the indexes, so the folder holds
// the archive's tables, every one, never a mixture of old and restored
// ones. And what a restore refuses: a table another station has open.
#include "data/access/Slots.h"
#include "data/backup/Backup.h"
#include "data/backup/Manutenzione.h"
#include "data/backup/StagingFolder.h"
#include "data/backup/Unzip.h"
#include "data/upgrade/CreateDb.h"
#include "tests/data/CrashPoints.h"
#include "tests/data/backup_fixture.h"
#include "tests/data/upgrade_fixture.h"
#include "tests/support/Child.h"

#include <unistd.h>

namespace drav::data::testupgrade {
namespace {

using test::startChild;

// A station restoring the archive into its folder, killed just before its
// n-th move of a file into place.
DRAV_TEST_CHILD(crashRestore, args) {
    if (::chdir(args[1].c_str()) != 0) return 2;
    test::ScopedScriptedPort port;
    testaccess::ErrorLog errors;
    const long killAt = std::stol(args[2]);
    long moves = 0;
    StagingFolder::TEST_setRenameFault([&](const std::string&) {
        if (++moves == killAt) ::raise(SIGKILL);
        return 0;
    });
    const bool done = unzipInto(args[0], ".") && manutenzione(false);
    test::childWriteLine(std::to_string(moves));
    return done ? 0 : 1;
}

class CrashRestore : public UpgradeTest {
protected:
    // A sound folder whose CORSE and CLIENTI hold `runs` and `clients` records.
    void fill(int runs, int clients, const std::string& word) {
        std::vector<OldRecord> r, c;
        for (int i = 1; i <= runs; ++i)
            r.push_back({{{"CLIENTE", word + " " + std::to_string(i)},
                          {"NUMERO", double(i)},
                          {"DATA", Date::fromYmd(2026, 3, 1)},
                          {"NOTMITT", word + " nota " + std::to_string(i)}}});
        for (int i = 1; i <= clients; ++i)
            c.push_back({{{"CODICE", std::to_string(i)},
                          {"CLIENTE", word + " cliente " + std::to_string(i)},
                          {"NOTE", word + " " + std::to_string(i)}}});
        writeTable("CORSE.DBF", findTable("CORSE")->fields, r);
        writeTable("CLIENTI.DBF", findTable("CLIENTI")->fields, c);
        ASSERT_TRUE(createDb(schemaTables(), true));
        closeAll();
    }
};

TEST_F(CrashRestore, KilledAtAnyMoveTheNextStartFinishesTheRestore) {
    // The archive: a folder with other records.
    fill(40, 12, "Salvata");
    const std::vector<Values> savedRuns = readTable("CORSE.DBF");
    const std::vector<Values> savedClients = readTable("CLIENTI.DBF");
    test::TempDir archives;
    const std::string archive = archives.file("copia.zip");
    ASSERT_TRUE(backupFolder(dir.path(), archive));
    // The folder as it is now.
    fill(25, 30, "Attuale");
    test::TempDir saved;
    test::resetFolder(dir.path(), saved.path());

    long moves = 0;
    {
        test::ChildProcess c = startChild("crashRestore", {archive, dir.path(), "0"});
        moves = std::stol(c.readLine());
        ASSERT_EQ(c.wait(), 0);
    }
    ASSERT_GE(moves, 8);
    for (long at = 1; at <= moves; ++at) {
        SCOPED_TRACE("killed before move " + std::to_string(at) + " of " + std::to_string(moves));
        test::resetFolder(saved.path(), dir.path());
        test::ChildProcess c =
            startChild("crashRestore", {archive, dir.path(), std::to_string(at)});
        ASSERT_EQ(c.wait(), 128 + SIGKILL);

        // The next start: the process clean-up, then the check.
        sweepStaleStaging(dir.path());
        ASSERT_TRUE(createDb(schemaTables()));
        closeAll();
        EXPECT_EQ(test::folderProblems(dir.path()), "");
        EXPECT_EQ(readTable("CORSE.DBF"), savedRuns);
        EXPECT_EQ(readTable("CLIENTI.DBF"), savedClients);
    }
}

TEST_F(CrashRestore, ATableAnotherStationHasOpenStopsTheRestoreBeforeAnythingMoves) {
    fill(5, 3, "Salvata");
    test::TempDir archives;
    const std::string archive = archives.file("copia.zip");
    ASSERT_TRUE(backupFolder(dir.path(), archive));
    fill(7, 2, "Attuale");
    const std::map<std::string, std::string> before = test::snapshot(dir.path());

    File other;  // another station's open of the runs table
    ASSERT_TRUE(File::open("CORSE.DBF", File::Share::Shared, false, other));
    int maintenances = 0;
    EXPECT_FALSE(ricarica(archive, [&] { ++maintenances; }));
    EXPECT_EQ(maintenances, 0);
    EXPECT_EQ(messageTexts().back(), "Spegnere tutti i terminali...");
    EXPECT_EQ(test::snapshot(dir.path()), before);  // no file replaced, no tag file gone
}

TEST_F(CrashRestore, AMaintenanceThatFailsIsNotReportedAsACompletedRestore) {
    fill(5, 3, "Salvata");
    test::TempDir archives;
    const std::string archive = archives.file("copia.zip");
    ASSERT_TRUE(backupFolder(dir.path(), archive));
    // The maintenance after the unpacking meets a full disk at the runs.
    auto previous = setWriteFault([](const std::string& path, uint64_t, size_t, size_t*) {
        return path.size() >= 9 && path.compare(path.size() - 9, 9, "CORSE.DBF") == 0 ? ENOSPC : 0;
    });
    EXPECT_FALSE(ricarica(archive, [] { (void)manutenzione(false); }));
    setWriteFault(previous);
    for (const QString& text : messageTexts()) EXPECT_NE(text, "Ripristino completato.");
}

}  // namespace
}  // namespace drav::data::testupgrade
