// The backup and restore behind the menu items: the dialogs' names taken as
// chosen, cancelling, the question, the wait messages, the maintenance after
// a restore and the completion messages.
#include "data/backup/Backup.h"
#include "tests/data/backup_fixture.h"
#include "tests/support/ScriptedPort.h"
#include "util/Messages.h"

namespace drav::data {
namespace {

using test::TempDir;
using test::writeFile;

const QString kQuestion =
    messageText(QStringLiteral("Spegnere tutti i terminali.;;Continuo l'operazione?"));

// The ScopedChdir makes salva's relative names land in the temporary folder, so "copia" below
// becomes copia.zip beside the tables.
TEST(BackupMenu, SalvaWritesTheChosenArchive) {
    TempDir dir;
    test::ScopedChdir in(dir.path());
    writeFile("CLIENTI.DBF", "clienti");
    writeFile("CLIENTI.NTX", "index");
    test::ScopedScriptedPort port;

    // Cancelling must be silent: no message and not even a wait window opened.
    EXPECT_FALSE(salva({}, ""));  // the dialog was cancelled
    EXPECT_TRUE(port.log().messages.empty());
    EXPECT_EQ(port.log().waitOpens, 0);

    ASSERT_TRUE(salva({}, "copia"));  // no extension: ".zip" is added
    // Only the table is saved; the index CLIENTI.NTX stays out of the archive.
    EXPECT_EQ(test::entryNames("copia.zip"), std::vector<std::string>{"CLIENTI.DBF"});
    EXPECT_EQ(port.log().waitTexts,
              std::vector<QString>{QStringLiteral("Compressione in corso...")});
    // The wait window shown while compressing is closed again by the time salva returns.
    EXPECT_FALSE(port.log().waitOpen);
    ASSERT_EQ(port.log().messages.size(), 1u);
    EXPECT_EQ(port.log().messages[0].text, QStringLiteral("Salvataggio completato."));
    // The completion is shown in mode 1, while the restore question below is checked in mode 2.
    EXPECT_EQ(port.log().messages[0].mode, 1);
}

TEST(BackupMenu, SalvaThatFailsShowsNoCompletion) {
    TempDir dir;
    test::ScopedChdir in(dir.path());
    writeFile("CLIENTI.DBF", "clienti");
    test::ScopedScriptedPort port;
    // A missing extra file stops salva with the not-found message alone: no completion message,
    // and the wait window is not left open.
    EXPECT_FALSE(salva({"MANCA.BMP"}, "copia.zip"));
    ASSERT_EQ(port.log().messages.size(), 1u);
    EXPECT_EQ(port.log().messages[0].text,
              messageText(QStringLiteral("Impossibile trovare il file;;MANCA.BMP")));
    EXPECT_FALSE(port.log().waitOpen);
}

// Counters filled in by the callbacks given to ricarica, so a test can tell what ricarica called
// and when.
struct RestoreRun {
    int choices = 0;       // times the archive was asked for
    int maintenances = 0;  // times the maintenance ran
    // Records whether the wait window was still open at the moment the maintenance callback ran.
    bool waitOpenDuringMaintenance = false;
};

TEST(BackupMenu, RicaricaAsksFirstAndCancelsQuietly) {
    TempDir dir;
    test::ScopedChdir in(dir.path());
    writeFile("CLIENTI.DBF", "attuale");
    const std::string saved = test::tableFiles("Salvato", 2).table;
    test::ZipBuilder(dir.file("copia.zip")).add("CLIENTI.DBF", saved).close();

    // Both answers are tried. Answering 2 declines the question, so the archive is never asked
    // for. Otherwise the chooser runs once and returns an empty name, which counts as a cancelled
    // dialog.
    for (bool cancelQuestion : {true, false}) {
        test::ScopedScriptedPort port;
        if (cancelQuestion) port.answer(2);
        RestoreRun run;
        EXPECT_FALSE(ricarica(
            [&] {
                ++run.choices;
                return std::string();
            },
            [&] { ++run.maintenances; }));
        // In both cases the maintenance never runs and the only message is the question.
        EXPECT_EQ(run.choices, cancelQuestion ? 0 : 1);
        EXPECT_EQ(run.maintenances, 0);
        ASSERT_EQ(port.log().messages.size(), 1u);
        EXPECT_EQ(port.log().messages[0].text, kQuestion);
        EXPECT_EQ(port.log().messages[0].mode, 2);
        EXPECT_EQ(test::readFile("CLIENTI.DBF"), "attuale");
    }
}

TEST(BackupMenu, RicaricaUnpacksThenRunsTheMaintenance) {
    TempDir dir;
    test::ScopedChdir in(dir.path());
    writeFile("CLIENTI.DBF", "attuale");
    const std::string saved = test::tableFiles("Salvato", 2).table;
    test::ZipBuilder(dir.file("copia.zip")).add("CLIENTI.DBF", saved).close();
    test::ScopedScriptedPort port;
    RestoreRun run;
    // Here the name is passed directly. "copia" gains ".zip" as in salva, and the callback checks
    // that the tables are already replaced when the maintenance starts.
    ASSERT_TRUE(ricarica("copia", [&] {
        ++run.maintenances;
        run.waitOpenDuringMaintenance = port.log().waitOpen;
        EXPECT_EQ(test::readFile("CLIENTI.DBF"), saved);  // the tables are back first
    }));
    EXPECT_EQ(run.maintenances, 1);
    // The maintenance runs only after the wait window for unpacking has been closed.
    EXPECT_FALSE(run.waitOpenDuringMaintenance);
    EXPECT_EQ(port.log().waitTexts,
              std::vector<QString>{QStringLiteral("Decompressione in corso...")});
    ASSERT_EQ(port.log().messages.size(), 2u);
    EXPECT_EQ(port.log().messages[0].text, kQuestion);
    EXPECT_EQ(port.log().messages[1].text, QStringLiteral("Ripristino completato."));
}

TEST(BackupMenu, RicaricaThatFailsRunsNoMaintenance) {
    TempDir dir;
    test::ScopedChdir in(dir.path());
    test::ScopedScriptedPort port;
    RestoreRun run;
    // The question is still asked first, so the not-found message for manca.zip is the second one,
    // and no maintenance follows.
    EXPECT_FALSE(ricarica("manca", [&] { ++run.maintenances; }));
    EXPECT_EQ(run.maintenances, 0);
    ASSERT_EQ(port.log().messages.size(), 2u);
    EXPECT_EQ(port.log().messages[1].text,
              messageText(QStringLiteral("Impossibile trovare il file;;manca.zip")));
    EXPECT_FALSE(port.log().waitOpen);
}

}  // namespace
}  // namespace drav::data
