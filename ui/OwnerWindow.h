// The window a message box, a wait box, a form or a print progress form
// belongs to: the active window, else the topmost modal form, else the main
// window. The user may be in another program while a long operation runs;
// a box opened then still disables and stays over the program's windows, so
// a click on the main window's menu cannot start a second command inside
// the first one.
#pragma once

class QWidget;

namespace drav::ui {

QWidget* ownerWindow();

// The program's main window, the owner of last resort (nullptr: none).
void setMainWindow(QWidget* window);
QWidget* mainWindow();

}  // namespace drav::ui
