/*
 * Stores dates as Julian day numbers and converts them with two integer formulas: julianFromCivil
 * for year, month and day, and civilFromJulian back, rerun on each year, month or day call. Dates
 * are built through fromYmd, which turns impossible dates into the empty date, and both text
 * parsers feed it. Text output follows the process-wide format in g_format, which setDateFormat
 * changes for every later call.
 */
#include "util/Date.h"

#include "util/Clock.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace drav {
namespace {

DateFormat g_format = DateFormat::FourDigitYear;
constexpr int kEpoch = 1980;  // first year of the two-digit window

void civilFromJulian(int32_t jd, int& y, int& m, int& d) {
    // Fliegel and Van Flandern, Gregorian calendar.
    int64_t l = jd + 68569;
    int64_t n = 4 * l / 146097;
    l = l - (146097 * n + 3) / 4;
    int64_t i = 4000 * (l + 1) / 1461001;
    l = l - 1461 * i / 4 + 31;
    int64_t j = 80 * l / 2447;
    d = static_cast<int>(l - 2447 * j / 80);
    l = j / 11;
    m = static_cast<int>(j + 2 - 12 * l);
    y = static_cast<int>(100 * (n - 49) + i + l);
}

// In this count March is month 0, so the leap day falls at the end of the year. Worked example for
// 1 January 2000: a 1, yy 6799, mm 10, and 1 + 306 + 2481635 + 1699 - 67 + 16 - 32045 = 2451545.
int32_t julianFromCivil(int y, int m, int d) {
    int64_t a = (14 - m) / 12;
    int64_t yy = y + 4800 - a;
    int64_t mm = m + 12 * a - 3;
    return static_cast<int32_t>(d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 -
                                32045);
}

}  // namespace

void setDateFormat(DateFormat format) { g_format = format; }
DateFormat dateFormat() { return g_format; }

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// A zero or negative day number gives the empty date, so addDays that moves before day 1 empties
// the date.
Date Date::fromJulian(int32_t julianDay) { return julianDay > 0 ? Date(julianDay) : Date(); }

Date Date::fromYmd(int year, int month, int day) {
    // Years are limited to 1 to 9999, and daysInMonth allows 29 February only in leap years.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > daysInMonth(year, month))
        return Date();
    return Date(julianFromCivil(year, month, day));
}

Date Date::today() {
    const QDate now = Clock::now().date();
    return fromYmd(now.year(), now.month(), now.day());
}

int Date::year() const {
    if (isEmpty()) return 0;
    int y, m, d;
    civilFromJulian(m_julian, y, m, d);
    return y;
}

int Date::month() const {
    if (isEmpty()) return 0;
    int y, m, d;
    civilFromJulian(m_julian, y, m, d);
    return m;
}

int Date::day() const {
    if (isEmpty()) return 0;
    int y, m, d;
    civilFromJulian(m_julian, y, m, d);
    return d;
}

int Date::dow() const {
    if (isEmpty()) return 0;
    // Julian day 0 was a Monday; 1 = Sunday.
    return static_cast<int>((m_julian + 1) % 7) + 1;
}

Date Date::fromDtos(std::string_view text) {
    // Only the first eight characters are read; anything after them is ignored, and a non-digit
    // among them gives the empty date.
    if (text.size() < 8) return Date();
    int v[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    size_t pos = 0;
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < widths[k]; ++i, ++pos) {
            if (!std::isdigit(static_cast<unsigned char>(text[pos]))) return Date();
            v[k] = v[k] * 10 + (text[pos] - '0');
        }
    }
    return fromYmd(v[0], v[1], v[2]);
}

Date Date::fromText(std::string_view text) {
    // Day, month and year are the digit groups in that order; any non-digit
    // separates them.
    int v[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int k = 0;
    bool inNumber = false;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            // A digit in a fourth group, or a fifth digit in one group, rejects the text;
            // separators after the third group only advance k.
            if (k > 2) return Date();
            if (digits[k] >= 4) return Date();
            v[k] = v[k] * 10 + (c - '0');
            ++digits[k];
            inNumber = true;
        } else if (inNumber) {
            ++k;
            inNumber = false;
        }
    }
    if (digits[0] == 0 || digits[1] == 0 || digits[2] == 0) return Date();
    int year = v[2];
    // One or two digits are windowed from century 1900: "05" gives 1905, which is below 1980, so
    // it becomes 2005, while "85" stays 1985. Three or four digits are taken as written.
    if (digits[2] <= 2) {
        int century = kEpoch / 100 * 100;
        year += century;
        if (year < kEpoch) year += 100;
    }
    return fromYmd(year, v[1], v[0]);
}

std::string Date::dtos() const {
    if (isEmpty()) return std::string(8, ' ');
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", year(), month(), day());
    return buf;
}

std::string Date::toText() const { return toText(g_format); }

std::string Date::toText(DateFormat format) const {
    bool two = format == DateFormat::TwoDigitYear;
    if (isEmpty()) return two ? "  /  /  " : "  /  /    ";
    char buf[16];
    if (two)
        std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", day(), month(), year() % 100);
    else
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", day(), month(), year());
    return buf;
}

}  // namespace drav
