#pragma once
// The merge operation: every document of a run is appended to one target document (txtFileOne),
// each followed by the breaks the panel asks for (chkFileOne(1) page break, chkFileOne(2) section
// break). The list run only marks the run at each merge entry and merges the whole list once, after
// the walk (Batch); the folder run appends each document as its merge entry is reached, into one
// target held open for the whole run and saved once at its end.
//
// Either way the target is never merged into itself (the same file under any name), a document that
// cannot be inserted has its own problem line, and the target gets back its own last-write time and
// read-only attribute. A walk keeps one MergeRun for the run: it enters the run's services for that
// time (the operation, the batch and the target hooks the walks call) and leaves them on destruction.
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "engine/document_road.h"

namespace engine {

namespace msg {
// The list run's batch (the target's path before the TAB).
inline constexpr const char* kMergeIntoOwnerFile = "   × 不能把文档合并到word临时文件！";
// The folder run (the target's path before the TAB).
inline constexpr const char* kMergeTargetMissing = "   × 要合并到的文档不存在！";
inline constexpr const char* kMergeDocxVersion = "   × 您的Word版本太低，无法处理DOCX类型文件，无法合并文件到指定的文档！";
inline constexpr const char* kMergeDocmVersion = "   × 您的Word版本太低，无法处理DOCM类型文件，无法合并文件到指定的文档！";
inline constexpr const char* kMergeTargetOpenFailed =
    "   ×  要合并到的文档设置了打开密码或者已损坏！请检查您的打开密码设置是否不正确，以及文档是否已经损坏。";
// "   × 不能把文档合并到" + target + "文件自身！"
std::string MergeIntoItself(const std::string& target);
// A document the target could not take (the document's path before the TAB).
inline constexpr const char* kNotMerged = "   × 此文档设置了打开密码或者已损坏，未能合并到目标文档！";
// A document the engine took in but whose text is not in the target (nothing inserted, or gone by the save).
inline constexpr const char* kMergedTextMissing = "   × 此文档的内容未能合并到目标文档！";
}  // namespace msg

class MergeRun {
public:
    MergeRun(form::MainWindow& mw, EngineServices& services, DocumentRoad& road);
    ~MergeRun();
    MergeRun(const MergeRun&) = delete;
    MergeRun& operator=(const MergeRun&) = delete;

    // The merge entry of the queue for the document in hand.
    void Entry(TaskContext& ctx);
    // The list run's merge of the whole list into the target, after the walk; an engine lost on a document is
    // replaced through replaceEngine (false: no engine could be started) and the merge goes on.
    void Batch(const std::function<bool()>& replaceEngine = {});

    // The folder run's target: open (or waiting to be reopened and filled again), saved and closed
    // (its own time and attribute back), reopened at the next use, and told that the engine was lost.
    bool IsOpen() const { return target_ != nullptr || !refill_.empty(); }
    void SaveAndClose();
    void Reopen() {}
    bool Holds(const std::string& path) const;
    void EngineLost();
    // The target lost for good: nothing more goes into it; its attribute goes back.
    void Abandon();

private:
    bool TargetChecks(const std::string& target, bool listRun);
    bool OpenTarget(const std::string& target);
    bool InsertMember(const std::string& path);
    void RestoreTargetFile();
    void Status(const std::string& text);

    form::MainWindow& mw_;
    EngineServices& services_;
    DocumentRoad& road_;
    // What the run's services held before this run entered them.
    decltype(EngineServices::mergeBatch) savedBatch_;
    EngineServices::MergeTarget savedTarget_;
    MergeRun* savedRun_ = nullptr;
    word::ErrorModes E;
    std::string path_;                  // the target as opened
    word::Ptr<word::Document> target_;  // open in the engine
    // A member inserted since the target was last written, with the starts of the first lines of the text it
    // brought (none when it brought none), looked for again before the target is written.
    struct Member {
        std::string path;
        std::vector<std::string> probes;
    };
    std::vector<Member> sinceSave_;
    // Each member's text found in the target's main text in order (one of its probes); the others get their
    // line.
    void CheckMembersPresent();
    std::vector<std::string> refill_;     // lost with an engine: inserted again at the next open
    bool readOnlyMark_ = false;
    bool timeKept_ = false;
    timespec keptTime_{};
};

// The registered operation: the run's MergeRun takes the entry.
void MergeDocuments(TaskContext& ctx);

}  // namespace engine
