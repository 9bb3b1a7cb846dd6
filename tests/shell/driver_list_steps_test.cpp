// The scripted driver's steps on lists, images, the clock and the pick
// list, in this process: a small list form of its own with a marker column,
// a lamp its timer lights by the program clock, a notes button and a
// client field with its pick list.
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "data/dbf/TableFile.h"
#include "data/schema/Schema.h"
#include "tests/shell/DriverFixture.h"
#include "tests/support/TempDir.h"
#include "ui/DbCombo.h"
#include "ui/FormHelpers.h"
#include "ui/FormTemplate.h"
#include "ui/QtUserPort.h"
#include "ui/TBtnBmp.h"
#include "ui/TButton.h"
#include "ui/TDialog.h"
#include "ui/TGet.h"
#include "ui/TImage.h"
#include "ui/TSay.h"
#include "ui/TTimer.h"
#include "ui/TWBrowse.h"
#include "util/Clock.h"
#include "util/Date.h"
#include "util/Error.h"
#include "util/Messages.h"
#include "util/Paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

namespace drav::shell {
namespace {

// "ELENCO": 101 the client (with the pick-list button 102), 103 a second
// field, 104 what the last function key was, 118 the list, 120 the lamp,
// 121 the notes button; 201 "&Chiudi", 203 "&Modifica".
void elencoTemplate(QWidget& w) {
    // The form's title, "Elenco di prova", is what expect-title checks while the form is the
    // active window.
    ui::TemplateBuilder b(w, 260, 160, QStringLiteral("Elenco di prova"));
    b.get(101, QRect(8, 8, 120, 12));
    b.get(103, QRect(150, 8, 60, 12));
    b.bitmapButton(102, QStringLiteral("DBCOMBO"), QRect(130, 8, 14, 12));
    b.say(104, QString(), QRect(8, 24, 100, 10));
    // The custom area is only a place for the browse list that reDefine binds to id 118 in open().
    b.custom(118, QRect(8, 36, 200, 80));
    b.image(120, QStringLiteral("ASSEGNATA"), QRect(216, 36, 24, 24));
    b.bitmapButton(121, QStringLiteral("NOTENO"), QRect(216, 66, 24, 24));
    b.button(201, QStringLiteral("&Chiudi"), QRect(100, 130, 50, 14));
    b.button(203, QStringLiteral("&Modifica"), QRect(160, 130, 50, 14));
}

// One row of the browse list: `delivered` decides both the bitmap in the marker column and whether
// button 203 is enabled.
struct Run {
    std::string number;
    bool delivered;
    std::string name;
};

struct Elenco {
    std::string clientsFile;
    // Run 2 starts as delivered, so row 2 opens showing "@BLU" with 203 disabled.
    std::vector<Run> runs = {
        {"1", false, "ROSSI"}, {"2", true, "VERDI"}, {"3", false, "BIANCHI"}, {"4", false, "NERI"}};
    // The client field has a fixed width of 30; the tests compare it after trimRight.
    std::string cliente = std::string(30, ' ');
    QString lastKey;
    int edits = 0;

