/*
 * Reads the system clock through QTime, giving the time of day as minutes or as text.
 */
#include "runs/Now.h"

#include <QTime>

namespace drav::runs {

int minutesNow() {
    const QTime t = QTime::currentTime();
    return t.hour() * 60 + t.minute();
}

std::string timeNow() {
    return QTime::currentTime().toString(QStringLiteral("HH:mm")).toStdString();
}

}  // namespace drav::runs
