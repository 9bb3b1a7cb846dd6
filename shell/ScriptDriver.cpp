// The scripted driver. Sections: the language (parsing); the run (tick,
// answers, failure); the steps that act; the expectations; the preview;
// the end.
#include "shell/ScriptDriver.h"

#include "print/PreviewDriver.h"
#include "shell/Commands.h"
#include "shell/EchoPort.h"
#include "ui/BrowseView.h"
#include "ui/EventGuard.h"
#include "ui/TTimer.h"
#include "ui/TWBrowse.h"
#include "util/Clock.h"
#include "util/Text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <cstdio>

// The toolkit's own way to offer a key to the shortcuts first (mnemonics
// such as Alt+C on "&Chiudi"), as a key from the keyboard is offered.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods, const QString& text,
                                               bool autorep, ushort count);

namespace drav::shell {
namespace {

// ---- The language ----------------------------------------------------------------

// Steps whose first word after the verb names a control (or, for
// expect-cell, a column of the list).
const QStringList kControlVerbs = {"set",         "check",        "choose",         "press",
                                   "expect-text", "expect-image", "expect-enabled", "expect-cell"};
// Every verb the language knows. checkStep rejects any other first word, and perform sends each of
// these except quit to its own method, so quit is what reaches its last line.
const QStringList kVerbs = {"menu",
                            "set",
                            "check",
                            "choose",
                            "press",
                            "key",
                            "type",
                            "answer",
                            "expect-title",
                            "expect-text",
                            "expect-message",
                            "expect-rows",
                            "save-pdf",
                            "close-preview",
                            "expect-pages",
                            "quit",
                            "row",
                            "click-cell",
                            "dblclick-cell",
                            "expect-cell",
                            "expect-image",
                            "expect-enabled",
                            "pick",
                            "clock",
                            "tick",
                            "expect-no-message"};

// One row of kKeys: the name a "key" step writes, the Qt key code that is sent, and the text the
// key event carries, which is empty for keys that type nothing.
struct KeyName {
    const char* name;
    Qt::Key key;
    const char* text;  // what the key types
};

// A key as the step sends it.
struct KeyPress {
    // An int rather than a Qt::Key, so keyNamed can build the F-keys and the Alt+letter keys by
    // adding an offset to Qt::Key_F1 or Qt::Key_A.
    int key = 0;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    // The text the key event carries. It is empty for Shift+Tab, for the F-keys built from the
    // pattern and for Alt+letter.
    QString text;
};

// Names are matched here exactly and case-sensitively, before the patterns in keyNamed, so "F4"
// and "F12" are found in this table. The F-pattern would give them the same key codes.
constexpr KeyName kKeys[] = {
    {"Enter", Qt::Key_Return, "\r"},
    {"Escape", Qt::Key_Escape, "\x1b"},
    {"Tab", Qt::Key_Tab, "\t"},
    {"Up", Qt::Key_Up, ""},
    {"Down", Qt::Key_Down, ""},
    {"Left", Qt::Key_Left, ""},
    {"Right", Qt::Key_Right, ""},
    {"PageUp", Qt::Key_PageUp, ""},
    {"PageDown", Qt::Key_PageDown, ""},
    {"Home", Qt::Key_Home, ""},
    {"End", Qt::Key_End, ""},
    {"Space", Qt::Key_Space, " "},
    {"F4", Qt::Key_F4, ""},
    {"F12", Qt::Key_F12, ""},
    {"Delete", Qt::Key_Delete, "\x7f"},
    {"Backspace", Qt::Key_Backspace, "\b"},
    {"Insert", Qt::Key_Insert, ""},
};

// The keys of the step "key": the named keys above, F1 to F12, Shift+Tab
// and Alt+LETTER.
std::optional<KeyPress> keyNamed(const QString& name) {
    for (const KeyName& k : kKeys)
        if (name == QLatin1String(k.name)) return KeyPress{k.key, {}, QString::fromLatin1(k.text)};
    // Qt reports Shift+Tab as Key_Backtab with Shift held, so that is the key that is sent.
    if (name == QLatin1String("Shift+Tab")) return KeyPress{Qt::Key_Backtab, Qt::ShiftModifier, {}};
    // F followed by a plain number from 1 to 12. Comparing the digits with QString::number rejects
    // leading zeros and signs: "F05" and "F+5" fail, while "F5" gives Qt::Key_F1 + 4, which is
    // Qt::Key_F5.
    if (name.size() >= 2 && name[0] == QLatin1Char('F')) {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 12 && name.mid(1) == QString::number(n))
            return KeyPress{Qt::Key_F1 + n - 1, {}, {}};
    }
    // Exactly one letter after "Alt+", in either case. "Alt+c" becomes Qt::Key_A + 2 (Qt::Key_C)
    // with Alt held and no text. A digit or any other character falls through to no key.
    if (name.size() == 5 && name.startsWith(QLatin1String("Alt+"))) {
        const QChar c = name[4].toUpper();
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            return KeyPress{Qt::Key_A + (c.unicode() - 'A'), Qt::AltModifier, {}};
    }
    // An unknown name gives nothing. checkStep turns that into a parse error, so key() can take
    // the result without checking it again.
    return std::nullopt;
}

// The message-box buttons an answer may name.
const QStringList kAnswers = {"OK", "Annulla", QString::fromUtf8("Sì"), "No"};

// Lets a script write "Si" without the accent. Any other text passes unchanged and must then equal
// one of kAnswers exactly.
QString answerButton(const QString& text) {
    return text == QLatin1String("Si") ? QString::fromUtf8("Sì") : text;
}

// True for a whole number from 0: "0" and "12" pass and "-1" fails. "x" also fails, even though
// toInt returns 0 for it, because ok is false.
bool isCount(const QString& text) {
    bool ok = false;
    return text.toInt(&ok) >= 0 && ok;
}

// Like isCount, but starting from 1. It is used for row and column numbers.
bool isPositive(const QString& text) {
    bool ok = false;
    return text.toInt(&ok) >= 1 && ok;
}

// What is wrong with a step's text, "" when it fits.
QString checkStep(const ScriptStep& s) {
    const QString& v = s.verb;
    // The verb is checked first, so a wrong verb is the error reported even when the rest of the
    // line is wrong too.
    if (!kVerbs.contains(v)) return QStringLiteral("there is no step \"%1\"").arg(v);
    // For the control verbs, parseScript puts the word after the verb into id. An empty id means
    // nothing followed the verb, or more than one blank did.
    if (kControlVerbs.contains(v) && s.id.isEmpty())
        return QStringLiteral("the step needs the control it acts on");
    // A menu path needs at least two parts, none of them empty. "File/Open" passes, while "File",
    // "File/" and "/Open" fail. Deeper paths such as "A/B/C" are allowed, and menu() walks them.
    if (v == "menu") {
        const QStringList parts = s.text.split(QLatin1Char('/'));
        if (parts.size() < 2 || parts.contains(QString()))
            return QStringLiteral("a menu item is written \"Menu/Item\"");
    } else if (v == "check" || v == "expect-enabled") {
        // The text must be exactly "on" or "off", in lower case and with no trailing blank, since
        // the text is the rest of the line as it stands.
        if (s.text != "on" && s.text != "off")
            return QStringLiteral("%1 takes \"on\" or \"off\"").arg(v);
    } else if (v == "press" || v == "close-preview" || v == "quit" || v == "tick" ||
               v == "expect-no-message") {
        // These steps take nothing after the verb, or after the control's id for press. For press,
        // a second blank after the id already counts as text.
        if (!s.text.isEmpty()) return QStringLiteral("the step takes no text");
    } else if (v == "key") {
        // This is the same lookup key() uses, so a step that passes here names a key that key()
        // finds.
        if (!keyNamed(s.text)) return QStringLiteral("there is no key \"%1\"").arg(s.text);
    } else if (v == "row" || v == "click-cell" || v == "dblclick-cell") {
        // row takes a row number and the cell clicks take a column number, each from 1. The upper
        // bound is checked against the list only when the step runs.
        if (!isPositive(s.text)) return QStringLiteral("the step needs a number from 1");
    } else if (v == "expect-cell") {
        // expect-cell puts its column in the id slot, where the other control verbs put a control,
        // and the expected cell text follows it.
        if (!isPositive(s.id)) return QStringLiteral("the step needs a column number from 1");
    } else if (v == "clock") {
        // This is the same parser --clock uses, so clock() dereferences the parsed time without
        // checking it again.
        if (!Clock::parse(s.text))
            return QStringLiteral("the clock is set as \"YYYY-MM-DD HH:MM\"");
    } else if (v == "type" || v == "save-pdf" || v == "expect-image" || v == "pick") {
        // These steps need some text. Only emptiness is tested, so a text made only of blanks
        // passes.
        if (s.text.isEmpty()) return QStringLiteral("the step needs a text");
    } else if (v == "answer") {
        // The answer is normalised first, so "Si" and "Sì" both pass. The comparison is
        // case-sensitive, so "ok" fails.
        if (!kAnswers.contains(answerButton(s.text)))
            return QStringLiteral("the answer is one of OK, Annulla, %1, No")
                .arg(QString::fromUtf8("Sì"));
    } else if (v == "expect-rows" || v == "expect-pages") {
        // A count may be 0, so "expect-rows 0" waits for an empty list.
        if (!isCount(s.text)) return QStringLiteral("the step needs a number");
    }
    // Verbs with no rule above (set, choose, expect-title, expect-text, expect-message) accept any
    // text, an empty one included.
    return {};
}

// ---- Widgets -----------------------------------------------------------------------

// A caption as shown: "&" marks the mnemonic, "&&" is a literal "&".
QString plain(QString caption) {
    // QChar(1) holds each "&&" aside while the single "&" marks are removed, and then becomes a
    // literal "&". For example, "A&&B &Chiudi" loses its mnemonic mark and ends as "A&B Chiudi".
    caption.replace(QLatin1String("&&"), QString(QChar(1)));
    caption.remove(QLatin1Char('&'));
    caption.replace(QChar(1), QLatin1Char('&'));
    return caption;
}

QString quoted(const QString& s) {
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Names a window in the driver's messages by its title and then its objectName in brackets, for
// example "Find" (FIND).
QString describe(const QWidget* w) {
    return quoted(w->windowTitle()) + QStringLiteral(" (") + w->objectName() + QLatin1Char(')');
}

// The control of the window with that objectName; a visible one first.
QWidget* findControl(QWidget* window, const QString& id) {
    // findChildren searches the window's whole tree, so an id names a control at any depth. When
    // several controls share the id, the first visible one wins; otherwise the first one found is
    // used, even if it is hidden.
    QWidget* found = nullptr;
    for (QWidget* w : window->findChildren<QWidget*>(id)) {
        if (w->isVisible()) return w;
        if (!found) found = w;
    }
    return found;
}

// The text a control shows.
QString shownText(const QWidget* w) {
    // A line edit gives its displayText, so a password field shows its mask characters rather than
    // what was typed.
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->displayText();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    // Buttons and group boxes lose their mnemonic marks, so a step writes the caption as it is
    // seen on screen.
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return plain(b->text());
    if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) return p->toPlainText();
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return t->toPlainText();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return plain(g->title());
    // Any other widget falls back to its "text" property. A widget without that property yields an
    // empty string.
    return w->property("text").toString();
}

// The browse list of a window: the first one shown, in creation order.
ui::TWBrowse* findBrowse(QWidget* window) {
    // The same preference as findControl: the first list whose widget is visible, otherwise the
    // first list found. A list that has no widget is never preferred.
    ui::TWBrowse* found = nullptr;
    for (ui::TWBrowse* b : window->findChildren<ui::TWBrowse*>()) {
        if (b->widget() && b->widget()->isVisible()) return b;
        if (!found) found = b;
    }
    return found;
}

// The key a typed character comes with.
int keyOf(QChar c) {
    // Qt's letter keys carry the upper-case codes, so 'a' to 'z' map onto Key_A to Key_Z.
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) return Qt::Key_A + (c.unicode() - 'a');
    // Other ASCII characters below 0x7f use their own code, which is how Qt numbers those keys:
    // Key_Space is 0x20 and Key_0 is 0x30.
    if (c.unicode() < 0x7f) return c.unicode();
    // Latin-1 letters take their upper-case code, as Qt numbers them: 'è' (0xE8) gives 0xC8,
    // Qt::Key_Egrave. Beyond Latin-1 the key is unknown, but the character still travels as the
    // event's text.
    if (c.unicode() <= 0xff) return c.toUpper().unicode();
    return Qt::Key_unknown;
}

