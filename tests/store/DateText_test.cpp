// Comparing a local time of day with a moment, in zones from -25 to +25
// hours: the same answer as working the local time out with mktime.
#include "store/DateText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// One local calendar time, its fields in the order LocalSeconds and CompareLocalTime take them.
struct Day {
    int year, month, day, hour, minute, second;
};

// Turns a difference into -1, 0 or 1: with local - now = -3600, a local time one hour before the
// moment, the expected answer is -1.
int Sign(int64_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Sets TZ for one scope and, on destruction, puts back the earlier value or removes TZ if there
// was none; tzset runs after each change so the C library rereads the zone.
class ZoneGuard {
  public:
    explicit ZoneGuard(const char* tz) {
        // The old value is copied into m_old before setenv, because setenv may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv("TZ")) m_old = old, m_had = true;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ZoneGuard() {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    std::string m_old;
    bool m_had = false;
};

TEST(DateText, CompareLocalTimeAgreesWithMktimeInEveryZone) {
    // The days the pricing code compares with: the stand-ins for no date.
    const Day days[] = {{1970, 1, 1, 1, 1, 1},
                        {1970, 1, 3, 0, 0, 0},
                        {2037, 12, 31, 23, 59, 59},
                        {2026, 3, 8, 2, 30, 0}};
    // POSIX TZ strings count hours west as positive, so "XST-14" is 14 hours east of UTC; the
    // 24:59:59 forms reach almost 25 hours on each side, and the last two add daylight-saving
    // rules.
    const char* zones[] = {"UTC0",
                           "AAA-24:59:59",
                           "AAA24:59:59",
                           "XST-14",
                           "YST12",
                           "CST6CDT,M3.2.0,M11.1.0",
                           "NZST-12NZDT,M9.5.0,M4.1.0/3"};
    // Seconds added to the local time to make the moment: plus or minus one second tests the exact
    // edge, and the largest lie well beyond any zone's offset.
    const int64_t offsets[] = {0,          1,         -1,         3600,       -3600,
                               86400,      -86400,    2 * 86400,  -2 * 86400, 3 * 86400,
                               -3 * 86400, 95 * 3600, -95 * 3600, 400 * 86400};
    for (const char* zone : zones) {
        // Made inside the loop, so each zone is undone before the next one is set.
        ZoneGuard guard(zone);
        for (const Day& d : days) {
            // The reference moment, worked out under the zone the guard has just set.
            const int64_t local =
                store::LocalSeconds(d.year, d.month, d.day, d.hour, d.minute, d.second);
            for (int64_t offset : offsets) {
                const int64_t now = local + offset;
                // The expected sign is always minus the offset's sign: offset 1 puts now one
                // second after the local time, so -1.
                EXPECT_EQ(store::CompareLocalTime(d.year, d.month, d.day, d.hour, d.minute,
                                                  d.second, now),
                          Sign(local - now))
                    << zone << " " << d.year << "-" << d.month << "-" << d.day << " offset "
                    << offset;
            }
        }
    }
}

}  // namespace
