/*
 * Converts between month/day/year texts and local-time seconds, and compares a local date and time
 * with a given instant. ParseDate reads the three numbers through LeadingNumber, checks the day
 * against its month and converts noon of that day with LocalSeconds; FormatDate turns such seconds
 * back into text. Every conversion goes through the C library's local zone, so results follow the
 * process's time zone.
 */
#include "store/DateText.h"

#include <chrono>
#include <ctime>

namespace store {

namespace {

// The leading decimal digits of text (after blanks), 0 when there are none.
long LeadingNumber(std::string_view text) {
    // Digits after the value reaches 100000 are read but not added: "1234567" gives 123456, which
    // the year clamp in ParseDate then holds to 2037.
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value < 100000) value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

}  // namespace

int64_t LocalSeconds(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // -1 lets mktime decide whether daylight saving applies on that day; mktime also normalizes
    // out-of-range fields and gives -1 for a time it cannot represent.
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t));
}

int CompareLocalTime(int year, int month, int day, int hour, int minute, int second, int64_t now) {
    using namespace std::chrono;
    constexpr int64_t kTwoDays = 2 * 86400;
    const sys_days date{std::chrono::year(year) / month / day};
    const int64_t asUtc =
        date.time_since_epoch().count() * int64_t{86400} + hour * 3600 + minute * 60 + second;
    // asUtc is the wall-clock time read as UTC, and a local time lies within the two-day margin of
    // it, so a farther now settles the sign without a mktime: a time three days after now returns
    // 1 at once.
    if (asUtc - now > kTwoDays) return 1;
    if (now - asUtc > kTwoDays) return -1;
    const int64_t local = LocalSeconds(year, month, day, hour, minute, second);
    return local < now ? -1 : local > now ? 1 : 0;
}

DateParse ParseDate(std::string_view text, int64_t* value) {
    size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        *value = -1;
        return DateParse::kOk;
    }
    text.remove_prefix(start);
    size_t first = text.find('/');
    if (first == std::string_view::npos) return DateParse::kUnchanged;
    size_t second = text.find('/', first + 1);
    if (second == std::string_view::npos) return DateParse::kUnchanged;

    long month = LeadingNumber(text.substr(0, first));
    long day = LeadingNumber(text.substr(first + 1, second - first - 1));
    long year = LeadingNumber(text.substr(second + 1));
    // Two-digit years: "08" becomes 2008 and "85" becomes 1985, while "1999" is kept as it is; the
    // clamp below then holds every year to 1971..2037.
    if (year < 40)
        year += 2000;
    else if (year >= 71 && year <= 99)
        year += 1900;
    if (year < 1971) year = 1971;
    if (year > 2037) year = 2037;
    if (month < 1 || month > 12 || day < 1 || day > 31) return DateParse::kFailed;
    // A day the month does not have (02/30) is no date, not the one mktime
    // would roll it over to.
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return DateParse::kFailed;
    int64_t seconds = LocalSeconds(static_cast<int>(year), static_cast<int>(month),
                                   static_cast<int>(day), 12, 0, 0);
    if (seconds == -1) return DateParse::kFailed;
    *value = seconds;
    return DateParse::kOk;
}

std::string FormatDate(int64_t value) {
    if (value == -1) return std::string(10, ' ');
    std::time_t t = static_cast<std::time_t>(value);
    std::tm local{};
    if (!localtime_r(&t, &local)) return std::string(10, ' ');
    char text[32];
    size_t n = std::strftime(text, sizeof text, "%m/%d/%Y", &local);
    return std::string(text, n);
}

}  // namespace store
