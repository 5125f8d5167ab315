// The package way of the per-document road: a readable, unencrypted Word package (.docx, .docm) whose queue
// holds only content replace, document properties and the renames on the closed file is not opened in the
// engine. Its parts are edited in memory, entry by entry, in queue order; the package is written once at the
// end, every untouched member copied as stored, and the written copy still goes through the checked save.
// Whatever the package way cannot do (a pair over an object or across a paragraph, a protected or
// change-tracking document, a part it cannot read) is found before anything is written or logged, and the
// document then takes the engine road as if the package way did not exist.
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <unistd.h>

#include "base/text.h"
#include "controls/check_box.h"
#include "engine/content_replace.h"
#include "engine/document_road.h"
#include "engine/properties.h"
#include "engine/run_state.h"
#include "engine/verified_save.h"
#include "form/main_window.h"
#include "ui/standard_controls.h"
#include "word/ooxml/package.h"
#include "word/package_properties.h"
#include "word/package_replace.h"
#include "word/package_xml.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

bool IsPackageName(const std::string& name) {
    const std::string upper = base::UCase(name);
    return base::Right(upper, 5) == ".DOCX" || base::Right(upper, 5) == ".DOCM";
}

// The package's parts as the entries so far left them.
struct Edited {
    std::string path;
    std::unique_ptr<ooxml::Package> file;
    std::map<std::string, std::string> changed;

    std::optional<std::string> Read(const std::string& name) const {
        auto it = changed.find(name);
        if (it != changed.end()) return it->second;
        return file->Zip().Has(name) ? file->Read(name) : std::nullopt;
    }
    // The package with the changed parts at `to`: untouched members copied as stored, a part the package lacked
    // added after them.
    bool WriteTo(const std::string& to, const std::map<std::string, std::string>& parts) const {
        std::map<std::string, std::string> added;
        for (const auto& [name, text] : parts)
            if (!file->Zip().Has(name)) added.emplace(name, text);
        return ooxml::WritePackageCopy(path, to, parts) && (added.empty() || ooxml::ReplaceMembers(to, added));
    }
    word::PartReader Reader() const {
        return [this](const std::string& name) { return Read(name); };
    }
};

// One copy per pair, written once the whole queue is known to go the package way.
struct PairCopy {
    std::string path;
    std::map<std::string, std::string> parts;
    std::string replacement;
};

word::PackagePair ToPackagePair(const ReplacePair& p) { return {p.find, p.replacement, p.fieldCodes, p.wildcards}; }

