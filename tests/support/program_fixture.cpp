/*
 * Runs the whole program for a test, with its engines registered in a runtime folder that belongs
 * to that test. ProgramFixture's members are built in declaration order: the runtime folder
 * redirects XDG_RUNTIME_DIR before the program exists and restores it after the program is gone. A
 * test then calls Queue for each task and Run to process documents, both acting through the same
 * controls a user would.
 */
#include "support/program_fixture.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "controls/command_button.h"
#include "form/main_form.h"
#include "tasks/catalogue.h"
#include "word/constants.h"

namespace testing_support {

namespace fs = std::filesystem;

PrivateRuntimeFolder::PrivateRuntimeFolder(const fs::path& folder) : folder_(folder) {
    fs::create_directories(folder_);
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::replace);
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) {
        hadOld_ = true;
        // Copied before setenv, which may invalidate the pointer getenv returned.
        old_ = old;
    }
    ::setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
}

PrivateRuntimeFolder::~PrivateRuntimeFolder() {
    platform::EngineRegistry left(folder_ / "orvanta");
    left.EndAll();
    if (hadOld_)
        ::setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

std::vector<platform::EngineProcess> PrivateRuntimeFolder::LiveEngines() const {
    std::vector<platform::EngineProcess> live;
    for (const platform::EngineProcess& p : platform::EngineRegistry(folder_ / "orvanta").List())
        if (platform::IsSameProcess(p)) live.push_back(p);
    return live;
}

namespace {
word::office::OfficeConfig MakerConfig(platform::EngineRegistry& registry) {
    word::office::OfficeConfig c;
    c.registry = &registry;
    return c;
}
}  // namespace

// The engine is given a pointer to `registry`, so that member must stay declared ahead of `app`.
OfficeMaker::OfficeMaker(const fs::path& registryFolder)
    : registry(registryFolder), app(word::office::OfficeApplication::Create(MakerConfig(registry))) {}

OfficeMaker::~OfficeMaker() {
    if (app) app->Quit(word::savechanges::DoNotSave);
    app.reset();
}

namespace {
fs::path EmptyFolder(const fs::path& p) {
    fs::create_directories(p);
    return p;
}
}  // namespace

// `mw` and `state` refer into `program` and must follow it; the window, dialogs, pump and seams it
// is handed come before it and outlive it.
ProgramFixture::ProgramFixture(bool engineInstalled)
    : window(form::BuildMainWindow()),
      program({*window, dialogs, pump, seams, seams, form::ProgramPaths{folder / "data", folder / "res"},
               engineInstalled ? fs::path() : EmptyFolder(folder / "no-engine")}),
      mw(program.mainWindow()),
      state(program.state()) {
    fs::create_directories(mw.paths.resourceFolder);
}

void ProgramFixture::Click(const char* name, int index) { get<controls::CommandButton>(name, index).userClick(); }

void ProgramFixture::Type(const char* name, int index, const std::string& text) {
    get<ui::TextBox>(name, index).userSetText(text);
}

void ProgramFixture::Queue(const char* text, const std::function<void()>& fill) {
    const tasks::CatalogueItem* item = tasks::ItemForText(text);
    get<ui::TabStrip>("sTab").userSelectTab(1);  // a run with lines ends on the processing record
    // The row is the entry's offset in the catalogue, so the fourth entry selects row 3. The text
    // must name an existing entry.
    list("lstPatchOpt", 0).userSelect(static_cast<int>(item - tasks::Catalogue().data()));
    if (fill) fill();
    // Counted after `fill`, so only messages raised by the add button fail the check.
    const std::size_t before = dialogs.messages().size();
    Click("cmdTxtTihuan", item->addButton);
    // The prompt is read only on failure, when there is a message to show. A failure leaves Queue
    // but not the calling test.
    ASSERT_EQ(dialogs.messages().size(), before) << prompts().back();
}

void ProgramFixture::Run(const std::vector<std::string>& paths) {
    list("lstFilePath").Clear();
    for (const std::string& p : paths) list("lstFilePath").AddItem(p);
    // The tag and the flag are set after filling, so whatever the list changes did to them does
    // not reach the click.
    get<ui::Label>("lblListStatus").setTag((folder / "列表.wordLst").string());
    mw.ListChanged = false;
    Click("cmdPatch", 0);
}

}  // namespace testing_support
