// The main window on the offscreen platform: its menu, tool bar and status
// bar as the dispatch office sees them, and every command reaching its
// operation through the command table.
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "tests/support/FixedClock.h"
#include "tests/support/ScriptedPort.h"
#include "tests/support/gui/Screenshot.h"
#include "util/Date.h"
#include "util/Error.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace drav::shell {
namespace {

// Each qWaitFor below polls until its condition holds or this many milliseconds pass, then returns
// false, so a window that never catches up fails its check instead of hanging the test.
constexpr int kWaitMs = 5000;  // upper bound for the window to catch up

// The window is built after the switch to two-digit years, as at start.
struct TwoDigitYears {
    // Restored to four-digit years on destruction, so tests that run later in the same process see
    // the default format again.
    TwoDigitYears() { setDateFormat(DateFormat::TwoDigitYear); }
    ~TwoDigitYears() { setDateFormat(DateFormat::FourDigitYear); }
};

// Each test gets a fresh main window, shown maximized; SetUp waits until it is exposed, so
// geometry such as tool button positions is final before any check.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_window.showMaximized();
        // An ASSERT in SetUp stops the test body from running against a window that never
        // appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // Looks a descendant up by objectName; a miss records a failure but returns nullptr, so
    // callers that go on to use the pointer must check it first, as the tool bar test does.
    template <class T>
    T* find(const QString& name) {
        T* child = m_window.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name.toStdString();
        return child;
    }
    // Text of a named status-bar label, e.g. status("statusDate") gives "05/03/26" under two-digit
    // years.
    QString status(const char* name) { return find<QLabel>(QLatin1String(name))->text(); }

    // Declared before m_window so the date format switches before the window is built and switches
    // back only after it is destroyed.
    TwoDigitYears m_years;
    MainWindow m_window;
};

// One line per menu entry: "-" for a separator, else "caption|hint|objectName".
// clang-format off
const std::vector<std::pair<QString, QStringList>> kMenus = {
    {"Modifica", {
        "Clienti...|Gestione clienti|actionCLIENTI",
        "Destinatari...|Gestione destinatari|actionDESTINATARI",
        "Pony...|Gestione pony|actionPONY",
        "-",
        "Corse...|Gestione corse|actionCORSE",
        "-",
        "Fatture...|Gestione fatture|actionFATTURE",
        "-",
        QString::fromUtf8("Attività...|Gestione attività|actionATTIVITA"),
        "-",
        "Parametri...|Gestione parametri|actionPARAMETRI"}},
    {"Visualizza", {
        QString::fromUtf8("Contabilità...|Mostra il riepilogo della situazione contabile|"
                          "actionCONTABILITA")}},
    {"Servizio", {
        "Manutenzione archivi|Compatta gli archivi e ricostruisce gli indici|actionMANUTENZIONE",
        "-",
        "Imposta stampante...|Seleziona la stampante|actionPSETUP",
        "-",
        "Salvataggio dati...|Salva tutti gli archivi|actionSALVA",
        "Ripristino dati...|Ricarica tutti gli archivi|actionRICARICA"}},
    {"?", {
        "Informazioni|Visualizza informazioni sul programma|actionINFOS"}},
};
// clang-format on

TEST_F(MainWindowTest, TitleIconAndWorkspace) {
    EXPECT_EQ(m_window.windowTitle(), "DRAV - Marvesto");
    EXPECT_FALSE(m_window.windowIcon().isNull());
    EXPECT_TRUE(m_window.windowState() & Qt::WindowMaximized);
    QWidget* workspace = find<QWidget>("workspace");
    // The empty workspace must take the window palette's Dark colour as its background.
    EXPECT_EQ(workspace->palette().color(workspace->backgroundRole()),
              m_window.palette().color(QPalette::Dark));
}

// Rebuilds each menu as "caption|hint|objectName" strings, separators as "-", so the single
// comparison with kMenus checks order, captions, hints and names together.
TEST_F(MainWindowTest, MenuEntriesInOrderWithTheirHints) {
    std::vector<std::pair<QString, QStringList>> actual;
    for (QAction* top : m_window.menuBar()->actions()) {
        QStringList entries;
        for (QAction* a : top->menu()->actions()) {
            if (a->isSeparator()) {
                entries << "-";
                continue;
            }
            entries << a->text() + "|" + a->statusTip() + "|" + a->objectName();
            // Every item must have no shortcut, no '&' accelerator, no check state, and be
            // enabled.
            EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
            EXPECT_FALSE(a->text().contains('&')) << "no accelerator: " << a->text().toStdString();
            EXPECT_FALSE(a->isCheckable()) << a->text().toStdString();
            EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
        }
        EXPECT_FALSE(top->text().contains('&'));
        actual.emplace_back(top->text(), entries);
    }
    EXPECT_EQ(actual, kMenus);
}

