// A station killed while it enters and edits advances: the next station
// finds ACCONTI whole, every advance the killed station had saved there
// once through its tag, no other record keyed but the one being appended
// when it died, and nothing locked.
#include "tests/clients/CourierMoneyFixture.h"

#include "clients/AccontiRules.h"
#include "data/access/ScopedTable.h"
#include "data/access/TableAccess.h"
#include "tests/support/Child.h"

#include <signal.h>
#include <unistd.h>

#include <map>

namespace drav::clients::test {
namespace {

// args: data folder. Adds advance n with the amount n and the note "n",
// and after every second one edits the one before (a new date); writes the
// number after each save that returned. Killed by the test.
DRAV_TEST_CHILD(enterAdvances, args) {
    drav::test::ScopedChdir chdir(args[0]);
    prepareStation(args[0], "K");
    drav::test::ScopedScriptedPort port;
    data::Table& t = data::dbOpen(true, "ACCONTI");
    data::ordAdd("ACCONTI");
    uint32_t previous = 0;
    for (int n = 1;; ++n) {
        Advance a = newAdvance(Date::fromYmd(2024, 1, 1).addDays(n % 300));
        a.importo = n;
        a.note = std::to_string(n);
        if (saveAdvance(t, n % 2 ? "AB" : "ABC", a, std::nullopt) != SaveOutcome::Saved) return 1;
        const uint32_t added = t.recno();
        if (n % 2 == 0 && previous) {
            t.goTo(previous);
            Advance edited = readAdvance(t);
            edited.data = edited.data.addDays(1);
            if (saveAdvance(t, "AB", edited, previous) != SaveOutcome::Saved) return 1;
        }
        previous = added;
        drav::test::childWriteLine(std::to_string(n));
    }
}

using AdvancesCrash = CourierMoneyTest;

TEST_F(AdvancesCrash, AStationKilledMidwayLosesNothingItSaved) {
    int saved = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Each round starts again from a fresh count of its own.
        data::closeAll();
        ::unlink(m_dir.file("ACCONTI.DBF").c_str());
        ::unlink(m_dir.file("ACCONTI.NTX").c_str());
        makeSchemaTable("ACCONTI");
        drav::test::ChildProcess station = drav::test::startChild("enterAdvances", {m_dir.path()});
        for (int i = 0; i < 5 + 13 * round; ++i) saved = std::stoi(station.readLine());
        ::kill(station.pid(), SIGKILL);
        EXPECT_EQ(station.wait(), 128 + SIGKILL);

        // Through the tag: every live record once, each saved advance there.
        data::ScopedTable acconti("ACCONTI");
        data::ordAdd("ACCONTI");
        std::map<uint32_t, int> keyed;
        std::map<int, int> amounts;
        for (acconti->goTop(); !acconti->eof(); acconti->skip()) {
            ++keyed[acconti->recno()];
            ++amounts[int(acconti->number("IMPORTO"))];
        }
        for (int n = 1; n <= saved; ++n) EXPECT_EQ(amounts[n], 1) << "advance " << n;
        // Every live record has its key, but for the append the kill cut
        // short: the access layer writes a new blank record before its key,
        // so the last record may be there without one, blank or not yet
        // acknowledged.
        data::ordSetFocus(0);
        size_t live = 0, unkeyed = 0;
        const uint32_t last = acconti->lastRec();
        for (acconti->goTop(); !acconti->eof(); acconti->skip()) {
            if (acconti->deleted()) continue;
            ++live;
            if (keyed.count(acconti->recno()) == 1) continue;
            ++unkeyed;
            EXPECT_EQ(acconti->recno(), last) << "record " << acconti->recno() << " has no key";
            const double amount = acconti->number("IMPORTO");
            EXPECT_TRUE(amount == 0 || amount > saved) << "acknowledged advance " << amount;
        }
        EXPECT_LE(unkeyed, 1u);
        EXPECT_EQ(keyed.size() + unkeyed, live);

        // Nothing stays locked: a save goes through at once.
        data::ordSetFocus("ACCONTI");
        Advance a = newAdvance(Date::fromYmd(2024, 6, 1));
        a.importo = 1;
        EXPECT_EQ(saveAdvance(*acconti, "XY", a, std::nullopt), SaveOutcome::Saved);
    }
}

}  // namespace
}  // namespace drav::clients::test
