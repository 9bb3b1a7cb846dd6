// A station killed while it files couriers, recipients and ticket books,
// flips gift flags and deletes couriers with their advances: the next station finds every table
// whole, its tags in step with its records, no code or name filed twice, and nothing locked.
#include "tests/clients/ClientsFixture.h"

#include "clients/CourierRules.h"
#include "clients/RecipientRules.h"
#include "clients/TicketBookRules.h"
#include "data/access/ScopedTable.h"
#include "tests/support/Child.h"

#include <signal.h>

#include <map>
#include <optional>

namespace drav::clients::test {
namespace {

// args: data folder. Files couriers (each with two advances), recipients
// and ticket books (each flipped to a gift) without end, deleting every
// third courier; a line after each step that returned. Killed by the test.
DRAV_TEST_CHILD(fileRegisters, args) {
    drav::test::ScopedChdir chdir(args[0]);
    prepareStation(args[0], "K");
    drav::test::ScopedScriptedPort port;
    data::Table& pony = data::dbOpen(true, "PONY");
    data::ordAdd("PONY");
    data::ordAdd("SIGLE");
    data::Table& destinat = data::dbOpen(true, "DESTINAT");
    data::ordAdd("DESTINAT");
    data::Table& abbonam = data::dbOpen(true, "ABBONAM");
    data::ordAdd("ABBONAM");
    for (int i = 0;; ++i) {
        Courier c = newCourier();
        c.nominativo = padTo("Pony " + std::to_string(i), 35);
        c.sigla = padTo(std::to_string(i % 9000), 4);
        if (saveCourier(pony, c, std::nullopt) == SaveOutcome::Saved) {
            const std::string sigla = pony.text("SIGLA");
            for (int a = 0; a < 2; ++a) {
                data::ScopedTable acconti("ACCONTI", data::getNewAlias());
                data::ordAdd("ACCONTI");
                data::dbApp();
                acconti->put("PONY", sigla);
                acconti->put("IMPORTO", 10.0 + a);
                acconti->commit();
                acconti->unlock();
            }
            if (i % 3 == 2) deleteCourier(pony);
        }
        Recipient r = newRecipient();
        r.cliente = padTo("Destinatario " + std::to_string(i), 35);
        (void)saveRecipient(destinat, r, std::nullopt);
        TicketBook b = newTicketBook(Date::fromYmd(2026, 3, 1).addDays(i % 50));
        b.tagliandi = b.residui = 10 + i % 7;
        (void)saveTicketBook(abbonam, b, std::string(9, ' ') + std::to_string(1 + i % 4),
                             std::nullopt);
        toggleGift(abbonam);
        drav::test::childWriteLine("ok");
    }
}

// The keys of the table's tag, by record number, must be exactly its live
// records' keys: every live record once, no deleted one. The exception is a
// record whose append a kill interrupted before its key was written: never
// acknowledged, and repaired by the next start's check of an unclean end,
// which this test does not run; each kill leaves at most one per table.
void expectTagInStep(const char* table, const char* tag, const char* field, size_t kills) {
    SCOPED_TRACE(tag);
    data::ScopedTable t(table, data::getNewAlias());
    data::ordAdd(tag);
    std::map<uint32_t, int> keyed;
    for (t->goTop(); !t->eof(); t->skip()) ++keyed[t->recno()];
    data::ordSetFocus(0);
    size_t live = 0, inFlight = 0;
    for (t->goTop(); !t->eof(); t->skip()) {
        if (t->deleted()) continue;
        if (!keyed.contains(t->recno())) {
            ++inFlight;
            continue;
        }
        ++live;
        EXPECT_EQ(keyed.at(t->recno()), 1) << "record " << t->recno() << " " << t->text(field);
    }
    EXPECT_EQ(keyed.size(), live);
    EXPECT_LE(inFlight, kills) << "more records without their key than kills";
}

using RegisterCrash = ClientsTest;

TEST_F(RegisterCrash, AStationKilledMidwayLeavesSoundRegisters) {
    for (const char* t : {"DESTINAT", "PONY", "ACCONTI"}) makeSchemaTable(t);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        drav::test::ChildProcess station = drav::test::startChild("fileRegisters", {m_dir.path()});
        for (int i = 0; i < 3 + 11 * round; ++i) ASSERT_EQ(station.readLine(), "ok");
        ::kill(station.pid(), SIGKILL);
        EXPECT_EQ(station.wait(), 128 + SIGKILL);

        expectTagInStep("PONY", "PONY", "NOMINATIVO", static_cast<size_t>(round) + 1);
        expectTagInStep("PONY", "SIGLE", "SIGLA", static_cast<size_t>(round) + 1);
        expectTagInStep("DESTINAT", "DESTINAT", "CLIENTE", static_cast<size_t>(round) + 1);
        expectTagInStep("ACCONTI", "ACCONTI", "PONY", static_cast<size_t>(round) + 1);
        expectTagInStep("ABBONAM", "ABBONAM", "CLIENTE", static_cast<size_t>(round) + 1);
        // Codes are unique among the live couriers.
        data::ScopedTable pony("PONY");
        data::ordAdd("SIGLE");
        std::optional<std::string> previous;
        for (pony->goTop(); !pony->eof(); pony->skip()) {
            EXPECT_NE(pony->text("SIGLA"), previous);
            previous = pony->text("SIGLA");
        }
        // Nothing stays locked: a save goes through at once.
        data::ordAdd("PONY");
        Courier c = newCourier();
        c.nominativo = padTo(std::string("Dopo ").append(std::to_string(round)), 35);
        c.sigla = padTo(std::string("Z").append(std::to_string(round)), 4);
        EXPECT_EQ(saveCourier(*pony, c, std::nullopt), SaveOutcome::Saved);
    }
}

}  // namespace
}  // namespace drav::clients::test
