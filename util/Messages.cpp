/*
 * Sends every user message and wait box through one replaceable UserPort, which starts as a
 * console port that prints to stderr. popMsg does all the work. With a mode it shows a modal
 * message and closes any open wait box first. Without a mode it opens, updates, advances or closes
 * the wait box. g_current records whether a box is open and what it last showed. The small
 * wrappers only fill PopMsgArgs for it. sysWait and stopUntil keep events flowing while they wait,
 * and ScopedWaitMsg swaps the wait text for its lifetime and then puts the old text back.
 */
#include "util/Messages.h"

#include "util/Cp1252.h"
#include "util/Error.h"
#include "util/UserPort.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace drav {
namespace {

// An empty optional means no wait box is open; otherwise it holds the box's last text, which
// waitPos sends again and ScopedWaitMsg saves.
std::optional<QString> g_current;  // the current wait message
// Reset to 0 when a print-progress box opens and raised by each page call, so the box counts pages
// from 1.
int g_pages = 0;                   // page counter of the print-progress variant

class ConsolePort : public UserPort {
public:
    // Answers without asking: modes 3 and 4 get 6, mode 5 gets 7, and the rest get 1. popMsg turns
    // these into yes for modes 3 and 4, no for mode 5, and 1 for modes 2 and 6.
    int showMessage(const QString& text, int mode, const QString& title) override {
        // CR LF becomes " / " so that a multi-line message prints as one line.
        std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(),
                     QString(text).replace(QLatin1String("\r\n"), QLatin1String(" / "))
                         .toLocal8Bit().constData());
        switch (mode) {
            case 3:
            case 4: return 6;
            case 5: return 7;
            case 2:
            case 6: return 1;
            default: return 1;
        }
    }
    void beep() override {}
    void openWaitBox(const QString& text, const QString&, std::optional<int>, std::optional<int>,
                     bool) override {
        if (!text.isEmpty()) std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
    void setWaitText(const QString& text, bool) override {
        if (!text.isEmpty()) std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
    void setWaitPos(int) override {}
    void closeWaitBox() override {}
    void processEvents() override {}
    void waitForEvents() override {}
    void disableActiveWindow() override {}
    void enableDisabledWindow() override {}
};

// The function-local static creates the port on first use, whatever the order in which globals
// start up.
std::unique_ptr<UserPort>& portSlot() {
    static std::unique_ptr<UserPort> p = makeConsolePort();
    return p;
}

}  // namespace

std::unique_ptr<UserPort> makeConsolePort() { return std::make_unique<ConsolePort>(); }

// A null port falls back to the console port. g_current is cleared because the new port has no box
// open, and the old port is returned so the caller can put it back.
std::unique_ptr<UserPort> setUserPort(std::unique_ptr<UserPort> port) {
    if (!port) port = makeConsolePort();
    g_current.reset();
    return std::exchange(portSlot(), std::move(port));
}

UserPort& userPort() { return *portSlot(); }

// Each semicolon becomes a line break, so "Errore;Riprova" shows as two lines.
QString messageText(const QString& text) {
    QString out = o2a(text);
    out.replace(QLatin1Char(';'), QLatin1String("\r\n"));
    return out;
}

std::optional<int> popMsg(const PopMsgArgs& a) {
    UserPort& port = userPort();
    std::optional<QString> text;
    if (a.text) text = messageText(*a.text);
    std::optional<int> result;

    if (a.mode) {
        QString title = a.title.value_or(QStringLiteral("Attenzione"));
        // Closes the wait box before the modal message, and clears g_current so that the next wait
        // call opens a fresh box.
        if (g_current) {
            port.closeWaitBox();
            g_current.reset();
        }
        int mode = *a.mode;
        // Mode 1 (information) is silent; every higher mode beeps, including modes above 6, which
        // show nothing.
        if (mode > 1) port.beep();
        if (mode >= 1 && mode <= 6) {
            int button = port.showMessage(text.value_or(QString()), mode, title);
            switch (mode) {
                case 1: break;
                // Yes/no/cancel: 6 and 7 pass through unchanged; any other button becomes 2, the
                // cancel value.
                case 3: result = (button == 6 || button == 7) ? button : 2; break;
                case 2:
                // Modes 2 and 6 report 1 only for button 1; modes 4, 5 and any others up to 6
                // report 1 only for button 6.
                case 6: result = button == 1 ? 1 : 0; break;
                default: result = button == 6 ? 1 : 0; break;
            }
        }
    } else if (!text && !a.print && !a.page) {
        if (g_current) {
            port.closeWaitBox();
            g_current.reset();
        }
    } else if (!g_current) {
        if (a.print) g_pages = 0;
        port.openWaitBox(text.value_or(QString()), a.title.value_or(QStringLiteral("Attendere")),
                         a.rangeStart, a.rangeEnd, a.print);
        g_current = text.value_or(QString());
    } else if (a.update || a.position) {
        if (a.update) {
            port.setWaitText(text.value_or(QString()), false);
            g_current = text.value_or(QString());
        }
        if (a.position) port.setWaitPos(*a.position);
    } else if (a.page) {
        ++g_pages;
        QString count = QString::number(g_pages);
        port.setWaitText(count, true);
        g_current = count;
    }
    // Runs on every call, whichever branch was taken, so the box repaints at once.
    port.processEvents();
    return result;
}

void msgInfo(const QString& text, const QString& title) {
    PopMsgArgs a;
    a.text = text;
    a.mode = 1;
    if (!title.isEmpty()) a.title = title;
    popMsg(a);
}

bool msgAsk(const QString& text, int mode, const QString& title) {
    PopMsgArgs a;
    a.text = text;
    a.mode = mode;
    if (!title.isEmpty()) a.title = title;
    // Gives false for mode 1 and for any mode outside 1 to 6, since those produce no 1.
    return popMsg(a).value_or(0) == 1;
}

int msgYesNoCancel(const QString& text, const QString& title) {
    PopMsgArgs a;
    a.text = text;
    a.mode = 3;
    if (!title.isEmpty()) a.title = title;
    return popMsg(a).value_or(2);
}

void waitMsg(const QString& text, const QString& title) {
    PopMsgArgs a;
    a.text = text;
    if (!title.isEmpty()) a.title = title;
    popMsg(a);
}

void waitUpdate(const QString& text) {
    PopMsgArgs a;
    a.text = text;
    a.update = true;
    popMsg(a);
}

void waitPos(int position) {
    // A call without text closes the box: the position travels with the
    // box's own text, which (without update) stays as it is.
    if (!g_current) return;
    PopMsgArgs a;
    a.text = *g_current;
    a.position = position;
    popMsg(a);
}

void waitPage() {
    PopMsgArgs a;
    a.page = true;
    popMsg(a);
}

void waitClose() { popMsg(PopMsgArgs{}); }

std::optional<QString> curMsg() { return g_current; }

// The loop runs at least once, so events are processed even for a wait of zero or less.
void sysWait(double seconds) {
    auto until = std::chrono::steady_clock::now() +
                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                     std::chrono::duration<double>(seconds));
    do {
        userPort().processEvents();
        // Events are looked at every few milliseconds, not in a busy loop
        // that keeps a processor core at full load for the whole wait.
        const auto left = until - std::chrono::steady_clock::now();
        if (left > std::chrono::steady_clock::duration::zero())
            std::this_thread::sleep_for(
                std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(10)));
    } while (std::chrono::steady_clock::now() < until && !notedProgramEnd());
}

// Checks the condition before each wait, so a condition that is already true returns at once.
void stopUntil(const std::function<bool()>& condition) {
    while (!condition() && !notedProgramEnd()) userPort().waitForEvents();
}

// m_saved is taken before waitClose clears g_current. The box is closed first because waitMsg
// alone would not change the text of an open box.
ScopedWaitMsg::ScopedWaitMsg(const QString& text, const QString& title) : m_saved(curMsg()) {
    waitClose();
    waitMsg(text, title);
}

// Only the saved text comes back, not its title; nested scopes must end innermost first for each
// to restore the right text.
ScopedWaitMsg::~ScopedWaitMsg() {
    waitClose();
    if (m_saved) waitMsg(*m_saved);
}

}  // namespace drav
