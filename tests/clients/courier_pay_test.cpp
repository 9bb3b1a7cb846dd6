// The courier's pay statement without a window: the amount of one listed
// run and its share of the figures, the runs selected by code and period,
// and the advances of the period.
#include "tests/clients/CourierMoneyFixture.h"

#include "clients/PagamentiRules.h"
#include "data/access/ScopedTable.h"

#include <utility>
#include <vector>

namespace drav::clients::test {
namespace {

// Codes are padded to four characters as the run records hold them. The rules below get the padded
// code, while selectRuns and statementFigures get the bare one.
const std::string AB = "AB  ", ABC = "ABC ";

TEST(CourierPay, OneRunsAmountAndItsShareOfTheFigures) {
    // Cases fill RunPay in this order: tickets, first and second code, their rates, the cash flag
    // and the cash amount. Outside cash runs the amount is tickets × rate (2 × 3 = 6); in cash
    // runs it is the rates alone (2 + 1.5 = 3.5). Here the total is tickets × rate per position
    // held (2×2 + 2×1.5 = 7), and tickets and cash count once per position (2 × 10 = 20).
    struct Case {
        const char* what;
        RunPay run;
        double amount, buoni, totale, contanti;
    } cases[] = {
        {"first position, tickets", {2, AB, "XY  ", 3.0, 9.0, false, 0}, 6, 2, 6, 0},
        {"second position only", {2, "XY  ", AB, 9.0, 1.5, false, 0}, 3, 2, 3, 0},
        {"both positions, cash", {2, AB, AB, 2.0, 1.5, true, 10}, 3.5, 4, 7, 20},
        {"cash run with 3 tickets", {3, AB, "", 2.0, 0, true, 12}, 2, 3, 6, 12},
        {"cash run with 0 tickets", {0, AB, "", 2.0, 0, true, 12}, 2, 0, 0, 12},
        {"another code beginning alike", {1, ABC, ABC, 5.0, 5.0, true, 8}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(runAmount(c.run, AB), c.amount);
        PayFigures f;
        f.add(c.run, AB);
        EXPECT_DOUBLE_EQ(f.buoni, c.buoni);
        EXPECT_DOUBLE_EQ(f.totale, c.totale);
        EXPECT_DOUBLE_EQ(f.contanti, c.contanti);
    }
}

TEST(CourierPay, OwedGoesNegativeWhenAdvancesAndCashExceedTheEarnings) {
    // close(30) sets the advances. It derives saldo = 10 − 30 = −20, and dovuto = saldo − cash =
    // −20 − 5 = −25.
    PayFigures f;
    f.add({2, AB, "", 5.0, 0, true, 5}, AB);  // 10 earned, 5 taken in cash
    f.close(30);
    EXPECT_DOUBLE_EQ(f.saldo, -20);
    EXPECT_DOUBLE_EQ(f.dovuto, -25);
}

TEST(CourierPay, FiguresAreLaidUnderTheirColumns) {
    // Only tickets and total are set, so close(34.5) gives balance 1234.5 − 34.5 = 1200, and owed
    // 1200 with no cash. Labels sit in columns 1 and 5 and values in 3 and 7; right-aligned values
    // are padded, hence the trims.
    PayFigures f;
    f.buoni = 1234;
    f.totale = 1234.5;
    f.close(34.5);
    const auto lines = figureLines(f);
    ASSERT_EQ(lines.size(), 5u);
    ASSERT_EQ(lines[0].size(), 4u);
    EXPECT_EQ(lines[0][0].column, 1);
    EXPECT_EQ(lines[0][0].text, "TOTALE BUONI:");
    EXPECT_EQ(lines[0][1].column, 3);
    EXPECT_EQ(lines[0][1].text, "1.234") << "tickets without leading blanks";
    EXPECT_EQ(lines[0][2].column, 5);
    EXPECT_EQ(lines[0][2].text, "TOTALE:");
    EXPECT_EQ(lines[0][3].column, 7);
    EXPECT_TRUE(lines[0][3].right);
    EXPECT_EQ(lines[0][3].text.trimmed(), "1.234,50");
    const char* labels[] = {"ACCONTI:", "SALDO:", "CONTANTI:", "INCASSO:"};
    const char* values[] = {"34,50", "1.200,00", "0,00", "1.200,00"};
    for (size_t i = 1; i < 5; ++i) {
        ASSERT_EQ(lines[i].size(), 2u);
        EXPECT_EQ(lines[i][0].column, 5);
        EXPECT_EQ(lines[i][0].text, labels[i - 1]);
        EXPECT_EQ(lines[i][1].column, 7);
        EXPECT_TRUE(lines[i][1].right);
        EXPECT_EQ(lines[i][1].text.trimmed(), values[i - 1]);
    }
}

class StatementTest : public CourierMoneyTest {
protected:
    // Runs around March 2024 for AB and ABC. As the expected figures show, a run given no ticket
    // count counts one ticket.
    StatementTest() {
        const auto d = [](int y, int m, int day) { return Date::fromYmd(y, m, day); };
        addRun({.numero = 3, .data = d(2024, 2, 29), .pony1 = AB, .importo1 = 1});
        addRun({.numero = 1, .data = d(2024, 3, 1), .pony1 = AB, .buoni = 2, .importo1 = 3});
        addRun({.numero = 1,
                .data = d(2024, 3, 15),
                .pony1 = AB,
                .pony2 = AB,
                .buoni = 3,
                .importo1 = 2,
                .importo2 = 1,
                .contanti = true,
                .impcont = 10});
        addRun({.numero = 7, .data = d(2024, 3, 31), .pony1 = AB, .importo1 = 0.5});
        addRun({.numero = 2, .data = d(2024, 3, 31), .pony1 = ABC, .pony2 = ABC, .importo1 = 5});
        addRun({.numero = 1, .data = d(2024, 4, 1), .pony1 = "XY  ", .pony2 = AB, .importo2 = 4});
        // A scheduled run (no number yet) and a deleted run do not count.
        addRun({.numero = 0, .data = d(2024, 3, 10), .pony1 = AB, .buoni = 5, .importo1 = 10});
        deleteRun(
            addRun({.numero = 5, .data = d(2024, 3, 10), .pony1 = AB, .buoni = 5, .importo1 = 10}));

        // Advances on both sides of March and one for ABC test the period's bounds and the code
        // match.
        addAdvance(AB, d(2024, 2, 28), 7);
        addAdvance(AB, d(2024, 3, 1), 50);
        addAdvance(AB, d(2024, 3, 31), 25);
        addAdvance(AB, d(2024, 4, 2), 3);
        addAdvance(ABC, d(2024, 3, 10), 1000);
    }
};

// March: the runs of the 1st, 15th and 31st give tickets 2 + 6 + 1 = 9 and total 6 + 9 + 0.5 =
// 15.5, with advances 50 + 25 = 75. With no dates, the runs of 29 Feb and 1 Apr add 2 tickets and
// 1 + 4, and the advances add 7 + 3. A start after the end selects nothing and leaves every figure
// 0.
TEST_F(StatementTest, RunsAndFiguresOfEachKindOfPeriod) {
    using Run = std::pair<std::string, int>;  // date as yyyymmdd, number
    struct Case {
        const char* what;
        Period period;
        std::vector<Run> runs;
        PayFigures figures;
    } cases[] = {
        {"one month, both bounds inclusive",
         {Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 3, 31)},
         {{"20240301", 1}, {"20240315", 1}, {"20240331", 7}},
         {9, 15.5, 75, -59.5, 20, -79.5}},
        {"no dates: everything",
         {},
         {{"20240229", 3}, {"20240301", 1}, {"20240315", 1}, {"20240331", 7}, {"20240401", 1}},
         {11, 20.5, 85, -64.5, 20, -84.5}},
        {"only the end",
         {Date(), Date::fromYmd(2024, 3, 1)},
         {{"20240229", 3}, {"20240301", 1}},
         {3, 7, 57, -50, 0, -50}},
        {"only the start",
         {Date::fromYmd(2024, 3, 31), Date()},
         {{"20240331", 7}, {"20240401", 1}},
         {2, 4.5, 28, -23.5, 0, -23.5}},
        {"start after end", {Date::fromYmd(2024, 3, 31), Date::fromYmd(2024, 3, 1)}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh CORSE alias for each case; selectRuns leaves it on the first selected run, and
        // the runs are listed in date order.
        data::ScopedTable corse("CORSE");
        data::ordAdd("CORSE");
        selectRuns(*corse, "AB", c.period);
        std::vector<Run> listed;
        for (; !corse->eof(); corse->skip())
            listed.emplace_back(corse->date("DATA").dtos(), int(corse->number("NUMERO")));
        EXPECT_EQ(listed, c.runs);
        // The listing loop left the cursor at the end, so it is rewound before statementFigures
        // reads the runs.
        corse->goTop();
        const PayFigures f = statementFigures(*corse, "AB", c.period);
        EXPECT_EQ(f, c.figures) << f.buoni << " " << f.totale << " " << f.acconti << " " << f.saldo
                                << " " << f.contanti << " " << f.dovuto;
        EXPECT_EQ(data::usedSlots().size(), 1u) << "the advances table was closed";
    }
}

TEST_F(StatementTest, TheLongerCodeIsACourierOfItsOwn) {
    data::ScopedTable corse("CORSE");
    data::ordAdd("CORSE");
    const Period march{Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 3, 31)};
    // ABC selects only its own run, number 2; AB's runs are not matched by the shorter code.
    selectRuns(*corse, "ABC", march);
    ASSERT_FALSE(corse->eof());
    EXPECT_EQ(corse->number("NUMERO"), 2);
    corse->skip();
    EXPECT_TRUE(corse->eof());
    // ABC holds both positions of its run, so its single ticket counts twice.
    const PayFigures f = statementFigures(*corse, "ABC", march);
    EXPECT_DOUBLE_EQ(f.buoni, 2);
    EXPECT_DOUBLE_EQ(f.totale, 5) << "only the first position has a rate";
    EXPECT_DOUBLE_EQ(f.acconti, 1000);
    // A code that matches neither courier finds no advances, even with an open period.
    EXPECT_DOUBLE_EQ(advancesInPeriod("A", {}), 0) << "no courier A";
}

}  // namespace
}  // namespace drav::clients::test
