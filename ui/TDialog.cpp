/*
 * Runs a form built from a named template. The constructor builds the widgets and keeps track of
 * which widget in the form had the focus before a push button took it. activate() refuses a form
 * whose template or definition failed, applies the when-condition, sets the owner and centres the
 * window, then shows it modeless or runs it modal. end() is the one way the form closes: it asks
 * the bValid close permission and stores nResult before done(). Esc, the close box and Enter reach
 * end() or the buttons through reject() and keyPressEvent, so they follow the same rules.
 */
#include "ui/TDialog.h"
#include "ui/OwnerWindow.h"

#include "ui/EventGuard.h"
#include "ui/FormTemplate.h"
#include "ui/TControl.h"
#include "util/Error.h"
#include "util/Messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

namespace drav::ui {

TDialog::TDialog(const QString& caption, const QString& resName, QWidget* owner)
    : QDialog(owner), cResName(resName), m_caption(caption) {
    setObjectName(resName);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    m_templateFound = buildTemplate(resName, *this);
    // When the focus enters a push button of this form, the widget it came from is remembered only
    // if that widget also belongs to this form; focus arriving from outside leaves nullptr.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (now && isAncestorOf(now) && qobject_cast<QPushButton*>(now))
            m_beforeButton = (old && isAncestorOf(old)) ? old : nullptr;
    });
}

TDialog::~TDialog() {
    // The controls go first: hiding a form that is still shown moves the
    // focus, and a field losing the focus would store its text into a
    // screen variable that may already be gone.
    aControls.clear();
    // Only direct TControl children are deleted here; their own children go with them through Qt's
    // parent-child deletion.
    qDeleteAll(findChildren<TControl*>(Qt::FindDirectChildrenOnly));
}

void TDialog::definitionError(const QString& message) {
    // Only the first definition error is kept, so activate() reports the earliest one.
    if (!m_defError) m_defError = message;
}

QPushButton* TDialog::defaultButton() const {
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->isDefault()) return b;
    return nullptr;
}

int TDialog::activate(ActivateArgs args) {
    rethrowPendingProgramEnd();
    lCentered = args.centered;
    lCenterInWnd = args.centerInWnd;
    lModal = args.modal;
    bValid = args.valid;
    bInit = args.init;
    bWhen = args.when;

    // A form that cannot be built as the screen describes it cannot be used:
    // the message names what is missing, then the program ends.
    if (!m_templateFound) {
        msgInfo(QStringLiteral("Resource not found: ") + cResName);
        throw ProgramEnd(1);
    }
    if (m_defError) {
        msgInfo(*m_defError);
        throw ProgramEnd(1);
    }
    // A failing when-condition skips the form: nothing is initiated or shown, and the result is 2,
    // as for a cancel.
    if (bWhen && !bWhen()) {
        nResult = 2;
        return nResult;
    }

    QWidget* owner = args.owner ? args.owner : ownerWindow();
    // ownerWindow() may name this very form, and a widget cannot be its own parent, so the form
    // then has no owner.
    if (owner == this) owner = nullptr;
    // The current flags are passed along so the form stays a dialog window after it is reparented.
    if (owner && parentWidget() != owner) setParent(owner, windowFlags());

    initiate();
    if (lCentered) center(lCenterInWnd ? owner : nullptr);

    if (!lModal) {
        show();
        // A modeless form returns at once with whatever nResult held; a later end() sets nResult
        // but is not reported here.
        return nResult;
    }
    m_running = true;
    exec();
    m_running = false;
    rethrowPendingProgramEnd();
    return nResult;
}

void TDialog::initiate() {
    if (!m_caption.isEmpty()) setWindowTitle(m_caption);
    for (TControl* c : aControls) c->initiate();
    if (bInit) bInit();
    evalWhens();
}

void TDialog::center(QWidget* owner) {
    QRect area;
    if (owner)
        area = owner->frameGeometry();
    else if (QScreen* s = screen() ? screen() : QApplication::primaryScreen())
        area = s->availableGeometry();
    // Example: an available area of 1920 x 1040 at 0,0 has its centre at 959,519, so a 400 x 300
    // form moves to 759,369.
    if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
}

void TDialog::end(int result) {
    // m_ending stops a bValid that itself asks to close from running end() again; an exception
    // from bValid clears the flag before passing on, so a later close can still be tried.
    if (m_ending) return;
    m_ending = true;
    bool allowed = true;
    try {
        if (bValid) allowed = bValid();
    } catch (...) {
        m_ending = false;
        throw;
    }
    m_ending = false;
    // A refused close leaves the form open and nResult unchanged.
    if (!allowed) return;
    nResult = result;
    done(result);
}

void TDialog::reject() {
    // Esc and the window's close box: result 2 through the close permission.
    runGuarded([this] { end(2); });
}

void TDialog::keyPressEvent(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Only Enter without modifiers counts; the keypad flag is masked out, so both Enter keys
    // behave alike.
    if (enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        QWidget* focused = focusWidget();
        // A focused button is pressed itself rather than the default one.
        if (auto* button = qobject_cast<QPushButton*>(focused)) {
            button->click();
            return;
        }
        // Otherwise the focus moves on first, so the field being left handles its focus-out before
        // the default button, which is clicked only when visible and enabled.
        focusNextChild();
        if (QPushButton* def = defaultButton(); def && def->isVisible() && def->isEnabled())
            def->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

}  // namespace drav::ui
