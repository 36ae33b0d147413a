// The time of day and the tick count.
#include "win16/kernel/kernel_private.h"

#include <ctime>

namespace {
bool fixedClock = false;
INT16 fixedHour = 0, fixedMinute = 0, fixedSecond = 0;
}

// The real local clock, so that a program run under faketime sees the faked time.
void Win16GetTimeOfDay(INT16* hour, INT16* minute, INT16* second)
{
    INT16 h = fixedHour, m = fixedMinute, s = fixedSecond;
    if (!fixedClock) {
        const time_t now = time(nullptr);
        struct tm local {};
        localtime_r(&now, &local);
        h = static_cast<INT16>(local.tm_hour);
        m = static_cast<INT16>(local.tm_min);
        s = static_cast<INT16>(local.tm_sec);
    }
    if (hour)
        *hour = h;
    if (minute)
        *minute = m;
    if (second)
        *second = s;
}

void KernelFixTimeOfDay(INT16 hour, INT16 minute, INT16 second)
{
    fixedClock = hour >= 0;
    fixedHour = hour;
    fixedMinute = minute;
    fixedSecond = second;
}

void KernelResetTime() { fixedClock = false; }

// Milliseconds since the system started; wraps after 49.7 days as it always did.
DWORD GetTickCount()
{
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<DWORD>(static_cast<unsigned long long>(ts.tv_sec) * 1000u + ts.tv_nsec / 1000000);
}

DWORD GetCurrentTime() { return GetTickCount(); }
