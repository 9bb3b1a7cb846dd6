// The main window: title, icon, the command menu, the tool bar and the
// status bar with its key indicators, date and clock.
//
// Every menu item and tool-bar button calls runCommand() (Commands.h); the
// window does nothing else. Object names, for tests and tools that look for
// a part: the window "DRAV"; menus "menuModifica", "menuVisualizza",
// "menuServizio", "menuAiuto"; menu items "action" + the command's name
// ("actionCLIENTI"); the tool bar "toolBar", its buttons "tool" + the name
// ("toolCLIENTI") and the gaps before a group "toolGap"; the status bar
// fields "statusNum", "statusCaps", "statusDate", "statusTime".
#pragma once

#include "shell/Commands.h"

#include <QDateTime>
#include <QIcon>
#include <QMainWindow>
#include <QTimer>
#include <functional>

class QLabel;
class QToolBar;

namespace drav::shell {

// The program's icon: every window of the program shows it, and the task
// bar.
QIcon programIcon();

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

    // The menu and the tool bar can be used or not; they cannot while the
    // start-up operations run over the freshly shown window. Nor can the
    // window be closed meanwhile: a close taken in the middle of the schema
    // upgrade or the maintenance would leave the program without a window
    // and its event loop with nothing to end it.
    void setCommandsEnabled(bool enabled);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Runs a command of the menu or the tool bar, one at a time: neither
    // another command nor the window's close is taken while it runs.
    void runOne(Command command);
    void buildMenu();
    void buildToolBar();
    void buildStatusBar();
    // Key indicators, date and time (the program clock, util/Clock.h);
    // every 200 milliseconds.
    void refreshStatus();

    QToolBar* m_toolBar = nullptr;
    QLabel* m_num = nullptr;
    QLabel* m_caps = nullptr;
    QLabel* m_date = nullptr;
    QLabel* m_time = nullptr;
    QTimer m_timer;
    bool m_commandsEnabled = true;
    bool m_commandRunning = false;
};

}  // namespace drav::shell
