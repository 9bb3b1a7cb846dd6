// The program clock: fixed by tests, by "--clock" and by scripts; today's
// date follows it.
#include "util/Clock.h"
#include "tests/support/FixedClock.h"
#include "util/Date.h"

#include <gtest/gtest.h>
#include <QThread>

namespace drav {
namespace {

TEST(Clock, ParsesOnlyWholeDatesAndTimes) {
    struct Case {
        const char* text;
        const char* expected;  // "" when refused
    };
    const Case cases[] = {
        {"2026-03-05 10:40", "2026-03-05 10:40:00"},
        {"  2024-02-29 00:00 ", "2024-02-29 00:00:00"},
        {"2026-12-31 23:59", "2026-12-31 23:59:00"},
        {"2023-02-29 10:00", ""},  // no such day
        {"2026-03-05 24:00", ""},
        {"2026-03-05 10:60", ""},
        {"2026-3-5 10:40", ""},
        {"05/03/2026 10:40", ""},
        {"2026-03-05", ""},
        {"2026-03-05 10:40:15", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto t = Clock::parse(QString::fromLatin1(c.text));
        if (*c.expected == 0) {
            EXPECT_FALSE(t);
        } else {
            ASSERT_TRUE(t);
            EXPECT_EQ(t->toString("yyyy-MM-dd hh:mm:ss").toStdString(), c.expected);
        }
    }
}

TEST(Clock, AFixedClockStandsStillAndTodayFollowsIt) {
    {
        test::FixedClock clock("2026-03-05 10:40");
        EXPECT_TRUE(Clock::isFixed());
        EXPECT_EQ(Date::today().dtos(), "20260305");
        EXPECT_EQ(Clock::minutesOfDay(), 10 * 60 + 40);
        const QDateTime first = Clock::now();
        QThread::msleep(20);
        EXPECT_EQ(Clock::now(), first);

        // Just before midnight and just after it: the day changes with it.
        clock.set("1999-12-31 23:59");
        EXPECT_EQ(Date::today().dtos(), "19991231");
        EXPECT_EQ(Clock::minutesOfDay(), 23 * 60 + 59);
        clock.set("2000-01-01 00:00");
        EXPECT_EQ(Date::today().dtos(), "20000101");
        EXPECT_EQ(Clock::minutesOfDay(), 0);

        // An invalid time gives the system clock back.
        Clock::setFixed(QDateTime());
        EXPECT_FALSE(Clock::isFixed());
        clock.set("2026-03-05 10:40");
    }
    // Left by the test: the system clock again.
    EXPECT_FALSE(Clock::isFixed());
    const QDate system = QDateTime::currentDateTime().date();
    const Date today = Date::today();
    // (Around midnight the two readings may straddle the change of day.)
    EXPECT_LE(std::abs(today - Date::fromYmd(system.year(), system.month(), system.day())), 1);
}

}  // namespace
}  // namespace drav
