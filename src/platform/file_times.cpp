/*
 * Reads and sets file times through stat and utimensat. Text works in both directions:
 * GetFileTimeText writes a local time that ParseLocalDateTime can read back, and
 * SetFileTimeFromDate runs its text through that parser, so anything below a second is lost.
 * GetLastWriteTime and SetLastWriteTime carry a timespec instead and keep the nanoseconds. Both
 * setters test the path with FileCanOpen first and change only one of the two times.
 */
#include "platform/file_times.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <regex>

namespace platform {

bool FileCanOpen(const std::string& path) {
    if (path.empty()) return false;
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    // A folder can be opened read-only too, so the type is checked on the open descriptor.
    bool file = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    close(fd);
    return file;
}

bool GetFileTimeText(const std::string& path, std::string& timeText) {
    timeText.clear();
    struct stat st;
    if (!FileCanOpen(path) || stat(path.c_str(), &st) != 0) return false;
    struct tm local;
    if (!localtime_r(&st.st_mtim.tv_sec, &local)) return false;
    char text[64];
    snprintf(text, sizeof text, "%04d年%02d月%02d日 %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
             local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    timeText = text;
    return true;
}

bool GetLastWriteTime(const std::string& path, timespec& time) {
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    time = st.st_mtim;
    return true;
}

bool SetLastWriteTime(const std::string& path, const timespec& time) {
    if (!FileCanOpen(path)) return false;
    // Entry 0 is the access time and entry 1 the write time; UTIME_OMIT makes the kernel leave an
    // entry alone.
    struct timespec times[2] = {{0, UTIME_OMIT}, time};
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

std::optional<time_t> ParseLocalDateTime(const std::string& text) {
    static const std::string kTime =
        R"((?:(?:\s+|T)(上午|下午)?\s*(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*([AaPp][Mm])?)?\s*$)";
    // Year first: 2026年01月05日, 2026-01-05, 2026/1/5, 2026.1.5.
    static const std::regex kYearFirst(R"(^\s*(\d{4})\s*(?:-|/|\.|年)\s*(\d{1,2})\s*(?:-|/|\.|月)\s*(\d{1,2})(?:日)?)" +
                                       kTime);
    // Month first, as in 1/5/2026.
    static const std::regex kMonthFirst(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4}))" + kTime);
    std::smatch m;
    int year, month, day;
    if (std::regex_match(text, m, kYearFirst)) {
        year = std::stoi(m[1]);
        month = std::stoi(m[2]);
        day = std::stoi(m[3]);
    } else if (std::regex_match(text, m, kMonthFirst)) {
        month = std::stoi(m[1]);
        day = std::stoi(m[2]);
        year = std::stoi(m[3]);
    } else {
        return std::nullopt;
    }
    // Both patterns have three date groups, so the shared time part is groups 4 to 8 in either
    // case. A date without a time means midnight, and missing seconds count as 0.
    int hour = m[5].matched ? std::stoi(m[5]) : 0;
    int minute = m[6].matched ? std::stoi(m[6]) : 0;
    int second = m[7].matched ? std::stoi(m[7]) : 0;
    bool morning = m[4] == "上午" || (m[8].matched && (m[8].str()[0] == 'A' || m[8].str()[0] == 'a'));
    bool afternoon = m[4] == "下午" || (m[8].matched && (m[8].str()[0] == 'P' || m[8].str()[0] == 'p'));
    if (morning || afternoon) {
        if (hour < 1 || hour > 12) return std::nullopt;
        // On the 12-hour clock 12 comes before 1: 12 AM gives 12 % 12 = 0, 12 PM gives 0 + 12 =
        // 12, and 2 PM gives 14.
        hour = hour % 12 + (afternoon ? 12 : 0);
    }
    if (year < 1601 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    struct tm local = {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative value lets mktime find out whether daylight saving applies on that date; 0 would
    // shift summer times by an hour.
    local.tm_isdst = -1;
    time_t moment = mktime(&local);
    // mktime moves 31 February on into March: such a text names no date.
    if (moment == static_cast<time_t>(-1) || local.tm_mday != day || local.tm_mon != month - 1) return std::nullopt;
    return moment;
}

bool SetFileTimeFromDate(const std::string& path, int16_t selector, const std::string& dateText) {
    if (!FileCanOpen(path)) return false;
    if (selector != kLastWriteTime && selector != kLastAccessTime) return false;
    auto moment = ParseLocalDateTime(dateText);
    if (!moment) return false;
    struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    times[selector == kLastAccessTime ? 0 : 1] = {*moment, 0};
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}  // namespace platform