    void open() {
        // The form lives on the stack of open(), and the lambdas below capture it by reference;
        // activate() at the end runs it until it is ended.
        ui::TDialog form(QString(), QStringLiteral("ELENCO"));
        auto* client = new ui::TGet(101, ui::bindVar(cliente), form);
        std::string other(10, ' ');
        auto* second = new ui::TGet(103, ui::bindVar(other), form);
        new ui::TBtnBmp(
            102, QStringLiteral("DBCOMBO"),
            [this, client, &form] {
                // The pick list is filled from the clients table the fixture creates, and the
                // chosen line is written into the client field.
                ui::dbCombo(
                    *client, form.controlWithId(102),
                    {.table = clientsFile, .index = "", .keySearch = false, .locate = "cliente"});
            },
            form);
        auto* keyShown = new ui::TSay(
            104, [this] { return Value(lastKey.toStdString()); }, form);
        // The function keys, Insert and Alt+letter pressed in the second field.
        second->bKeyDown = [this, keyShown](int key, Qt::KeyboardModifiers mods) {
            // Qt's F1..F12 codes are consecutive, so Key_F12 - Key_F1 + 1 gives 12 and the label
            // reads "F12".
            if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
                lastKey = QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
            else if (key == Qt::Key_Insert)
                lastKey = QStringLiteral("Insert");
            else if (mods & Qt::AltModifier)
                lastKey = QStringLiteral("Alt");
            else
                return false;
            // The label takes its text from lastKey only when refreshed, so without this
            // expect-text 104 would still read the old key.
            keyShown->refresh();
            return true;
        };

        // The list is declared before button 203 so that its enable check can capture it by
        // reference; the check tests for null because the list is assigned only at reDefine.
        ui::TWBrowse* list = nullptr;
        auto* lamp = new ui::TImage(120, form, QStringLiteral("ASSEGNATA"),
                                    QStringLiteral("Presenti corse non assegnate"));
        // The button is built with an empty action and given its real one next, because that
        // action needs the button's own pointer.
        auto* notes = new ui::TBtnBmp(121, QStringLiteral("NOTENO"), [] {}, form,
                                      {.toolTip = QStringLiteral("Note")});
        notes->bAction = [notes] {
            notes->setBitmap(notes->cBitmap == "NOTENO" ? QStringLiteral("NOTESI")
                                                        : QStringLiteral("NOTENO"));
        };
        new ui::TButton(
            201, [&form] { form.end(); }, form);
        // The button is enabled only when the current row exists and is not delivered: nAt counts
        // from 1, so row 2 reads runs[1], which starts delivered and turns 203 off.
        new ui::TButton(203, [this] { ++edits; }, form, {.when = [this, &list] {
                            return list && list->nAt >= 1 &&
                                   !runs[static_cast<size_t>(list->nAt) - 1].delivered;
                        }});

        list = ui::TWBrowse::reDefine(
            118, form,
            {.headers = {"N.", "CN", "NOME"},
             .sizes = {30, 24, 0},
             .change = [&form](ui::TWBrowse&) { form.evalWhens(); },
             .dblClick =
                 [this](int, int, int, ui::TWBrowse& b) {
                     msgInfo(QString::fromStdString("Corsa " + runs[size_t(b.nAt) - 1].number));
                 },
             .lClick =
                 [this, &form](ui::TWBrowse& b, int, int, int, int, int col) {
                     // Only a click on column 2, the marker, flips the run. The refresh redraws
                     // the bitmap, and evalWhens updates button 203.
                     if (col != 2) return;
                     runs[size_t(b.nAt) - 1].delivered = !runs[size_t(b.nAt) - 1].delivered;
                     b.refresh();
                     form.evalWhens();
                 }});
        // addBitmap returns the bitmap's index, and a number cell holding that index is drawn as
        // that bitmap; the script reads it as "@BLU", and an empty cell as "@".
        const int blu = list->addBitmap(QStringLiteral("BLU"));
        list->bLine = [this, list, blu]() -> std::vector<Value> {
            // bLine reads the run at the current row each time it is called, so the cells always
            // follow `runs`.
            const Run& r = runs[static_cast<size_t>(list->nAt) - 1];
            return {Value(r.number + " "), r.delivered ? Value(double(blu)) : Value(),
                    Value(r.name)};
        };
        // The rows are empty vectors that only give the list its count of 4; the cells themselves
        // come from bLine.
        list->setArray(std::vector<std::vector<Value>>(runs.size()));
        list->aJustify = {ui::Justify::Right, ui::Justify::Center, ui::Justify::Left};

        // The lamp: red from 10:40 on, checked every 10 seconds.
        auto* timer = new ui::TTimer(form, 10000, [lamp] {
            // 10 * 60 + 40 is 640 minutes, so 10:39 (639) keeps ASSEGNATA and 10:40 (640) turns it
            // red. The image changes only when the timer fires, which is why the script needs
            // "tick".
            lamp->setBitmap(Clock::minutesOfDay() >= 10 * 60 + 40 ? QStringLiteral("NONASSEGNATA")
                                                                  : QStringLiteral("ASSEGNATA"));
        });
        // The timer is started in the form's init.
        form.activate({.init = [timer] { timer->activate(); }});
    }
};

class DriverListSteps : public DriverTest {
protected:
    DriverListSteps() {
        // Templates are registered once per process, and every test of the fixture shares this
        // one.
        if (!ui::templateExists("ELENCO")) ui::registerTemplate("ELENCO", elencoTemplate);
        // Only a failed append lock that allows a default answer fails; every other error is
        // abandoned. The previous handler is kept so the destructor can restore it.
        m_previousHandler = setErrorHandler([](const ErrorInfo& e) {
            return e.canDefault && e.genCode == gen::AppendLock ? ErrorOutcome::Fail
                                                                : ErrorOutcome::Abandon;
        });
        m_previousInstance = instanceFolder();
        // The instance folder is moved into the temporary directory; the result of mkdir is not
        // checked.
        const std::string instance = m_dir.file("ISTANZA") + "/";
        ::mkdir(instance.c_str(), 0700);
        setInstanceFolder(instance);
        makeClients({"Verdi", "Rota", "Rossi Mario", "Bianchi", "Rossini", "Neri", "Gialli",
                     "Marroni", "Blu", "Viola", "Zeta", "Ultimo Cliente"});
        m_elenco.clientsFile = m_dir.file("CLIENTI.DBF");
        // This adds the menu item that "menu Prova/Elenco..." selects.
        QObject::connect(m_menu->addAction("&Elenco..."), &QAction::triggered, &m_main,
                         [this] { m_elenco.open(); });
    }
    ~DriverListSteps() override {
        data::closeAll();
        // This undoes any "clock" step the script ran.
        Clock::useSystem();
        setInstanceFolder(m_previousInstance);
        setErrorHandler(std::move(m_previousHandler));
    }

