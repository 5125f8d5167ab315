#pragma once
// The per-document road in steps that both walks use: the checks of the file, the renames on the
// closed file, the open with the run's passwords, the queue walk with its dispatch, and the end
// (protection again, closing save, file time, read-only attribute, zip). Every problem becomes one
// problem line; a lost engine (word::EngineLost) leaves the road with the file's attribute and
// time put back, for the walk to handle.
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/mode_policy.h"
#include "engine/operations.h"
#include "word/error_modes.h"
#include "word/object_model.h"

namespace form {
struct MainWindow;
}

namespace engine {

class MergeRun;

// Whether the user may write `path` (a path and an access(2) mode: W_OK), as the system says.
using AccessCheck = std::function<bool(const std::string& path, int mode)>;
// A document is saved in place and its lock file is made beside it: both the file and its folder must be
// writable. False when either is not.
bool CanSaveInPlace(const std::string& path, const AccessCheck& check);

// True unless the queue holds renames only: those work on the closed file, so such a run starts no engine.
// The naming after the first line reads the open document and needs one.
bool QueueNeedsEngine(form::MainWindow& mw);

struct EngineServices;
// Every document of the list is a Word package and the queue one the package way carries (package_road.cpp):
// a list run that may need no engine at all starts one only for a document that does.
bool ListFitsPackageRoad(form::MainWindow& mw, const EngineServices& services);

// The engine backend: a new application, or nullptr (or an exception) when none can be started.
using WordFactory = std::function<std::shared_ptr<word::Application>()>;

// What the engines need besides the window; tests replace any member.
struct EngineServices {
    WordFactory createWord;
    OperationTable operations = BuiltOperations();
    // What an entry of each kind may change in a document: the closing save allows exactly that.
    std::function<word::Allowance(TaskKind)> changesOf = ChangesOf;
    // The first-line rename after the queue (with the document open).
    Operation firstLineRename;
    // The merge batch after the walk, given how to replace a lost engine; null while not provided.
    std::function<void(const std::function<bool()>& replaceEngine)> mergeBatch;
    // Last-write time as text for OrigFileTime ("" and false when it cannot be read).
    std::function<bool(const std::string& path, std::string& text)> getFileTime;
    // Last-write time to the nanosecond (false when it cannot be read) and setting it back.
    std::function<bool(const std::string& path, timespec& time)> getWriteTime;
    std::function<bool(const std::string& path, const timespec& time)> setWriteTime;
    // The zip library's status (0 = made).
    std::function<std::int32_t(const std::string& archive, const std::string& document, const std::string& root)> zip;
    // The user's access to a path (access(2)).
    AccessCheck access;
    // One folder's files and subfolders in name order for the folder walk; false when it cannot
    // be read (default: the folder scan's listing).
    std::function<bool(const std::string& folder, std::vector<std::string>& files, std::vector<std::string>& folders)>
        listFolder;
    // The run's one merge target, kept across an engine restart: saved and closed before a restart
    // and reopened after it. Unset while the merge operation is not provided.
    struct MergeTarget {
        std::function<bool()> isOpen;
        std::function<void()> saveAndClose;
        std::function<void()> reopen;
        // The target is open under this path (the walk closes it before the road opens the same file).
        std::function<bool(const std::string& path)> holds;
        // The engine was lost: the target is opened again and refilled at its next use.
        std::function<void()> lost;
    } mergeTarget;
    // The run's merge, while a walk has one.
    MergeRun* mergeRun = nullptr;
    // The backend will start its engine afresh at the next open (only with no document open).
    std::function<bool()> restartDue;
    // A Word package whose queue is content replace, properties and renames is edited in the package itself
    // (package_road.h); off, every document goes through the engine.
    bool packagePath = true;