// A key pressed and released on the widget, through the application so the
// widget's event filters see it and a key it leaves goes to its parents.
void sendKey(QWidget* target, int key, const QString& text,
             Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The press can close or delete the target (Enter may accept a dialog), so the release is sent
    // only while the widget still exists.
    QPointer<QWidget> guard = target;
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    if (!guard) return;
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
}

// A key from the keyboard: offered to the shortcuts of the window first
// (a mnemonic presses its button), then to the control.
void pressKey(QWidget* target, const KeyPress& k) {
    // The call returns true when a shortcut took the key, for example a mnemonic pressing its
    // button. The control then gets no key press.
    if (qt_sendShortcutOverrideEvent(target, 0, k.key, k.mods, k.text, false, 1)) return;
    sendKey(target, k.key, k.text, k.mods);
}

// A mouse button pressed and released at a point of the widget (twice for
// a double click, the second press reported as the double click), through
// the application so the widget takes the focus as with the mouse.
void clickAt(QWidget* target, QPoint at, bool twice) {
    // The guard is checked before each event, since any click may close the window and delete the
    // widget.
    QPointer<QWidget> guard = target;
    // Both positions are computed once, before the first press, and every event of the click
    // reuses them.
    const QPointF local(at), global(target->mapToGlobal(at));
    auto send = [&](QEvent::Type type) {
        if (!guard) return;
        // The left button counts as held during a press or a double-click event and as released
        // after a release, as Qt reports a real click.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, local, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(guard, &e);
    };
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    if (!twice) return;
    // This is Qt's own order for a double click: press, release, a double-click event in place of
    // the second press, then release.
    send(QEvent::MouseButtonDblClick);
    send(QEvent::MouseButtonRelease);
}

