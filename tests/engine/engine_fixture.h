#pragma once
// A main window with the list-mode engine on the in-memory word processor: documents written as
// sim files in a temporary folder, the queue and the list filled by the test, a backend factory
// that counts and can refuse, and readers for the problem log.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "controls/check_box.h"
#include "controls/progress_bar.h"
#include "engine/list_walk.h"
#include "support/main_window_fixture.h"
#include "word/sim/engine.h"

namespace testing_support {

struct EngineFixture : MainWindowFixture {
    std::vector<std::shared_ptr<word::sim::SimApplication>> apps;  // every engine started
    int refuseFrom = -1;  // creations with this number (0-based) and later give no engine
    std::string version = "16.0";
    std::function<void(word::sim::SimApplication&)> onCreate;
    engine::EngineServices services;

    EngineFixture() {
        // The operations of these tests are stand-ins that write whatever a case needs; what each kind may
        // change is checked by the closing-save tests that set the table back.
        services.changesOf = [](engine::TaskKind) { return word::kEverything; };
        services.createWord = [this]() -> std::shared_ptr<word::Application> {
            if (refuseFrom >= 0 && static_cast<int>(apps.size()) >= refuseFrom) return nullptr;
            auto a = word::sim::CreateApplication();
            a->engine().version = version;
            if (onCreate) onCreate(*a);
            apps.push_back(a);
            return a;
        };
    }

    word::sim::SimApplication& app() { return *apps.back(); }
    word::sim::Engine& journal(int i = -1) { return (i < 0 ? *apps.back() : *apps.at(i)).engine(); }

    // A document file with the given text; `setup` edits it before it is saved.
    std::string MakeDoc(const std::string& name, const std::string& text = "正文",
                        const std::function<void(word::Document&)>& setup = {}) {
        auto maker = word::sim::CreateApplication();
        auto doc = maker->Documents()->Add();
        doc->Range()->Text(text);
        if (setup) setup(*doc);
        word::SaveAsArgs a;
        a.FileName = (folder / name).string();
        doc->SaveAs(a);
        doc->Close();
        return (folder / name).string();
    }
    std::string DocText(const std::string& path) {
        auto reader = word::sim::CreateApplication();
        word::OpenArgs o;
        o.FileName = path;
        auto doc = reader->Documents()->Open(o);
        if (!doc) return "<unreadable>";
        std::string t = doc->Range()->Text();
        doc->Close();
        return t;
    }

    void Queue(const std::vector<std::string>& texts) {
        auto& q = list("lstPatchOpt", 1);
        q.Clear();
        for (auto& t : texts) q.AddItem(t);
    }
    void Documents(const std::vector<std::string>& paths) {
        auto& l = list("lstFilePath");
        l.Clear();
        for (auto& p : paths) l.AddItem(p);
    }
    void Tick(const char* name, int index, int value = 1) { get<controls::CheckBox>(name, index).setValue(value); }
    void SetText(const char* name, int index, const std::string& t) { get<ui::TextBox>(name, index).setText(t); }

    void Walk() {
        std::string strPath = "ignored";
        engine::CheckListWord(mw, services, strPath);
    }

    std::vector<std::string> ErrLines() {
        auto lines = base_read(mw.paths.errDocLog());
        return lines;
    }
    static std::vector<std::string> base_read(const std::filesystem::path& p) {
        std::vector<std::string> out;
        const std::string all = TempFolder::read(p);
        std::size_t at = 0;
        while (at < all.size()) {
            const std::size_t end = all.find("\r\n", at);
            out.push_back(all.substr(at, end == std::string::npos ? std::string::npos : end - at));
            if (end == std::string::npos) break;
            at = end + 2;
        }
        return out;
    }

    // Operations that record what they were handed: "<task word>|<selected queue entry>|<file name>".
    std::vector<std::string> handed;
    engine::Operation Recorder() {
        return [this](engine::TaskContext& c) {
            handed.push_back(std::string(c.task.taskWord) + "|" + c.mw.get<ui::ListBox>("lstPatchOpt", 1).Text() + "|" +
                             c.file.Name);
            // A stand-in for an operation that changed the document.
            if (c.doc) c.doc->Saved(word::False);
        };
    }
    void RecordEveryOperation() {
        for (const auto& e : form::Catalogue()) services.operations[e.kind] = Recorder();
    }
};

inline std::filesystem::file_time_type OldTime() {
    return std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
}

}  // namespace testing_support