    // Every member not set gets the system's own.
    void fillDefaults();
};

// Problem-line messages of the road.
namespace msg {
inline constexpr const char* kMissing = "   × 该文件不存在！";
inline constexpr const char* kDocxVersion = "   × 您的Word版本太低，无法处理DOCX类型文件！";
inline constexpr const char* kDocmVersion = "   × 您的Word版本太低，无法处理DOCM类型文件！";
inline constexpr const char* kTooLarge = "   × 文件超过限制大小，未处理，跳过！";
inline constexpr const char* kOpenFailed =
    "   × 此文档设置了打开密码或者已损坏！请检查您的打开密码设置是否不正确，以及文档是否已经损坏。";
inline constexpr const char* kDamagedOrTooLarge = "   × 此文档已损坏或过大，未处理！";
inline constexpr const char* kInUse = "   × 此文档正被其他程序打开，未处理，跳过！";
inline constexpr const char* kOpenDocumentInside = "   × 此文档实为OpenDocument格式，与其扩展名不符，未处理，跳过！";
inline constexpr const char* kReadOnlyRecommended =
    "   × 选项-->安全性中的“建议以只读方式打开文档”为选中状态，未处理！";
inline constexpr const char* kProtectedNoPassword = "   ×  此文档设置了保护！您未填写要使用的保护密码。";
inline constexpr const char* kProtectedWrongPassword = "   ×  此文档设置了保护！您填写的保护密码不正确。";
inline constexpr const char* kDocumentError = "   × 操作此文档时出现保护性或未知错误，未处理，跳过！";
inline constexpr const char* kRenameSuffix = "，未处理，跳过！";
inline constexpr const char* kSaveFailed = "   × 保存此文档时出错，所做的修改没有保存！";
inline constexpr const char* kProtectionNotKept = "   × 此文档的文件格式不能保存所设的保护，所做的修改没有保存！";
inline constexpr const char* kCloseFailed = "   × 关闭此文档时出错，请检查文档是否已正确保存！";
inline constexpr const char* kZipFailed = "   × 未能生成此文档的压缩文件！";
inline constexpr const char* kAttributeNotCleared = "   × 无法去掉此文档的只读属性，未处理，跳过！";
inline constexpr const char* kAttributeNotRestored = "   × 无法恢复此文档的只读属性！";
inline constexpr const char* kEngineLost = "   × 文字处理引擎意外退出，此文档未保存！";
// The engine was ended because it gave no answer for `seconds`: the document was left as it was.
std::string NoAnswer(int seconds);
inline constexpr const char* kNoWriteAccess = "   × 没有写入此文档或其所在文件夹的权限，未处理，跳过！";
inline constexpr const char* kTextNotLossless = "   × 无法无损读取此文本文件的编码，未处理，跳过！";
inline constexpr const char* kMoveFailed = "   × 无法移动到处理完毕后的文件夹，此文档保存在原位置！";
// Anything else that went wrong on one document (no memory for it among others): that document only.
inline constexpr const char* kUnexpected = "   × 处理此文档时出现意外错误，此文档未处理，跳过！";
// A link to a file outside the folders the run was given: neither the link nor its target is touched.
inline constexpr const char* kLinkOutside = "   × 此文档是指向所选文件夹以外的链接，未处理，跳过！";
// The saved copy could not be read back (with the open password it was given) to be checked.
inline constexpr const char* kCopyUnreadable = "   × 保存后的文档无法读回核对，所做的修改没有保存！";
inline constexpr const char* kFolderUnreadable = "   × 无法读取此文件夹，其中的文件未处理，跳过！";
}  // namespace msg

class DocumentRoad {
public:
    // Next: on with the next document; EndWalk: the merge batch takes the open document; Stop: the
    // user stopped the run after a queue entry (the document was closed unsaved).
    enum class Exit { Next, EndWalk, Stop };

    // Counters for the run percentage: documents the walk has finished, documents it will visit,
    // and tasks finished on the document in hand.
    struct Progress {
        int docsDone = 0;
        int docsTotal = 0;
        int tasksDone = 0;
    };

    DocumentRoad(form::MainWindow& mw, EngineServices& services, const ModePolicy& mode = kListMode);

    const ModePolicy& mode() const { return mode_; }
    // The walk's pause and stop step, run after each queue entry when the mode asks for it; true
    // when the run is to stop.
    std::function<bool()> pauseAndStop;

