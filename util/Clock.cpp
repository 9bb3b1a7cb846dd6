#include "util/Clock.h"

#include <QRegularExpression>
#include <atomic>
#include <limits>

namespace drav {
namespace {

// Milliseconds since the epoch of the fixed time; kSystem when the clock
// runs on the system clock. Atomic: worker threads may ask for the date.
constexpr qint64 kSystem = std::numeric_limits<qint64>::min();
std::atomic<qint64> g_fixed{kSystem};

}  // namespace

QDateTime Clock::now() {
    const qint64 fixed = g_fixed.load();
    if (fixed == kSystem) return QDateTime::currentDateTime();
    return QDateTime::fromMSecsSinceEpoch(fixed);
}

int Clock::minutesOfDay() {
    const QTime t = now().time();
    return t.hour() * 60 + t.minute();
}

void Clock::setFixed(const QDateTime& at) {
    g_fixed = at.isValid() ? at.toMSecsSinceEpoch() : kSystem;
}

void Clock::useSystem() {
    g_fixed = kSystem;
}

bool Clock::isFixed() {
    return g_fixed.load() != kSystem;
}

std::optional<QDateTime> Clock::parse(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt());
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    QDateTime at(date, time);
    if (!at.isValid()) return std::nullopt;  // a local time skipped by a clock change
    return at;
}

}  // namespace drav
