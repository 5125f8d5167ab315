/*
 * Runs the built program as a user would, on an Xvfb display of its own and with a fresh home, so
 * that tests see nothing but its windows, files and exit code. Start must come first: it fills the
 * server, the user, the process and the main window that the other fixture methods rely on. Click
 * positions are worked out from the window table built in the test process, then shifted by the
 * main window's place on the screen. Windows are found by polling xdotool, and each wait has a
 * time limit. A failed assertion leaves just the helper it stands in, so callers check
 * HasFatalFailure before they go on.
 */
#include "e2e/e2e_driver.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <thread>

#include <QImage>

#include "e2e/x_screen.h"
#include "form/main_form.h"
#include "platform/engine_processes.h"
#include "ui/types.h"

extern char** environ;

namespace e2e {

// Without the variable the shots go below the current directory. Creating a folder that exists is
// no error, so each call may create it again.
fs::path ScreenshotFolder() {
    const char* bin = std::getenv("ORVANTA_BINARY_DIR");
    fs::path p = fs::path(bin ? bin : ".") / "screenshots" / "e2e";
    fs::create_directories(p);
    return p;
}

// ---- processes ----

using Env = std::map<std::string, std::string>;

// Splits at the first '=', so a value may hold more of them: "A=b=c" gives A the value "b=c".
Env CurrentEnv() {
    Env e;
    for (char** p = environ; *p; ++p) {
        const std::string kv = *p;
        const auto eq = kv.find('=');
        if (eq != std::string::npos) e[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    return e;
}

// Starts a child and returns its pid, or -1 if it could not be started. args must name at least
// the program, a negative descriptor leaves that stream as inherited, and the caller has to reap
// the child.
pid_t Spawn(const std::vector<std::string>& args, const Env& env, int outFd, int errFd) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
    // The pointers are taken once envText is complete: a later push_back could move the strings
    // and leave them dangling. The closing nullptr is how the child finds the end of the array.
    std::vector<char*> envp;
    for (auto& kv : envText) envp.push_back(kv.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // dup2 gives the child copies without the close-on-exec flag, so 1 and 2 stay open in it while
    // a close-on-exec original is closed.
    if (outFd >= 0) posix_spawn_file_actions_adddup2(&fa, outFd, 1);
    if (errFd >= 0) posix_spawn_file_actions_adddup2(&fa, errFd, 2);
    // PATH of the child's environment finds the program.
    const std::string path = env.count("PATH") ? env.at("PATH") : "/usr/bin:/bin";
    std::string exe = args[0];
    // posix_spawn itself does not search PATH, so a bare name is looked up here. If no folder has
    // it, the name stays bare and is tried in the current directory.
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

// Returns the child's exit code, or -1 if the pipe or the start failed or a signal ended the
// child. It blocks until the child has closed its output and ended.
int RunCommand(const std::vector<std::string>& args, const Env& env, std::string* out) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
    const pid_t pid = Spawn(args, env, fds[1]);
    ::close(fds[1]);
    std::string text;
    char buf[4096];
    // Read to the end before waiting: a child that writes more than the pipe holds would block,
    // and waitpid would not return. The end is seen because the parent has closed its own write
    // end above.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    if (pid < 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (out) *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reaps the child when it has ended, so the status is handed out just once. A later call gets an
// error from waitpid, which also counts as ended, and leaves status as it was. pid must be
// positive, since waitpid takes -1 for any child.
bool Exited(pid_t pid, int* status) {
    int st = 0;
    const pid_t r = ::waitpid(pid, &st, WNOHANG);
    if (r == pid && status) *status = st;
    return r == pid || r < 0;
}

// Asks with SIGTERM, looks every 50 ms during the grace time, then kills and waits, so that no
// zombie is left. A pid that is not positive or already reaped is ignored, which lets cleanup call
// this after a start that failed.
void End(pid_t pid, std::chrono::milliseconds grace) {
    if (pid <= 0 || Exited(pid)) return;
    ::kill(pid, SIGTERM);
    for (auto until = Clock::now() + grace; Clock::now() < until; std::this_thread::sleep_for(50ms))
        if (Exited(pid)) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// The condition is tried before the clock is read, so it runs at least once even with a limit of
// zero, and a slow condition can overrun the limit. Conditions here may have side effects, such as
// filling a captured window.
bool WaitFor(const std::function<bool()>& cond, std::chrono::milliseconds limit) {
    for (auto until = Clock::now() + limit;; std::this_thread::sleep_for(100ms)) {
        if (cond()) return true;
        if (Clock::now() >= until) return false;
    }
}

// ---- the X server ----

XServer::XServer() {
    // A server that named its display but takes no client (seen once on a busy machine, right after the previous
    // test's server ended) is replaced by a new one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The old server is ended and its name cleared first, so a Launch that fails cannot leave
        // the name of a dead display behind.
        if (attempt > 0) {
            End(pid_);
            pid_ = -1;
            display_.clear();
        }
        Launch();
        if (display_.empty()) continue;
        // The wait also stops when the server dies, so both facts are tested again before the
        // server is taken as ready.
        if (WaitFor([&] { return testing_support::Accepts(display_) || Exited(pid_); }, 20s) && !Exited(pid_) &&
            testing_support::Accepts(display_))
            return;
    }
    // After the third attempt a server that still runs keeps the display name it gave. Otherwise
    // the name is cleared, and Start fails on an empty name.
    if (pid_ > 0 && !Exited(pid_)) return;
    display_.clear();
}

void XServer::Launch() {
    // Made without close-on-exec because the server must inherit the write end, whose number it
    // gets as an argument. Only the read end is then marked to close in the child.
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
    // The number can arrive in pieces, so reading goes on until its newline: "99\n" becomes the
    // display ":99". A read of zero bytes means the server ended without writing one, and display_
    // stays empty.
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

XServer::~XServer() {
    End(pid_);
}

std::string XServer::log() const {
    return TempFolder::read(folder_ / "xvfb.log");
}

std::string XServer::state() const {
    std::string s = "X server " + display_ + (pid_ > 0 && !Exited(pid_) ? " running" : " ended");
    s += testing_support::Accepts(display_) ? ", accepts clients" : ", takes no client";
    return s + "\n" + log();
}

// ---- the user at the keyboard and the mouse ----

User::User(std::string display) : env_(CurrentEnv()) {
    // Only DISPLAY differs from the test's own environment: it sends xdotool to the private server
    // and not to the desktop the test was started from.
    env_["DISPLAY"] = std::move(display);
}

int User::xdotool(const std::vector<std::string>& args, std::string* out) {
    std::vector<std::string> all{"xdotool"};
    all.insert(all.end(), args.begin(), args.end());
    return RunCommand(all, env_, out);
}

// Takes a snapshot of the windows that have a title; the pattern "." matches any name that is not
// empty. A window that closes between the search and the queries makes xdotool fail and is
// skipped.
std::vector<WindowInfo> User::VisibleWindows() {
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
        // The shell form prints one KEY=value a line, such as WIDTH=800; keys other than the four
        // below are passed over.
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

// Takes screen coordinates. --sync waits until the pointer has moved, so the button is not pressed
// at the old place, and the pauses let the program handle each event.
void User::Click(int x, int y) {
    xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
    std::this_thread::sleep_for(100ms);
    xdotool({"click", "1"});
    std::this_thread::sleep_for(300ms);
}

void User::Type(const std::string& text) {
    // A character off the keyboard is typed through a keycode remapped for it; too quick a next one
    // remaps it before the program has read it, and a character is lost or doubled.
    // A busy machine reads them later: the pause stretches with the load.
    const bool offKeyboard = std::any_of(text.begin(), text.end(), [](char ch) { return (ch & 0x80) != 0; });
    const int delay = static_cast<int>((offKeyboard ? 200 : 60) * platform::MachineLoadFactor());
    xdotool({"type", "--delay", std::to_string(delay), text});
    std::this_thread::sleep_for(300ms);
}

void User::Key(const std::string& key) {
    xdotool({"key", key});
    std::this_thread::sleep_for(300ms);
}

// Sets the X input focus directly, which needs no window manager; none is started on this server.
// Type and Key go to the focused window, so a dialog is focused before it is answered.
void User::Focus(const std::string& id) {
    xdotool({"windowfocus", id});
    std::this_thread::sleep_for(200ms);
}

// ---- where the controls are: the window table ----

namespace {

struct R {
    int x, y, width, height;
};

// Rounds to the nearest pixel by adding half a pixel before the division. At 15 twips a pixel, 22
// gives 1 and 23 gives 2.
int Px(int twips) {
    return (twips + ui::kTwipsPerPixel / 2) / ui::kTwipsPerPixel;
}

// A control's rectangle in the client area: its offsets summed over its containers.
R Rect(const ui::Control& c) {
    int left = c.Left(), top = c.geometry().Top;
    for (const ui::Control* p = c.Container(); p; p = p->Container()) {
        left += p->Left();
        top += p->geometry().Top;
    }
    // Rounded after the offsets are summed, so that nested containers do not add up their rounding
    // errors: at 15 twips a pixel, 22 + 22 gives 3 pixels, while rounding each first would give 2.
    return {Px(left), Px(top), Px(c.geometry().Width), Px(c.geometry().Height)};
}

}  // namespace

Layout::Layout() : model_(form::BuildMainWindow()) {}

// The point is relative to the main window's client area, as click expects. An unknown control
// records a failure that does not stop the test, and the corner is returned.
Point Layout::Centre(const char* name, int index) const {
    const ui::Control* c = model_->find(name, index);
    EXPECT_NE(c, nullptr) << name << "(" << index << ")";
    if (!c) return {0, 0};
    const auto r = Rect(*c);
    return {r.x + r.width / 2, r.y + r.height / 2};
}

Point Layout::FirstRow(const char* name, int index) const {
    const ui::Control* c = model_->find(name, index);
    EXPECT_NE(c, nullptr) << name;
    if (!c) return {0, 0};
    const auto r = Rect(*c);
    // 40 pixels in and 10 down lies inside the first row as long as rows are taller than 10
    // pixels.
    return {r.x + 40, r.y + 10};
}

// ---- the documents ----

std::string Rtf(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // The lead byte tells the length of the sequence, and the bytes after it add six bits
        // each, so the input must be whole, valid UTF-8. 软 is E8 BD AF, three bytes, and gives
        // 0x8F6F.
        const int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        unsigned cp = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += static_cast<std::size_t>(len);
        out += "\\u" + std::to_string(static_cast<int>(static_cast<short>(cp))) + "?";
    }
    return out;
}

// Word ends a document's text with a paragraph mark, a carriage return, which would spoil a
// comparison with plain text. Spaces are kept.
std::string Trim(std::string t) {
    while (!t.empty() && (t.back() == '\r' || t.back() == '\n')) t.pop_back();
    return t;
}

// ---- the program on its own X server ----

void ProgramE2e::Start() {
#ifndef ORVANTA_EXECUTABLE
    FAIL() << "built without the path of the executable";
#else
    const fs::path executable = ORVANTA_EXECUTABLE;
    ASSERT_TRUE(fs::exists(executable)) << executable;
    // A private home, as a fresh user account has it.
    for (const char* sub : {"data", "config", "cache", "runtime"}) fs::create_directories(home / sub);
    // A runtime folder has to be accessible to its owner alone, so the rights are replaced and not
    // added to.
    fs::permissions(home / "runtime", fs::perms::owner_all, fs::perm_options::replace);

    x = std::make_unique<XServer>();
    ASSERT_FALSE(x->display().empty()) << "Xvfb did not start (install it with scripts/setup):\n" << x->log();
    user = std::make_unique<User>(x->display());
    std::string out;
    ASSERT_EQ(user->xdotool({"version"}, &out), 0) << "xdotool is missing (install it with scripts/setup)";

    // Built from nothing and not from CurrentEnv, so that settings of the account running the
    // tests do not reach the program.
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
            // Size and title are both compared, because the question box before a run has the
            // title "Orvanta" too.
            for (const WindowInfo& w : user->VisibleWindows())
                if (w.width == form::MainLayout::kClientWidth && w.height == form::MainLayout::kClientHeight &&
                    w.name == "Orvanta") {
                    // The position is kept for all later clicks, so the window must stay where it
                    // is.
                    main = w;
                    return true;
                }
            return Exited(program);
        },
        90s))
        << failure("the main window did not appear");
    // The wait also succeeds when the program exits; an empty id tells that case apart.
    ASSERT_FALSE(main.id.empty()) << failure("the program ended at its start");
#endif
}

// Also runs after a failed Start or after Close: End ignores a program that was not started or is
// already reaped.
void ProgramE2e::TearDown() {
    End(program);
    // An engine the program left behind is ended through the program's own registry.
    platform::EngineRegistry(home / "runtime" / "orvanta").EndAll();
}

// Text streamed into an assertion is evaluated only when the assertion fails, so the shot shows
// the screen at that moment and costs nothing otherwise.
std::string ProgramE2e::failure(const std::string& what) {
    if (x) testing_support::Screenshot(x->display(), shots / failureShot);
    return what + "\nprogram output:\n" + TempFolder::read(programLog) + (x ? "\n" + x->state() : std::string());
}

void ProgramE2e::click(Point p) {
    user->Click(main.x + p.x, main.y + p.y);
}

// Returns an empty id if the window did not come in time or the program ended first, so callers
// test the id. The main window is left out because a box may share its title.
WindowInfo ProgramE2e::waitForWindow(const std::string& title, std::chrono::milliseconds limit) {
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

bool ProgramE2e::waitGone(const std::string& id) {
    return WaitFor(
        [&] {
            for (const WindowInfo& w : user->VisibleWindows())
                if (w.id == id) return false;
            return true;
        },
        30s);
}

// Waits as long as work is being done, not for a fixed time: it gives up when no processor time
// was used for the idle span, or at the ceiling. A slow run therefore passes, while a hung one
// ends early.
bool ProgramE2e::waitWhileWorking(const std::function<bool()>& cond, std::chrono::milliseconds idle,
                                  std::chrono::milliseconds ceiling) {
    auto used = [&] {
        unsigned long long ticks = platform::ProcessCpuTicks(program).value_or(0);
        for (const platform::EngineProcess& p : platform::EngineRegistry(home / "runtime" / "orvanta").List())
            if (platform::IsSameProcess(p)) ticks += platform::ProcessCpuTicks(p.pid).value_or(0);
        return ticks;
    };
    const auto until = Clock::now() + ceiling;
    unsigned long long last = used();
    auto lastProgress = Clock::now();
    for (;; std::this_thread::sleep_for(100ms)) {
        if (cond()) return true;
        const auto now = Clock::now();
        // Compared for difference, not for growth: when an engine ends, its ticks drop out of the
        // sum, and that is progress too.
        if (const unsigned long long ticks = used(); ticks != last) {
            last = ticks;
            lastProgress = now;
        }
        if (now >= until || now - lastProgress >= idle) return false;
    }
}

// Takes a run from the start button through the notice, the question and the summary, and needs a
// task queued beforehand. A box whose title is in failingBoxes ends the wait at once and fails the
// test by name.
void ProgramE2e::RunToSummary(const std::string& finishedShot, const std::vector<std::string>& failingBoxes) {
    click(layout.Centre("cmdPatch", 0));
    const WindowInfo notice = waitForWindow("提示：");
    ASSERT_FALSE(notice.id.empty()) << failure("no notice before the run (was the task queued?)");
    user->Focus(notice.id);
    user->Key("Return");
    ASSERT_TRUE(waitGone(notice.id));
    const WindowInfo question = waitForWindow("Orvanta");
    ASSERT_FALSE(question.id.empty()) << failure("no question before the run");
    user->Focus(question.id);
    user->Key("Return");

    WindowInfo summary;
    std::string unexpected;
    // The result is not needed: the assertions below tell from the captured windows why the wait
    // ended.
    waitWhileWorking(
        [&] {
            for (const WindowInfo& w : user->VisibleWindows()) {
                // The question is not waited away after Return, so it can still be on the screen
                // in the first rounds.
                if (w.id == main.id || w.id == question.id) continue;
                // Titles are compared exactly: the summary is 提示, while the notice before the run
                // has a colon after it.
                if (w.name == "提示")
                    summary = w;
                else if (std::find(failingBoxes.begin(), failingBoxes.end(), w.name) != failingBoxes.end())
                    unexpected = w.name;
            }
            return !summary.id.empty() || !unexpected.empty() || Exited(program);
        });
    ASSERT_TRUE(unexpected.empty()) << failure("the run stopped at the box \"" + unexpected + "\"");
    ASSERT_FALSE(summary.id.empty()) << failure("the run did not end with its summary");
    // A window is listed as soon as it is mapped; the pause lets its content be painted before the
    // shot.
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(testing_support::Screenshot(x->display(), shots / finishedShot));
    user->Focus(summary.id);
    user->Key("Return");
    ASSERT_TRUE(waitGone(summary.id));
}

// The row height is read from the screen: the selected first row is one band of the style's blue
// highlight (shaded from top to bottom). A click is drawn when the program gets to it, late on a busy
// machine: the screen is read again until it shows the selection.
void ProgramE2e::selectCatalogueItem(int number) {
    // Items count from 1. The first row is selected to measure the height of a row, and the wanted
    // row is reached from there without scrolling, so it must be in view.
    click(layout.FirstRow("lstPatchOpt", 0));
    const Point first = layout.FirstRow("lstPatchOpt", 0);
    const fs::path probe = folder / "probe.png";
    QImage screen;
    bool shot = true;
    // A failed capture is kept in shot: the waits below stop on it at once, and the assertion
    // after each one reports it.
    auto look = [&] {
        shot = testing_support::Screenshot(x->display(), probe);
        return shot && screen.load(QString::fromStdString(probe.string()));
    };
    // A point of the row right of its caption.
    const int probeX = main.x + first.x + 120, firstY = main.y + first.y;
    auto highlighted = [&](int y) {
        const QRgb q = screen.pixel(probeX, y);
        // White and grey have equal parts and fail the test: for white, 255 is not above 255 + 80.
        return qBlue(q) > qRed(q) + 80;
    };
    int top = firstY, bottom = firstY;
    // Grows up and down from the clicked point and leaves the edges in top and bottom. With
    // nothing highlighted it gives 1, well under the 12 to 40 pixels accepted as a row.
    auto band = [&] {
        top = bottom = firstY;
        while (top > 0 && highlighted(top - 1)) --top;
        while (bottom + 1 < screen.height() && highlighted(bottom + 1)) ++bottom;
        return bottom - top + 1;
    };
    WaitFor([&] { return !look() || (band() >= 12 && band() <= 40); }, 30s);
    ASSERT_TRUE(shot && !screen.isNull());
    const int rowHeight = band();
    ASSERT_TRUE(rowHeight >= 12 && rowHeight <= 40)
        << failure("no selected row at the top of the catalogue (band " + std::to_string(rowHeight) + " pixels)");
    // The middle of the wanted row in client coordinates. With the first row starting at 100 and
    // rows of 20 pixels, item 21 is at 100 + 20 * 20 + 10 = 510.
    const Point item{first.x + 10, top - main.y + (number - 1) * rowHeight + rowHeight / 2};
    click(item);
    // The first row must also have lost its highlight, so this works for item 2 and up.
    auto moved = [&] { return highlighted(main.y + item.y) && !highlighted(firstY); };
    WaitFor([&] { return !look() || moved(); }, 30s);
    ASSERT_TRUE(shot && !screen.isNull());
    ASSERT_TRUE(moved()) << failure("catalogue item " + std::to_string(number) + " was not selected");
}

void ProgramE2e::answerFileDialog(const std::string& title, const std::string& name) {
    const WindowInfo dialog = waitForWindow(title);
    ASSERT_FALSE(dialog.id.empty()) << failure("the dialog \"" + title + "\" did not open");
    user->Focus(dialog.id);
    user->Type(name);
    user->Key("Return");
    ASSERT_TRUE(waitGone(dialog.id)) << failure("the dialog \"" + title + "\" stayed open");
}

namespace {

// The entries of a saved list file (UTF-8, one path a line).
std::vector<std::string> ListEntries(const fs::path& file) {
    std::vector<std::string> entries;
    std::stringstream ss(TempFolder::read(file));
    for (std::string line; std::getline(ss, line);) {
        // Lines may end in CR LF; a carriage return left on would make each path differ from the
        // expected one.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) entries.push_back(line);
    }
    return entries;
}

}  // namespace

// The parameter hides the fixture's own folder, which is therefore reached through this->.
void ProgramE2e::addDocumentsAndSaveList(const fs::path& folder, const std::vector<std::string>& names,
                                        const std::string& listFile) {
    // A name off the keyboard can lose a character on a busy machine, and the dialog then skips that document
    // without a word: a saved list shows which ones it took, and the others are added again.
    std::vector<std::string> missing = names;
    for (int attempt = 1; attempt <= 3 && !missing.empty(); ++attempt) {
        click(layout.Centre("cmdImportlist", 3));
        const WindowInfo dialog = waitForWindow("请选择要添加的word文档：");
        ASSERT_FALSE(dialog.id.empty()) << failure("the add-files dialog did not open");
        user->Focus(dialog.id);
        user->Type(folder.string() + "/");
        user->Key("Return");
        // The dialog moves into the folder.
        std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::milliseconds>(
            1s * platform::MachineLoadFactor()));
        std::string quoted;
        // Several files are given in one line, each in quotes: "a.docx" "中文.docx".
        for (const std::string& name : missing) quoted += (quoted.empty() ? "\"" : " \"") + name + "\"";
        user->Type(quoted);
        user->Key("Return");
        ASSERT_TRUE(waitGone(dialog.id)) << failure("the add-files dialog stayed open");

        // Each attempt saves under a new name, so the wait for the file cannot be satisfied by the
        // list of an earlier one.
        const fs::path check = this->folder / ("taken-" + std::to_string(attempt) + ".wordLst");
        click(layout.Centre("cmdImportlist", 1));
        answerFileDialog("请保存word文档列表：", check.string());
        if (HasFatalFailure()) return;
        ASSERT_TRUE(WaitFor([&] { return fs::exists(check); }, 30s)) << failure("the list was not saved");
        const std::vector<std::string> taken = ListEntries(check);
        // Entries are compared as whole paths, so folder must be spelled the way the program
        // writes it. What remains is typed again in the next attempt.
        std::erase_if(missing, [&](const std::string& name) {
            return std::find(taken.begin(), taken.end(), (folder / name).string()) != taken.end();
        });
    }
    std::string left;
    for (const std::string& name : missing) left += " " + name;
    ASSERT_TRUE(missing.empty()) << failure("the add-files dialog did not take" + left);
    click(layout.Centre("cmdImportlist", 1));
    answerFileDialog("请保存word文档列表：", listFile);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitFor([&] { return fs::exists(listFile); }, 30s)) << failure("the list was not saved");
}

void ProgramE2e::answerFolderDialog(const std::string& title, const fs::path& chosen) {
    const WindowInfo dialog = waitForWindow(title);
    ASSERT_FALSE(dialog.id.empty()) << failure("the dialog \"" + title + "\" did not open");
    user->Focus(dialog.id);
    user->Type(chosen.string());
    bool gone = false;
    // One Return need not close the dialog, so it is pressed up to four times, with 3 seconds for
    // each to take effect.
    for (int attempt = 0; attempt < 4 && !gone; ++attempt) {
        user->Focus(dialog.id);
        user->Key("Return");
        gone = WaitFor([&] { return !visible(dialog.id); }, 3s);
    }
    ASSERT_TRUE(gone) << failure("the dialog \"" + title + "\" stayed open");
}

bool ProgramE2e::visible(const std::string& id) {
    for (const WindowInfo& w : user->VisibleWindows())
        if (w.id == id) return true;
    return false;
}

void ProgramE2e::Close() {
    click(layout.Centre("cmdPatch", 4));
    const WindowInfo bye = waitForWindow("请确认：");
    ASSERT_FALSE(bye.id.empty()) << failure("no closing question");
    user->Focus(bye.id);
    user->Key("Return");
    int status = 0;
    // The exit status comes from the call that reaps the program. If the wait runs out, status is
    // still 0 and the next check passes, so this one has to report it.
    EXPECT_TRUE(WaitFor([&] { return Exited(program, &status); }, 60s)) << failure("the program did not end");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << failure("the program ended abnormally");
}

}  // namespace e2e
