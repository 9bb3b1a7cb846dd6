// Fixes the program clock for the lifetime of the object and gives the
// system clock back afterwards, whatever way the test leaves.
//
//   test::FixedClock clock("2026-03-05 10:40");
//   ...
//   clock.set("2026-03-05 10:39");
#pragma once

#include "util/Clock.h"

#include <gtest/gtest.h>

namespace drav::test {

class FixedClock {
public:
    explicit FixedClock(const char* at) { set(at); }
    explicit FixedClock(const QDateTime& at) { Clock::setFixed(at); }
    ~FixedClock() { Clock::useSystem(); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    // "YYYY-MM-DD HH:MM"
    void set(const char* at) {
        const auto t = Clock::parse(QString::fromLatin1(at));
        EXPECT_TRUE(t) << at;
        if (t) Clock::setFixed(*t);
    }
};

}  // namespace drav::test
