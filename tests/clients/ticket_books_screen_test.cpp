// The ticket books screen driven through its form, offscreen: the title
// and the columns, the buttons that need a book, the gift flag flipped by
// a click on its column, by a double click there (which opens no card) and
// by the space bar, and the card opened by Enter and by a double click
// elsewhere.
#include "tests/clients/ClientsFixture.h"

#include "clients/TicketBook.h"
#include "clients/TicketBooks.h"
#include "data/access/ScopedTable.h"
#include "tests/support/gui/ModalScript.h"
#include "tests/support/gui/Screenshot.h"
#include "ui/TWBrowse.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace drav::clients::test {
namespace {

using drav::test::ModalScript;

class TicketBooksScreen : public ClientsTest {
protected:
    // The gift flags of the first client's books, in list order.
    std::vector<bool> gifts() {
        data::ScopedTable t("ABBONAM", data::getNewAlias());
        data::ordAdd("ABBONAM");
        data::dbSetScope(Value(std::string("         1")), Value(std::string("         1")));
        std::vector<bool> out;
        for (t->goTop(); !t->eof(); t->skip()) out.push_back(t->logical("OMAGGIO"));
        return out;
    }
};

ui::TWBrowse* listOf(QWidget* w) {
    return w->findChild<ui::TWBrowse*>();
}

bool enabled(QWidget* w, int id) {
    return w->findChild<QPushButton*>(QString::number(id))->isEnabled();
}

TEST_F(TicketBooksScreen, ColumnsGiftFlagAndCard) {
    data::Table& clienti = openClienti();
    add(card("Bar Sport"));
    add(card("Senza libretti"));
    add(card("Zeta"));
    addTicketBook("         1", Date::fromYmd(2026, 1, 10), 3);
    addTicketBook("         1", Date::fromYmd(2026, 2, 10), 10);
    addTicketBook("         3", Date::fromYmd(2026, 1, 1), 4);
    data::select(clienti.slot());
    clienti.goTop();  // Bar Sport

    ModalScript s(30000);
    int cardsOpened = 0;
    s.on("ABBONAMENTI", [&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Abbonamenti di Bar Sport");
        ui::TWBrowse* list = listOf(w);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->aHeaders, (QStringList{"DATA", " TG", "DAL N.", "AL N.", " RS", " O", ""}));
        EXPECT_EQ(list->rowTotal(), 2u) << "only the client's books";
        EXPECT_EQ(list->cellText(1, 1), "10/01/26");
        EXPECT_EQ(list->cellText(1, 5), "3");
        EXPECT_NE(list->cellBitmap(1, 6), 0);
        drav::test::saveScreenshot(w, "ticket_books_list");
        const QPoint gift = list->cellRect(1, 6).center();
        QTest::mouseClick(list->widget(), Qt::LeftButton, {}, gift);
        EXPECT_EQ(gifts(), (std::vector<bool>{true, false}));
        QTest::mouseDClick(list->widget(), Qt::LeftButton, {}, gift);
        QApplication::processEvents();
        EXPECT_EQ(cardsOpened, 0) << "a double click on the gift column opens no card";
        QTest::keyClick(list->widget(), Qt::Key_Down);
        QTest::keyClick(list->widget(), Qt::Key_Space);
        EXPECT_EQ(gifts(), (std::vector<bool>{true, true}));
        QTest::keyClick(list->widget(), Qt::Key_Return);
    });
    s.on("ABBONAMENTO", [&](QWidget* w) {
        ++cardsOpened;
        EXPECT_EQ(w->windowTitle(), "Modifica");
        drav::test::saveScreenshot(w, "ticket_book_card");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    s.on("ABBONAMENTI", [&](QWidget* w) {
        ui::TWBrowse* list = listOf(w);
        QTest::mouseDClick(list->widget(), Qt::LeftButton, {}, list->cellRect(1, 2).center());
    });
    s.on("ABBONAMENTO", [&](QWidget* w) {
        ++cardsOpened;
        QTest::keyClick(w, Qt::Key_Escape);
    });
    s.on("ABBONAMENTI", [&](QWidget* w) {
        for (int id : {203, 204, 205}) EXPECT_TRUE(enabled(w, id)) << id;
        QTest::mouseClick(w->findChild<QPushButton*>("201"), Qt::LeftButton);
    });
    abbonamenti(clienti);
    ASSERT_TRUE(s.done()) << s.pending().toStdString();
    EXPECT_EQ(cardsOpened, 2);
    EXPECT_EQ(data::currentSlot(), clienti.slot());
    EXPECT_EQ(data::usedSlots(), std::vector<int>{clienti.slot()});

    // A client without books: the buttons that need one are off.
    clienti.skip();
    ModalScript empty(30000);
    empty.on("ABBONAMENTI", [&](QWidget* w) {
        EXPECT_EQ(listOf(w)->rowTotal(), 0u);
        for (int id : {203, 204, 205}) EXPECT_FALSE(enabled(w, id)) << id;
        QTest::keyClick(listOf(w)->widget(), Qt::Key_Space);  // nothing to flip
        QTest::mouseClick(w->findChild<QPushButton*>("201"), Qt::LeftButton);
    });
    abbonamenti(clienti);
    ASSERT_TRUE(empty.done()) << empty.pending().toStdString();
    EXPECT_TRUE(messages().empty());
}

}  // namespace
}  // namespace drav::clients::test
