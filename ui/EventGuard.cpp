#include "ui/EventGuard.h"

#include "util/Error.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

namespace drav::ui {
namespace {

std::function<void(int)> g_stopper;

}  // namespace

void runGuarded(const std::function<void()>& fn) {
    if (notedProgramEnd()) return;  // the program is ending: no more screen code
    try {
        fn();
    } catch (const Abandoned&) {
        // No recovery point inside the action: it ends where it stands.
    } catch (const ProgramEnd& e) {
        requestProgramEnd(e.code());
    }
}

void requestProgramEnd(int code) {
    if (notedProgramEnd()) return;
    noteProgramEnd(code);
    // Each nested loop returns to its activate(), which rethrows.
    rejectModalWindows();
    if (g_stopper) g_stopper(code);
}

void rejectModalWindows() {
    // Collected first: closing one may close or open others.
    // A list's in-place editor is a modal form inside its list's window:
    // it is closed as well.
    QList<QPointer<QDialog>> open;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->isModal())
            open.append(d);
    // A pick list under a field is a popup its caller waits for: it goes
    // too, or the caller would wait for it forever.
    QList<QPointer<QWidget>> popups;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() == Qt::Popup) popups.append(w);
    for (const QPointer<QWidget>& p : popups)
        if (p) p->hide();
    for (const QPointer<QDialog>& d : open)
        if (d) d->done(QDialog::Rejected);
}

std::optional<int> pendingProgramEnd() {
    return notedProgramEnd();
}

void rethrowPendingProgramEnd() {
    if (std::optional<int> code = notedProgramEnd()) throw ProgramEnd(*code);
}

void setMainLoopStopper(std::function<void(int)> stopper) {
    g_stopper = std::move(stopper);
}

void TEST_clearProgramEnd() {
    noteProgramEnd(std::nullopt);
}

}  // namespace drav::ui