    // Null for a run whose queue needs no engine: the road then renames and opens nothing.
    void setApplication(std::shared_ptr<word::Application> app) { app_ = std::move(app); }
    // A walk that starts without an engine because every document may go the package way gets one here, at the
    // first document that needs it; false when none can be had.
    std::function<bool()> engineOnDemand;
    word::Application* application() const { return app_.get(); }

    // The whole road for one list entry.
    Exit Run(const std::string& entry);

    // The steps, in road order. Each returns false when the document leaves the road there.
    bool CheckFile(const std::string& entry);
    bool RenamePrePass();
    // The package way (package_road.cpp): true when it carried the document to its end (`exit` set); false
    // when the engine is to take it (nothing was written or logged then).
    bool PackageRoad(Exit& exit);
    bool OpenDocument();
    Exit QueueWalk();
    void AfterQueue();
    // Moves the saved, closed document into the move-to folder's parallel tree (folder run).
    void MoveToParallelTree();
    // Puts the file's read-only attribute and last-write time back when the road changed them. A
    // file nothing was written to keeps its times untouched.
    void RestoreFileState();
    // The document in hand when the engine was lost: its line (a slow engine's own), attribute and time put back.
    void EngineLostOnDocument(const word::EngineLost& lost);
    // The document a merge entry kept open when it ended the walk: its end of the road, as any other.
    void FinishHeldDocument();

    // Status texts, progress and the minimised caption.
    int RunPercentage() const;
    void ShowProgress();
    void MinimisedCaption();
    void TaskStart();
    void TaskTail();

    const std::string& taskWord() const { return taskWord_; }
    const DocumentFile& file() const { return file_; }
    // The document's file has another path than it had when the road took it up.
    bool renamed() const { return !pathBefore_.empty() && file_.Path != pathBefore_; }
    bool documentInHand() const { return inHand_; }
    // The last lost engine cost the document in hand its line (false: it was lost between documents).
    bool lossLogged() const { return lossLogged_; }
    // The entry was counted as one of the run's documents; Uncount takes it back for an entry the walk
    // hands to the road once more.
    bool counted() const { return counted_; }
    void Uncount();
    Progress progress;
    word::ErrorModes E;

private:
    void Log(const std::string& message);
    void LogTask(const std::string& taskWord, const std::string& message);
    bool RunOperation(const TaskEntry& entry);
    bool Ticked(const char* name, int index) const;
    // The file's bytes, followed through every link, lie inside the folders the run was given: the folder
    // run's tree, or in a list run the folder of one of the listed documents.
    bool InsideRunFolders(const std::string& path) const;
    // Closes the document in hand without saving; it leaves the road unprocessed.
    void CloseUnsaved();
    // The zip of the closed document when the run asks for one.
    void ZipDocument();
    // ProcessedCount counts the entry (once), and the run's documents learn its path.
    void CountDocument();
    void NoteDocumentPath();

    form::MainWindow& mw_;
    EngineServices& services_;
    const ModePolicy& mode_;
    std::shared_ptr<word::Application> app_;
    word::Ptr<word::Document> doc_;
    DocumentFile file_;
    std::string pathBefore_;
    std::string taskWord_;
    bool inHand_ = false;  // between the checks and the next-document point
    bool lossLogged_ = false;
    // The open password the queue gave the document ("" cleared); unset while it keeps the one it had.
    std::optional<std::string> openPassword_;
    bool counted_ = false;
    int documentNumber_ = 0;
    bool readOnlyMark_ = false;
    bool closedMark_ = false;
    bool protectionCleared_ = false;
    bool protectionLifted_ = false;  // the prologue lifted a protection the document had
    bool taskFailed_ = false;  // the operation in hand had its own problem line
    bool leftRoad_ = false;    // left in the queue walk's prologue, unprocessed and unsaved
    bool edited_ = false;      // an entry ran that may change the document
    word::Allowance allowed_;  // what the entries that ran may change in it
    int renamesDone_ = 0;
    long keptProtection_ = -1;
    long keptEnforceStyle_ = 0;
    bool writeTimeKept_ = false;  // keptWriteTime_ was read after the open
    timespec keptWriteTime_{};
};

}  // namespace engine