// Where the keys of a window go: the control that has the focus in it.
QWidget* keyTarget(QWidget* window) {
    // Returns the focus widget at the moment of the call, so each key follows the focus as earlier
    // keys move it. A window with nothing focused gets the key itself.
    QWidget* focus = window->focusWidget();
    return focus ? focus : window;
}

// Each character is a separate key sent to whatever holds the focus at that moment. Typing stops
// as soon as the window is gone, for example when a typed character closed it.
void typeText(QPointer<QWidget> window, const QString& text) {
    for (QChar c : text) {
        if (!window) return;
        sendKey(keyTarget(window), keyOf(c), QString(c));
    }
}

// Replaces a control's text as a user does: the control takes the focus,
// its text is selected and typed over (or deleted, for an empty text).
void replaceText(QWidget* control, const QString& text) {
    QPointer<QWidget> target = control;
    // Taking the focus can run another field's focus-out handling, which may delete this control,
    // so the control is checked again before its text is selected.
    control->setFocus(Qt::TabFocusReason);
    if (!target) return;
    // An editable combo box is typed into through its line edit, which becomes the target of the
    // keys.
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit()) {
        target = combo->lineEdit();
        combo->lineEdit()->selectAll();
    } else if (auto* e = qobject_cast<QLineEdit*>(control)) {
        e->selectAll();
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(control)) {
        p->selectAll();
    } else if (auto* t = qobject_cast<QTextEdit*>(control)) {
        t->selectAll();
    }
    // With the whole text selected, one Backspace empties the control.
    if (text.isEmpty()) {
        sendKey(target, Qt::Key_Backspace, QStringLiteral("\b"));
        return;
    }
    // The characters go to the control itself rather than to the focus, and typing stops if the
    // control is deleted partway through.
    for (QChar c : text) {
        if (!target) return;
        sendKey(target, keyOf(c), QString(c));
    }
}

bool takesText(QWidget* w) {
    // A combo box takes typed text only when it is editable; the choose step handles the other
    // combo boxes.
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->isEditable();
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
           qobject_cast<QTextEdit*>(w);
}

// Each line is flushed as soon as it is written, so it is out before the next step runs, even when
// the output goes to a file or a pipe.
void writeLine(std::FILE* stream, const QString& line) {
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stream);
    std::fflush(stream);
}

}  // namespace

// The lines are numbered from 1, with blank and comment lines counted, so an error points at the
// line in the file. Parsing stops at the first bad line and returns nothing.
std::optional<std::vector<ScriptStep>> parseScript(const QString& script, QString* error) {
    std::vector<ScriptStep> steps;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // A line ending in "\r\n" loses its "\r" before anything else is looked at.
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QString trimmed = line.trimmed();
        // Blank lines and lines whose first non-blank character is "#" are skipped, though they
        // still count in the numbering.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) continue;

        ScriptStep s;
        s.line = static_cast<int>(i + 1);
        // source keeps the whole line untrimmed; reports and exitCode print it trimmed.
        s.source = line;
        // The verb, then after one blank the rest of the line as it stands.
        QString rest = line.trimmed();
        // Only a space separates the words. In "set\tNAME x" the verb is taken as "set\tNAME",
        // which checkStep rejects.
        qsizetype blank = rest.indexOf(QLatin1Char(' '));
        s.verb = rest.left(blank < 0 ? rest.size() : blank);
        // The text is cut from the untrimmed line, one character past the verb, so any further
        // blanks and any trailing blanks stay in it: "type ab " gives the text "ab ". The verb is
        // the first non-blank word, so indexOf finds it at its own place.
        rest = blank < 0 ? QString() : line.mid(line.indexOf(s.verb) + s.verb.size() + 1);
        // A control verb takes the next word, up to the first blank, as its id, and the rest after
        // that single blank as its text. "set NAME  Rossi" gives the id NAME and the text "
        // Rossi".
        if (kControlVerbs.contains(s.verb)) {
            blank = rest.indexOf(QLatin1Char(' '));
            s.id = rest.left(blank < 0 ? rest.size() : blank);
            rest = blank < 0 ? QString() : rest.mid(blank + 1);
        }
        s.text = rest;
        // Only the first wrong line is reported. error may be null, and then nothing is written
        // before nothing is returned.
        if (QString wrong = checkStep(s); !wrong.isEmpty()) {
            if (error)
                *error = QStringLiteral("script line %1: %2: %3").arg(s.line).arg(trimmed, wrong);
            return std::nullopt;
        }
        steps.push_back(std::move(s));
    }
    // Every script ends with quit. When the last step is not a quit, an implicit one is added and
    // numbered with the count of the split pieces. A file ending in a newline splits into one
    // more, empty piece, so "a\nb\n" gives it number 3. Its implicit flag lets exitCode pass a
    // program that ended before reaching it.
    if (steps.empty() || steps.back().verb != QLatin1String("quit")) {
        ScriptStep end;
        end.line = static_cast<int>(lines.size());
        end.verb = QStringLiteral("quit");
        end.source = QStringLiteral("(end of the script)");
        end.implicit = true;
        steps.push_back(std::move(end));
    }
    return steps;
}

// ---- The run -------------------------------------------------------------------------

