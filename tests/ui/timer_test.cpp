// The form timer: repeats on real time, runs what is due on the program
// clock, never overlaps itself, survives an abandoned action and stops with
// its form.
#include "tests/support/FixedClock.h"
#include "tests/ui/FormFixture.h"
#include "ui/TTimer.h"
#include "util/Error.h"

#include <gtest/gtest.h>
#include <QPointer>
#include <QTest>

namespace drav::ui {
namespace {

constexpr int kWaitMs = 5000;

class TimerTest : public ::testing::Test {
protected:
    TimerTest() { test::registerTestTemplates(); }
    TDialog form{QString(), test::kList};
};

TEST_F(TimerTest, RepeatsOnRealTimeOnlyWhileActive) {
    int runs = 0;
    auto* timer = new TTimer(form, 20, [&] { ++runs; });
    EXPECT_FALSE(timer->isActive());
    QTest::qWait(80);
    EXPECT_EQ(runs, 0);  // created stopped

    timer->activate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs >= 3; }, kWaitMs));
    EXPECT_TRUE(timer->isActive());
    timer->deActivate();
    const int stopped = runs;
    QTest::qWait(100);
    EXPECT_EQ(runs, stopped);
}

// An action that the error handler gives up ends there: nothing reaches the
// event loop, and the timer goes on.
TEST_F(TimerTest, AnAbandonedActionEndsThereAndTheTimerGoesOn) {
    int runs = 0;
    auto* timer = new TTimer(form, 10, [&] {
        ++runs;
        throw Abandoned();
    });
    timer->activate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs >= 3; }, kWaitMs));
    EXPECT_TRUE(timer->isActive());
}

// Stopped while its action runs, even when the action waits in a nested
// event loop (a message box): runs never overlap; started again after it.
TEST_F(TimerTest, StoppedWhileItsActionRunsAndStartedAgainAfter) {
    int runs = 0, inside = 0, overlaps = 0;
    auto* timer = new TTimer(form, 5, [&] {
        if (inside) ++overlaps;
        ++inside;
        ++runs;
        QTest::qWait(60);  // a nested loop, many intervals long
        --inside;
    });
    timer->activate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs >= 3; }, kWaitMs));
    EXPECT_EQ(overlaps, 0);

    // Nor does the program clock start a second run meanwhile.
    test::FixedClock clock("2026-03-05 10:00");
    int ranDue = -1;
    auto* other = new TTimer(form, 1000, [&] {
        clock.set("2026-03-05 11:00");
        ranDue = TTimer::runDue();
    });
    timer->deActivate();
    other->activate();
    clock.set("2026-03-05 10:01");
    EXPECT_EQ(TTimer::runDue(), 1);
    EXPECT_EQ(ranDue, 0);
    EXPECT_TRUE(other->isActive());
}

// The action may stop its own timer: it then stays stopped.
TEST_F(TimerTest, AnActionThatStopsItsTimerIsNotStartedAgain) {
    int runs = 0;
    TTimer* timer = nullptr;
    timer = new TTimer(form, 10, [&] {
        ++runs;
        timer->deActivate();
    });
    timer->activate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, kWaitMs));
    QTest::qWait(80);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(timer->isActive());
}

// Due on the program clock: "tick" runs what the clock's time has reached.
TEST_F(TimerTest, RunsWhatIsDueOnTheProgramClock) {
    test::FixedClock clock("2026-03-05 10:00");
    QStringList ran;
    auto* lamps = new TTimer(form, 10000, [&] { ran << "lamps"; });
    auto* slow = new TTimer(form, 60000, [&] { ran << "slow"; });
    auto* idle = new TTimer(form, 10000, [&] { ran << "idle"; });
    lamps->activate();
    slow->activate();
    (void)idle;  // never started: never due
    EXPECT_EQ(lamps->nextDue(), QDateTime(QDate(2026, 3, 5), QTime(10, 0, 10)));
    EXPECT_FALSE(idle->nextDue().isValid());

    struct Step {
        QTime at;
        QStringList runs;
    };
    const Step steps[] = {
        {QTime(10, 0, 0), {}},
        {QTime(10, 0, 9), {}},
        {QTime(10, 0, 10), {"lamps"}},  // due again at 10:00:20
        {QTime(10, 0, 15), {}},
        {QTime(10, 1, 0), {"lamps", "slow"}},  // both due, in creation order
        {QTime(10, 1, 0), {}},
        {QTime(9, 0, 0), {"lamps", "slow"}},  // the clock went back: due at once
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at.toString().toStdString());
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), s.at));
        ran.clear();
        EXPECT_EQ(TTimer::runDue(), s.runs.size());
        EXPECT_EQ(ran, s.runs);
    }
    EXPECT_EQ(lamps->nextDue(), QDateTime(QDate(2026, 3, 5), QTime(9, 0, 10)));
}

// Closing the form stops its timers for good; deleting it deletes them.
TEST_F(TimerTest, StopsWithItsForm) {
    test::FixedClock clock("2026-03-05 10:00");
    int runs = 0;
    auto* dialog = new TDialog(QString(), test::kList);
    QPointer<TTimer> timer = new TTimer(*dialog, 10, [&] { ++runs; });
    ASSERT_TRUE(test::showForm(*dialog));
    timer->activate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs >= 1; }, kWaitMs));

    dialog->done(2);  // the form closes
    EXPECT_FALSE(timer->isActive());
    const int closed = runs;
    timer->activate();  // too late
    EXPECT_FALSE(timer->isActive());
    clock.set("2026-03-05 11:00");
    EXPECT_EQ(TTimer::runDue(), 0);
    QTest::qWait(60);
    EXPECT_EQ(runs, closed);

    delete dialog;
    EXPECT_TRUE(timer.isNull());
    EXPECT_EQ(TTimer::runDue(), 0);
}

}  // namespace
}  // namespace drav::ui