TEST_F(MainWindowTest, HighlightedItemShowsItsHintInTheStatusBar) {
    // No hint is shown before any menu is highlighted.
    EXPECT_EQ(m_window.statusBar()->currentMessage(), "");
    auto* menu = find<QMenu>("menuServizio");
    auto* item = find<QAction>("actionMANUTENZIONE");
    // Activating the menu's own action on the bar opens the popup, which is needed before an item
    // inside it can be highlighted.
    m_window.menuBar()->setActiveAction(menu->menuAction());  // opens it as a click would
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, kWaitMs));
    menu->setActiveAction(item);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return m_window.statusBar()->currentMessage() ==
                   "Compatta gli archivi e ricostruisce gli indici";
        },
        kWaitMs));
    test::saveScreenshot(menu, "main_window_menu_servizio");
    // Closing the menu must clear the hint again.
    menu->hide();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return m_window.statusBar()->currentMessage().isEmpty(); }, kWaitMs));
}

TEST_F(MainWindowTest, ToolBarButtonsAndGroupGaps) {
    struct Tool {
        const char* objectName;
        QString caption;
        // True when an 8-pixel gap separates this button from the one before it.
        bool startsGroup;
    };
    const Tool tools[] = {
        {"toolCLIENTI", "Clienti", false},
        {"toolDESTINATARI", "Destinatari", false},
        {"toolPONY", "Pony", false},
        {"toolCORSE", "Corse", true},
        {"toolFATTURE", "Fatture", true},
        {"toolCONTABILITA", QString::fromUtf8("Contabilità"), true},
    };
    auto* bar = find<QToolBar>("toolBar");
    EXPECT_EQ(m_window.toolBarArea(bar), Qt::TopToolBarArea);
    // Counts only buttons whose objectName is "tool" plus a capital letter, so the bar must hold
    // exactly the six named buttons.
    QList<QToolButton*> buttons = bar->findChildren<QToolButton*>(QRegularExpression("^tool[A-Z]"));
    ASSERT_EQ(buttons.size(), static_cast<qsizetype>(std::size(tools)));

    QToolButton* previous = nullptr;
    for (const Tool& t : tools) {
        auto* b = find<QToolButton>(t.objectName);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), t.caption);
        EXPECT_EQ(b->toolTip(), t.caption);
        // Every button has the same fixed 65 by 60 size, and its caption must fit in that width.
        EXPECT_EQ(b->size(), QSize(65, 60));
        EXPECT_LT(b->fontMetrics().horizontalAdvance(t.caption), 65) << "caption cut short";
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_FALSE(b->icon().pixmap(32, 32).isNull()) << t.objectName;
        if (previous) {
            // The gap is this button's left edge minus the previous right edge: with CLIENTI at
            // x=0, DESTINATARI sits at 65 and PONY at 130; CORSE starts a group, so it sits at
            // 195+8=203.
            EXPECT_EQ(b->x() - (previous->x() + previous->width()), t.startsGroup ? 8 : 0)
                << t.objectName;
            // All buttons sit on one row.
            EXPECT_EQ(b->y(), previous->y());
        }
        previous = b;
    }
}

TEST_F(MainWindowTest, StatusBarShowsIndicatorsDateAndTime) {
    // No keyboard state can be read on the offscreen platform: both
    // indicators are inactive.
    EXPECT_EQ(status("statusNum"), "Num");
    EXPECT_EQ(status("statusCaps"), "Caps");
    EXPECT_FALSE(find<QLabel>("statusNum")->isEnabled());
    EXPECT_FALSE(find<QLabel>("statusCaps")->isEnabled());
    // Two-digit years make the date dd/mm/yy.
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d\\d$").match(status("statusDate")).hasMatch())
        << status("statusDate").toStdString();
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(status("statusTime")).hasMatch())
        << status("statusTime").toStdString();

    // The fields follow the clock on their own.
    test::FixedClock clock(QDateTime(QDate(2026, 3, 5), QTime(0, 2, 3)));
    // The window's own refresh must pick up the fixed clock within kWaitMs; seconds come through
    // exactly.
    EXPECT_TRUE(QTest::qWaitFor([&] { return status("statusTime") == "00:02:03"; }, kWaitMs));
    EXPECT_EQ(status("statusDate"), "05/03/26");
    // A time set without seconds shows them as 00, and 1999 shows as "99".
    clock.set("1999-12-31 23:59");
    EXPECT_TRUE(QTest::qWaitFor([&] { return status("statusTime") == "23:59:00"; }, kWaitMs));
    EXPECT_EQ(status("statusDate"), "31/12/99");
    test::saveScreenshot(&m_window, "main_window");
}