ScriptDriver::ScriptDriver(std::vector<ScriptStep> steps, ScriptOptions options)
    : m_steps(std::move(steps)), m_options(std::move(options)) {
    // The defaults echo the steps on standard output, send reports to standard error, and on
    // failure ask the program to end with the given code.
    if (!m_options.echo) m_options.echo = [](const QString& line) { writeLine(stdout, line); };
    if (!m_options.report) m_options.report = [](const QString& line) { writeLine(stderr, line); };
    if (!m_options.onFailure) m_options.onFailure = [](int code) { ui::requestProgramEnd(code); };
    // Each timeout of m_timer runs tick, so an unfinished step is tried again every tickMs until
    // it is done or its time limit passes.
    m_timer.setInterval(m_options.tickMs);
    connect(&m_timer, &QTimer::timeout, this, &ScriptDriver::tick);
}

// When the echo port installed by start is still the current port, release() puts back what it
// hands over, and the emptied echo is destroyed as current goes out of scope. Otherwise the
// current port is put back as it was.
ScriptDriver::~ScriptDriver() {
    if (!m_echo) return;
    std::unique_ptr<UserPort> current = setUserPort(nullptr);
    if (current.get() == m_echo)
        setUserPort(static_cast<EchoPort&>(*current).release());
    else
        setUserPort(std::move(current));
}

// The echo is installed at most once. The current user port is taken out, wrapped in an EchoPort
// and put back in its place. That wrapper, kept as m_echo, gives the expectations their last
// message and the message count.
void ScriptDriver::start() {
    if (!m_echo) {
        auto echo = std::make_unique<EchoPort>(setUserPort(nullptr), m_options.echo);
        m_echo = echo.get();
        setUserPort(std::move(echo));
    }
    m_timer.start();
}

// The action runs from the event loop after tick has returned. An action that opens a modal window
// therefore runs that window's nested loop outside tick, and the timer keeps reaching tick from
// there. The count drops before the action starts, so the steps aimed at that window can proceed.
// With this as the context, the call is dropped if the driver is destroyed first.
void ScriptDriver::defer(std::function<void()> action) {
    ++m_scheduled;
    QTimer::singleShot(0, this, [this, action = std::move(action)] {
        --m_scheduled;
        action();
    });
}

void ScriptDriver::tick() {
    // Steps never overlap, and nothing runs once the program is ending.
    if (m_inTick || m_failed || ui::pendingProgramEnd() || requestedExitCode() >= 0) return;
    // m_inTick keeps an event loop started from inside tick from entering tick again. Leave clears
    // the flag on every return.
    m_inTick = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{m_inTick};

    // A message box answered now closes first; the step comes next tick.
    if (giveAnswer() || m_failed) return;
    // An action scheduled by the previous step has not started yet.
    if (m_scheduled > 0) return;

    if (m_next >= m_steps.size()) {
        // The main window was closed; the program should end by itself.
        if (m_endClock.isValid() && m_endClock.elapsed() > m_options.stepLimitMs)
            fail(m_steps.back(), QStringLiteral("the program did not end after its main window "
                                                "was closed"));
        return;
    }
    const ScriptStep& step = m_steps[m_next];
    // The step's clock starts at its first attempt and runs across all its waits. Done invalidates
    // it, so the next step starts afresh.
    if (!m_stepClock.isValid()) m_stepClock.start();
    Outcome outcome = perform(step);
    switch (outcome.result) {
        case Result::Done:
            ++m_next;
            m_stepClock.invalidate();
            // The message count after each finished step is the base for expect-no-message, which
            // sees only the messages shown since the step before it finished.
            m_messagesBefore = m_echo ? m_echo->messageCount() : 0;
            break;
        case Result::Wait:
            // A Wait fails only once the limit has passed. The message gives whole seconds, so a
            // limit of 2500 ms reads "2 seconds", followed by what the step last saw.
            if (m_stepClock.elapsed() > m_options.stepLimitMs)
                fail(step, QStringLiteral("still waiting after %1 seconds: %2")
                               .arg(m_options.stepLimitMs / 1000)
                               .arg(outcome.saw));
            break;
        case Result::Fail:
            // A Fail fails at once, without waiting.
            fail(step, outcome.saw);
            break;
    }
}

// Answers wait in the order of their steps, and each visible modal message box takes the oldest
// one. The answer is removed before its button is looked for, so a wrong answer is reported only
// once. The method returns true both when the button was clicked and when the step failed, which
// ends that tick.
bool ScriptDriver::giveAnswer() {
    if (m_answers.empty()) return false;
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return false;
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    QStringList buttons;
    for (QAbstractButton* b : box->buttons()) {
        // The captions are compared without their mnemonic marks, so a button "&Sì" matches the
        // answer "Sì".
        if (plain(b->text()) == answer.button) {
            b->click();
            return true;
        }
        buttons << plain(b->text());
    }
    fail(m_steps[answer.step], QStringLiteral("the message %1 has no button %2 (it has %3)")
                                   .arg(quoted(EchoPort::oneLine(box->text())),
                                        quoted(answer.button), buttons.join(QLatin1String(", "))));
    return true;
}

// Only the first failure is reported. The timer stops, so no step runs after it, and onFailure
// gets the code 1, which by default asks the program to end with that code.
void ScriptDriver::fail(const ScriptStep& step, const QString& saw) {
    if (m_failed) return;
    m_failed = true;
    m_timer.stop();
    m_options.report(QStringLiteral("drav: script line %1: %2: %3")
                         .arg(step.line)
                         .arg(step.source.trimmed(), saw));
    m_options.onFailure(1);
}

// The result is decided in this order: a failure, an explicit step the program never reached, or
// an answer that no message box took each give 1, with a report for the last two. Only otherwise
// is the program's own code returned. The implicit final quit may go unreached, so a script can
// let the program close by itself.
int ScriptDriver::exitCode(int programCode) {
    if (m_failed) return 1;
    if (m_next < m_steps.size() && !m_steps[m_next].implicit) {
        const ScriptStep& step = m_steps[m_next];
        m_options.report(QStringLiteral("drav: script line %1: %2: the program ended before "
                                        "this step")
                             .arg(step.line)
                             .arg(step.source.trimmed()));
        return 1;
    }
    if (!m_answers.empty()) {
        const ScriptStep& step = m_steps[m_answers.front().step];
        m_options.report(QStringLiteral("drav: script line %1: %2: no message box came to "
                                        "take this answer")
                             .arg(step.line)
                             .arg(step.source.trimmed()));
        return 1;
    }
    return programCode;
}

QWidget* ScriptDriver::mainWindow() const {
    // A main window given in the options wins. Otherwise the result is the top-level QMainWindow
    // whose objectName is "DRAV", or null.
    if (m_options.mainWindow) return m_options.mainWindow();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("DRAV") && qobject_cast<QMainWindow*>(w)) return w;
    return nullptr;
}

