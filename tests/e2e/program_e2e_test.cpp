// The built executable as a user has it: build/orvanta started as scripts/run starts it, on an X
// server of the test's own (Xvfb, the real xcb platform) with a private home, driven only from
// outside with xdotool at the control positions of the window table.
// - A run: four real documents (.docx, .doc, .rtf, .txt, Chinese and Latin text) go in through the
//   add-files dialog, the list is saved through the save dialog, two replace pairs are typed into
//   the content-replace panel (one in Chinese, typed through xdotool's keymap), the task is
//   queued, the run started and its questions answered; the end of the run is awaited from its
//   run-state files and its summary box, and every document is reopened afterwards.
// - Task settings: a text watermark typed, saved through the task bar's save button and its
//   dialog, changed, loaded back through the load button; the box's text is read back by saving
//   the settings once more and comparing the files.
// Screenshots go to build/screenshots/e2e/.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "e2e/x_screen.h"
#include "form/main_form.h"
#include "support/program_fixture.h"
#include "support/temp_folder.h"
#include "ui/types.h"
#include "word/constants.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::Screenshot;
using testing_support::TempFolder;

fs::path ScreenshotFolder() {
    const char* bin = std::getenv("ORVANTA_BINARY_DIR");
    fs::path p = fs::path(bin ? bin : ".") / "screenshots" / "e2e";
    fs::create_directories(p);
    return p;
}

// ---- processes ----

using Env = std::map<std::string, std::string>;