TEST_F(MainWindowTest, EveryMenuItemAndButtonReachesItsOperation) {
    // All thirteen commands get a recording handler; each checks it was handed the main window as
    // parent.
    std::vector<Command> all = {
        Command::Clienti,      Command::Destinatari, Command::Pony,      Command::Corse,
        Command::Fatture,      Command::Attivita,    Command::Parametri, Command::Contabilita,
        Command::Manutenzione, Command::PSetup,      Command::Salva,     Command::Ricarica,
        Command::Infos,
    };
    QStringList called;
    // Previous handlers, in the same order as all, put back at the end so later tests see the real
    // operations.
    std::vector<CommandHandler> saved;
    for (Command c : all)
        saved.push_back(TEST_setCommandHandler(c, [&called, c, this](QWidget* parent) {
            EXPECT_EQ(parent, &m_window);
            called << commandName(c);
        }));

    QStringList expected;
    for (const auto& [title, entries] : kMenus)
        for (const QString& entry : entries) {
            if (entry == "-") continue;
            // The third field of an entry, e.g. "actionCLIENTI"; dropping its six-letter prefix
            // gives "CLIENTI", which must equal commandName of the command reached.
            QString objectName = entry.section('|', 2);
            find<QAction>(objectName)->trigger();
            expected << objectName.mid(6);
        }
    for (const char* tool : {"toolCLIENTI", "toolDESTINATARI", "toolPONY", "toolCORSE",
                             "toolFATTURE", "toolCONTABILITA"}) {
        QTest::mouseClick(find<QToolButton>(tool), Qt::LeftButton);
        // Dropping the four-letter "tool" prefix gives the command name for the button.
        expected << QString(tool).mid(4);
    }
    // Menu order then button order, with no extra or missing calls: each trigger and click must
    // run exactly one handler once.
    EXPECT_EQ(called, expected);

    for (size_t i = 0; i < all.size(); ++i) TEST_setCommandHandler(all[i], saved[i]);
}

TEST_F(MainWindowTest, ACommandIsARecoveryPoint) {
    auto saved = TEST_setCommandHandler(Command::Pony, [](QWidget*) { throw Abandoned(); });
    // Abandoned thrown from a command ends only that command; no exit code is requested (still
    // -1).
    find<QAction>("actionPONY")->trigger();  // abandoned: the window goes on
    EXPECT_TRUE(m_window.isVisible());
    EXPECT_TRUE(m_window.isEnabled());
    EXPECT_EQ(requestedExitCode(), -1);

    // saved still holds the original handler from the first replacement, so only it is restored
    // afterwards.
    TEST_setCommandHandler(Command::Pony, [](QWidget*) { throw ProgramEnd(3); });
    // ProgramEnd carries its code out of the command into the requested exit code.
    QTest::mouseClick(find<QToolButton>("toolPONY"), Qt::LeftButton);
    EXPECT_EQ(requestedExitCode(), 3);  // the event loop is told to end with it
    TEST_setCommandHandler(Command::Pony, saved);
}

TEST_F(MainWindowTest, CommandsCanBeHeldBack) {
    // Disables the menu bar and tool bar together; re-enabling restores both.
    m_window.setCommandsEnabled(false);
    EXPECT_FALSE(m_window.menuBar()->isEnabled());
    EXPECT_FALSE(find<QToolBar>("toolBar")->isEnabled());
    m_window.setCommandsEnabled(true);
    EXPECT_TRUE(m_window.menuBar()->isEnabled());
    EXPECT_TRUE(find<QToolBar>("toolBar")->isEnabled());
}

TEST_F(MainWindowTest, OneCommandAtATime) {
    // While a command runs (the user in another program, its boxes owned
    // elsewhere) the menu, the tool bar and the window's close are refused.
    QStringList ran;
    // Starts true so the later check passes only if the nested close ran and was refused.
    bool closedInside = true;
    // Holds the previous Destinatari handler, restored at the end.
    auto savedPony =
        TEST_setCommandHandler(Command::Destinatari, [&](QWidget*) { ran << "DESTINATARI"; });
    auto savedClienti = TEST_setCommandHandler(Command::Clienti, [&](QWidget*) {
        ran << "CLIENTI";
        // Both the menu item and the button are triggered while CLIENTI is still running, and both
        // must be refused, so ran stays at CLIENTI alone.
        find<QAction>("actionDESTINATARI")->trigger();
        QTest::mouseClick(find<QToolButton>("toolDESTINATARI"), Qt::LeftButton);
        // close() returns false while a command runs, and the window stays shown.
        closedInside = m_window.close();
        EXPECT_TRUE(m_window.isVisible());
    });
    find<QAction>("actionCLIENTI")->trigger();
    EXPECT_EQ(ran, QStringList{"CLIENTI"});
    EXPECT_FALSE(closedInside);

    // Afterwards both work again.
    find<QAction>("actionDESTINATARI")->trigger();
    EXPECT_EQ(ran, (QStringList{"CLIENTI", "DESTINATARI"}));
    TEST_setCommandHandler(Command::Clienti, savedClienti);
    TEST_setCommandHandler(Command::Destinatari, savedPony);
}

}  // namespace
}  // namespace drav::shell