// The order is an open popup, then the active modal window, then the main window if it is shown.
// The result is null when none of these is shown.
QWidget* ScriptDriver::activeWindow() const {
    // An open pick list (a popup) takes every step while it is open.
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    QWidget* main = mainWindow();
    return main && main->isVisible() ? main : nullptr;
}

// A window that is not active is asked to activate and the step waits. The next tick finds it
// active or asks again, until the step limit passes.
ScriptDriver::Outcome ScriptDriver::actionable(QWidget*& window) const {
    window = activeWindow();
    if (!window) return {Result::Wait, QStringLiteral("no window is open")};
    // A popup gets the keys without becoming the active window.
    if (window == QApplication::activePopupWidget()) return {Result::Done, {}};
    if (QApplication::activeWindow() != window) {
        // Keys and the focus go to the active window only.
        window->activateWindow();
        return {Result::Wait, QStringLiteral("the window %1 is not active").arg(describe(window))};
    }
    return {Result::Done, {}};
}

ScriptDriver::Outcome ScriptDriver::namedControl(const ScriptStep& s, QWidget*& control) const {
    QWidget* window = nullptr;
    if (Outcome o = actionable(window); o.result != Result::Done) return o;
    control = findControl(window, s.id);
    // A missing control waits rather than fails, so the control may still appear before the step
    // limit.
    if (!control)
        return {Result::Wait,
                QStringLiteral("the window %1 has no control %2").arg(describe(window), s.id)};
    return {Result::Done, {}};
}

// A control of the wrong class fails at once. The message names its Qt class, as in "control NAME
// (QLabel) takes no typed text".
ScriptDriver::Outcome ScriptDriver::wrongKind(const ScriptStep& s, const QWidget* control,
                                              const QString& what) {
    return {Result::Fail,
            QStringLiteral("control %1 (%2) %3")
                .arg(s.id, QString::fromLatin1(control->metaObject()->className()), what)};
}

// Each verb's method either acts, mostly through defer, and returns Done, or returns Wait or Fail
// together with what it saw.
ScriptDriver::Outcome ScriptDriver::perform(const ScriptStep& s) {
    const QString& v = s.verb;
    if (v == "menu") return menu(s);
    if (v == "set") return setText(s);
    if (v == "check") return check(s);
    if (v == "choose") return choose(s);
    if (v == "press") return press(s);
    if (v == "key") return key(s);
    if (v == "type") return type(s);
    if (v == "answer") {
        // answer is done at once. It only queues the button, with the index of this step, for
        // giveAnswer to give to the next message box; exitCode or quit report it if no box comes.
        m_answers.push_back({answerButton(s.text), m_next});
        return {Result::Done, {}};
    }
    if (v == "expect-title") return expectTitle(s);
    if (v == "expect-text") return expectText(s);
    if (v == "expect-message") return expectMessage(s);
    if (v == "expect-rows") return expectRows(s);
    if (v == "row") return row(s);
    if (v == "click-cell" || v == "dblclick-cell") return clickCell(s);
    if (v == "expect-cell") return expectCell(s);
    if (v == "expect-image") return expectImage(s);
    if (v == "expect-enabled") return expectEnabled(s);
    if (v == "pick") return pick(s);
    if (v == "clock" || v == "tick") return clock(s);
    if (v == "expect-no-message") return expectNoMessage(s);
    if (v == "save-pdf" || v == "close-preview" || v == "expect-pages") return preview(s);
    // Every verb in kVerbs except quit is matched above, so for a parsed script only quit reaches
    // this line.
    return quit(s);
}

// ---- The steps that act ------------------------------------------------------------

ScriptDriver::Outcome ScriptDriver::menu(const ScriptStep& s) {
    // The menu path is followed only on the main window, once it is visible, active with nothing
    // over it, and its menu bar is enabled. Each unmet condition makes the step wait.
    auto* main = qobject_cast<QMainWindow*>(mainWindow());
    if (!main || !main->isVisible())
        return {Result::Wait, QStringLiteral("the main window is not open")};
    QWidget* window = nullptr;
    if (Outcome o = actionable(window); o.result != Result::Done) return o;
    if (window != main)
        return {Result::Wait,
                QStringLiteral("the window %1 is open over the main window").arg(describe(window))};
    if (!main->menuBar()->isEnabled())
        return {Result::Wait, QStringLiteral("the menu cannot be used yet")};

    QList<QAction*> actions = main->menuBar()->actions();
    QAction* found = nullptr;
    // Each part is looked up among the actions of the menu the previous part opened, starting from
    // the menu bar, so "File/Export/PDF" walks three levels.
    for (const QString& caption : s.text.split(QLatin1Char('/'))) {
        if (found) {
            if (!found->menu())
                return {Result::Fail, QStringLiteral("%1 opens no menu").arg(quoted(caption))};
            actions = found->menu()->actions();
        }
        found = nullptr;
        QStringList there;
        for (QAction* a : actions) {
            // Separators are skipped, and a match must be visible. The captions of the items that
            // do not match are gathered for the message.
            if (a->isSeparator()) continue;
            if (plain(a->text()) == caption && a->isVisible()) {
                found = a;
                break;
            }
            there << plain(a->text());
        }
        // A wrong name fails at once and lists the items that are there.
        if (!found)
            return {Result::Fail, QStringLiteral("there is no menu item %1 (there are %2)")
                                      .arg(quoted(caption), there.join(QLatin1String(", ")))};
    }
    // The last part must be an item, not a submenu.
    if (found->menu())
        return {Result::Fail, QStringLiteral("%1 is a menu, not an item").arg(quoted(s.text))};
    // A disabled item makes the step wait, so the item may become enabled before the step limit.
    if (!found->isEnabled())
        return {Result::Wait, QStringLiteral("the menu item %1 is disabled").arg(quoted(s.text))};
    // The action is triggered later, from the event loop, and only if it still exists then.
    QPointer<QAction> action = found;
    defer([action] {
        if (action) action->trigger();
    });
    return {Result::Done, {}};
}

ScriptDriver::Outcome ScriptDriver::setText(const ScriptStep& s) {
    QWidget* control = nullptr;
    if (Outcome o = namedControl(s, control); o.result != Result::Done) return o;
    // The kind of control is checked first, so a control of the wrong kind fails even while it is
    // hidden or disabled. A hidden control waits just like a disabled one.
    if (!takesText(control)) return wrongKind(s, control, QStringLiteral("takes no typed text"));
    if (!control->isVisible() || !control->isEnabled())
        return {Result::Wait, QStringLiteral("control %1 is disabled").arg(s.id)};
    QPointer<QWidget> target = control;
    defer([target, text = s.text] {
        if (target) replaceText(target, text);
    });
    return {Result::Done, {}};
}

