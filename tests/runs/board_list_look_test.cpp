// The board's list on the desktop's font: a run's date and time show whole,
// every title fits its column, and no column is narrower than laid out.
#include "tests/runs/RunsFixture.h"

#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "runs/BoardList.h"
#include "runs/RunTemplates.h"
#include "ui/BrowseView.h"
#include "ui/TDialog.h"
#include "ui/TWBrowse.h"

#include <QFontMetrics>

namespace drav::runs::test {
namespace {

using BoardLook = RunsTest;

TEST_F(BoardLook, TheDateAndTimeOfARunShowWhole) {
    data::Table& t = *m_corse;
    runs::Run r = cashRun(Date::fromYmd(2026, 3, 5));
    r.ora = "10:40";
    data::select(t.slot());
    data::dbApp();
    writeRun(t, r);
    t.commit();
    t.unlock();
    t.goTop();

    registerRunTemplates();
    ui::TDialog form(QString(), QStringLiteral("CORSE"));
    ui::TWBrowse* list = defineBoardList(form, t);
    ASSERT_TRUE(list);
    form.activate({.modal = false});
    const QFontMetrics fm(list->widget()->font());
    // What a cell's text needs: its advance and the padding on both sides.
    auto fits = [&](const QString& text, int col) {
        return fm.horizontalAdvance(text) + 2 * ui::kCellPad <= list->colWidths()[size_t(col - 1)];
    };
    EXPECT_EQ(list->cellText(1, 2).trimmed(), QStringLiteral("05/03/26"));
    EXPECT_EQ(list->cellText(1, 3).trimmed(), QStringLiteral("10:40"));
    EXPECT_TRUE(fits(list->cellText(1, 2).trimmed(), 2)) << list->colWidths()[1];
    EXPECT_TRUE(fits(list->cellText(1, 3).trimmed(), 3)) << list->colWidths()[2];
    const std::vector<int> laidOut = {32, 55, 38, 185, 150, 185, 150, 25, 45, 22, 22, 22, 22};
    ASSERT_EQ(list->colCount(), int(laidOut.size()));
    for (int c = 1; c <= list->colCount(); ++c) {
        SCOPED_TRACE(list->aHeaders.at(c - 1).toStdString());
        EXPECT_GE(list->colWidths()[size_t(c - 1)], laidOut[size_t(c - 1)]);
        EXPECT_TRUE(fits(list->aHeaders.at(c - 1), c));
    }
    form.end();
}

}  // namespace
}  // namespace drav::runs::test
