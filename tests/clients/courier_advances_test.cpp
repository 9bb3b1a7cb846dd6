// A courier's advances without a window: the card's rules, the save of a
// new and of an edited advance, where the list opens, the courier's name by
// code, and the texts of the receipt.
#include "tests/clients/CourierMoneyFixture.h"

#include "clients/AccontiRules.h"
#include "data/access/ScopedTable.h"
#include "data/access/TableAccess.h"

namespace drav::clients::test {
namespace {

// openFor sets a scope whose low and high bounds are the same key, built by courierKey from the
// code, so the ACCONTI tag shows only that courier's advances, starting from the first.
class AdvancesTest : public CourierMoneyTest {
protected:
    // The advances table as the screen opens it for the courier.
    static data::Table& openFor(data::ScopedTable& acconti, const std::string& sigla) {
        data::ordAdd("ACCONTI");
        const Value key(courierKey(sigla));
        acconti->setScope(key, key);
        acconti->goTop();
        return *acconti;
    }
};

// A new advance takes the given date, a note of 30 blanks and an amount of 0. An amount passes the
// rule if it is not zero, even when it is negative, as -5 shows. A date passes if it is not empty.
TEST_F(AdvancesTest, CardRulesWantADateAndAnAmount) {
    Advance a = newAdvance(Date::fromYmd(2024, 3, 15));
    EXPECT_EQ(a.data, Date::fromYmd(2024, 3, 15));
    EXPECT_EQ(a.note, std::string(30, ' '));
    EXPECT_TRUE(advanceDateValid(a));
    EXPECT_FALSE(advanceAmountValid(a)) << "an amount of 0 is refused";
    a.importo = -5;
    EXPECT_TRUE(advanceAmountValid(a));
    a.data = Date();
    EXPECT_FALSE(advanceDateValid(a));
}

// When no record number is given, the save appends and writes the courier code padded to four
// characters, "AB  ". When a record number is given, the save rewrites that record in place and
// keeps its stored PONY, whatever the struct holds. Neither save leaves a lock behind.
TEST_F(AdvancesTest, AddingSetsTheCourierAndEditingKeepsIt) {
    data::ScopedTable acconti("ACCONTI");
    data::Table& t = openFor(acconti, "AB");
    Advance a = newAdvance(Date::fromYmd(2024, 3, 15));
    a.importo = 12.5;
    a.note = "anticipo";
    ASSERT_EQ(saveAdvance(t, "AB", a, std::nullopt), SaveOutcome::Saved);
    EXPECT_FALSE(t.hasFileLock());
    EXPECT_FALSE(t.hasRecordLock());
    const uint32_t recno = t.recno();
    Advance stored = readAdvance(t);
    EXPECT_EQ(stored.pony, "AB  ");
    EXPECT_EQ(stored.data, Date::fromYmd(2024, 3, 15));
    EXPECT_DOUBLE_EQ(stored.importo, 12.5);
    EXPECT_EQ(trimRight(stored.note), "anticipo");

    stored.importo = 20;
    stored.pony = "ZZZZ";  // never written back
    stored.data = Date::fromYmd(2024, 3, 2);
    ASSERT_EQ(saveAdvance(t, "AB", stored, recno), SaveOutcome::Saved);
    EXPECT_EQ(t.recno(), recno);
    EXPECT_FALSE(t.hasRecordLock());
    EXPECT_EQ(t.text("PONY"), "AB  ");
    EXPECT_DOUBLE_EQ(t.number("IMPORTO"), 20);
    EXPECT_EQ(t.totRec(), 1u) << "editing adds nothing";
}

// The data is appended out of date order, and ABC's 1 March advance lies outside AB's scope. For
// March 2024 the list opens on 3 March, the earliest AB advance that month. For May 2024 it opens
// on 25 March, the last one. March 2025 shows that the year counts too. February 2024 finds 20
// February, which falls after that day.
TEST_F(AdvancesTest, TheListOpensOnTheFirstAdvanceOfThisMonthElseOnTheLast) {
    const auto d = [](int y, int m, int day) { return Date::fromYmd(y, m, day); };
    addAdvance("AB", d(2024, 2, 20), 1);
    addAdvance("AB", d(2024, 3, 25), 3);
    addAdvance("AB", d(2024, 3, 3), 2);
    addAdvance("ABC", d(2024, 3, 1), 9);
    addAdvance("ABC", d(2024, 6, 1), 9);
    struct Case {
        const char* what;
        Date today;
        Date expected;
    } cases[] = {
        {"an advance this month", d(2024, 3, 15), d(2024, 3, 3)},
        {"none this month", d(2024, 5, 15), d(2024, 3, 25)},
        {"the same month of another year", d(2025, 3, 15), d(2024, 3, 25)},
        {"only the previous month", d(2024, 2, 1), d(2024, 2, 20)},
    };
    // Each case opens a fresh slot, so no case starts from where the one before it ended.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data::ScopedTable acconti("ACCONTI");
        data::Table& t = openFor(acconti, "AB");
        goToOpeningAdvance(t, "AB", c.today);
        ASSERT_FALSE(t.eof());
        EXPECT_EQ(t.text("PONY"), "AB  ");
        EXPECT_EQ(t.date("DATA"), c.expected);
    }
    data::ScopedTable acconti("ACCONTI");
    data::Table& t = openFor(acconti, "XY");
    goToOpeningAdvance(t, "XY", d(2024, 3, 15));
    EXPECT_TRUE(t.eof()) << "a courier without advances";
}

// The lookup compares the whole code. "AB" does not match ABC, "ABC " with its blank does match,
// and "A" and the empty code give a blank name. The CLIENTI slot stays current and is the only
// slot in use.
TEST_F(AdvancesTest, NameByCodeOverTheWholeCode) {
    addCourier("ABC", "Bianchi Luca");
    addCourier("AB", "Rossi Mario");
    data::ScopedTable caller("CLIENTI");
    EXPECT_EQ(trimRight(nome("AB")), "Rossi Mario");
    EXPECT_EQ(trimRight(nome("ABC ")), "Bianchi Luca");
    EXPECT_TRUE(isBlank(nome("A"))) << "no courier has the code A";
    EXPECT_TRUE(isBlank(nome("")));
    EXPECT_EQ(data::currentSlot(), caller.slot());
    EXPECT_EQ(data::usedSlots().size(), 1u);
}

// The name is trimmed of its blanks. The amount has a comma for decimals and dots for thousands,
// so 1234.5 gives "1.234,50". The place line is the town followed by the date as dd/mm/yy.
TEST_F(AdvancesTest, ReceiptTexts) {
    Letterhead l = defaultLetterhead();
    l.town = "Milano";
    const ReceiptTexts r = receiptTexts("  Rossi Mario   ", 12.5, l, Date::fromYmd(2024, 3, 15));
    EXPECT_EQ(r.sentence, "Io sottoscritto/a Rossi Mario ricevo dalla KOLT Software la somma");
    EXPECT_EQ(r.amountLine, QStringLiteral("di €  12,50 per servizi effettuati."));
    EXPECT_EQ(r.placeLine, "Milano, 15/03/24");
    EXPECT_EQ(receiptTexts("", 1234.5, l, Date::fromYmd(2024, 3, 15)).amountLine,
              QStringLiteral("di €  1.234,50 per servizi effettuati."));
}

}  // namespace
}  // namespace drav::clients::test