ScriptDriver::Outcome ScriptDriver::check(const ScriptStep& s) {
    QWidget* control = nullptr;
    if (Outcome o = namedControl(s, control); o.result != Result::Done) return o;
    auto* box = qobject_cast<QAbstractButton*>(control);
    if (!box || !box->isCheckable())
        return wrongKind(s, control, QStringLiteral("is not a check box"));
    const bool on = s.text == QLatin1String("on");
    // A box already in the wanted state is done without a click, so "check X on" given twice
    // clicks only once.
    if (box->isChecked() == on) return {Result::Done, {}};
    // Clicking an auto-exclusive button, such as a radio button, cannot turn it off, so asking for
    // off fails.
    if (!on && box->autoExclusive())
        return {Result::Fail,
                QStringLiteral("radio button %1 goes off only by choosing another").arg(s.id)};
    if (!box->isVisible() || !box->isEnabled())
        return {Result::Wait, QStringLiteral("control %1 is disabled").arg(s.id)};
    QPointer<QAbstractButton> target = box;
    // The button takes the focus before the click, and it is checked again in between, since
    // taking the focus may delete it.
    defer([target] {
        if (!target) return;
        target->setFocus(Qt::MouseFocusReason);
        if (target) target->click();
    });
    return {Result::Done, {}};
}

ScriptDriver::Outcome ScriptDriver::choose(const ScriptStep& s) {
    QWidget* control = nullptr;
    if (Outcome o = namedControl(s, control); o.result != Result::Done) return o;
    auto* combo = qobject_cast<QComboBox*>(control);
    if (!combo) return wrongKind(s, control, QStringLiteral("is not a combo box"));
    if (!combo->isVisible() || !combo->isEnabled())
        return {Result::Wait, QStringLiteral("control %1 is disabled").arg(s.id)};
    int index = -1;
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items << quoted(combo->itemText(i));
        // Items are compared with trailing blanks ignored on both sides, and the first match wins.
        // If nothing matches, the message lists every item quoted.
        if (index < 0 && trimRight(combo->itemText(i)) == trimRight(s.text)) index = i;
    }
    if (index < 0)
        return {Result::Fail, QStringLiteral("control %1 has no item %2 (it has %3)")
                                  .arg(s.id, quoted(s.text), items.join(QLatin1String(", ")))};
    QPointer<QComboBox> target = combo;
    defer([target, index] {
        if (!target) return;
        target->setFocus(Qt::MouseFocusReason);
        // setCurrentIndex emits only the change signals. activated and textActivated are what a
        // user's pick sends, so they are emitted by hand, each only while the combo box still
        // exists.
        target->setCurrentIndex(index);
        // What the list sends when the user picks the item.
        if (target) Q_EMIT target->activated(index);
        if (target) Q_EMIT target->textActivated(target->itemText(index));
    });
    return {Result::Done, {}};
}

ScriptDriver::Outcome ScriptDriver::press(const ScriptStep& s) {
    QWidget* control = nullptr;
    if (Outcome o = namedControl(s, control); o.result != Result::Done) return o;
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (!button) return wrongKind(s, control, QStringLiteral("is not a button"));
    // A hidden or disabled button makes the step wait; it is never clicked in that state.
    if (!button->isVisible() || !button->isEnabled())
        return {Result::Wait, QStringLiteral("button %1 is disabled").arg(s.id)};
    QPointer<QAbstractButton> target = button;
    defer([target] {
        if (!target) return;
        // A click takes the focus first, as the mouse does: the field being
        // left stores what was typed into it.
        if (target->focusPolicy() & Qt::ClickFocus) target->setFocus(Qt::MouseFocusReason);
        if (target) target->click();
    });
    return {Result::Done, {}};
}

ScriptDriver::Outcome ScriptDriver::key(const ScriptStep& s) {
    QWidget* window = nullptr;
    if (Outcome o = actionable(window); o.result != Result::Done) return o;
    // checkStep has already checked the name, so keyNamed returns a key here.
    const KeyPress k = *keyNamed(s.text);
    QPointer<QWidget> target = window;
    defer([target, k] {
        // The target is resolved when the action runs: the control that holds the focus in that
        // window at that moment.
        if (target) pressKey(keyTarget(target), k);
    });
    return {Result::Done, {}};
}

ScriptDriver::Outcome ScriptDriver::type(const ScriptStep& s) {
    QWidget* window = nullptr;
    if (Outcome o = actionable(window); o.result != Result::Done) return o;
    QPointer<QWidget> target = window;
    // typeText follows the focus character by character, so typed text reaches whichever control
    // each key finds focused.
    defer([target, text = s.text] { typeText(target, text); });
    return {Result::Done, {}};
}

// ---- The expectations ----------------------------------------------------------------

ScriptDriver::Outcome ScriptDriver::expectTitle(const ScriptStep& s) {
    // Expectations wait until they hold or the step limit passes, and they compare with trailing
    // blanks ignored. Unlike the acting steps, they do not ask for an active window.
    QWidget* window = activeWindow();
    if (!window) return {Result::Wait, QStringLiteral("no window is open")};
    if (trimRight(window->windowTitle()) == trimRight(s.text)) return {Result::Done, {}};
    return {Result::Wait, QStringLiteral("the active window is %1").arg(describe(window))};
}

ScriptDriver::Outcome ScriptDriver::expectText(const ScriptStep& s) {
    QWidget* window = activeWindow();
    if (!window) return {Result::Wait, QStringLiteral("no window is open")};
    // The control is looked up in the window activeWindow gives, so under a modal dialog only the
    // dialog's controls are found.
    QWidget* control = findControl(window, s.id);
    if (!control)
        return {Result::Wait,
                QStringLiteral("the window %1 has no control %2").arg(describe(window), s.id)};
    const QString shown = shownText(control);
    if (trimRight(shown) == trimRight(s.text)) return {Result::Done, {}};
    return {Result::Wait, QStringLiteral("control %1 shows %2").arg(s.id, quoted(shown))};
}

ScriptDriver::Outcome ScriptDriver::expectMessage(const ScriptStep& s) {
    // Only the last message box seen by the echo port counts, even one shown several steps
    // earlier. Without the echo, before start has run, the step waits.
    const std::optional<QString> last = m_echo ? m_echo->lastMessage() : std::nullopt;
    if (!last) return {Result::Wait, QStringLiteral("no message box has been shown")};
    if (trimRight(*last) == trimRight(s.text)) return {Result::Done, {}};
    return {Result::Wait, QStringLiteral("the last message was %1").arg(quoted(*last))};
}

