// The drop-down pick list. Sections: what the list shows; placing it;
// dbCombo.
#include "ui/DbCombo.h"

#include "data/access/KeySearch.h"
#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "data/access/TagOrder.h"
#include "data/cdx/IndexTag.h"
#include "ui/FormTemplate.h"
#include "ui/TBtnBmp.h"
#include "ui/TDialog.h"
#include "ui/TGet.h"
#include "ui/TWBrowse.h"
#include "util/Error.h"
#include "util/ListDate.h"
#include "util/Messages.h"
#include "util/NumFormat.h"
#include "util/Text.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QScreen>

namespace drav::ui {
namespace {

// ---- What the list shows ---------------------------------------------------

// The display field as one line: text unchanged, a memo's line breaks as
// blanks, numbers as text, dates as dd/mm/yy (blank when empty).
std::string displayText(const Value& v) {
    if (isText(v)) {
        std::string s = std::get<std::string>(v);
        for (char& c : s)
            if (c == '\r' || c == '\n') c = ' ';
        return s;
    }
    if (isDate(v)) {
        const Date d = std::get<Date>(v);
        return listDateText(d);
    }
    if (isNumber(v)) return numToText(std::get<double>(v));
    return cValToChar(v);
}

// The text cut or padded to the length of the field's value, so that the
// field keeps taking as many characters as before.
Value fitted(const std::string& text, const Value& like) {
    // When the field's value is not text, the text is returned unchanged.
    if (!isText(like)) return text;
    std::string s = text;
    // For example, with a 10-character value, "Bianchi Mario SRL" is cut to "Bianchi Ma" and
    // "Neri" gets six trailing blanks.
    s.resize(std::get<std::string>(like).size(), ' ');
    return s;
}

// ---- Placing it ------------------------------------------------------------

// Under the field, from its left edge to the button's right edge; above the
// field when it would not fit on the screen below it.
QRect listRect(QLineEdit& edit, TControl* button, int width, int height) {
    const QPoint fieldTop = edit.mapToGlobal(QPoint(0, 0));
    // For example, a field at x = 100, 150 wide, with the button's right edge at 280 gives a width
    // of 180; never less than 60.
    if (width <= 0) {
        int right = fieldTop.x() + edit.width();
        if (button && button->widget())
            right = button->widget()->mapToGlobal(QPoint(button->widget()->width(), 0)).x();
        width = std::max(60, right - fieldTop.x());
    }
    QRect r(fieldTop.x(), fieldTop.y() + edit.height(), width, height);
    const QScreen* screen = edit.screen() ? edit.screen() : QApplication::primaryScreen();
    // When the list would end within 10 pixels of the bottom of the usable screen, it moves so
    // that its bottom meets the field's top edge.
    if (screen && r.bottom() + 10 > screen->availableGeometry().bottom())
        r.moveTop(fieldTop.y() - height);
    return r;
}

// Disables the button for as long as it lives and enables it again on every way out, exceptions
// included.
struct ButtonOff {
    explicit ButtonOff(TControl* b) : button(b) {
        if (button) button->disable();
    }
    ~ButtonOff() {
        if (button) button->enable();
    }
    TControl* button;
};

}  // namespace

// ---- dbCombo ---------------------------------------------------------------

TBtnBmp* pickList(TGet& field, int buttonId, TContainer& form) {
    auto* button = new TBtnBmp(buttonId, QStringLiteral("DBCOMBO"), {}, form);
    // The action and the F4/F12 handler keep a reference to the field, so the field must outlive
    // the button.
    auto pick = [&field, button] { dbCombo(field, button); };
    button->bAction = pick;
    field.bKeyDown = [pick](int key, Qt::KeyboardModifiers) {
        // Returning true marks F4 or F12 as taken; every other key goes on.
        if (key != Qt::Key_F4 && key != Qt::Key_F12) return false;
        pick();
        return true;
    };
    return button;
}

bool dbCombo(TGet& field, TControl* button, DbComboArgs args) {
    QLineEdit* edit = field.edit();
    if (!edit) return false;
    if (edit->hasFocus()) field.assign();
    const Value typed = field.varGet();
    // The value typed, trimmed on the right; when it is empty, no search is made and the list
    // opens at the first record.
    const std::string typedText =
        trimRight(isText(typed) ? std::get<std::string>(typed) : displayText(typed));

    const QFont font = args.font.value_or(edit->font());
    const int rowHeight = QFontMetrics(font).height() + 1;
    // For example, 9 rows in a font 15 pixels high give rows of 16 pixels and a height of
    // (9+1)·16+2 = 162.
    const QRect place = listRect(*edit, button, args.width, (args.rows + 1) * rowHeight + 2);

    edit->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();

    // Declared outside the try, so the button is enabled again only after the lookup table has
    // closed, whether the call ends normally or by an exception.
    ButtonOff off(button);
    bool picked = false;
    try {
        data::ScopedTable lookup(args.table, data::getNewAlias());
        data::Table& t = *lookup;
        if (!args.index.empty()) data::ordAdd(args.index);
        // The same value as top and bottom of the scope keeps only the keys that begin with it.
        if (!args.scope.empty()) data::dbSetScope(Value(args.scope), Value(args.scope));
        if (args.condition || !args.key.empty()) {
            auto* tag = dynamic_cast<data::TagOrder*>(&t.controlling());
            data::ViewOptions options;
            if (!args.key.empty()) options.keyText = args.key;
            // When the order is not a tag, the cast gives null and only args.unique counts.
            options.unique = args.unique || (tag && tag->tag().unique());
            options.quiet = true;
            // With a key but no condition, a condition that accepts every record is used, so the
            // view is built just for its key and uniqueness.
            data::dbSetView(args.condition.value_or(data::ViewCondition(
                                [](const data::RecordContext&) { return true; })),
                            options);
        }

        // On the typed value, or on the first record.
        const int shown = t.needField(args.display);
        bool found = false;
        if (!typedText.empty()) {
            if (args.keySearch) {
                // For a numeric key, the text is converted with atof, so text that is not a number
                // seeks 0. For a text key, the scope is put before the upper-cased text.
                if (t.controlling().keyType() == 'N')
                    found = t.seek(Value(std::atof(typedText.c_str())));
                else
                    found = t.seek(Value(args.scope + data::keyCapitals(typedText)));
            } else if (!args.locate.empty()) {
                const int at = t.needField(args.locate);
                const std::string wanted = data::keyCapitals(typedText);
                // The scan stops on the first match with that record current; it reaches end of
                // file when nothing matches.
                for (t.goTop(); !t.eof() && !found;) {
                    if (data::keyCapitals(trimRight(displayText(t.get(at)))) == wanted)
                        found = true;
                    else
                        t.skip(1);
                }
            } else {
                found = t.seek(Value(args.scope + typedText));
            }
        }
        // When nothing matched, the list opens at the first record.
        if (!found) t.goTop();

        // A numeric display field makes the column right-aligned unless rightAligned says
        // otherwise.
        const bool number = t.fieldDef(shown).type == 'N';
        TDialog popup(QString(), QStringLiteral("DBCOMBO"), edit->window());
        // As a Qt::Popup, the window closes on a click outside it; rejectModalWindows also hides
        // popups when the program ends.
        popup.setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
        popup.setFixedSize(place.size());
        popup.setFont(font);
        // Child "101" is the form template's holder for the list; it is sized to fill the popup.
        if (QWidget* holder = popup.findChild<QWidget*>(QStringLiteral("101"))) {
            holder->setGeometry(0, 0, place.width(), place.height());
            holder->setFont(font);
        }
        auto pick = [&] {
            // The row picked is the one highlighted, also when the list
            // opened on it and the highlight never moved.
            field.varPut(fitted(displayText(t.get(shown)), typed));
            picked = true;
            popup.Cargo = 1;
            popup.end(1);
        };
        TWBrowse* list = TWBrowse::reDefine(
            101, popup,
            {.line = [&t, shown] { return std::vector<Value>{displayText(t.get(shown))}; },
             .change = [&](TWBrowse&) { field.varPut(fitted(displayText(t.get(shown)), typed)); },
             .dblClick = [&](int, int, int, TWBrowse&) { pick(); },
             .lClick = [&](TWBrowse&, int, int, int, int, int) { pick(); }});
        list->lCellLines = false;
        list->aJustify = {args.rightAligned.value_or(number) ? Justify::Right : Justify::Left};
        if (args.keySearch)
            list->bKeyChar = [](int key, TWBrowse& b) { data::keySearch(&b, key); };
        else if (!args.locate.empty())
            list->bKeyChar = [&args](int key, TWBrowse& b) {
                data::keyLocate(b, key, args.locate);
            };
        else
            list->bKeyChar = [](int key, TWBrowse& b) { data::keySeek(b, key); };

        popup.move(place.topLeft());
        popup.activate({.centered = false, .modal = false, .owner = edit->window()});
        if (list->widget()) list->widget()->setFocus(Qt::PopupFocusReason);
        // Waits until the popup is hidden, by a pick, by Esc, by a click outside it or by
        // rejectModalWindows.
        stopUntil([&popup] { return !popup.isVisible(); });

        if (picked && args.code) {
            // code runs with the lookup's slot selected and the picked record still current.
            data::select(lookup.slot());
            field.cCode = args.code();
        }
    } catch (const Abandoned&) {
        // An abandoned list counts as no pick; any other exception leaves the function after the
        // table is closed and the button enabled again.
        picked = false;
    }
    if (!picked) field.varPut(typed);
    // bChange runs only after a pick, so a cancelled list never triggers it even though the
    // previews changed the field.
    if (picked && field.bChange) field.bChange();
    return picked;
}

}  // namespace drav::ui
