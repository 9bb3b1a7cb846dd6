// The scripted driver run in this process: a main window "Principale" with
// a menu "&Prova" for the forms a test opens, the program's user port, and
// run(), which drives a script to its end or its failure.
#pragma once

#include "shell/ScriptDriver.h"
#include "ui/QtUserPort.h"
#include "util/Date.h"
#include "util/Messages.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <memory>

namespace drav::shell {

class DriverTest : public ::testing::Test {
protected:
    DriverTest() : m_previousPort(setUserPort(nullptr)) {
        setDateFormat(DateFormat::TwoDigitYear);
        ui::installQtUserPort();
        QApplication::setQuitOnLastWindowClosed(false);
        m_main.setObjectName("DRAV");
        m_main.setWindowTitle("Principale");
        m_menu = m_main.menuBar()->addMenu("&Prova");
        m_main.show();
        QObject::connect(&m_closer, &QTimer::timeout, &m_main, [this] { closeModalWindows(); });
    }
    ~DriverTest() override {
        setUserPort(std::move(m_previousPort));
        QApplication::setQuitOnLastWindowClosed(true);
        setDateFormat(DateFormat::FourDigitYear);
    }

    // Runs the script to its end (or its failure); false when it did neither.
    bool run(const QString& script, int limitMs = 5000) {
        QString error;
        auto steps = parseScript(script, &error);
        EXPECT_TRUE(steps) << error.toStdString();
        if (!steps) return false;
        ScriptDriver driver(std::move(*steps),
                            {.stepLimitMs = limitMs,
                             .echo = [this](const QString& l) { m_echoed << l; },
                             .report = [this](const QString& l) { m_reported << l; },
                             .onFailure = [this](int) { m_closer.start(10); },
                             .mainWindow = [this] { return &m_main; }});
        driver.start();
        bool ended = QTest::qWaitFor(
            [&] { return driver.failed() || (driver.finished() && !m_main.isVisible()); },
            limitMs + 20000);
        m_failed = driver.failed();
        m_closer.stop();
        return ended;
    }

    // After a failure every modal window is closed as it comes, as the
    // program's end does, so that whatever the script left open returns.
    void closeModalWindows() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                d->done(QDialog::Rejected);
    }

    std::unique_ptr<UserPort> m_previousPort;
    QMainWindow m_main;
    QMenu* m_menu = nullptr;
    QTimer m_closer;
    QStringList m_echoed;
    QStringList m_reported;
    bool m_failed = false;
};

}  // namespace drav::shell