    // The table is created from the CLIENTI schema and opened exclusively, and each name is
    // appended and committed in turn. An ASSERT that fails returns from this function early.
    void makeClients(const std::vector<std::string>& names) {
        const data::TableDef* def = data::findTable("CLIENTI");
        ASSERT_NE(def, nullptr);
        const std::string file = m_dir.file("CLIENTI.DBF");
        ASSERT_TRUE(data::TableFile::create(file, def->fields));
        data::TableFile t;
        ASSERT_TRUE(t.open(file, data::File::Share::Exclusive, false));
        const int at = t.fieldIndex("CLIENTE");
        for (const std::string& n : names) {
            ASSERT_TRUE(t.append());
            ASSERT_TRUE(t.putField(at, n));
            ASSERT_TRUE(t.commit());
        }
        ASSERT_TRUE(t.close());
    }

    test::TempDir m_dir;
    ErrorHandler m_previousHandler;
    std::string m_previousInstance;
    Elenco m_elenco;
};

// Rows made current, cells read (text and bitmap), a click on the marker
// column flips it, a double click opens the row; the buttons follow.
TEST_F(DriverListSteps, RowsCellsAndClicks) {
    // Row 2 starts delivered ("@BLU", 203 off). Clicking its marker clears it ("@", 203 on).
    // Clicking the marker of row 4 sets it, and "@blu" still matches. The "answer OK" is queued
    // before the double click's message appears.
    ASSERT_TRUE(run(R"(menu Prova/Elenco...
expect-rows 4
expect-cell 1 1
expect-cell 3 ROSSI
expect-cell 2 @
expect-enabled 203 on
row 2
expect-cell 1 2
expect-cell 2 @BLU
expect-cell 3 VERDI
expect-enabled 203 off
click-cell 2
expect-cell 2 @
expect-enabled 203 on
expect-no-message
row 4
expect-cell 3 NERI
click-cell 2
expect-cell 2 @blu
answer OK
dblclick-cell 3
expect-message Corsa 4
press 201
)"));
    EXPECT_FALSE(m_failed) << m_reported.join('\n').toStdString();
    // The rows count from 1, so row 2 is runs[1] and row 4 is runs[3].
    EXPECT_FALSE(m_elenco.runs[1].delivered);
    EXPECT_TRUE(m_elenco.runs[3].delivered);
    EXPECT_EQ(m_echoed, QStringList({"Corsa 4"}));
}

// The lamp follows the program clock at each tick; the notes button
// changes its bitmap.
TEST_F(DriverListSteps, TheClockAndTheTimersAndTheImages) {
    ASSERT_TRUE(run(R"(clock 2026-03-05 10:30
menu Prova/Elenco...
expect-image 120 ASSEGNATA
expect-image 121 NOTENO
expect-image 102 DBCOMBO
clock 2026-03-05 10:40
expect-image 120 ASSEGNATA
tick
expect-image 120 NONASSEGNATA
clock 2026-03-05 10:39
tick
expect-image 120 ASSEGNATA
press 121
expect-image 121 NOTESI
press 201
)"));
    EXPECT_FALSE(m_failed) << m_reported.join('\n').toStdString();
    // The program clock is still the one the script set, because Clock::useSystem runs only in the
    // fixture's destructor.
    EXPECT_EQ(Date::today().dtos(), "20260305");
}

// The new keys: function keys and Insert reach the field, Shift+Tab goes
// back, Alt+letter presses the button of that mnemonic.
TEST_F(DriverListSteps, FunctionKeysShiftTabAndAltLetter) {
    ASSERT_TRUE(run(R"(menu Prova/Elenco...
set 103 x
key F1
expect-text 104 F1
key F12
expect-text 104 F12
key Insert
expect-text 104 Insert
key Shift+Tab
type ab
key Tab
expect-text 101 ab
key Alt+C
expect-title Principale
)"));
    EXPECT_FALSE(m_failed) << m_reported.join('\n').toStdString();
}

// The pick list is the active window while open: a line is picked by its
// text, also one further down than the rows in sight.
TEST_F(DriverListSteps, PickFromThePickList) {
    ASSERT_TRUE(run(R"(menu Prova/Elenco...
press 102
pick Rossi Mario
expect-text 101 Rossi Mario
press 102
pick Ultimo Cliente
expect-title Elenco di prova
expect-text 101 Ultimo Cliente
press 201
)"));
    EXPECT_FALSE(m_failed) << m_reported.join('\n').toStdString();
    EXPECT_EQ(trimRight(m_elenco.cliente), "Ultimo Cliente");
}

// Steps that can never hold fail at once, naming what they saw.
TEST_F(DriverListSteps, FailingStepsNameWhatTheySaw) {
    struct Case {
        const char* script;
        const char* report;
    };
    // Each case runs with a 1000 ms limit, which is why the waiting steps report "after 1
    // seconds".
    const Case cases[] = {
        {"menu Prova/Elenco...\nclick-cell 9", "click-cell 9: the browse list has 3 columns"},
        {"menu Prova/Elenco...\nexpect-cell 2 @BLU",
         "still waiting after 1 seconds: column 2 of the current row shows \"\""},
        {"menu Prova/Elenco...\nrow 2\nexpect-cell 2 @ROSSO",
         "column 2 of the current row shows \"@BLU\""},
        {"menu Prova/Elenco...\nrow 5",
         "row 5: still waiting after 1 seconds: the browse list has 4 rows"},
        {"menu Prova/Elenco...\nexpect-image 201 OK", "control 201 (QPushButton) shows no bitmap"},
        {"menu Prova/Elenco...\nexpect-enabled 201 off", "control 201 is enabled"},
        {"menu Prova/Elenco...\npress 102\npick Nessuno", "the pick list has no line \"Nessuno\""},
        {"menu Prova/Elenco...\nrow 2\nanswer OK\ndblclick-cell 1\nexpect-no-message",
         "expect-no-message: the message \"Corsa 2\" was shown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        m_reported.clear();
        // run() returns true for a failure too; whether the step failed is read from m_failed.
        ASSERT_TRUE(run(QString::fromUtf8(c.script), 1000));
        EXPECT_TRUE(m_failed);
        ASSERT_EQ(m_reported.size(), 1);
        EXPECT_TRUE(m_reported[0].contains(QString::fromUtf8(c.report)))
            << m_reported[0].toStdString();
        // A run may end with the main window hidden, so it is shown again before the next case.
        m_main.show();
    }
}

// This test only parses scripts and opens no window, so it needs no fixture.
TEST(ScriptLanguage, TheNewStepsAreChecked) {
    struct Case {
        const char* script;
        const char* error;  // "" when the line is a step
    };
    const Case cases[] = {
        {"row 0", "row 0: the step needs a number from 1"},
        {"row tre", "the step needs a number from 1"},
        {"click-cell", "the step needs a number from 1"},
        {"dblclick-cell 2", ""},
        {"expect-cell x ROSSI", "the step needs a column number from 1"},
        {"expect-cell 3", ""},
        {"expect-cell 10 @", ""},
        {"expect-image 120", "the step needs a text"},
        {"expect-enabled 203 forse", "expect-enabled takes \"on\" or \"off\""},
        {"pick", "the step needs a text"},
        {"clock 2026-03-05 10:40", ""},
        {"clock 05/03/2026 10:40", "the clock is set as \"YYYY-MM-DD HH:MM\""},
        {"clock 2026-02-30 10:40", "the clock is set as"},
        {"tick 3", "the step takes no text"},
        {"expect-no-message now", "the step takes no text"},
        {"key Alt+C", ""},
        {"key Alt+c", ""},
        {"key Alt+1", "there is no key"},
        {"key Shift+Tab", ""},
        {"key Insert", ""},
        {"key F1", ""},
        {"key F10", ""},
        {"key F13", "there is no key"},
        {"key F01", "there is no key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        QString error;
        const bool parsed = parseScript(QString::fromUtf8(c.script), &error).has_value();
        // An empty error text marks a line that must parse as a step.
        if (*c.error == 0) {
            EXPECT_TRUE(parsed) << error.toStdString();
        } else {
            EXPECT_FALSE(parsed);
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
        }
    }
}

}  // namespace
}  // namespace drav::shell