// A zip written beside `target` and moved over it: the file is whole or not there.
bool WritePackage(const Edited& from, const std::string& target, const std::map<std::string, std::string>& parts) {
    const fs::path t(target);
    const fs::path temp = t.parent_path() / ("~$" + t.stem().string() + ".writing" + t.extension().string());
    std::error_code ec;
    fs::remove(temp, ec);
    if (!from.WriteTo(temp.string(), parts)) {
        fs::remove(temp, ec);
        return false;
    }
    fs::rename(temp, target, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

// The content replace of one entry over the package. False: the engine must do it (nothing is kept of it).
bool ReplaceEntry(TaskContext& c, Edited& pkg, const word::PackageGuards& g, std::vector<PairCopy>& copies,
                  std::set<std::string>& taken, std::vector<std::string>& lines) {
    auto& list = c.mw.get<ui::ListBox>("lstTxtRpc");
    // An entry without ";" is a failing step of the engine's operation, with its line there.
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.List(i).find(';') == std::string::npos) return false;
    if (g.tracking || g.stylesHide) return false;
    c.mw.get<ui::Label>("lblCurrentFile").setCaption(c.file.Path);
    const std::optional<std::string> mainText = pkg.Read(g.main);
    if (!mainText) return false;
    word::XmlPtr main = word::ParseXml(*mainText);
    if (!main) return false;
    const bool perPair = PerPairFiles(c);
    bool engine = false, changed = false;
    ForEachPair(c, [&](const ReplacePair& pair) {
        if (engine) return;
        if (!perPair) {
            const word::PackageReplace r = word::ReplaceInMainPart(main->Root(), ToPackagePair(pair), g.links);
            if (r.needsEngine) engine = true;
            changed |= r.replaced > 0;
            if (pair.fieldCodes) c.allowed = c.allowed | word::Content::Fields | word::Content::Hyperlinks;
            return;
        }
        const std::string output = PairOutputPath(c.file, pair.replacement);
        if (output.empty() || taken.count(OutputKey(output))) {
            lines.push_back(msg::kOutputRefused + pair.replacement);
            return;
        }
        // Each copy is the document as the entries before left it, with this pair only.
        word::XmlPtr copy = word::ParseXml(*mainText);
        const word::PackageReplace r = word::ReplaceInMainPart(copy->Root(), ToPackagePair(pair), g.links);
        if (r.needsEngine) {
            engine = true;
            return;
        }
        PairCopy pc{output, pkg.changed, pair.replacement};
        pc.parts[g.main] = copy->Serialize();
        copies.push_back(std::move(pc));
        taken.insert(OutputKey(output));
    });
    if (engine) return false;
    if (changed) pkg.changed[g.main] = main->Serialize();
    return true;
}

bool PropertiesEntry(TaskContext& c, Edited& pkg) {
    c.mw.get<ui::Label>("lblCurrentFile").setCaption(c.file.Path);
    const word::PartReader read = pkg.Reader();
    const PropertyPlan plan = PlanProperties(c.mw, c.file.Name, [&]() -> std::optional<std::string> {
        return word::PackageProperty(read, "Title");
    });
    const word::PropertyEdit edit = word::EditProperties(read, {plan.values, plan.clearCustom, plan.defaultTemplate});
    if (edit.needsEngine) return false;
    for (const auto& [name, text] : edit.parts) pkg.changed[name] = text;
    return true;
}

// The queue's entries when every one is content replace, properties, a rename on the closed file or no task, and
// nothing needs the open document around the queue (protection put back, the naming after the first line).
bool QueueFits(form::MainWindow& mw, const EngineServices& services, std::vector<const TaskEntry*>& entries) {
    if (!services.packagePath) return false;
    auto ticked = [&](const char* name, int index) { return mw.get<controls::CheckBox>(name, index).Value() == 1; };
    if (ticked("chkOpenPWD", 2) || ticked("chkOptFileName", -1)) return false;
    auto& queue = mw.get<ui::ListBox>("lstPatchOpt", 1);
    for (int i = 0; i < queue.ListCount(); ++i) {
        const TaskEntry* task = FindTask(queue.List(i));
        entries.push_back(task);
        if (!task || task->family() == TaskFamily::Rename) continue;
        if (task->kind != TaskKind::ContentReplace && task->kind != TaskKind::Properties) return false;
    }
    return true;
}

}  // namespace

bool ListFitsPackageRoad(form::MainWindow& mw, const EngineServices& services) {
    std::vector<const TaskEntry*> entries;
    if (!QueueFits(mw, services, entries)) return false;
    auto& list = mw.get<ui::ListBox>("lstFilePath");
    for (int i = 0; i < list.ListCount(); ++i)
        if (!IsPackageName(list.List(i))) return false;
    return true;
}

