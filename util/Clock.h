// The program's clock: today's date and the time of day, read by every part
// of the program that needs "now" (Date::today(), the status bar, the dates
// printed on the pages, the alarm checks of the runs board).
//
// It runs on the system clock unless it has been fixed: a fixed clock stays
// at its time, to the second, until it is fixed again or set back to the
// system clock. Tests fix it to get the same day and hour on every run;
// "drav --clock" and the script step "clock" fix it for a whole run.
//
// The unique names of temporary files and the elapsed-time waits (lock
// retries, the step limit of the script driver) do not read it: they need
// real time, whatever day the program believes it is.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace drav {

class Clock {
public:
    // The local date and time now (on the fixed clock when fixed).
    static QDateTime now();
    // Minutes since midnight of now(): hours * 60 + minutes.
    static int minutesOfDay();

    // Fixes the clock at that local time; an invalid time gives the system
    // clock back.
    static void setFixed(const QDateTime& at);
    // Back to the system clock.
    static void useSystem();
    static bool isFixed();

    // "YYYY-MM-DD HH:MM" (as written after --clock and in scripts) to a
    // local time; nothing when the text is no such date and time.
    static std::optional<QDateTime> parse(const QString& text);
};

}  // namespace drav
