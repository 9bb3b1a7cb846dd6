// The period question: both dates optional, a wrong date refused at
// confirm, cancelling gives nothing.
#include "ui/Periodo.h"

#include "tests/support/ScriptedPort.h"
#include "tests/support/gui/ModalScript.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace drav::ui {
namespace {

using drav::test::clickButton;
using drav::test::ModalScript;

// Types the way a user would: it focuses the field found by object name, presses Home so the keys
// start at the field's beginning, then sends one key per character. If the field is missing,
// ASSERT_TRUE stops only this helper, and the failure still marks the test.
void type(QWidget* form, const char* id, const QString& text) {
    auto* edit = form->findChild<QLineEdit*>(QString::fromLatin1(id));
    ASSERT_TRUE(edit);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, text);
}

class PeriodoTest : public ::testing::Test {
protected:
    // With the two-digit year format, "010324" reads as 01/03/24, which is 2024-03-01. The
    // destructor puts back the four-digit format so the setting does not carry into later tests.
    PeriodoTest() { setDateFormat(DateFormat::TwoDigitYear); }
    ~PeriodoTest() override { setDateFormat(DateFormat::FourDigitYear); }
    drav::test::ScopedScriptedPort m_port;
};

TEST_F(PeriodoTest, BothDatesOrOnlyOneOrNone) {
    struct Case {
        QString dal, al;
        Date from, to;
    } cases[] = {
        {QStringLiteral("010324"), QStringLiteral("310324"), Date::fromYmd(2024, 3, 1),
         Date::fromYmd(2024, 3, 31)},
        {QString(), QStringLiteral("310324"), Date(), Date::fromYmd(2024, 3, 31)},
        {QString(), QString(), Date(), Date()},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh script, so a handler left over from the previous case cannot
        // answer this form.
        ModalScript s;
        s.on(QStringLiteral("PERIODO"), [&](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Contabilità"));
            if (!c.dal.isEmpty()) type(w, "101", c.dal);
            if (!c.al.isEmpty()) type(w, "102", c.al);
            clickButton(w, QStringLiteral("Conferma"));
        });
        const auto period = periodo(QStringLiteral("Contabilità"));
        // done() is false if the PERIODO form never opened; pending() names the handler still
        // waiting.
        ASSERT_TRUE(s.done()) << s.pending().toStdString();
        ASSERT_TRUE(period);
        EXPECT_EQ(period->first, c.from);
        EXPECT_EQ(period->second, c.to);
    }
}

TEST_F(PeriodoTest, AWrongDateIsRefusedAndCancelGivesNothing) {
    ModalScript s;
    s.on(QStringLiteral("PERIODO"), [&](QWidget* w) {
        // 310224 is 31/02/24, a day February never has. Conferma must leave the form open, and
        // only Annulla closes it.
        type(w, "101", QStringLiteral("310224"));
        clickButton(w, QStringLiteral("Conferma"));
        EXPECT_TRUE(w->isVisible()) << "the form stays open";
        clickButton(w, QStringLiteral("Annulla"));
    });
    EXPECT_FALSE(periodo(QStringLiteral("Pagamenti")));
    EXPECT_TRUE(s.done()) << s.pending().toStdString();
    // The refusal reaches the user through the scripted port, which keeps its text in the log.
    ASSERT_FALSE(m_port.log().messages.empty());
    EXPECT_EQ(m_port.log().messages[0].text, QStringLiteral("Data non valida."));
}

}  // namespace
}  // namespace drav::ui
