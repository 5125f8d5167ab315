/*
 * Checks that a document's file times can be read, kept and put back after the document has been
 * saved again. One route goes through local-time text and is exact to the second; the other keeps
 * a timespec and is exact to the nanosecond. The tests set known times with direct system calls
 * and read them back the same way, so the functions under test are not used to verify themselves.
 * Because the text form depends on the time zone, TZ is changed for those tests, and each change
 * needs a tzset() to take effect.
 */
#include "platform/file_times.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/test_support.h"

namespace {
namespace fs = std::filesystem;
using platform_test::TempFolder;

// Uses EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so need a
// void function.
struct timespec Times(const fs::path& path, bool access = false) {
    struct stat st;
    EXPECT_EQ(stat(path.c_str(), &st), 0);
    return access ? st.st_atim : st.st_mtim;
}

void SetTimes(const fs::path& path, time_t access, long accessNs, time_t write, long writeNs) {
    // utimensat takes the access time first and the modification time second. Both are set in one
    // call.
    struct timespec times[2] = {{access, accessNs}, {write, writeNs}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Runs the test body in several time zones, restoring the zone afterwards.
class FileTimeTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (const char* tz = getenv("TZ")) saved_ = tz;
        setenv("TZ", GetParam(), 1);
        // localtime_r need not look at TZ again by itself, so the new zone has to be loaded here
        // and the old one once more in TearDown.
        tzset();
        std::ofstream(file_) << "content";
    }
    void TearDown() override {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    TempFolder temp_;
    fs::path file_ = temp_ / "文档.docx";
    std::optional<std::string> saved_;
};

TEST_P(FileTimeTest, ModificationTimeReadAndSetBackToTheSecond) {
    // 2019-03-31 and 2024-07-15: one date near a change of summer time in Europe, one in summer.
    for (time_t original : {time_t{1553995503}, time_t{1721034307}}) {
        SetTimes(file_, 1000000000, 0, original, 987654321);
        std::string text = "earlier value";
        ASSERT_TRUE(platform::GetFileTimeText(file_.string(), text));
        // 40 days and 3 seconds later, so a call that did nothing could not pass the checks below.
        SetTimes(file_, 1000000000, 0, original + 86400 * 40 + 3, 0);  // the run saves the document
        ASSERT_TRUE(platform::SetFileTimeFromDate(file_.string(), platform::kLastWriteTime, text)) << text;
        auto restored = Times(file_);
        EXPECT_EQ(restored.tv_sec, original) << text;
        // The text holds whole seconds, so the 987654321 ns of the original are lost on this
        // route.
        EXPECT_EQ(restored.tv_nsec, 0);
        EXPECT_EQ(Times(file_, true).tv_sec, 1000000000);  // access time untouched
    }
}

TEST(LastWriteTimeTest, ReadAndSetBackToTheNanosecond) {
    TempFolder temp;
    fs::path file = temp / "文档.docx";
    std::ofstream(file) << "x";
    SetTimes(file, 1500000000, 111, 1600000000, 987654321);
    timespec kept{};
    ASSERT_TRUE(platform::GetLastWriteTime(file.string(), kept));
    EXPECT_EQ(kept.tv_sec, 1600000000);
    EXPECT_EQ(kept.tv_nsec, 987654321);
    SetTimes(file, 1500000000, 111, 1700000000, 5);  // the run saves the document
    ASSERT_TRUE(platform::SetLastWriteTime(file.string(), kept));
    EXPECT_EQ(Times(file).tv_sec, 1600000000);
    EXPECT_EQ(Times(file).tv_nsec, 987654321);
    EXPECT_EQ(Times(file, true).tv_nsec, 111);  // access time untouched

    // An empty path, a missing file and a folder are refused for reading and for setting alike,
    // although a folder has times of its own.
    for (std::string path : {std::string(), (temp / "missing.doc").string(), temp.path().string()}) {
        timespec t{};
        EXPECT_FALSE(platform::GetLastWriteTime(path, t)) << path;
        EXPECT_FALSE(platform::SetLastWriteTime(path, kept)) << path;
    }
}

TEST_P(FileTimeTest, TextFormIsLocalTimeWithChineseMarks) {
    ASSERT_TRUE(platform::SetFileTimeFromDate(file_.string(), platform::kLastWriteTime, "2026年01月05日 09:05:03"));
    std::string text;
    ASSERT_TRUE(platform::GetFileTimeText(file_.string(), text));
    // Month, day and hour come back padded to two digits. The text is the same in each zone
    // because setting and reading both use local time; the stored second differs.
    EXPECT_EQ(text, "2026年01月05日 09:05:03");
    struct tm local = {};
    time_t written = Times(file_).tv_sec;
    localtime_r(&written, &local);
    EXPECT_EQ(local.tm_hour, 9);
    EXPECT_EQ(local.tm_min, 5);
    EXPECT_EQ(local.tm_sec, 3);
}

// UTC has no summer time and Shanghai keeps none today, while New York and Berlin change on
// different dates.
INSTANTIATE_TEST_SUITE_P(Zones, FileTimeTest,
                         ::testing::Values("UTC", "Asia/Shanghai", "America/New_York", "Europe/Berlin"));

TEST(FileTimeTextTest, AcceptedDateForms) {
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    const time_t expected = 1767593107;  // 2026-01-05 14:05:07 in Shanghai
    // The year may come first with various separators, or last, in which case the month leads:
    // 1/5/2026 is 5 January. PM and 下午 turn 2 into 14, and spaces around the text are ignored.
    const char* forms[] = {"2026年01月05日 14:05:07", "2026年1月5日 14:05:07", "2026/1/5 14:05:07",
                           "2026-01-05 14:05:07",     "2026-01-05T14:05:07",   "1/5/2026 2:05:07 PM",
                           "2026/1/5 下午 2:05:07",   " 2026.1.5 14:05:07 "};
    for (const char* text : forms) EXPECT_EQ(platform::ParseLocalDateTime(text), expected) << text;
    // A date alone means midnight, which is 14:05:07 or 50707 seconds before the expected value.
    // 12 AM is hour 0 and gives the same.
    EXPECT_EQ(platform::ParseLocalDateTime("2026/1/5"), expected - (14 * 3600 + 5 * 60 + 7));
    EXPECT_EQ(platform::ParseLocalDateTime("2026/1/5 12:00:00 AM"), expected - (14 * 3600 + 5 * 60 + 7));
    // 30 February must be refused, not rolled over into March as mktime would do. The others fail
    // on ranges, an hour over 12 with PM, trailing text or a two-digit year.
    const char* notDates[] = {"",
                              "yesterday",
                              "2026年02月30日 10:00:00",
                              "2026/13/1",
                              "2026/1/5 24:00:00",
                              "2026/1/5 10:60:00",
                              "2026/1/5 13:00:00 PM",
                              "2026/1/5 10:00:00 garbage",
                              "05/01/26"};
    for (const char* text : notDates) EXPECT_EQ(platform::ParseLocalDateTime(text), std::nullopt) << text;
    unsetenv("TZ");
    tzset();
}

TEST(FileTimeTextTest, FailuresChangeNothingAndLeaveNoEarlierValue) {
    TempFolder temp;
    fs::path file = temp / "a.doc";
    std::ofstream(file) << "x";
    SetTimes(file, 1500000000, 0, 1600000000, 0);

    // Selector 1 (creation) cannot be set on Linux; 0 and 4 select nothing; bad texts and paths change nothing.
    struct Case {
        std::string path;
        int16_t selector;
        std::string date;
    };
    const Case cases[] = {
        {file.string(), platform::kCreationTime, "2020/1/1 00:00:00"},
        {file.string(), 0, "2020/1/1 00:00:00"},
        {file.string(), 4, "2020/1/1 00:00:00"},
        {file.string(), platform::kLastWriteTime, "not a date"},
        {file.string(), platform::kLastWriteTime, ""},
        {"", platform::kLastWriteTime, "2020/1/1 00:00:00"},
        {(temp / "missing.doc").string(), platform::kLastWriteTime, "2020/1/1 00:00:00"},
        {temp.path().string(), platform::kLastWriteTime, "2020/1/1 00:00:00"},
    };
    // Both times are compared after each refusal, so a call that fails halfway would show up too.
    for (const auto& c : cases) {
        EXPECT_FALSE(platform::SetFileTimeFromDate(c.path, c.selector, c.date)) << c.path << " " << c.selector;
        EXPECT_EQ(Times(file).tv_sec, 1600000000);
        EXPECT_EQ(Times(file, true).tv_sec, 1500000000);
    }

    // Selector 3 sets only the access time.
    ASSERT_TRUE(platform::SetFileTimeFromDate(file.string(), platform::kLastAccessTime, "2021-06-01 08:00:00"));
    EXPECT_EQ(Times(file).tv_sec, 1600000000);
    EXPECT_EQ(Times(file, true).tv_sec, *platform::ParseLocalDateTime("2021-06-01 08:00:00"));

    for (std::string path : {std::string(), (temp / "missing.doc").string(), temp.path().string()}) {
        std::string text = "2001年01月01日 00:00:00";  // a previous document's time
        EXPECT_FALSE(platform::GetFileTimeText(path, text));
        // The output is emptied on failure, so a caller that ignores the result can't apply
        // another document's time.
        EXPECT_EQ(text, "") << path;
    }
    EXPECT_TRUE(platform::FileCanOpen(file.string()));
    EXPECT_FALSE(platform::FileCanOpen((temp / "missing.doc").string()));
}

}  // namespace
