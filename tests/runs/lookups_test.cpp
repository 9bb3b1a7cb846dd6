// The recipient look-ups and filing, and the courier codes, as the run
// cards use them.
#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "runs/Lib.h"
#include "tests/runs/LedgerFixture.h"

namespace drav::runs::libtest {
namespace {

using Lookups = LedgerTest;

// One DESTINAT row as read back: each text keeps the trailing blanks of its field, which is why
// the expectations below compare against pad(...).
struct Recipient {
    std::string cliente, indirizzo, citta, cap, telefono, attivita;
};

// Reads every recipient through a fresh alias in DESTINAT order, so the rows come back sorted by
// name: "Bianchi", then "Bianchi Mario", then the row of X's. The scoped table is closed on
// return.
std::vector<Recipient> recipients() {
    data::ScopedTable t("DESTINAT", data::getNewAlias());
    data::ordAdd("DESTINAT");
    std::vector<Recipient> out;
    for (t->goTop(); !t->eof(); t->skip())
        out.push_back({t->text("CLIENTE"), t->text("INDIRIZZO"), t->text("CITTA"), t->text("CAP"),
                       t->text("TELEFONO"), t->text("ATTIVITA")});
    return out;
}

// Blank-pads s to n characters; callers pass strings no longer than n.
std::string pad(const std::string& s, size_t n) {
    return s + std::string(n - s.size(), ' ');
}

// Of the six filings only three add a row: a name equal to a filed one apart from letter case and
// trailing blanks is turned away, as is a blank name, and the first row keeps its first address,
// city and telephone.
TEST_F(Lookups, RecipientsLearntFromRuns) {
    aggDest("Bianchi Mario", "Via Roma 1", "MILANO", "02 1234567");
    // Another letter case, a blank name: nothing new, nothing changed.
    aggDest("BIANCHI MARIO   ", "Via Verdi 2", "MONZA", "039 999");
    aggDest("", "Via Verdi 2", "MONZA", "039 999");
    aggDest("   ", "Via Verdi 2", "MONZA", "039 999");
    // A name that only begins with a filed one is a recipient of its own.
    aggDest("Bianchi", "Piazza Duomo", "RHO", "");
    // Texts longer than their fields are cut.
    aggDest(std::string(40, 'X'), std::string(50, 'Y'), "PERO", "0123456789012345");

    const std::vector<Recipient> all = recipients();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].cliente, pad("Bianchi", 35));
    EXPECT_EQ(all[1].cliente, pad("Bianchi Mario", 35));
    EXPECT_EQ(all[1].indirizzo, pad("Via Roma 1", 35));
    EXPECT_EQ(all[1].citta, pad("MILANO", 35));
    EXPECT_EQ(all[1].telefono, pad("02 1234567", 13));
    EXPECT_EQ(all[1].cap, pad("", 5));
    EXPECT_EQ(all[1].attivita, pad("", 20));
    EXPECT_EQ(all[2].cliente, std::string(35, 'X'));
    EXPECT_EQ(all[2].indirizzo, std::string(35, 'Y'));
    // The telephone field is 13 wide, so the 16-digit text keeps only its first 13 characters.
    EXPECT_EQ(all[2].telefono, "0123456789012");

    // Look-ups match a whole name, ignoring case and trailing blanks: "Bianchi M" only begins a
    // filed name and, like an unknown or empty name, gets blank texts of the field widths 35, 35
    // and 13.
    const struct {
        const char* name;
        std::string indirizzo, citta, telefono;
    } cases[] = {
        {"bianchi mario", pad("Via Roma 1", 35), pad("MILANO", 35), pad("02 1234567", 13)},
        {"Bianchi Mario                      ", pad("Via Roma 1", 35), pad("MILANO", 35),
         pad("02 1234567", 13)},
        {"BIANCHI", pad("Piazza Duomo", 35), pad("RHO", 35), pad("", 13)},
        {"Bianchi M", pad("", 35), pad("", 35), pad("", 13)},
        {"Verdi", pad("", 35), pad("", 35), pad("", 13)},
        {"", pad("", 35), pad("", 35), pad("", 13)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(indDest(c.name), c.indirizzo);
        EXPECT_EQ(citDest(c.name), c.citta);
        EXPECT_EQ(telDest(c.name), c.telefono);
    }
}

TEST_F(Lookups, LeaveTheCallersTableSelected) {
    data::Table& caller = data::dbOpen(true, "DESTINAT");
    data::ordAdd("DESTINAT");
    const int slot = data::currentSlot();
    aggDest("Neri", "Via Torino 3", "MILANO", "");
    EXPECT_EQ(citDest("NERI"), pad("MILANO", 35));
    // With no courier rows the list holds only its leading blank entry.
    EXPECT_EQ(aPony(), std::vector<std::string>{""});
    EXPECT_EQ(data::currentSlot(), slot);
    EXPECT_EQ(data::usedSlots(), std::vector<int>{slot});
    caller.goTop();
    EXPECT_EQ(caller.text("CLIENTE"), pad("Neri", 35));
    EXPECT_FALSE(caller.hasFileLock());
}

TEST_F(Lookups, CourierCodesInCodeOrder) {
    EXPECT_EQ(aPony(), std::vector<std::string>{""});
    {
        data::ScopedTable pony("PONY");
        data::ordAdd("PONY");
        data::ordAdd("SIGLE");
        for (const char* sigla : {"MRSS", "AB", "ZETA", "GFRR"}) {
            data::dbApp();
            pony->put("NOMINATIVO", std::string("Pony ") + sigla);
            pony->put("SIGLA", std::string(sigla));
            pony->commit();
            pony->unlock();
        }
        pony->goTop();
        data::dbDel();  // "Pony AB" sorts first by name
    }
    // AB is gone and the rest follow their codes, not the order they were appended (MRSS, ZETA,
    // GFRR); the blank entry still leads.
    EXPECT_EQ(aPony(), (std::vector<std::string>{"", "GFRR", "MRSS", "ZETA"}));
}

}  // namespace
}  // namespace drav::runs::libtest
