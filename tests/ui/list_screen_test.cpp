// The list screen of the registers: columns with their alignment and
// bitmap cells, the counted title, the typed search, the space bar and the
// click on a column as actions, the buttons that follow the current record,
// and the screen closed by an error an action gives up.
#include "data/access/TableAccess.h"
#include "tests/support/gui/ModalScript.h"
#include "tests/ui/browse_fixture.h"
#include "ui/ListScreen.h"
#include "ui/TButton.h"
#include "util/Messages.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <QTest>

namespace drav::ui {
namespace {

using test::ModalScript;

// Every test opens a CLIENTI table of three records, Bianchi, Rossi and Verdi, in field CLIENTE;
// the script callbacks drive the screen while run() holds it modal.
class ListScreenTest : public test::BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        makeTable("CLIENTI", {"Bianchi", "Rossi", "Verdi"}, "CLIENTE");
    }
    // Buttons are found by object name, which is their id in decimal.
    QPushButton* buttonOf(QWidget* w, int id) {
        return w->findChild<QPushButton*>(QString::number(id));
    }
    test::ScopedQtPort port;
    ModalScript script;
};

TEST_F(ListScreenTest, ColumnsTitleKeysAndClicks) {
    data::Table& t = open("CLIENTI");
    t.goTop();
    // A column is header, value, width and optional alignment; the second shows a constant 1.0
    // aligned right.
    ListScreen screen(test::kBrowseForm, t,
                      {{QStringLiteral("CLIENTI"), field(t, "CLIENTE"), 120},
                       {QStringLiteral("N"), [] { return Value(1.0); }, 0, Justify::Right}},
                      {.countTitle = QStringLiteral("Clienti")});
    // The first bitmap added gets index 1.
    const int lamp = screen.list().addBitmap(QPixmap(8, 8));
    ASSERT_EQ(lamp, 1);
    std::vector<std::string> spaced, clicked;
    int rossiOnly = 0;
    screen.button(201, [&] { screen.close(); });
    screen.button(
        202, [&] { ++rossiOnly; }, [&t] { return trimRight(t.text("CLIENTE")) == "Rossi"; });
    screen.onSpace([&] { spaced.push_back(trimRight(t.text("CLIENTE"))); });
    // Only clicks on column 2 run this action.
    screen.onColumnClick(2, [&] { clicked.push_back(trimRight(t.text("CLIENTE"))); });

    QString title;
    std::vector<bool> enabled;
    script.on(test::kBrowseForm, [&](QWidget* w) {
        TWBrowse& list = screen.list();
        title = w->windowTitle();
        EXPECT_EQ(list.aHeaders, (QStringList{"CLIENTI", "N"}));
        EXPECT_EQ(list.aJustify, (std::vector<Justify>{Justify::Left, Justify::Right}));
        // Bianchi, then Down to Rossi, then the typed "V" jumps to Verdi: the button must follow
        // each move, giving false, true, false.
        enabled.push_back(buttonOf(w, 202)->isEnabled());  // on Bianchi
        QTest::keyClick(list.widget(), Qt::Key_Down);      // a move re-evaluates
        enabled.push_back(buttonOf(w, 202)->isEnabled());  // on Rossi
        QTest::keyClick(list.widget(), Qt::Key_V);         // the typed search
        enabled.push_back(buttonOf(w, 202)->isEnabled());  // on Verdi
        QTest::keyClick(list.widget(), Qt::Key_Space);
        // Cell (1, 2) is Bianchi's second column, so the click moves to Bianchi and runs the
        // column action; the click on column 1 runs nothing.
        QTest::mouseClick(list.widget(), Qt::LeftButton, {}, list.cellRect(1, 2).center());
        QTest::mouseClick(list.widget(), Qt::LeftButton, {}, list.cellRect(2, 1).center());
        test::clickButton(w, QStringLiteral("Chiudi"));
    });
    screen.run();
    EXPECT_TRUE(script.done()) << script.pending().toStdString();
    // With countTitle the title also shows the record counts, "3 di 3" for three records.
    EXPECT_EQ(title, QStringLiteral("Clienti - 3 di 3"));
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(spaced, (std::vector<std::string>{"Verdi"}));
    EXPECT_EQ(clicked, (std::vector<std::string>{"Bianchi"}));  // column 1 is not the one
}

// Each action deletes the current record, and the title is recounted after every click, down to "0
// di 0".
TEST_F(ListScreenTest, ActionsRecountAndDisableWithoutARecord) {
    data::Table& t = open("CLIENTI");
    t.goTop();
    ListScreen screen(test::kBrowseForm, t, {{QStringLiteral("CLIENTI"), field(t, "CLIENTE")}},
                      {.countTitle = QStringLiteral("Clienti")});
    screen.button(201, [&] { screen.close(); });
    screen.button(
        202, [] { data::dbDel(); }, ListScreen::NeedsRecord);
    QStringList titles;
    script.on(test::kBrowseForm, [&](QWidget* w) {
        for (int i = 0; i < 3; ++i) {
            test::clickButton(w, QStringLiteral("Aggiungi"));
            titles << w->windowTitle();
        }
        // NeedsRecord disables 202 once the table is empty, while 201, which has no condition,
        // stays enabled.
        EXPECT_FALSE(buttonOf(w, 202)->isEnabled());
        EXPECT_TRUE(buttonOf(w, 201)->isEnabled());
        test::clickButton(w, QStringLiteral("Chiudi"));
    });
    screen.run();
    EXPECT_TRUE(script.done()) << script.pending().toStdString();
    EXPECT_EQ(titles, (QStringList{"Clienti - 2 di 2", "Clienti - 1 di 1", "Clienti - 0 di 0"}));
}

TEST_F(ListScreenTest, AnAbandonedActionEndsTheScreen) {
    data::Table& t = open("CLIENTI");
    ListScreen screen(test::kBrowseForm, t, {{QStringLiteral("CLIENTI"), field(t, "CLIENTE")}},
                      {.title = QStringLiteral("Elenco fisso")});
    screen.button(202, [] { throw Abandoned("given up"); });
    QString title;
    script.on(test::kBrowseForm, [&](QWidget* w) {
        title = w->windowTitle();
        test::clickButton(w, QStringLiteral("Aggiungi"));
    });
    EXPECT_THROW(screen.run(), Abandoned);
    EXPECT_TRUE(script.done()) << script.pending().toStdString();
    EXPECT_EQ(title, QStringLiteral("Elenco fisso"));
}

}  // namespace
}  // namespace drav::ui