ScriptDriver::Outcome ScriptDriver::expectRows(const ScriptStep& s) {
    QWidget* window = activeWindow();
    if (!window) return {Result::Wait, QStringLiteral("no window is open")};
    const ui::TWBrowse* browse = findBrowse(window);
    if (!browse)
        return {Result::Wait,
                QStringLiteral("the window %1 has no browse list").arg(describe(window))};
    // The rows the list runs over, as its scroll bar counts them.
    const uint64_t rows = browse->rowTotal();
    // The count is read with toULongLong; checkStep has already made sure it is a whole number
    // from 0.
    if (rows == s.text.toULongLong()) return {Result::Done, {}};
    return {Result::Wait, QStringLiteral("the browse list has %1 rows").arg(rows)};
}

// ---- Lists, images, the clock --------------------------------------------------------

namespace {

// The list's current row, or why there is none.
QString noCurrentRow(const ui::TWBrowse& b) {
    // An empty list is told apart from a list whose current row, nRowPos, lies outside 1 to
    // rowsShown().
    if (b.rowTotal() == 0) return QStringLiteral("the browse list has no rows");
    if (b.nRowPos < 1 || b.nRowPos > b.rowsShown())
        return QStringLiteral("the browse list has no current row");
    return {};
}

// What a cell shows as the steps write it: its text, "@NAME" for a
// bitmap, "@" for an empty bitmap column.
QString cellShown(const ui::TWBrowse& b, int row, int col) {
    // A nonzero bitmap number wins over the text. A bitmap without a name reads "@#3" for number
    // 3.
    if (int n = b.cellBitmap(row, col)) {
        const QString name = b.bitmapName(n);
        return QLatin1Char('@') + (name.isEmpty() ? QStringLiteral("#%1").arg(n) : name);
    }
    return b.cellText(row, col);
}

}  // namespace

// Unlike the expectations, the list steps need an actionable window and a list that has a view to
// click in.
ScriptDriver::Outcome ScriptDriver::listOf(QWidget*& window, ui::TWBrowse*& list) const {
    if (Outcome o = actionable(window); o.result != Result::Done) return o;
    list = findBrowse(window);
    if (!list || !list->view())
        return {Result::Wait,
                QStringLiteral("the window %1 has no browse list").arg(describe(window))};
    return {Result::Done, {}};
}

ScriptDriver::Outcome ScriptDriver::row(const ScriptStep& s) {
    QWidget* window = nullptr;
    ui::TWBrowse* list = nullptr;
    if (Outcome o = listOf(window, list); o.result != Result::Done) return o;
    const uint64_t n = s.text.toULongLong();
    // A number beyond the list's rows makes the step wait, so the rows may still come. Row numbers
    // count over the whole list, and the move itself runs later, inside ui::runGuarded.
    if (n > list->rowTotal())
        return {Result::Wait, QStringLiteral("the browse list has %1 rows").arg(list->rowTotal())};
    QPointer<ui::TWBrowse> target = list;
    defer([target, n] {
        if (target) ui::runGuarded([&] { target->goToPosition(n); });
    });
    return {Result::Done, {}};
}

ScriptDriver::Outcome ScriptDriver::clickCell(const ScriptStep& s) {
    QWidget* window = nullptr;
    ui::TWBrowse* list = nullptr;
    if (Outcome o = listOf(window, list); o.result != Result::Done) return o;
    const int col = s.text.toInt();
    // The column counts from 1, as checkStep requires. A column beyond colCount fails at once.
    if (col > list->colCount())
        return {Result::Fail,
                QStringLiteral("the browse list has %1 columns").arg(list->colCount())};
    if (QString none = noCurrentRow(*list); !none.isEmpty()) return {Result::Wait, none};
    // The middle of the part of the cell in sight.
    const QRect area = list->view()->dataArea();
    // The cell of the current row is clipped to the part of the list in sight. If nothing of it is
    // in sight, the step fails; otherwise the click goes to the middle of what is left.
    const QRect cell = list->cellRect(list->nRowPos, col).intersected(area);
    if (cell.isEmpty())
        return {Result::Fail,
                QStringLiteral("column %1 of the browse list is out of sight").arg(col)};
    QPointer<QWidget> target = list->view();
    const QPoint at = cell.center();
    // dblclick-cell sends the second click as a double click.
    const bool twice = s.verb == QLatin1String("dblclick-cell");
    defer([target, at, twice] {
        if (target) clickAt(target, at, twice);
    });
    return {Result::Done, {}};
}

ScriptDriver::Outcome ScriptDriver::expectCell(const ScriptStep& s) {
    QWidget* window = activeWindow();
    if (!window) return {Result::Wait, QStringLiteral("no window is open")};
    const ui::TWBrowse* list = findBrowse(window);
    if (!list)
        return {Result::Wait,
                QStringLiteral("the window %1 has no browse list").arg(describe(window))};
    const int col = s.id.toInt();
    if (col > list->colCount())
        return {Result::Fail,
                QStringLiteral("the browse list has %1 columns").arg(list->colCount())};
    if (QString none = noCurrentRow(*list); !none.isEmpty()) return {Result::Wait, none};
    const QString shown = cellShown(*list, list->nRowPos, col);
    bool holds;
    // An expectation starting with "@" compares bitmaps. The expected name is trimmed and
    // upper-cased, so "@ok" looks for "@OK", and a cell with no bitmap and blank text reads "@".
    if (s.text.startsWith(QLatin1Char('@'))) {
        // A bitmap by its resource name; "@" for a cell that shows nothing.
        const QString got = shown.trimmed().isEmpty() ? QStringLiteral("@") : shown;
        holds = got == s.text.trimmed().toUpper();
    } else {
        // Any other expectation compares the cell's text with trailing blanks ignored.
        holds = trimRight(shown) == trimRight(s.text);
    }
    if (holds) return {Result::Done, {}};
    return {Result::Wait,
            QStringLiteral("column %1 of the current row shows %2").arg(col).arg(quoted(shown))};
}

ScriptDriver::Outcome ScriptDriver::expectImage(const ScriptStep& s) {
    QWidget* window = activeWindow();
    if (!window) return {Result::Wait, QStringLiteral("no window is open")};
    QWidget* control = findControl(window, s.id);
    if (!control)
        return {Result::Wait,
                QStringLiteral("the window %1 has no control %2").arg(describe(window), s.id)};
    const QVariant name = control->property("dravBitmap");
    // The control must carry a dravBitmap property, or the step fails at once. The property's
    // value is compared with the step's text, trimmed and upper-cased.
    if (!name.isValid()) return wrongKind(s, control, QStringLiteral("shows no bitmap"));
    if (name.toString() == s.text.trimmed().toUpper()) return {Result::Done, {}};
    return {Result::Wait,
            QStringLiteral("control %1 shows the bitmap %2").arg(s.id, quoted(name.toString()))};
}

