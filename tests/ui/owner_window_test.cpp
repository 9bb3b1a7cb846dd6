// The owner of boxes and forms when none of the program's windows is the
// active one (the user went to another program during a long operation):
// the topmost modal form, else the main window, so the main window never
// stays open to a second command.
#include "tests/support/gui/ModalScript.h"
#include "tests/ui/FormFixture.h"
#include "ui/OwnerWindow.h"
#include "ui/TDialog.h"
#include "util/Messages.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace drav::ui {
namespace {

using test::ModalScript;

class OwnerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        test::registerTestTemplates();
        m_main.setObjectName(QStringLiteral("DRAV"));
        m_main.resize(400, 300);
        m_main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_main));
        setMainWindow(&m_main);
    }
    void TearDown() override {
        waitClose();
        setMainWindow(nullptr);
    }
    // The user switches to another program.
    static void leaveTheProgram() { QApplication::setActiveWindow(nullptr); }

    test::ScopedQtPort qt;
    QWidget m_main;
};

TEST_F(OwnerWindow, BoxesAndFormsBelongToTheMainWindowWhenNothingIsActive) {
    leaveTheProgram();
    QWidget* boxOwner = nullptr;
    ModalScript s;
    s.on("POPMSG", [&](QWidget* w) {
        boxOwner = w->parentWidget();
        test::clickButton(w, QStringLiteral("OK"));
    });
    msgInfo(QStringLiteral("Fatto."));
    EXPECT_TRUE(s.done());
    EXPECT_EQ(boxOwner, &m_main);

    // The wait box disables the main window for as long as it is open.
    leaveTheProgram();
    waitMsg(QStringLiteral("Manutenzione in corso..."));
    EXPECT_FALSE(m_main.isEnabled());
    waitClose();
    EXPECT_TRUE(m_main.isEnabled());

    leaveTheProgram();
    TDialog form(QString(), test::kList);
    QWidget* formOwner = nullptr;
    ModalScript f;
    f.on(test::kList, [&](QWidget* w) {
        formOwner = w->parentWidget();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    form.activate();
    EXPECT_TRUE(f.done());
    EXPECT_EQ(formOwner, &m_main);
}

TEST_F(OwnerWindow, TheTopmostModalFormOwnsWhatItOpens) {
    TDialog form(QString(), test::kList);
    QWidget* boxOwner = nullptr;
    ModalScript s;
    s.on(test::kList, [&](QWidget* w) {
        leaveTheProgram();
        EXPECT_EQ(ownerWindow(), w);
        QTimer::singleShot(0, [w] { msgInfo(QStringLiteral("Fatto.")); });
    });
    s.on("POPMSG", [&](QWidget* w) {
        boxOwner = w->parentWidget();
        test::clickButton(w, QStringLiteral("OK"));
        QTimer::singleShot(0, [&form] { form.end(2); });
    });
    form.activate();
    EXPECT_TRUE(s.done()) << s.pending().toStdString();
    EXPECT_EQ(boxOwner, &form);
}

}  // namespace
}  // namespace drav::ui