bool DocumentRoad::PackageRoad(Exit& exit) {
    std::vector<const TaskEntry*> entries;
    if (!IsPackageName(file_.Name) || !QueueFits(mw_, services_, entries)) return false;
    auto& queue = mw_.get<ui::ListBox>("lstPatchOpt", 1);
    const int count = static_cast<int>(entries.size());
    if (!CanSaveInPlace(file_.Path, services_.access)) return false;
    Edited pkg;
    pkg.path = file_.Path;
    // A file another program holds, and a package with a member over the read caps, are the engine road's to
    // judge and to say: this road would copy such a member unread and write a document in use.
    const fs::path docPath(file_.Path);
    std::error_code lockError;
    if (fs::exists(docPath.parent_path() / (".~lock." + docPath.filename().string() + "#"), lockError)) return false;
    pkg.file = ooxml::Package::Open(file_.Path);
    if (!pkg.file || pkg.file->MainPart().empty() || pkg.file->Strict()) return false;
    for (const std::string& name : pkg.file->Zip().Names())
        if (pkg.file->Zip().CheckClaim(name) != ooxml::ReadError::None) return false;
    const word::PackageGuards guards = word::ReadPackageGuards(pkg.Reader());
    if (!guards.readable || guards.protection || guards.writeProtection) return false;

    // From here the engine road's own steps, kept so that a fall back to it starts from the same state.
    auto& pairs = mw_.get<ui::ListBox>("lstTxtRpc");
    const int pairIndex = pairs.ListIndex();
    const Progress progressBefore = progress;
    const std::string taskWordBefore = taskWord_;
    std::string time;
    mw_.state.OrigFileTime = services_.getFileTime(file_.Path, time) ? time : std::string();
    writeTimeKept_ = services_.getWriteTime(file_.Path, keptWriteTime_);
    auto fallBack = [&] {
        pairs.setListIndex(pairIndex);
        progress = progressBefore;
        taskWord_ = taskWordBefore;
        writeTimeKept_ = false;
        mw_.state.OrigFileTime.clear();
        return false;
    };

    static word::Application noEngine;
    std::vector<PairCopy> copies;
    std::set<std::string> taken{OutputKey(file_.Path)};
    std::vector<std::pair<std::string, std::string>> lines;  // task word, message
    word::Allowance allowed;
    E.set(word::ErrorMode::DocumentHandler);
    for (int qi = 0; qi < count; ++qi) {
        mw_.pump.DoEvents();
        if (queue.ListCount() == 0) break;
        queue.setListIndex(std::min(qi, queue.ListCount() - 1));
        const TaskEntry* task = entries[static_cast<std::size_t>(qi)];
        if (!task || task->family() == TaskFamily::Rename) continue;
        taskWord_ = std::string(task->taskWord);
        TaskStart();
        allowed |= services_.changesOf(task->kind);
        TaskContext ctx{mw_, app_ ? *app_ : noEngine, nullptr, file_, *task, E, mode_};
        ctx.allowed = allowed;
        std::vector<std::string> taskLines;
        const bool done = task->kind == TaskKind::ContentReplace
                              ? ReplaceEntry(ctx, pkg, guards, copies, taken, taskLines)
                              : PropertiesEntry(ctx, pkg);
        if (!done) return fallBack();
        allowed |= ctx.allowed;
        for (auto& l : taskLines) lines.emplace_back(taskWord_, std::move(l));
        TaskTail();
        if (mode_.pauseAfterEachTask && pauseAndStop && pauseAndStop()) {
            // Stopped before anything was written: the document stays as it was.
            E.set(word::ErrorMode::Ignore);
            RestoreFileState();
            leftRoad_ = true;
            exit = Exit::Stop;
            return true;
        }
    }
    E.set(word::ErrorMode::Ignore);

    for (const auto& [word_, message] : lines) LogTask(word_, message);
    for (const PairCopy& pc : copies)
        if (!WritePackage(pkg, pc.path, pc.parts))
            LogTask(taskWord_, msg::kOutputFailed + pc.replacement);
    bool kept = true;
    if (!pkg.changed.empty()) {
        // Written beside the file and checked like any save: the copy replaces it only when it lost nothing.
        const std::string copy = SaveCopyPath(file_.Path);
        std::error_code ec;
        fs::remove(copy, ec);
        VerifiedSave saved;
        if (pkg.WriteTo(copy, pkg.changed)) {
            saved = ReplaceWithCheckedCopy(file_.Path, copy, allowed);
        } else {
            fs::remove(copy, ec);
        }
        if (saved.result == VerifiedSave::Result::Lost) {
            Log(LossMessage(saved.losses));
            kept = false;
        } else if (saved.result == VerifiedSave::Result::SaveFailed) {
            Log(msg::kSaveFailed);
            kept = false;
        }
    }
    if (kept && mode_.moveToFolder && Ticked("chkSet", 0)) MoveToParallelTree();
    RestoreFileState();
    ZipDocument();
    exit = Exit::Next;
    return true;
}

}  // namespace engine
