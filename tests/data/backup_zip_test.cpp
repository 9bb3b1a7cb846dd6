// Writing backup archives: what goes in, under which names and dates, an
// existing archive replaced, and the failures that must keep the previous
// archive.
#include "data/backup/Backup.h"
#include "data/backup/Unzip.h"
#include "data/backup/Zip.h"
#include "tests/data/backup_fixture.h"
#include "tests/support/ScriptedPort.h"
#include "util/Messages.h"

#include <sys/time.h>

#include <algorithm>
#include <ctime>

namespace drav::data {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// The archive lists its entries in its own order, while the expected names come sorted from a map,
// so the names are sorted before comparing.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}


// Sets a file's access and modification times to one local time. tm_isdst = -1 lets mktime choose
// daylight saving, so 17:45:30 stays 17:45:30 local in any season. For 9 December 2025, tm_year is
// 125 and tm_mon is 11.
void setModified(const std::string& path, int year, int mon, int day, int h, int m, int s) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = mon - 1;
    tm.tm_mday = day;
    tm.tm_hour = h;
    tm.tm_min = m;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    // utimes takes the access time first and the modification time second; both get the same
    // instant.
    timeval tv[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
    ASSERT_EQ(utimes(path.c_str(), tv), 0);
}

// The text as the port logs it once messageText has formatted it, used to build the expected
// messages.
QString shown(const QString& text) {
    return messageText(text);
}

TEST(BackupZip, SavesTablesAndMemosOnlyAndRestoresThemByteForByte) {
    TempDir root;
    std::string data = root.file("DATI"), other = root.file("ALTRO");
    std::filesystem::create_directory(data);
    std::filesystem::create_directory(other);
    const test::TableFiles clients = test::tableFiles("Cliente", 300, true);
    const std::map<std::string, std::string> saved = {
        {"CLIENTI.DBF", clients.table},
        {"CLIENTI.DBT", clients.memo},
        {"CORSE.DBF", test::tableFiles("Corsa", 2000).table},
        {".NASCOSTO.DBF", test::tableFiles("Nascosto", 1).table},  // hidden files are saved too
        {"VUOTO.DBX", ""},
    };
    for (const auto& [name, bytes] : saved) writeFile(data + "/" + name, bytes);
    writeFile(data + "/CLIENTI.NTX", "index");
    writeFile(data + "/DRAV.CFG", "[Vars]");
    writeFile(data + "/NET", "station");
    // A read-only table must still be saved, since saving only needs to read it.
    std::filesystem::permissions(data + "/CORSE.DBF", std::filesystem::perms::owner_read);
    setModified(data + "/CLIENTI.DBF", 2025, 12, 9, 17, 45, 30);

    test::ScopedScriptedPort port;
    std::string archive = root.file("copia.zip");
    ASSERT_TRUE(backupFolder(data, archive));
    EXPECT_TRUE(port.log().messages.empty());

    std::vector<std::string> names;
    for (const test::ReadEntry& e : test::readArchive(archive)) {
        names.push_back(e.name);
        // The entry's date is compared against the local time set above. In this struct tm_year
        // holds the full year 2025, while tm_mon counts from 0, so December is 11.
        if (e.name == "CLIENTI.DBF") {  // the file's local modification time
            EXPECT_EQ(e.date.tm_year, 2025u);
            EXPECT_EQ(e.date.tm_mon, 11u);
            EXPECT_EQ(e.date.tm_mday, 9u);
            EXPECT_EQ(e.date.tm_hour, 17u);
            EXPECT_EQ(e.date.tm_min, 45u);
            EXPECT_EQ(e.date.tm_sec, 30u);
        }
    }
    std::vector<std::string> expected;
    for (const auto& kv : saved) expected.push_back(kv.first);
    // The expected names are the map's keys, already in sorted order. NTX, CFG and the
    // extensionless NET are absent.
    EXPECT_EQ(sorted(names), expected);

    // Restoring into a different, empty folder gives back exactly the saved files, byte for byte,
    // with nothing else beside them.
    ASSERT_TRUE(restoreFolder(archive, other, nullptr));
    EXPECT_EQ(test::snapshot(other), saved);
    EXPECT_TRUE(port.log().messages.empty());
}

TEST(BackupZip, AnExistingArchiveIsReplacedNotAddedTo) {
    TempDir dir;
    test::ScopedChdir in(dir.path());
    writeFile("VECCHIO.DBF", "old");
    // The second zip to the same name must leave only NUOVO.DBF. An archive that was appended to
    // would still list VECCHIO.DBF.
    ASSERT_TRUE(zip("copia.zip", {"VECCHIO.DBF"}));
    writeFile("NUOVO.DBF", "new");
    ASSERT_TRUE(zip("copia.zip", {"NUOVO.DBF"}));
    EXPECT_EQ(test::entryNames("copia.zip"), std::vector<std::string>{"NUOVO.DBF"});
}

TEST(BackupZip, ExtraFilesGoInUnderTheirBareNames) {
    TempDir root;
    writeFile(root.file("A.DBF"), "a");
    std::filesystem::create_directory(root.file("altrove"));
    writeFile(root.file("altrove/LOGO.BMP"), "bmp");
    test::ScopedChdir in(root.path());
    // An extra file given by an absolute path is stored under its bare file name, without its
    // folders.
    ASSERT_TRUE(zip("copia.zip", {"A.DBF", root.file("altrove/LOGO.BMP")}));
    EXPECT_EQ(test::entryNames("copia.zip"), (std::vector<std::string>{"A.DBF", "LOGO.BMP"}));
}

// Every failure shows its message, returns false and leaves the previous
// archive as it was, with no temporary file beside it.
TEST(BackupZip, FailuresKeepThePreviousArchive) {
    const QString missing = QStringLiteral("Impossibile trovare il file;;");
    const QString cannot =
        QStringLiteral("Si è verificato un errore durante la creazione del file;;");
    // Each case starts from the same folder: A.DBF, a directory named CARTELLA.DBF that cannot be
    // read as a file, and a previous copia.zip.
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::string archive;  // relative to the data folder
        QString message;
    } cases[] = {
        {"a listed file is missing", {"A.DBF", "MANCA.DBF"}, "copia.zip", missing + "MANCA.DBF"},
        {"a listed file cannot be read",
         {"A.DBF", "CARTELLA.DBF"},
         "copia.zip",
         cannot + "copia.zip"},
        {"the archive's folder does not exist",
         {"A.DBF"},
         "manca/copia.zip",
         cannot + "manca/copia.zip"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        test::ScopedChdir in(dir.path());
        writeFile("A.DBF", "a");
        std::filesystem::create_directory("CARTELLA.DBF");
        writeFile("copia.zip", "previous archive");
        auto before = test::snapshot(dir.path());

        test::ScopedScriptedPort port;
        EXPECT_FALSE(zip(c.archive, c.files)) << c.what;
        ASSERT_EQ(port.log().messages.size(), 1u) << c.what;
        EXPECT_EQ(port.log().messages[0].text, shown(c.message)) << c.what;
        EXPECT_EQ(port.log().messages[0].mode, 1) << c.what;
        // The snapshot of the whole folder shows that the previous archive keeps its bytes and
        // that no temporary file is left beside it.
        EXPECT_EQ(test::snapshot(dir.path()), before) << c.what;
    }
}

TEST(BackupZip, DataFolderNotReady) {
    TempDir root;
    test::ScopedScriptedPort port;
    // A data folder that does not exist gives "Disco non pronto." and creates no archive at all.
    EXPECT_FALSE(backupFolder(root.file("assente"), root.file("copia.zip")));
    ASSERT_EQ(port.log().messages.size(), 1u);
    EXPECT_EQ(port.log().messages[0].text, QStringLiteral("Disco non pronto."));
    EXPECT_FALSE(std::filesystem::exists(root.file("copia.zip")));
}

TEST(BackupNames, DefaultArchiveNameAndExtension) {
    // The date goes into the name as day, month and two-digit year: 9 December 2025 becomes
    // 091225.
    EXPECT_EQ(defaultArchiveName(Date::fromYmd(2025, 12, 9)),
              "Salvataggio archivi DRAV del 091225.zip");
    EXPECT_EQ(defaultArchiveName(Date::fromYmd(2003, 1, 5)),
              "Salvataggio archivi DRAV del 050103.zip");
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"copia", "copia.zip"},
        {"copia.zip", "copia.zip"},
        {"copia.ZIP", "copia.ZIP"},
        {"/media/chiavetta/copia", "/media/chiavetta/copia.zip"},
        {"/media/chiavetta.1/copia", "/media/chiavetta.1/copia.zip"},
        {"copia.bak", "copia.bak"},
    };
    // ".zip" is added only when the last name has no extension of its own. A dot in a folder such
    // as chiavetta.1 does not count, and an existing extension of any kind or case is kept.
    for (const auto& c : cases) EXPECT_EQ(withZipExtension(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace drav::data
