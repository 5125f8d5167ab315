#pragma once
// The whole program as main() composes it (app::Program, with its office backend) over scripted
// dialogs, pump and seams, its folders in a temporary folder. The program's engines register in a
// runtime folder of the test's own, so the closing of "its own" engines at the start of a run ends
// only this test's engines, never those of a test running beside it. Documents for the test are
// made by an engine of the test's own (OfficeMaker) that the program leaves alone, as it leaves
// the user's own office alone.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "platform/engine_processes.h"
#include "support/fake_seams.h"
#include "support/temp_folder.h"
#include "ui/scripted_dialogs.h"
#include "ui/standard_controls.h"
#include "ui/window.h"
#include "word/office/office_application.h"

namespace testing_support {

// Sets XDG_RUNTIME_DIR to a folder of its own (mode 0700) for as long as it lives; what the
// program left registered there is ended at the end.
class PrivateRuntimeFolder {
public:
    explicit PrivateRuntimeFolder(const std::filesystem::path& folder);
    ~PrivateRuntimeFolder();
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

    // The engine processes the program registered here that still run, seen from outside as the
    // system sees them: a record whose process ended or was replaced is not listed.
    std::vector<platform::EngineProcess> LiveEngines() const;

private:
    std::filesystem::path folder_;
    bool hadOld_ = false;
    std::string old_;
};

// An office engine for making and reopening the test's documents, registered apart from the program's.
struct OfficeMaker {
    explicit OfficeMaker(const std::filesystem::path& registryFolder);
    ~OfficeMaker();
    platform::EngineRegistry registry;
    std::shared_ptr<word::office::OfficeApplication> app;
    word::office::OfficeApplication* operator->() const { return app.get(); }
};

struct ProgramFixture {
    TempFolder folder;
    PrivateRuntimeFolder runtime{folder / "runtime"};
    std::unique_ptr<ui::Window> window;
    ui::ScriptedDialogs dialogs;
    ui::ScriptedPump pump;
    FakeSeams seams;
    app::Program program;
    form::MainWindow& mw;
    form::MainState& state;

    // engineInstalled false: the program looks for the engine in an empty folder, as on a machine without it.
    explicit ProgramFixture(bool engineInstalled = true);

    template <class T = ui::Control>
    T& get(std::string_view name, int index = -1) {
        return window->get<T>(name, index);
    }
    ui::ListBox& list(std::string_view name, int index = -1) { return get<ui::ListBox>(name, index); }
    std::vector<std::string> prompts() const {
        std::vector<std::string> r;
        for (const auto& m : dialogs.messages()) r.push_back(m.prompt);
        return r;
    }

    // A user's steps: a click, a typed box, a task queued from its panel, a list run and its lines.
    void Click(const char* name, int index = -1);
    void Type(const char* name, int index, const std::string& text);
    // Shows the panel of a catalogue text (panel values are set by `fill`) and presses its add button; no
    // message may come up.
    void Queue(const char* text, const std::function<void()>& fill = {});
    // Runs the queue over `paths` as the document list.
    void Run(const std::vector<std::string>& paths);
    std::vector<std::string> Lines() { return list("lstLog").items(); }
};

}  // namespace testing_support
