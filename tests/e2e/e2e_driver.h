#pragma once
// The driver of the e2e tests: build/orvanta started as scripts/run starts it, on an X server of
// the test's own (Xvfb, the real xcb platform) with a private home, driven only from outside with
// xdotool at the control positions of the window table. Nothing here reaches into the program:
// what a test learns, it learns from the screen, the window list and the files the program writes.
// Screenshots go to build/screenshots/e2e/.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_folder.h"
#include "ui/window.h"

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::TempFolder;

// build/screenshots/e2e/, created.
fs::path ScreenshotFolder();

// ---- processes ----

using Env = std::map<std::string, std::string>;

Env CurrentEnv();
// Starts a program found on PATH (or by its path); stdout to outFd, stderr to errFd when >= 0.
// Descriptors without close-on-exec are inherited.
pid_t Spawn(const std::vector<std::string>& args, const Env& env, int outFd = -1, int errFd = -1);
// Runs a command to its end; its exit status and standard output.
int RunCommand(const std::vector<std::string>& args, const Env& env, std::string* out = nullptr);
bool Exited(pid_t pid, int* status = nullptr);
// Ends a child: SIGTERM, then SIGKILL after the grace time.
void End(pid_t pid, std::chrono::milliseconds grace = 5s);
// Polls until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& cond, std::chrono::milliseconds limit);

// ---- the X server ----

// An Xvfb on a free display of its own, ended with the object.
class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    const std::string& display() const { return display_; }
    std::string log() const;
    // Running or not, taking clients or not, and the log: for a failure's message.
    std::string state() const;

private:
    void Launch();

    TempFolder folder_;
    pid_t pid_ = -1;
    std::string display_;
};

// ---- the user at the keyboard and the mouse ----

struct WindowInfo {
    std::string id;
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
};

class User {
public:
    explicit User(std::string display);

    int xdotool(const std::vector<std::string>& args, std::string* out = nullptr);
    std::vector<WindowInfo> VisibleWindows();
    void Click(int x, int y);
    void Type(const std::string& text);
    void Key(const std::string& key);
    void Focus(const std::string& id);

private:
    Env env_;
};

// ---- where the controls are: the window table ----

struct Point {
    int x, y;
};

class Layout {
public:
    Layout();
    // The centre of a control, from the window's client origin, in pixels.
    Point Centre(const char* name, int index = -1) const;
    // A point inside a list's first row.
    Point FirstRow(const char* name, int index = -1) const;

private:
    std::unique_ptr<ui::Window> model_;
};

// ---- the documents ----

// RTF written by hand: ASCII, every other character as \uN?.
std::string Rtf(const std::string& utf8);
// The text without its line ends at the end.
std::string Trim(std::string t);

// ---- the program on its own X server ----

// Starts build/orvanta with a private home on an X server of its own and finds its main window;
// the program and any engine it left behind are ended afterwards.
class ProgramE2e : public ::testing::Test {
protected:
    // Starts the program; a failed start fails the test (ASSERT in the caller's frame: check
    // HasFatalFailure()).
    void Start();
    void TearDown() override;

    // What went wrong, with a screenshot and the program's output.
    std::string failure(const std::string& what);
    void click(Point p);
    // A box or dialog other than the main window, by its title.
    WindowInfo waitForWindow(const std::string& title, std::chrono::milliseconds limit = 30s);
    bool waitGone(const std::string& id);
    // Polls until the condition holds. A run on a busy machine is slow, not stuck: it is given up only when the
    // program and its engines have used no processor time for `idle`, or after `ceiling`.
    bool waitWhileWorking(const std::function<bool()>& cond, std::chrono::milliseconds idle = 120s,
                          std::chrono::milliseconds ceiling = 30min);
    // Types a file name into the file dialog of this title and presses Enter.
    void answerFileDialog(const std::string& title, const std::string& name);
    // A folder dialog answered with a typed path. The first Return may only close the name box's
    // completion list, so Return is pressed again while the dialog stays.
    void answerFolderDialog(const std::string& title, const fs::path& chosen);
    bool visible(const std::string& id);
    // Documents of one folder added through the add-files dialog (its name box takes the folder, then the
    // quoted names) and the list saved as listFile through the save dialog.
    void addDocumentsAndSaveList(const fs::path& folder, const std::vector<std::string>& names,
                                 const std::string& listFile);
    // Starts the run with the task bar's start button, answers the notice and the question with their
    // default buttons (确定, 是) and waits for the run's summary box ("提示"); a box with one of the
    // titles in failingBoxes ends the test. The finished screen is saved as `finishedShot` and the
    // summary closed.
    void RunToSummary(const std::string& finishedShot,
                      const std::vector<std::string>& failingBoxes = {"请按要求处理：", "提示："});
    // Catalogue item `number` (1-based) selected by a click on its row.
    void selectCatalogueItem(int number);
    // The program closed through its exit button and its question.
    void Close();

    TempFolder folder;
    const fs::path shots = ScreenshotFolder();
    std::string failureShot = "failure.png";
    const fs::path home = folder / "home";
    const fs::path programFolder = home / "data" / "orvanta";
    const fs::path programLog = folder / "orvanta.log";
    const Layout layout;
    std::unique_ptr<XServer> x;
    std::unique_ptr<User> user;
    pid_t program = -1;
    WindowInfo main;
};

}  // namespace e2e
