/*
 * Implements the form close protocol, control lookups, a one-field prompt, an info box and palette
 * colours. valid() is the form's valid hook. When the form closes without the confirm code (no
 * Cargo value, or a value of 2), it at most asks before changes are lost. On confirm it moves the
 * focused control's pending text into its bound value. It then checks the form's controls, then
 * each folder page's controls, showing each page as it is checked, and stops at the first failure.
 * That failure is marked and reported by reportFailure. Lookups by name and by id descend into
 * folder pages; lookup by position does not.
 */
#include "ui/FormHelpers.h"

#include "ui/EditMask.h"
#include "ui/TButton.h"
#include "ui/TComboBox.h"
#include "ui/TDialog.h"
#include "ui/TFolder.h"
#include "ui/TGet.h"
#include "ui/TImage.h"
#include "ui/TSay.h"
#include "util/Messages.h"
#include "util/NetMarker.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QTabWidget>

namespace drav::ui {
namespace {

// ---- Close protocol ------------------------------------------------------

// The control whose widget is, or contains, the focused widget.
TControl* controlOf(TContainer& form, QWidget* focused) {
    if (!focused) return nullptr;
    // The form's own controls come first; a folder's pages are searched right after the folder, so
    // a focused field on a page is found through its folder.
    for (TControl* c : form.aControls) {
        if (c->widget() && (c->widget() == focused || c->widget()->isAncestorOf(focused))) return c;
        if (auto* folder = qobject_cast<TFolder*>(c))
            for (auto& page : folder->pages())
                if (TControl* inner = controlOf(*page, focused)) return inner;
    }
    return nullptr;
}

// A red line two pixels high under the failing field while its message shows.
void reportFailure(TControl& c, const QString& message) {
    // The mark is deleted through a guarded pointer, so if it was destroyed while the message
    // showed, deleting the null pointer does nothing.
    QPointer<QWidget> mark;
    if (QWidget* w = c.widget(); w && w->parentWidget()) {
        mark = new QWidget(w->parentWidget());
        mark->setObjectName(QStringLiteral("invalidMark"));
        // For a field at (10, 40) sized 100 by 20, the mark lies at (10, 58), 99 by 2; max(1, ...)
        // keeps a zero-width field's mark one pixel wide.
        mark->setGeometry(w->x(), w->y() + w->height() - 2, std::max(1, w->width() - 1), 2);
        mark->setAutoFillBackground(true);
        QPalette p = mark->palette();
        p.setColor(QPalette::Window, QColor(255, 0, 0));
        mark->setPalette(p);
        mark->show();
        mark->raise();
    }
    // The mark stays up until msgInfo returns; focus then goes back to the failing field so it can
    // be corrected at once.
    msgInfo(message);
    delete mark.data();
    c.setFocus();
}

// Checks only the container's direct controls, in order, and returns false at the first failure
// after reporting it. Folder pages are checked separately by valid().
bool validateControls(TContainer& form) {
    for (TControl* c : form.aControls) {
        if (c->isLabel()) continue;
        // Every combo box stores its current choice in its bound value, even one whose rule is
        // skipped below.
        if (auto* combo = qobject_cast<TComboBox*>(c)) combo->assign();
        if (c->bWhen && !c->bWhen()) continue;
        // A control the screen has disabled holds nothing the user could
        // correct: its rule is not checked either.
        if (QWidget* w = c->widget(); w && !w->isEnabledTo(w->window())) continue;
        if (auto* get = qobject_cast<TGet*>(c)) {
            if (get->hasInvalidDate()) {
                reportFailure(*c, QStringLiteral("Data non valida."));
                return false;
            }
            if (get->numberTooBig()) {
                reportFailure(*c, QStringLiteral("Numero troppo grande."));
                return false;
            }
        }
        // Cargo is the control's own rule; a false result gets the generic message after the date
        // and number checks have passed.
        if (c->Cargo && !c->Cargo()) {
            reportFailure(*c, QStringLiteral("Campo non valido."));
            return false;
        }
    }
    return true;
}

// Depth-first search returning the first control the predicate accepts, in the same order as
// controlOf; nullptr when none matches.
template <class Fn>
TControl* searchControls(TContainer& form, const Fn& match) {
    for (TControl* c : form.aControls) {
        if (match(*c)) return c;
        if (auto* folder = qobject_cast<TFolder*>(c))
            for (auto& page : folder->pages())
                if (TControl* found = searchControls(*page, match)) return found;
    }
    return nullptr;
}

void refreshControls(TContainer& form) {
    for (TControl* c : form.aControls) {
        // Only bound controls are refreshed, and only when their bound value differs from what
        // they show.
        if (c->bSetGet) c->refreshIfChanged();
        if (auto* folder = qobject_cast<TFolder*>(c))
            for (auto& page : folder->pages()) refreshControls(*page);
    }
}

}  // namespace

bool valid(TDialog& form, bool askOnCancel) {
    QPointer<QWidget> focused = QApplication::focusWidget();
    // The application's focus may sit in another window, such as a message box; the form's own
    // last focused widget is used then.
    if (!focused || focused->window() != &form) focused = form.focusWidget();

    if (!form.Cargo || *form.Cargo == 2) {
        // Esc, the close box or the cancel button.
        if (!askOnCancel) return true;
        // A change on any folder page counts as a change to the form, so cancelling asks even when
        // only a page was edited.
        for (TControl* c : form.aControls)
            if (auto* folder = qobject_cast<TFolder*>(c))
                for (auto& page : folder->pages())
                    if (page->lModify) form.lModify = true;
        if (!form.lModify) return true;
        // Yes closes the form and drops the changes; otherwise focus returns to where it was and
        // the form stays open.
        if (msgAsk(QStringLiteral("Annullo le modifiche?"), 5)) return true;
        if (focused) focused->setFocus(Qt::OtherFocusReason);
        return false;
    }

    // The confirm button. A refused confirmation followed by Esc is a cancel.
    form.Cargo.reset();
    // Text still being typed reaches its bound value first.
    if (TControl* c = controlOf(form, focused)) c->assign();
    // The form's own fields are checked before any page, so an error on the main part is reported
    // first.
    if (!validateControls(form)) return false;
    for (TControl* c : form.aControls) {
        auto* folder = qobject_cast<TFolder*>(c);
        if (!folder) continue;
        for (auto& page : folder->pages()) {
            // Each page is made current before its check, so a failing field is on the visible
            // tab; when all pass, the last page checked stays shown.
            if (folder->tabs()) {
                int index = folder->tabs()->indexOf(page->containerWidget());
                if (index >= 0) folder->tabs()->setCurrentIndex(index);
            }
            if (!validateControls(*page)) return false;
        }
    }
    return true;
}

// ---- Searches ------------------------------------------------------------

TControl* ctl(TContainer& form, int position) {
    // Positions are 1-based over the form's own controls only: position 1 is aControls[0], and 0
    // or a position past the end gives nullptr.
    if (position < 1 || position > static_cast<int>(form.aControls.size())) return nullptr;
    return form.aControls[static_cast<size_t>(position) - 1];
}

TControl* ctl(TContainer& form, const QString& name) {
    // An empty name would prefix-match every named control, so it finds nothing instead.
    if (name.isEmpty()) return nullptr;
    return searchControls(form, [&name](const TControl& c) {
        // A prefix match: "cCli" finds "cCliente"; with several matches the first in search order
        // wins.
        return !c.cVarName.isEmpty() && c.cVarName.startsWith(name);
    });
}

TControl* item(TContainer& form, int id) {
    return searchControls(form, [id](const TControl& c) { return c.hasId(id); });
}

// ---- Control helpers -----------------------------------------------------

void ctlDisable(TControl& control) {
    // A combo box has its shown text and its bound value emptied before it is disabled;
    // validateControls then skips it as disabled.
    if (auto* combo = qobject_cast<TComboBox*>(&control)) {
        if (QComboBox* box = combo->combo(); box && box->currentIndex() >= 0)
            box->setItemText(box->currentIndex(), QString());
        combo->bSetGet.store(std::string());
    }
    control.disable();
}

void fldHideItem(TFolder& folder, int page) {
    folder.hideItem(page);
}

void refreshAll(TContainer& form) {
    // Guards against re-entry: a refresh that leads to another refreshAll returns at once.
    static bool running = false;
    if (running) return;
    running = true;
    struct Done {
        // The destructor clears the flag even when refreshControls throws, so later refreshes are
        // not blocked.
        ~Done() { running = false; }
    } done;
    refreshControls(form);
}

void cbPicture(TComboBox& combo, const QString& mask) {
    QComboBox* box = combo.combo();
    QLineEdit* e = box ? box->lineEdit() : nullptr;
    // A non-editable combo box has no line edit and is left as it is.
    if (!e) return;
    // With a selection the caret is taken from its start.
    int caret = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    QString t = e->text();
    if (mask == QLatin1String("@!")) {
        t = upperAscii(t);
    } else if (mask == QLatin1String("9")) {
        // Only the first non-digit is removed per call. For "12a4" with the caret at 3, the result
        // is "124" with the caret at 2.
        for (int i = 0; i < t.size(); ++i) {
            if (!t.at(i).isDigit()) {
                t.remove(i, 1);
                caret = std::max(0, caret - 1);
                break;
            }
        }
    }
    // Any other mask leaves the text unchanged and writes it back.
    e->setText(t);
    // The caret is clamped to the new length of the text.
    e->setCursorPosition(std::min(caret, static_cast<int>(t.size())));
}

// ---- Prompts -------------------------------------------------------------

bool msgGet(const QString& title, const QString& prompt, Value& value, const QString& mask) {
    TDialog dlg(title, QStringLiteral("MSGGET"));
    // The dialog edits a copy, so a cancelled or closed prompt leaves value untouched.
    Value temp = value;
    auto* label = new TSay(101, {}, dlg);
    label->setText(prompt);
    new TGet(102, bindVar(temp), dlg,
             {.mask = mask, .change = [&dlg] { dlg.lModify = true; }, .varName = "cTemp"});
    TButton::confirm(dlg, 201);
    TButton::cancel(dlg, 202);
    dlg.activate({.centered = true, .valid = [&dlg] { return valid(dlg, false); }});
    // Results 0 and 2 are a close or a cancel; with valid(dlg, false) Esc closes without asking.
    if (dlg.nResult == 0 || dlg.nResult == 2) return false;
    value = temp;
    return true;
}

namespace {

template <class T>
bool msgGetTyped(const QString& title, const QString& prompt, T& value, const QString& mask) {
    Value v = value;
    if (!msgGet(title, prompt, v, mask)) return false;
    // If the edited Value holds another alternative than T, value keeps its old content, and true
    // is still returned.
    if (auto* typed = std::get_if<T>(&v)) value = *typed;
    return true;
}

}  // namespace

bool msgGet(const QString& title, const QString& prompt, std::string& value, const QString& mask) {
    return msgGetTyped(title, prompt, value, mask);
}

bool msgGet(const QString& title, const QString& prompt, double& value, const QString& mask) {
    return msgGetTyped(title, prompt, value, mask);
}

bool msgGet(const QString& title, const QString& prompt, Date& value, const QString& mask) {
    return msgGetTyped(title, prompt, value, mask);
}

void infos(const QString& title, const QString& version, const QString& year) {
    TDialog dlg(QString(), QStringLiteral("INFOS"));
    new TImage(101, dlg, QStringLiteral("KOLT"));
    auto label = [&dlg](int id, const QString& text) {
        auto* say = new TSay(id, {}, dlg);
        say->setText(text);
    };
    label(102, title);
    label(103, QStringLiteral("Versione: ") + version);
    label(104, year);
    label(105, QString());
    TButton::confirm(dlg, 201);
    dlg.activate({.centered = true, .valid = [&dlg] { return valid(dlg, false); }});
}

// ---- Colours -------------------------------------------------------------

QColor getSysBgColor(int index) {
    // In network mode every index gives white.
    if (networkMode()) return QColor(255, 255, 255);
    const QPalette p = QApplication::palette();
    switch (index) {
        case 5:
            return p.color(QPalette::Base);  // window background
        case 6:
            return p.color(QPalette::Dark);  // window frame
        case 7:
            return p.color(QPalette::WindowText);  // menu text
        case 8:
            return p.color(QPalette::Text);  // window text
        case 12:
            return p.color(QPalette::Dark);  // application workspace
        case 13:
            return p.color(QPalette::Highlight);
        case 14:
            return p.color(QPalette::HighlightedText);
        case 15:
            return p.color(QPalette::Button);  // button face
        case 16:
            return p.color(QPalette::Mid);  // button shadow
        case 17:
            return p.color(QPalette::Disabled, QPalette::Text);  // grey text
        case 18:
            return p.color(QPalette::ButtonText);
        case 20:
            return p.color(QPalette::Light);  // button highlight
        default:
            // Indexes not listed, such as 9, give the palette's Window colour.
            return p.color(QPalette::Window);
    }
}

}  // namespace drav::ui
