/*
 * Keeps the main window in a guarded pointer, so a destroyed main window reads as null. The owner
 * is chosen in this order: the active window, then the active modal widget, then the main window
 * if visible.
 */
#include "ui/OwnerWindow.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace drav::ui {
namespace {

QPointer<QWidget>& mainWindowRef() {
    static QPointer<QWidget> window;
    return window;
}

}  // namespace

QWidget* ownerWindow() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    QWidget* main = mainWindowRef().data();
    // A hidden main window is no owner: nullptr.
    return main && main->isVisible() ? main : nullptr;
}

void setMainWindow(QWidget* window) {
    mainWindowRef() = window;
}

QWidget* mainWindow() {
    return mainWindowRef().data();
}

}  // namespace drav::ui
