// A card print kept as lines of the page grid: the label at the margin,
// the value at its column, further pieces at theirs in their own fonts,
// right-aligned amounts, and empty lines that only move down.
#include "print/GridLine.h"
#include "tests/print/PrintFixture.h"

namespace drav::print::test {
namespace {

constexpr double kTol = 1.0;  // device units

TEST_F(PrintTest, GridLinesWithSeveralPieces) {
    const std::vector<GridLine> lines = {
        {"STAMPA SCHEDA PONY", 37, "05/03/26"},
        {},
        {"TOTALE:", 20, "12", false, {{50, "EURO", 2}, {56, "1.234,56", 1, true, 13}, {60, ""}}},
        {"memo", std::nullopt, {}, true},
    };
    TPrinter p("Prova", true);
    ASSERT_TRUE(p.hasDC());
    TFont arial(p, "Arial", 10);
    TFont courier(p, "Courier New", 10);
    TFont bold(p, "Arial", 10, true);
    const Grid g(p);
    p.startPage();
    printGridLines(lines, p, {&arial, &courier, &bold});
    p.endPage();
    const DrawnPage page = replayPage(p.aMeta().value(0));

    EXPECT_EQ(page.allText(),
              QStringLiteral("STAMPA SCHEDA PONY|05/03/26|TOTALE:|12|EURO|1.234,56|memo"));
    const DrawnText* title = page.find("STAMPA SCHEDA PONY");
    const DrawnText* total = page.find("TOTALE:");
    const DrawnText* euro = page.find("EURO");
    const DrawnText* amount = page.find("1.234,56");
    const DrawnText* memo = page.find("memo");
    ASSERT_TRUE(title && total && euro && amount && memo);
    // The empty line moved down one row: the total is two rows under the title.
    EXPECT_NEAR(textTop(*total) - textTop(*title), 2 * g.row, kTol);
    EXPECT_NEAR(textTop(*euro), textTop(*total), kTol);
    EXPECT_NEAR(euro->baseline.x(), 55 * g.col, kTol);
    EXPECT_TRUE(euro->font.bold());
    EXPECT_NEAR(textRight(*amount), 74 * g.col, kTol);
    EXPECT_EQ(amount->font.family(), courier.qfont().family());
    EXPECT_EQ(memo->font.family(), courier.qfont().family());
    EXPECT_FALSE(total->font.bold());
}

}  // namespace
}  // namespace drav::print::test
