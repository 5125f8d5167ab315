#pragma once
// Reading and setting a document's file times, so that a run leaves its modification time as it was.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace platform {

// Which time SetFileTimeFromDate sets.
enum FileTimeSelector : int16_t { kCreationTime = 1, kLastWriteTime = 2, kLastAccessTime = 3 };

// True when `path` is a file that can be opened for reading (it is closed again at once).
bool FileCanOpen(const std::string& path);

// Sets `timeText` to the file's last-write time in local time, "YYYY年MM月DD日 HH:MM:SS". When the time cannot be
// read it empties `timeText` and returns false, so no earlier file's time is ever set back on this one.
bool GetFileTimeText(const std::string& path, std::string& timeText);

// Sets the selected time of the file to the local date and time `dateText` names (the text of GetFileTimeText, or
// a general date such as "2026/1/5 14:05:07", "2026-01-05 14:05:07", "1/5/2026 2:05:07 PM"), to the second.
// Returns false and changes nothing for an empty path, a file that cannot be opened, a text that is no date, or
// selector 1 (Linux file systems keep the creation time themselves and do not let it be set).
bool SetFileTimeFromDate(const std::string& path, int16_t selector, const std::string& dateText);

// The file's last-write time to the nanosecond, as the file system keeps it; false when it cannot be read.
bool GetLastWriteTime(const std::string& path, timespec& time);
// Sets the last-write time to `time`, nanoseconds included; the access time is left as it is.
bool SetLastWriteTime(const std::string& path, const timespec& time);

// The moment a local date-and-time text names (the forms SetFileTimeFromDate accepts); nullopt when it is no date.
std::optional<time_t> ParseLocalDateTime(const std::string& text);

}  // namespace platform
