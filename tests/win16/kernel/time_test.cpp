// The time of day: the real local clock unless a test fixes it; the tick count.
#include "kernel_fixture.h"

#include <ctime>

namespace {

TEST(TimeTest, FixedClockAndBackToTheRealOne)
{
    Win16TestReset();
    Win16TestSetTimeOfDay(13, 59, 58);
    INT16 h = -1, m = -1, s = -1;
    Win16GetTimeOfDay(&h, &m, &s);
    EXPECT_EQ(h, 13);
    EXPECT_EQ(m, 59);
    EXPECT_EQ(s, 58);

    for (bool byReset : {false, true}) {
        Win16TestSetTimeOfDay(1, 2, 3);
        if (byReset)
            Win16TestReset();
        else
            Win16TestSetTimeOfDay(-1, 0, 0);
        // The local clock, read around the call so that a second boundary cannot fool the test.
        const time_t before = time(nullptr);
        Win16GetTimeOfDay(&h, &m, &s);
        const time_t after = time(nullptr);
        bool matches = false;
        for (time_t t = before; t <= after; ++t) {
            struct tm local {};
            localtime_r(&t, &local);
            matches = matches || (local.tm_hour == h && local.tm_min == m && local.tm_sec == s);
        }
        EXPECT_TRUE(matches) << h << ":" << m << ":" << s << (byReset ? " after reset" : "");
    }
}

TEST(TimeTest, TickCountAdvancesInMilliseconds)
{
    const DWORD first = GetTickCount();
    struct timespec pause {0, 30 * 1000 * 1000};
    nanosleep(&pause, nullptr);
    const DWORD second = GetCurrentTime();
    EXPECT_GE(second - first, 25u);
    EXPECT_LT(second - first, 5000u);
}

} // namespace