ScriptDriver::Outcome ScriptDriver::expectEnabled(const ScriptStep& s) {
    QWidget* window = activeWindow();
    if (!window) return {Result::Wait, QStringLiteral("no window is open")};
    QWidget* control = findControl(window, s.id);
    if (!control)
        return {Result::Wait,
                QStringLiteral("the window %1 has no control %2").arg(describe(window), s.id)};
    // isEnabledTo covers the control and its parents up to the window. The window's own state is
    // added, so a control in a disabled window counts as disabled.
    const bool enabled = control->isEnabledTo(window) && window->isEnabled();
    if (enabled == (s.text == QLatin1String("on"))) return {Result::Done, {}};
    return {Result::Wait,
            QStringLiteral("control %1 is %2").arg(s.id, enabled ? "enabled" : "disabled")};
}

ScriptDriver::Outcome ScriptDriver::pick(const ScriptStep& s) {
    // Only the active popup is searched, not activeWindow, and only column 1 of the pick list is
    // matched, with trailing blanks ignored.
    QWidget* popup = QApplication::activePopupWidget();
    ui::TWBrowse* list = popup ? findBrowse(popup) : nullptr;
    if (!list || !list->view()) return {Result::Wait, QStringLiteral("no pick list is open")};
    const QString wanted = trimRight(s.text);
    auto shownAt = [&]() -> int {
        for (int r = 1; r <= list->rowsShown(); ++r)
            if (trimRight(list->cellText(r, 1)) == wanted) return r;
        return 0;
    };
    // In sight, or further down the list a page at a time from its top, as
    // the user scrolls to it.
    int at = shownAt();
    // The search scrolls at once, not through defer. It goes from the top a page at a time until
    // the line is in sight, until the position stops moving at the end, or until rowTotal()+1
    // pages have been turned.
    if (!at && list->rowTotal() > 0) {
        ui::runGuarded([&] {
            list->goTop();
            for (uint64_t pages = 0; !(at = shownAt()) && pages <= list->rowTotal(); ++pages) {
                const uint64_t before = list->position();
                list->pageDown();
                if (list->position() == before) break;
            }
        });
    }
    if (!at)
        return {Result::Fail, QStringLiteral("the pick list has no line %1").arg(quoted(s.text))};
    // The click goes to the middle of the part of the found row's first cell that is in sight.
    const QRect cell = list->cellRect(at, 1).intersected(list->view()->dataArea());
    QPointer<QWidget> target = list->view();
    const QPoint point = cell.center();
    defer([target, point] {
        if (target) clickAt(target, point, false);
    });
    return {Result::Done, {}};
}

ScriptDriver::Outcome ScriptDriver::clock(const ScriptStep& s) {
    if (s.verb == QLatin1String("clock")) {
        // clock fixes the program's clock at once. Its text was already parsed when the script was
        // read.
        Clock::setFixed(*Clock::parse(s.text));
        return {Result::Done, {}};
    }
    // The timers' actions may open windows: they run as an action does.
    defer([] { ui::TTimer::runDue(); });
    return {Result::Done, {}};
}

ScriptDriver::Outcome ScriptDriver::expectNoMessage(const ScriptStep&) {
    const int shown = m_echo ? m_echo->messageCount() : 0;
    // messageCount is compared with the count taken when the previous step finished. Any new
    // message fails at once, without waiting.
    if (shown == m_messagesBefore) return {Result::Done, {}};
    return {Result::Fail, QStringLiteral("the message %1 was shown")
                              .arg(quoted(m_echo->lastMessage().value_or(QString())))};
}

// ---- The preview ------------------------------------------------------------------------

ScriptDriver::Outcome ScriptDriver::preview(const ScriptStep& s) {
    QWidget* window = activeWindow();
    // The preview steps need the active window to be named PREVIEW and previewPageCount() to be 0
    // or more; until then they wait.
    if (!window || window->objectName() != QLatin1String("PREVIEW") ||
        print::previewPageCount() < 0)
        return {
            Result::Wait,
            window
                ? QStringLiteral("the active window %1 is no print preview").arg(describe(window))
                : QStringLiteral("no window is open")};
    if (s.verb == "expect-pages") {
        const int pages = print::previewPageCount();
        if (pages == s.text.toInt()) return {Result::Done, {}};
        return {Result::Wait, QStringLiteral("the preview has %1 pages").arg(pages)};
    }
    if (s.verb == "close-preview") {
        // The preview is closed directly, not through defer.
        print::closePreview();
        return {Result::Done, {}};
    }
    // save-pdf writes the PDF to the file named by its text. If the file cannot be written, the
    // step fails at once.
    if (!print::exportPreviewPdf(s.text))
        return {Result::Fail,
                QStringLiteral("the PDF file %1 could not be written").arg(quoted(s.text))};
    return {Result::Done, {}};
}

// ---- The end ------------------------------------------------------------------------------

ScriptDriver::Outcome ScriptDriver::quit(const ScriptStep&) {
    QWidget* main = mainWindow();
    // quit waits until the main window is visible, nothing is open over it, and its menu bar is
    // enabled.
    if (!main || !main->isVisible())
        return {Result::Wait, QStringLiteral("the main window is not open")};
    QWidget* window = activeWindow();
    if (window != main)
        return {Result::Wait, QStringLiteral("the window %1 is still open").arg(describe(window))};
    // The window cannot be closed while the start-up operations run.
    if (auto* mw = qobject_cast<QMainWindow*>(main); mw && !mw->menuBar()->isEnabled())
        return {Result::Wait, QStringLiteral("the program is still starting")};
    // An answer still queued at this point fails, naming that answer's line and text, since no
    // message box is left to take it.
    if (!m_answers.empty()) {
        const ScriptStep& answer = m_steps[m_answers.front().step];
        return {Result::Fail, QStringLiteral("the answer of line %1 (%2) was never given")
                                  .arg(answer.line)
                                  .arg(answer.text)};
    }
    QPointer<QWidget> target = main;
    defer([target] {
        if (target) target->close();
    });
    // The close runs later, through defer, while m_endClock starts now, so tick can tell when the
    // program has not ended within the step limit.
    m_endClock.start();
    return {Result::Done, {}};
}

}  // namespace drav::shell
