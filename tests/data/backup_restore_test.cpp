// Restoring archives: what lands in the data folder and under which names,
// how entry names are judged, the all-or-nothing move into place, and the
// clean-up of restores that died.
#include "data/backup/EntryName.h"
#include "data/backup/StagingFolder.h"
#include "data/backup/Unzip.h"
#include "tests/data/backup_fixture.h"
#include "tests/support/ScriptedPort.h"
#include "util/Messages.h"

namespace drav::data {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

TEST(BackupRestore, ArchiveFromAnotherFolderLandsHereInCapitals) {
    TempDir dir;
    writeFile(dir.file("CLIENTI.DBF"), "clienti attuale");
    ::chmod(dir.file("CLIENTI.DBF").c_str(), 0660);  // shared with the office's group
    writeFile(dir.file("CLIENTI.NTX"), "indice attuale");
    writeFile(dir.file("PONY.DBF"), "non nell'archivio");
    const test::TableFiles saved = test::tableFiles("Salvato", 3, true);
    test::ZipBuilder(dir.file("copia.zip"))
        .add("DATI/", "")  // the folder entry of a folder archiver
        .add("clienti.dbf", saved.table)
        .add("Clienti.Dbt", saved.memo)
        .add("CLIENTI.NTX", "indice salvato")
        .add("LEGGIMI.TXT", "leggimi")
        .add("VUOTO.DBX", "")
        .close();
    test::ScopedChdir in(dir.path());
    test::ScopedScriptedPort port;
    ASSERT_TRUE(unzip("copia.zip"));
    EXPECT_TRUE(port.log().messages.empty());

    auto after = test::snapshot(dir.path());
    after.erase("copia.zip");
    const std::map<std::string, std::string> expected = {
        // Index files are never restored, and the old ones go: they match
        // the tables replaced, and the maintenance builds them anew.
        {"CLIENTI.DBF", saved.table},
        {"CLIENTI.DBT", saved.memo},
        {"PONY.DBF", "non nell'archivio"},
        {"VUOTO.DBX", ""},
    };
    EXPECT_EQ(after, expected);  // and no staging folder left behind
    struct stat st;
    ASSERT_EQ(::stat(dir.file("CLIENTI.DBF").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0660u);  // a replaced table keeps its permissions
}

TEST(BackupRestore, EntryNames) {
    const EntryVerdict R = EntryVerdict::Restore, S = EntryVerdict::Skip, X = EntryVerdict::Refuse;
    const struct {
        std::string raw;
        EntryVerdict verdict;
        const char* name;
    } cases[] = {
        {"CLIENTI.DBF", R, "CLIENTI.DBF"},
        {"clienti.dbt", R, "CLIENTI.DBT"},
        {"TEMPDBF_.DBF", R, "TEMPDBF_.DBF"},
        {"CORSE 2.DBF", R, "CORSE 2.DBF"},
        {"CLIENTI.NTX", S, ""},
        {"DRAV.CFG", S, ""},
        {"CLIENTI.DB", S, ""},
        {"CLIENTI.DBFX", S, ""},
        {"CLIENTI.DB ", S, ""},
        {"CLIENT\xCC.DBF", S, ""},  // not plain ASCII: its encoding is unknown
        {"A*B.DBF", S, ""},
        {"DATI/", S, ""},
        {"DATI\\", S, ""},
        {"", X, ""},
        {"../CLIENTI.DBF", X, ""},
        {"..", X, ""},
        {"DATI/../../CLIENTI.DBF", X, ""},
        {"..\\CLIENTI.DBF", X, ""},
        {"/etc/CLIENTI.DBF", X, ""},
        {"\\CLIENTI.DBF", X, ""},
        {"C:CLIENTI.DBF", X, ""},
        {"c:\\DATI\\CLIENTI.DBF", X, ""},
        {"DATI/CLIENTI.DBF", X, ""},  // a folder's table: may not match the memo beside it
        {"DATI\\CLIENTI.DBF", X, ""},
        {"./CLIENTI.DBF", X, ""},
        {"CLIENTI.DBF\nX", X, ""},
        {std::string("CLIENTI.DBF\0.TXT", 16), X, ""},
        {"\x7F"
         "20260305.DBF",
         X, ""},  // a temporary name of the system
    };
    for (const auto& c : cases) {
        EntryJudgement j = judgeEntryName(c.raw);
        EXPECT_EQ(j.verdict, c.verdict) << c.raw;
        EXPECT_EQ(j.fileName, c.name) << c.raw;
    }
}

// A move into place that fails half-way puts back what was moved: the
// replaced table returns and a table that was not there goes again.
TEST(BackupRestore, MoveIntoPlaceIsAllOrNothing) {
    TempDir dir;
    writeFile(dir.file("CLIENTI.DBF"), "clienti attuale");
    writeFile(dir.file("CORSE.DBF"), "corse attuale");
    test::ZipBuilder(dir.file("copia.zip"))
        .add("CLIENTI.DBF", test::tableFiles("Cliente", 2).table)
        .add("NUOVA.DBF", test::tableFiles("Nuova", 1).table)
        .add("CORSE.DBF", test::tableFiles("Corsa", 3).table)
        .close();
    auto before = test::snapshot(dir.path());

    auto previous = StagingFolder::TEST_setRenameFault(
        [](const std::string& target) { return target.ends_with("/CORSE.DBF") ? EIO : 0; });
    test::ScopedScriptedPort port;
    EXPECT_FALSE(unzipInto(dir.file("copia.zip"), dir.path()));
    StagingFolder::TEST_setRenameFault(previous);

    EXPECT_EQ(test::snapshot(dir.path()), before);
    ASSERT_EQ(port.log().messages.size(), 1u);
    EXPECT_EQ(port.log().messages[0].text,
              messageText(QStringLiteral("Si è verificato un errore durante la decompressione "
                                         "del file;;") +
                          QString::fromStdString(dir.file("copia.zip"))));
}

// An archive whose tables would not open, or that would part a table from
// its memo, replaces nothing and says why.
TEST(BackupRestore, TablesThatDoNotOpenOrLackTheirMemoRefuseTheArchive) {
    const test::TableFiles clients = test::tableFiles("Cliente", 4, true);
    const std::string runs = test::tableFiles("Corsa", 5).table;
    auto le16 = [&](size_t at) {
        return static_cast<size_t>(static_cast<unsigned char>(runs[at]) |
                                   static_cast<unsigned char>(runs[at + 1]) << 8);
    };
    // The records' area cut short of what the header counts.
    const std::string cut = runs.substr(0, le16(8) + 3 * le16(10));
    std::string longer = runs;  // a record length the fields do not add up to
    longer[10] = static_cast<char>(longer[10] + 1);
    const QString notATable = QStringLiteral("Il file CORSE.DBF non è un archivio valido.");
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
        QString why;
    } cases[] = {
        {"not a table", {{"CLIENTI.DBF", clients.table}, {"CLIENTI.DBT", clients.memo},
                         {"CORSE.DBF", "corse salvate"}}, notATable},
        {"empty", {{"CORSE.DBF", ""}}, notATable},
        {"fewer records than counted", {{"CORSE.DBF", cut}}, notATable},
        {"record length", {{"CORSE.DBF", longer}}, notATable},
        {"table without its memo", {{"CORSE.DBF", runs}, {"CLIENTI.DBF", clients.table}},
         QStringLiteral("Nel salvataggio manca il file CLIENTI.DBT, che va con CLIENTI.DBF.")},
        {"memo without its table", {{"CLIENTI.DBT", clients.memo}, {"CORSE.DBF", runs}},
         QStringLiteral("Nel salvataggio manca il file CLIENTI.DBF, che va con CLIENTI.DBT.")},
        {"memo that is none", {{"CLIENTI.DBF", clients.table}, {"CLIENTI.DBT", "note"}},
         QStringLiteral("Il file CLIENTI.DBF non è un archivio valido.")},
    };
    for (const auto& c : cases) {
        TempDir dir, archives;
        const test::TableFiles live = test::tableFiles("Attuale", 2, true);
        writeFile(dir.file("CLIENTI.DBF"), live.table);
        writeFile(dir.file("CLIENTI.DBT"), live.memo);
        writeFile(dir.file("CORSE.DBF"), test::tableFiles("Attuale", 3).table);
        writeFile(dir.file("CORSE.NTX"), "indice attuale");
        const std::string archive = archives.file("copia.zip");
        {
            test::ZipBuilder z(archive);
            for (const auto& [name, bytes] : c.entries) z.add(name, bytes);
        }
        const auto before = test::snapshot(dir.path());
        test::ScopedScriptedPort port;
        EXPECT_FALSE(unzipInto(archive, dir.path())) << c.what;
        EXPECT_EQ(test::snapshot(dir.path()), before) << c.what;  // tag files included
        ASSERT_EQ(port.log().messages.size(), 1u) << c.what;
        EXPECT_EQ(port.log().messages[0].text,
                  messageText(QStringLiteral("Si è verificato un errore durante la decompressione "
                                             "del file;;") +
                              QString::fromStdString(archive) + QStringLiteral(";;") + c.why +
                              QStringLiteral(";Nessun archivio è stato sostituito.")))
            << c.what;
    }
}

TEST(BackupRestore, SweepRemovesOnlyStagingOfDeadRestores) {
    TempDir dir;
    writeFile(dir.file("CLIENTI.DBF"), "clienti");
    // A restore that died: its folder and files stay until the sweep.
    {
        StagingFolder staging;
        ASSERT_TRUE(staging.open(dir.path()));
        std::filesystem::copy(staging.path(),
                              dir.file("\x7F"
                                       "MORTO"),
                              std::filesystem::copy_options::recursive);
    }
    writeFile(dir.file("\x7F"
                       "MORTO/CLIENTI.DBF"),
              "a metà");
    // A restore still running, and a folder that is none of ours.
    StagingFolder running;
    ASSERT_TRUE(running.open(dir.path()));
    writeFile(running.filePath("CLIENTI.DBF"), "in corso");
    std::filesystem::create_directory(
        dir.file("\x7F"
                 "ALTRO"));
    writeFile(dir.file("\x7F"
                       "ALTRO/USER"),
              "");
    std::filesystem::create_directory(
        dir.file("\x7F"
                 "VUOTA"));

    sweepStaleStaging(dir.path());
    EXPECT_FALSE(
        std::filesystem::exists(dir.file("\x7F"
                                         "MORTO")));
    EXPECT_FALSE(
        std::filesystem::exists(dir.file("\x7F"
                                         "VUOTA")));
    EXPECT_EQ(readFile(running.filePath("CLIENTI.DBF")), "in corso");
    EXPECT_TRUE(
        std::filesystem::exists(dir.file("\x7F"
                                         "ALTRO/USER")));
    EXPECT_EQ(readFile(dir.file("CLIENTI.DBF")), "clienti");
}

}  // namespace
}  // namespace drav::data
