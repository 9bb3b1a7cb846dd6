#include "ui/TTimer.h"

#include "ui/EventGuard.h"
#include "util/Clock.h"

#include <QDialog>
#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace drav::ui {
namespace {

// Every timer alive, in creation order (one user-interface thread).
std::vector<TTimer*>& timers() {
    static std::vector<TTimer*> all;
    return all;
}

}  // namespace

TTimer::TTimer(QWidget& form, int intervalMs, std::function<void()> action)
    : QObject(&form),
      nInterval(std::max(1, intervalMs)),
      m_form(&form),
      m_action(std::move(action)) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TTimer::run);
    // A form that closes stops its timers for good; one that is deleted
    // deletes them with it.
    if (auto* dialog = qobject_cast<QDialog*>(&form))
        connect(dialog, &QDialog::finished, this, &TTimer::formClosed);
    timers().push_back(this);
}

TTimer::~TTimer() {
    auto& all = timers();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void TTimer::activate() {
    if (m_closed) return;
    m_active = true;
    m_started = Clock::now();
    m_due = m_started.addMSecs(nInterval);
    // While the action runs the timer stays stopped; run() starts it after.
    if (!m_running) m_timer.start(nInterval);
}

void TTimer::deActivate() {
    m_active = false;
    m_timer.stop();
}

bool TTimer::isDue() const {
    if (!m_active || m_running) return false;
    const QDateTime now = Clock::now();
    return now >= m_due || now < m_started;
}

void TTimer::run() {
    if (m_running || m_closed) return;
    m_timer.stop();
    m_running = true;
    QPointer<TTimer> self = this;
    runGuarded([this] {
        if (m_action) m_action();
    });
    if (!self) return;  // the action closed and deleted the form
    m_running = false;
    // Started again after the action, unless the action stopped it (or its
    // form closed meanwhile).
    if (m_active) activate();
}

int TTimer::runDue() {
    // Collected first: an action may create or delete timers.
    std::vector<QPointer<TTimer>> due;
    for (TTimer* t : timers())
        if (t->isDue()) due.emplace_back(t);
    int ran = 0;
    for (const QPointer<TTimer>& t : due) {
        if (!t || !t->isDue()) continue;
        t->run();
        ++ran;
    }
    return ran;
}

void TTimer::formClosed() {
    m_closed = true;
    deActivate();
}

}  // namespace drav::ui
