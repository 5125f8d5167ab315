#pragma once
// The operation "打印": the open document is exported as PDF and handed to the printer chosen on
// the print panel (cmbPrint(2)), with the panel's copies, page range, odd or even pages and
// collation as job options; then the operation follows that one job on that printer until it is
// printed. The user's default printer is never changed.
//
// The wait for the job has a time limit, holds while the run is paused and ends at a stop. A
// printer that holds the job up shows its message once per stall, in a box that can stop the run
// (our job is then cancelled); a job the queue itself stopped is cancelled at once; a printer whose
// state cannot be read costs one problem line. Every way the wait ends but a printed job gives the
// document one problem line, and the run goes on. A document with no page in the chosen pages is
// not sent: it has its own line.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/operations.h"
#include "platform/print_service.h"

namespace engine {

inline constexpr int kMaxCopies = 99;
inline constexpr std::chrono::milliseconds kPrintWaitLimit = std::chrono::minutes(10);

// The copies box as a whole number from 1 to kMaxCopies (blanks around it allowed); nullopt for
// anything else.
std::optional<int> ParseCopies(std::string_view text);
// A page range: "n" or "n-m" with 1 <= n <= m, separated by commas, blanks around the parts
// allowed; returned without blanks. nullopt for anything else, the empty text included.
std::optional<std::string> ParsePageRange(std::string_view text);

namespace msg {
inline constexpr const char* kNoPrinterChosen = "   × 没有可用的打印机，未打印！";
inline constexpr const char* kBadCopies = "   × 打印份数必须是1到99之间的整数，未打印！";
inline constexpr const char* kBadPageRange = "   × 页码范围格式不正确，未打印！";
inline constexpr const char* kNoPrintFile = "   × 未能生成打印所需的文件，未打印！";
inline constexpr const char* kPrintRefused = "   × 打印机未接受此文档的打印任务：";  // + the reason + "！"
inline constexpr const char* kPrinterUnreadable = "   × 无法读取打印机的状态，未等到此文档打印完成！";
inline constexpr const char* kPrintFailed = "   × 此文档的打印任务失败！";
inline constexpr const char* kPrintFailedBecause = "   × 此文档的打印任务失败：";  // + the printer's words + "！"
inline constexpr const char* kPrintTimedOut = "   × 等待打印超时，此文档的打印任务仍在打印机队列中！";
inline constexpr const char* kPrintWaitStopped = "   × 运行已停止，此文档的打印任务仍在打印机队列中！";
inline constexpr const char* kNoPageToPrint = "   × 此文档在所选的打印范围内没有可打印的页，未打印！";
// + the queue's words, then kJobCancelled or kJobNotCancelled
inline constexpr const char* kJobStoppedByQueue = "   × 打印队列停止了此文档的打印任务";
inline constexpr const char* kJobCancelled = "，该任务已取消！";
inline constexpr const char* kJobNotCancelled = "，该任务未能取消，请在打印机队列中删除它！";
inline constexpr const char* kStalledJobCancelled = "   × 打印机无法继续打印，此文档的打印任务已取消，运行已停止！";
}  // namespace msg

// The box of a printer that holds the job up: what the printer says, its name, and the question.
inline constexpr const char* kPrinterStalled = "打印机暂时无法打印此文档：";
inline constexpr const char* kPrinterStalledNoReason = "打印机已停止或出错";
inline constexpr const char* kStalledQuestion = "继续等待吗？选“否”取消此文档的打印任务并停止处理。";
std::string StalledPrinterText(std::string_view printer, std::string_view message);

// How many pages of a document of `pages` pages the job prints: those in its page ranges (all when it
// has none) whose number is odd or even as its page set asks.
int PagesToPrint(int pages, const platform::PrintOptions& options);

struct PrintSetup {
    std::shared_ptr<platform::PrintService> service;  // null: the system's
    std::chrono::milliseconds waitLimit = kPrintWaitLimit;
    // The pages of the exported file; null: read by the PDF library. nullopt sends the job as it is.
    std::function<std::optional<int>(const std::string& pdf)> pageCount;
};

// The operation over a print service; the one registered uses the system's.
Operation PrintOperation(PrintSetup setup = {});

}  // namespace engine
