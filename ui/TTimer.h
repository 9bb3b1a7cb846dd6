// A timer of a form: runs its action every interval while it is active.
//
//   auto* timer = new TTimer(form, 10000, [&] { checkLamps(); });
//   timer->activate();            // when the form is up
//
// The timer belongs to its form (a child of it, deleted with it) and stops
// for good when the form closes. Its action runs as every screen callback
// does (runGuarded): an operation the error handler gives up ends there and
// the form goes on. The timer is stopped while its action runs, so two runs
// never overlap even when the action waits in a message box, and started
// again afterwards (unless the action stopped it or its form closed).
//
// Two clocks drive it. A real QTimer fires after each interval of real
// time. And every timer knows when it is next due on the program clock
// (util/Clock.h): runDue() runs at once every active timer whose due time
// the program clock has reached (the script step "tick" after "clock"), so
// a test moves the clock forward and sees what the timer does then without
// waiting. A program clock set back before the timer's last start makes the
// timer due as well: its interval can only have passed.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QWidget;

namespace drav::ui {

class TTimer : public QObject {
    Q_OBJECT
public:
    // Created stopped; activate() starts it.
    TTimer(QWidget& form, int intervalMs, std::function<void()> action);
    ~TTimer() override;

    const int nInterval;  // milliseconds

    // Starts (or restarts) the interval from now, on both clocks.
    void activate();
    // Stops it; activate() starts it again (not after its form has closed).
    void deActivate();
    bool isActive() const { return m_active; }
    // When it is next due on the program clock (invalid when stopped).
    QDateTime nextDue() const { return m_active ? m_due : QDateTime(); }
    // Whether it is due at the program clock's time.
    bool isDue() const;

    // Runs the action now as the timer does: stopped during it, started
    // again after it.
    void run();

    // Runs every active timer of the program that is due at the program
    // clock's time, in the order they were created; returns how many ran.
    static int runDue();

private:
    void formClosed();

    QPointer<QWidget> m_form;
    std::function<void()> m_action;
    QTimer m_timer;
    QDateTime m_started;  // program clock at the last start
    QDateTime m_due;      // program clock when next due
    bool m_active = false;
    bool m_closed = false;
    bool m_running = false;
};

}  // namespace drav::ui
