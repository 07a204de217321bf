// Dates as text: the month/day/year texts of update lines and export lines.
#ifndef TARVEL_STORE_DATETEXT_H
#define TARVEL_STORE_DATETEXT_H

#include <cstdint>
#include <string>
#include <string_view>

namespace store {

enum class DateParse {
    kOk,         // value holds the date (or -1 for an empty text)
    kUnchanged,  // fewer than two '/': the caller keeps the value it had
    kFailed,     // month or day out of range, or the day cannot be converted
};

// Reads a date text: leading blanks dropped; empty gives -1 (no date);
// month/day/year with two '/'; two-digit years below 40 are 20xx, 71 to 99
// 19xx; the year is held within 1971..2037. The value is 12:00:00 local time
// of that day (the process's TZ), daylight saving decided by the system.
DateParse ParseDate(std::string_view text, int64_t* value);

// "%m/%d/%Y" of the local time of value; ten blanks for -1 (no date).
std::string FormatDate(int64_t value);

// Local time of the given day and time of day as seconds (mktime rules).
int64_t LocalSeconds(int year, int month, int day, int hour, int minute, int second);

// The sign of LocalSeconds(year, ..., second) - now: below 0 when that local
// time lies before now, 0 at now, above 0 after it. Every zone's local time
// lies within 26 hours of UTC (daylight saving included), so the local time
// is worked out (at the cost of a mktime) only when now lies within two days
// of that time read as UTC.
int CompareLocalTime(int year, int month, int day, int hour, int minute, int second, int64_t now);

}  // namespace store

#endif
