// Invoices saved by two stations at the same time, as real processes on the
// same data folder, and a save cut short by the death of its station.
#include "tests/invoicing/InvoicingFixture.h"

#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "tests/support/Child.h"

#include <unistd.h>
#include <csignal>

namespace drav::invoicing::test {
namespace {

constexpr int kEach = 20;

// args: data folder, station name. Saves kEach invoices dated from today
// back a few days on, each refused save (date out of sequence) retried with
// today's date.
DRAV_TEST_CHILD(saveInvoices, args) {
    drav::test::ScopedChdir chdir(args[0]);
    prepareStation(args[0], args[1]);
    drav::test::ScopedScriptedPort port;
    data::Table& t = data::dbOpen(true, "FATTURE");
    data::ordAdd("FATTURE");
    drav::test::childWriteLine("ready");
    if (drav::test::childReadLine() != "go") return 2;
    const Date today = Date::fromYmd(2024, 6, 30);
    for (int i = 0; i < kEach; ++i) {
        const Date data = today.addDays(-((i * 7 + (args[1] == "A" ? 3 : 0)) % 5));
        if (saveInvoice(t, card(args[1], data), std::nullopt) == SaveOutcome::OutOfSequence &&
            saveInvoice(t, card(args[1], today), std::nullopt) != SaveOutcome::Saved)
            return 3;
    }
    data::closeAll();
    drav::test::childWriteLine("done");
    return 0;
}

using TwoStations = InvoicingTest;

TEST_F(TwoStations, ConsecutiveNumbersAndDatesThatNeverGoBackwards) {
    std::vector<drav::test::ChildProcess> stations;
    for (const char* name : {"A", "B"}) {
        stations.push_back(drav::test::startChild("saveInvoices", {m_dir.path(), name}));
        ASSERT_EQ(stations.back().readLine(), "ready");
    }
    for (auto& s : stations) s.writeLine("go");
    for (auto& s : stations) {
        EXPECT_EQ(s.readLine(), "done");
        EXPECT_EQ(s.wait(), 0);
    }
    data::Table& t = openFatture();
    int expected = 1, perStation[2] = {0, 0};
    Date last;
    for (t.goTop(); !t.eof(); t.skip(), ++expected) {
        EXPECT_EQ(t.number("NUMERO"), expected);
        EXPECT_GE(t.date("DATA"), last);
        last = t.date("DATA");
        ++perStation[clients::trimRight(t.text("CLIENTE")) == "B"];
    }
    EXPECT_EQ(perStation[0], kEach);
    EXPECT_EQ(perStation[1], kEach);
}

// args: data folder. Saves one invoice and dies between its append and the
// write of its fields.
DRAV_TEST_CHILD(dieInSave, args) {
    drav::test::ScopedChdir chdir(args[0]);
    prepareStation(args[0], "C");
    drav::test::ScopedScriptedPort port;
    data::Table& t = data::dbOpen(true, "FATTURE");
    data::ordAdd("FATTURE");
    TEST_setAfterAppend([] {
        drav::test::childWriteLine("appended");
        for (;;) ::pause();
    });
    (void)saveInvoice(t, card("MORTO", Date::fromYmd(2024, 6, 2)), std::nullopt);
    return 1;
}

TEST_F(TwoStations, ASaveCutShortLosesNothingAndSpoilsNoNumber) {
    add(card("ROSSI", ymd(2024, 6, 1)));
    data::closeAll();
    drav::test::ChildProcess child = drav::test::startChild("dieInSave", {m_dir.path()});
    ASSERT_EQ(child.readLine(), "appended");
    ::kill(child.pid(), SIGKILL);
    EXPECT_EQ(child.wait(), 128 + SIGKILL);

    add(card("BIANCHI", ymd(2024, 6, 1)));
    add(card("VERDI", ymd(2024, 6, 3)));
    data::Table& t = *data::findAlias("FATTURE");
    std::vector<std::string> dated;
    std::vector<int> numbers;
    int blank = 0;
    for (t.goTop(); !t.eof(); t.skip()) {
        if (t.date("DATA").isEmpty() && ++blank) continue;
        dated.push_back(clients::trimRight(t.text("CLIENTE")));
        numbers.push_back(static_cast<int>(t.number("NUMERO")));
    }
    EXPECT_EQ(dated, (std::vector<std::string>{"ROSSI", "BIANCHI", "VERDI"}));
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
    // The dead station's record is there, blank: no invoice of its own.
    EXPECT_EQ(blank, 1);
}

}  // namespace
}  // namespace drav::invoicing::test