Env CurrentEnv() {
    Env e;
    for (char** p = environ; *p; ++p) {
        const std::string kv = *p;
        const auto eq = kv.find('=');
        if (eq != std::string::npos) e[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    return e;
}

// Starts a program found on PATH (or by its path); stdout to outFd, stderr to errFd when >= 0.
// Descriptors without close-on-exec are inherited.
pid_t Spawn(const std::vector<std::string>& args, const Env& env, int outFd = -1, int errFd = -1) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& kv : envText) envp.push_back(kv.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (outFd >= 0) posix_spawn_file_actions_adddup2(&fa, outFd, 1);
    if (errFd >= 0) posix_spawn_file_actions_adddup2(&fa, errFd, 2);
    // PATH of the child's environment finds the program.
    const std::string path = env.count("PATH") ? env.at("PATH") : "/usr/bin:/bin";
    std::string exe = args[0];
    if (exe.find('/') == std::string::npos) {
        std::stringstream ss(path);
        for (std::string dir; std::getline(ss, dir, ':');)
            if (::access((dir + "/" + exe).c_str(), X_OK) == 0) {
                exe = dir + "/" + exe;
                break;
            }
    }
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

// Runs a command to its end; its exit status and standard output.
int RunCommand(const std::vector<std::string>& args, const Env& env, std::string* out = nullptr) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
    const pid_t pid = Spawn(args, env, fds[1]);
    ::close(fds[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    if (pid < 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (out) *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Exited(pid_t pid, int* status = nullptr) {
    int st = 0;
    const pid_t r = ::waitpid(pid, &st, WNOHANG);
    if (r == pid && status) *status = st;
    return r == pid || r < 0;
}

// Ends a child: SIGTERM, then SIGKILL after the grace time.
void End(pid_t pid, std::chrono::milliseconds grace = 5s) {
    if (pid <= 0 || Exited(pid)) return;
    ::kill(pid, SIGTERM);
    for (auto until = Clock::now() + grace; Clock::now() < until; std::this_thread::sleep_for(50ms))
        if (Exited(pid)) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// Polls until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& cond, std::chrono::milliseconds limit) {
    for (auto until = Clock::now() + limit;; std::this_thread::sleep_for(100ms)) {
        if (cond()) return true;
        if (Clock::now() >= until) return false;
    }
}

// ---- the X server ----

class XServer {
public:
    XServer() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        const int log = ::open((folder_ / "xvfb.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // -displayfd: the server picks a free display and writes its number.
        pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"},
                     CurrentEnv(), log, log);
        ::close(fds[1]);
        if (log >= 0) ::close(log);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        for (auto until = Clock::now() + 30s; Clock::now() < until && number.find('\n') == std::string::npos;) {
            if (::poll(&p, 1, 500) <= 0) continue;
            char buf[32];
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<std::size_t>(n));
        }
        ::close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
        if (!number.empty()) display_ = ":" + number;
    }
    ~XServer() { End(pid_); }
    const std::string& display() const { return display_; }
    std::string log() const { return TempFolder::read(folder_ / "xvfb.log"); }

private:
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
    explicit User(std::string display) : env_(CurrentEnv()) { env_["DISPLAY"] = std::move(display); }

    int xdotool(const std::vector<std::string>& args, std::string* out = nullptr) {
        std::vector<std::string> all{"xdotool"};
        all.insert(all.end(), args.begin(), args.end());
        return RunCommand(all, env_, out);
    }
    std::vector<WindowInfo> VisibleWindows() {
        std::string out;
        xdotool({"search", "--onlyvisible", "--name", "."}, &out);
        std::vector<WindowInfo> r;
        std::stringstream ss(out);
        for (std::string id; std::getline(ss, id);) {
            if (id.empty()) continue;
            WindowInfo w;
            w.id = id;
            std::string text;
            if (xdotool({"getwindowname", id}, &text) != 0) continue;
            while (!text.empty() && text.back() == '\n') text.pop_back();
            w.name = text;
            if (xdotool({"getwindowgeometry", "--shell", id}, &text) != 0) continue;
            std::stringstream g(text);
            for (std::string line; std::getline(g, line);) {
                const auto eq = line.find('=');
                if (eq == std::string::npos) continue;
                const std::string k = line.substr(0, eq);
                const int v = std::atoi(line.c_str() + eq + 1);
                if (k == "X") w.x = v;
                if (k == "Y") w.y = v;
                if (k == "WIDTH") w.width = v;
                if (k == "HEIGHT") w.height = v;
            }
            r.push_back(w);
        }
        return r;
    }
    void Click(int x, int y) {
        xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
        std::this_thread::sleep_for(100ms);
        xdotool({"click", "1"});
        std::this_thread::sleep_for(300ms);
    }
    void Type(const std::string& text) {
        xdotool({"type", "--delay", "60", text});
        std::this_thread::sleep_for(300ms);
    }
    void Key(const std::string& key) {
        xdotool({"key", key});
        std::this_thread::sleep_for(300ms);
    }
    void Focus(const std::string& id) {
        xdotool({"windowfocus", id});
        std::this_thread::sleep_for(200ms);
    }

private:
    Env env_;
};

// ---- where the controls are: the window table ----

struct Point {
    int x, y;
};

class Layout {
public:
    Layout() : model_(form::BuildMainWindow()) {}
    // The centre of a control, from the window's client origin, in pixels.
    Point Centre(const char* name, int index = -1) const {
        const ui::Control* c = model_->find(name, index);
        EXPECT_NE(c, nullptr) << name << "(" << index << ")";
        if (!c) return {0, 0};
        const auto r = Rect(*c);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // A point inside a list's first row.
    Point FirstRow(const char* name, int index = -1) const {
        const ui::Control* c = model_->find(name, index);
        EXPECT_NE(c, nullptr) << name;
        if (!c) return {0, 0};
        const auto r = Rect(*c);
        return {r.x + 40, r.y + 10};
    }

private:
    struct R {
        int x, y, width, height;
    };
    static int Px(int twips) { return (twips + ui::kTwipsPerPixel / 2) / ui::kTwipsPerPixel; }
    static R Rect(const ui::Control& c) {
        int left = c.Left(), top = c.geometry().Top;
        for (const ui::Control* p = c.Container(); p; p = p->Container()) {
            left += p->Left();
            top += p->geometry().Top;
        }
        return {Px(left), Px(top), Px(c.geometry().Width), Px(c.geometry().Height)};
    }
    std::unique_ptr<ui::Window> model_;
};

// ---- the documents ----

// RTF written by hand: ASCII, every other character as \uN?.
std::string Rtf(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        const int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        unsigned cp = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += static_cast<std::size_t>(len);
        out += "\\u" + std::to_string(static_cast<int>(static_cast<short>(cp))) + "?";
    }
    return out;
}

std::string Trim(std::string t) {
    while (!t.empty() && (t.back() == '\r' || t.back() == '\n')) t.pop_back();
    return t;
}

// ---- the program on its own X server ----

// Starts build/orvanta with a private home on an X server of its own and finds its main window;
// the program and any engine it left behind are ended afterwards.
class ProgramE2e : public ::testing::Test {
protected:
    // Starts the program; a failed start fails the test (ASSERT in the caller's frame: check
    // HasFatalFailure()).
    void Start() {
#ifndef ORVANTA_EXECUTABLE
        FAIL() << "built without the path of the executable";
#else
        const fs::path executable = ORVANTA_EXECUTABLE;
        ASSERT_TRUE(fs::exists(executable)) << executable;
        // A private home, as a fresh user account has it.
        for (const char* sub : {"data", "config", "cache", "runtime"}) fs::create_directories(home / sub);
        fs::permissions(home / "runtime", fs::perms::owner_all, fs::perm_options::replace);

        x = std::make_unique<XServer>();
        ASSERT_FALSE(x->display().empty()) << "Xvfb did not start (install it with scripts/setup):\n" << x->log();
        user = std::make_unique<User>(x->display());
        std::string out;
        ASSERT_EQ(user->xdotool({"version"}, &out), 0) << "xdotool is missing (install it with scripts/setup)";

        Env env;
        env["PATH"] = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
        env["DISPLAY"] = x->display();
        env["HOME"] = home.string();
        env["XDG_DATA_HOME"] = (home / "data").string();
        env["XDG_CONFIG_HOME"] = (home / "config").string();
        env["XDG_CACHE_HOME"] = (home / "cache").string();
        env["XDG_RUNTIME_DIR"] = (home / "runtime").string();
        env["LANG"] = "C.UTF-8";
        env["QT_QPA_PLATFORM"] = "xcb";
        const int logFd = ::open(programLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        program = Spawn({executable.string()}, env, logFd, logFd);
        ::close(logFd);
        ASSERT_GT(program, 0);

        // The main window: the visible window of the table's client size.
        ASSERT_TRUE(WaitFor(
            [&] {
                for (const WindowInfo& w : user->VisibleWindows())
                    if (w.width == form::MainLayout::kClientWidth && w.height == form::MainLayout::kClientHeight &&
                        w.name == "Orvanta") {
                        main = w;
                        return true;
                    }
                return Exited(program);
            },
            90s))
            << failure("the main window did not appear");
        ASSERT_FALSE(main.id.empty()) << failure("the program ended at its start");
#endif
    }
    void TearDown() override {
        End(program);
        // An engine the program left behind is ended through the program's own registry.
        platform::EngineRegistry(home / "runtime" / "orvanta").EndAll();
    }

    // What went wrong, with a screenshot and the program's output.
    std::string failure(const std::string& what) {
        if (x) Screenshot(x->display(), shots / failureShot);
        return what + "\nprogram output:\n" + TempFolder::read(programLog);
    }
    void click(Point p) { user->Click(main.x + p.x, main.y + p.y); }
    // A box or dialog other than the main window, by its title.
    WindowInfo waitForWindow(const std::string& title, std::chrono::milliseconds limit = 30s) {
        WindowInfo found;
        WaitFor(
            [&] {
                for (const WindowInfo& w : user->VisibleWindows())
                    if (w.id != main.id && w.name == title) {
                        found = w;
                        return true;
                    }
                return Exited(program);
            },
            limit);
        return found;
    }
    bool waitGone(const std::string& id) {
        return WaitFor(
            [&] {
                for (const WindowInfo& w : user->VisibleWindows())
                    if (w.id == id) return false;
                return true;
            },
            30s);
    }
    // Types a file name into the file dialog of this title and presses Enter.
    void answerFileDialog(const std::string& title, const std::string& name) {
        const WindowInfo dialog = waitForWindow(title);
        ASSERT_FALSE(dialog.id.empty()) << failure("the dialog \"" + title + "\" did not open");
        user->Focus(dialog.id);
        user->Type(name);
        user->Key("Return");
        ASSERT_TRUE(waitGone(dialog.id)) << failure("the dialog \"" + title + "\" stayed open");
    }
    // The program closed through its exit button and its question.
    void Close() {
        click(layout.Centre("cmdPatch", 4));
        const WindowInfo bye = waitForWindow("请确认：");
        ASSERT_FALSE(bye.id.empty()) << failure("no closing question");
        user->Focus(bye.id);
        user->Key("Return");
        int status = 0;
        EXPECT_TRUE(WaitFor([&] { return Exited(program, &status); }, 60s)) << failure("the program did not end");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << failure("the program ended abnormally");
    }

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

const char* kFirst = "甲方签订合同，Apple 编号123。";
const char* kSecond = "第二段：合同的附件 Apple。";
const char* kFirstAfter = "甲方签订协议，Pear 编号123。";
const char* kSecondAfter = "第二段：协议的附件 Pear。";

TEST_F(ProgramE2e, ContentReplaceOverFourRealDocumentsThroughTheRealWindow) {
    for (const char* old : {"panel.png", "finished.png", "after.png", "failure.png"}) fs::remove(shots / old);

    // The documents: two made by an engine of the test's own, two written byte by byte.
    const fs::path docs = folder / "docs";
    fs::create_directories(docs);
    const std::string body = std::string(kFirst) + "\r" + kSecond;
    {
        testing_support::OfficeMaker maker(folder / "maker-engines");
        for (auto [name, format] : {std::pair<const char*, long>{"a.docx", word::format::XmlDocument},
                                    std::pair<const char*, long>{"b.doc", word::format::Document97}}) {
            auto d = maker->Documents()->Add();
            d->Range()->InsertAfter(body);
            word::SaveAsArgs a;
            a.FileName = (docs / name).string();
            a.FileFormat = format;
            d->SaveAs(a);
            d->Close(word::savechanges::DoNotSave);
        }
    }
    folder.write("docs/c.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}" + Rtf(kFirst) + "\\par " + Rtf(kSecond) +
                                   "\\par}");
    folder.write("docs/d.txt", std::string(kFirst) + "\r\n" + kSecond + "\r\n");
    const std::string listFile = (docs / "list.wordLst").string();

    Start();
    if (HasFatalFailure()) return;

    // The documents through the add-files dialog: its file-name box takes the folder, then the names.
    click(layout.Centre("cmdImportlist", 3));
    WindowInfo dialog = waitForWindow("请选择要添加的word文档：");
    ASSERT_FALSE(dialog.id.empty()) << failure("the add-files dialog did not open");
    user->Focus(dialog.id);
    user->Type(docs.string() + "/");
    user->Key("Return");
    std::this_thread::sleep_for(1s);  // the dialog moves into the folder
    user->Type("\"a.docx\" \"b.doc\" \"c.rtf\" \"d.txt\"");
    user->Key("Return");
    ASSERT_TRUE(waitGone(dialog.id)) << failure("the add-files dialog stayed open");

    // The list saved through the save dialog.
    click(layout.Centre("cmdImportlist", 1));
    answerFileDialog("请保存word文档列表：", listFile);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitFor([&] { return fs::exists(listFile); }, 30s)) << failure("the list was not saved");
    {
        const std::string saved = TempFolder::read(listFile);
        for (const char* name : {"a.docx", "b.doc", "c.rtf", "d.txt"})
            EXPECT_NE(saved.find((docs / name).string()), std::string::npos) << name << " not in the list:\n" << saved;
    }

    // The content-replace panel: catalogue item 1, two pairs typed and added, the task queued.
    click(layout.FirstRow("lstPatchOpt", 0));
    click(layout.Centre("txtFind"));
    user->Type("合同");
    click(layout.Centre("txtReplace"));
    user->Type("协议");
    click(layout.Centre("cmdAdd"));
    click(layout.Centre("txtFind"));
    user->Type("Apple");
    click(layout.Centre("txtReplace"));
    user->Type("Pear");
    click(layout.Centre("cmdAdd"));
    ASSERT_TRUE(Screenshot(x->display(), shots / "panel.png"));
    click(layout.Centre("cmdTxtTihuan", 1));

    // Start; the notice and the question answered with their default buttons (确定, 是).
    click(layout.Centre("cmdPatch", 0));
    const WindowInfo notice = waitForWindow("提示：");
    ASSERT_FALSE(notice.id.empty()) << failure("no notice before the run");
    user->Focus(notice.id);
    user->Key("Return");
    ASSERT_TRUE(waitGone(notice.id));
    const WindowInfo question = waitForWindow("Orvanta");
    ASSERT_FALSE(question.id.empty()) << failure("no question before the run");
    user->Focus(question.id);
    user->Key("Return");

    // The end of the run: its summary box ("提示"); a box about the engine ends the test.
    WindowInfo summary;
    std::string unexpected;
    WaitFor(
        [&] {
            for (const WindowInfo& w : user->VisibleWindows()) {
                if (w.id == main.id || w.id == question.id) continue;
                if (w.name == "提示") summary = w;
                else if (w.name == "请按要求处理：") unexpected = w.name;
            }
            return !summary.id.empty() || !unexpected.empty() || Exited(program);
        },
        300s);
    ASSERT_TRUE(unexpected.empty()) << failure("the run could not start its engine (box \"" + unexpected + "\")");
    ASSERT_FALSE(summary.id.empty()) << failure("the run did not end with its summary");
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(Screenshot(x->display(), shots / "finished.png"));
    user->Focus(summary.id);
    user->Key("Return");
    ASSERT_TRUE(waitGone(summary.id));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(Screenshot(x->display(), shots / "after.png"));

    // The run-state files: a normal end, no problem line.
    EXPECT_EQ(TempFolder::read(programFolder / "CurFile.log"), "运行正常，无异常文件！\r\n");
    EXPECT_FALSE(fs::exists(programFolder / "stadus.log"));
    EXPECT_EQ(TempFolder::read(programFolder / "ErrDoc.log"), "");

    Close();

    // Every document reopened: the pairs replaced, the other text intact.
    testing_support::OfficeMaker reader(folder / "reader-engines");
    for (const char* name : {"a.docx", "b.doc", "c.rtf"}) {
        SCOPED_TRACE(name);
        word::OpenArgs o;
        o.FileName = (docs / name).string();
        o.Visible = word::False;
        auto d = reader->Documents()->Open(o);
        ASSERT_TRUE(d);
        EXPECT_EQ(Trim(d->Range()->Text()), std::string(kFirstAfter) + "\r" + kSecondAfter);
        d->Close(word::savechanges::DoNotSave);
    }
    std::string txt = TempFolder::read(docs / "d.txt");
    if (txt.rfind("\xEF\xBB\xBF", 0) == 0) txt.erase(0, 3);  // the engine writes UTF-8 text with a BOM
    EXPECT_EQ(txt, std::string(kFirstAfter) + "\r\n" + kSecondAfter + "\r\n");
    std::string xml;
    RunCommand({"unzip", "-p", (docs / "a.docx").string(), "word/document.xml"}, CurrentEnv(), &xml);
    EXPECT_NE(xml.find("协议"), std::string::npos);
    EXPECT_EQ(xml.find("合同"), std::string::npos);
}

// The saved section of a task-settings file, from its header to the end.
std::string Section(const std::string& file, const std::string& name) {
    const auto at = file.find("[" + name + "]");
    return at == std::string::npos ? std::string() : file.substr(at);
}

TEST_F(ProgramE2e, TextWatermarkSettingsSavedChangedAndLoadedBackThroughTheTaskBar) {
    failureShot = "settings-failure.png";
    for (const char* old : {"settings-saved.png", "settings-loaded.png", "settings-failure.png"})
        fs::remove(shots / old);
    Start();
    if (HasFatalFailure()) return;
    const fs::path taskFolder = programFolder / "我的任务";
    const char* kind = "文字水印";
    const std::string extension = std::string(".") + kind;
    const std::string typed = "内部资料 A1";

    // Catalogue item 14 by a click on its row. The row height is read from the screen: the
    // selected first row is one band of the style's blue highlight (shaded from top to bottom).
    click(layout.FirstRow("lstPatchOpt", 0));
    const Point first = layout.FirstRow("lstPatchOpt", 0);
    const fs::path probe = folder / "probe.png";
    ASSERT_TRUE(Screenshot(x->display(), probe));
    QImage screen(QString::fromStdString(probe.string()));
    ASSERT_FALSE(screen.isNull());
    // A point of the row right of its caption.
    const int probeX = main.x + first.x + 120, firstY = main.y + first.y;
    auto highlighted = [&](int y) {
        const QRgb q = screen.pixel(probeX, y);
        return qBlue(q) > qRed(q) + 80;
    };
    int top = firstY, bottom = firstY;
    while (top > 0 && highlighted(top - 1)) --top;
    while (bottom + 1 < screen.height() && highlighted(bottom + 1)) ++bottom;
    const int rowHeight = bottom - top + 1;
    ASSERT_TRUE(rowHeight >= 12 && rowHeight <= 40) << failure("no selected row at the top of the catalogue (band " +
                                                               std::to_string(rowHeight) + " pixels)");
    const Point item14{first.x + 10, top - main.y + 13 * rowHeight + rowHeight / 2};
    click(item14);
    ASSERT_TRUE(Screenshot(x->display(), probe));
    screen.load(QString::fromStdString(probe.string()));
    ASSERT_TRUE(highlighted(main.y + item14.y) && !highlighted(firstY)) << failure("catalogue item 14 was not selected");

    // The watermark text typed and the settings saved under a name of the user's.
    click(layout.Centre("txtShuiY", 0));
    user->Type(typed);
    click(layout.Centre("cmdPatch", 8));
    answerFileDialog("请输入要保存的任务设置名称", "公司水印");
    if (HasFatalFailure()) return;
    const fs::path saved = taskFolder / ("公司水印" + extension);
    ASSERT_TRUE(WaitFor([&] { return fs::exists(saved); }, 30s)) << failure("no settings file " + saved.string());
    ASSERT_TRUE(Screenshot(x->display(), shots / "settings-saved.png"));
    const std::string first_file = TempFolder::read(saved);
    const std::string section = Section(first_file, kind);
    ASSERT_FALSE(section.empty()) << first_file;
    EXPECT_NE(section.find("水印文字=" + typed + "\r\n"), std::string::npos) << section;

    // The text changed; a save of the changed settings shows the change reached the box.
    click(layout.Centre("txtShuiY", 0));
    user->Key("ctrl+a");
    user->Type("临时");
    click(layout.Centre("cmdPatch", 8));
    answerFileDialog("请输入要保存的任务设置名称", "改动");
    if (HasFatalFailure()) return;
    const fs::path changed = taskFolder / ("改动" + extension);
    ASSERT_TRUE(WaitFor([&] { return fs::exists(changed); }, 30s)) << failure("no settings file " + changed.string());
    EXPECT_NE(TempFolder::read(changed).find("水印文字=临时\r\n"), std::string::npos) << TempFolder::read(changed);

    // The first file loaded back; saved once more, the settings are the first file's again.
    click(layout.Centre("cmdPatch", 9));
    answerFileDialog("请打开要应用的任务设置", "公司水印" + extension);
    if (HasFatalFailure()) return;
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(Screenshot(x->display(), shots / "settings-loaded.png"));
    EXPECT_TRUE(waitForWindow("提示：", 1s).id.empty()) << failure("the load was refused");
    click(layout.Centre("cmdPatch", 8));
    answerFileDialog("请输入要保存的任务设置名称", "again");
    if (HasFatalFailure()) return;
    const fs::path again = taskFolder / ("again" + extension);
    ASSERT_TRUE(WaitFor([&] { return fs::exists(again); }, 30s)) << failure("no settings file " + again.string());
    EXPECT_EQ(TempFolder::read(again), first_file);

    Close();
}

}  // namespace
