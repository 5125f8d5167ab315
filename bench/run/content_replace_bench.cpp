// A plain timed driver: a whole content-replace run on the real engine, from the window model to
// the engine (pairs added in the panel, the operation queued, the start button clicked: run
// checks, run-state files, the walk, the per-document road, the operation, the closing save, the
// file time), over N small .docx, beside the raw loop on the engine's own calls in the same binary.
//   content_replace_bench [documents=200] [road|gui|engine]
// The .docx go the package road (edited in the package, no engine) unless "engine" sends every document through
// the engine as before. With "road" the operation does nothing (on the engine road), which gives the cost of the
// run without it. With "gui"
// the main window is shown (Qt; run it under xvfb-run) and the run pumps Qt's events. With
// BENCH_TRACE=1 in the environment the run's open cost is printed for each batch.
//
// The raw loop runs in batches inside the run, at its next-document points: after every 20
// documents of the run, on as many documents: the drift of the engines and the load of the machine
// weigh on both alike. Its time is taken out of the run's. The run is timed from the answer to the
// last of its questions, which a user takes a moment to read (the engine starts meanwhile).
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../bench_load.h"
#include "../bench_window.h"
#include "../office/bench_documents.h"
#include "controls/command_button.h"
#include "engine/dispatch.h"
#include "gui/main_window_layout.h"
#include "gui/qt_pump.h"
#include "gui/window_view.h"
#include "office/office_raw_loop.h"
#include "ui/standard_controls.h"
#include "word/constants.h"
#include "word/office/office_application.h"

namespace {

using bench_documents::Copies;
using bench_documents::kPairs;
using bench_documents::Seconds;

namespace fs = std::filesystem;
using word::office::OfficeApplication;
using Clock = std::chrono::steady_clock;

constexpr int kReadingMs = 1500;  // how long a user takes over each question before the run
constexpr int kBatch = 20;        // documents of one loop before the other takes its turn

// A pump that, besides its own work, lets the bench act at every DoEvents.
template <class Base>
struct HookedPump : Base {
    std::function<void()> hook;
    void DoEvents() override {
        Base::DoEvents();
        if (hook) hook();
    }
};

struct Outcome {
    double runSeconds = 0, rawSeconds = 0, startWait = 0, endSeconds = 0;
    std::uint64_t runTrips = 0, rawTrips = 0;
    int problems = 0, processed = 0, rawDone = 0;
    std::vector<OfficeApplication::MemberCost> costs;
    bench_load::Load load;
};

// One whole run over the files through the window, the raw loop interleaved in batches.
Outcome WholeRun(const fs::path& root, const std::vector<std::string>& files, const std::vector<std::string>& rawFiles,
                 OfficeApplication& raw, bool roadOnly, bool gui, bool engineRoad) {
    Outcome out;
    HookedPump<ui::ScriptedPump> scripted;
    HookedPump<gui::QtPump> qt;
    ui::Pump& pump = gui ? static_cast<ui::Pump&>(qt) : scripted;
    bench_window::Window w(pump, root);
    auto& window = w.window;
    auto& state = w.state;
    auto& services = w.services;
    std::unique_ptr<gui::WindowView> view;
    if (gui) {
        view = std::make_unique<gui::WindowView>(*window);
        gui::LayOutMainWindow(*view);
        view->show();
        QApplication::processEvents();
    }
    w.Load();
    // The raw loop's engine runs beside this one: it is not one for the run to end, nor one that keeps the
    // run's engine from starting while the questions are on screen.
    services.unloadWord = [] {};
    services.ownEnginesRunning = [] { return false; };
    // As the program composes it: the engine starts while the questions are on screen (on a thread).
    std::mutex m;
    std::shared_ptr<OfficeApplication> runApp;
    Clock::time_point answered{}, created{};
    services.startWordEarly = true;
    services.engine.createWord = [&] {
        auto app = OfficeApplication::Create();
        std::lock_guard lock(m);
        runApp = app;
        created = Clock::now();
        return std::shared_ptr<word::Application>(app);
    };
    auto runAppNow = [&] {
        std::lock_guard lock(m);
        return runApp;
    };
    if (roadOnly) services.engine.operations[engine::TaskKind::ContentReplace] = [](engine::TaskContext&) {};
    if (roadOnly || engineRoad) services.engine.packagePath = false;
    w.InstallRun();
    w.dialogs.onMessage = [&](const ui::ScriptedDialogs::Message&) {
        if (state.ProcessedCount > 0) return;
        if (gui) {
            const auto until = Clock::now() + std::chrono::milliseconds(kReadingMs);
            while (Clock::now() < until) QApplication::processEvents(QEventLoop::AllEvents, 20);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(kReadingMs));
        }
        answered = Clock::now();
    };
    Clock::time_point lastBatch{};
    auto rawBatch = [&] {
        // Between the run's documents: none open in its engine (a run on the package road has none at all).
        const auto app = runAppNow();
        if (app && app->Documents()->Count() != 0) return;
        const int upTo = std::min<int>(state.ProcessedCount, static_cast<int>(rawFiles.size()));
        if (upTo <= out.rawDone || (upTo - out.rawDone < kBatch && upTo < static_cast<int>(rawFiles.size()))) return;
        const std::vector<std::string> batch(rawFiles.begin() + out.rawDone, rawFiles.begin() + upTo);
        if (std::getenv("BENCH_TRACE")) {
            static double lastOpen = 0;
            double open = 0;
            for (const auto& c : app->MemberCosts())
                if (c.member == "Documents.Open") open = c.seconds;
            std::fprintf(stderr, "docs %d..%d open %.1f ms/doc\n", out.rawDone, upTo,
                         1000 * (open - lastOpen) / (upTo - out.rawDone));
            lastOpen = open;
        }
        const std::uint64_t trips = raw.EngineRoundTrips();
        const auto t = Clock::now();
        word::office::RawReplaceLoop(raw, batch, kPairs);
        out.rawSeconds += Seconds(Clock::now() - t);
        out.rawTrips += raw.EngineRoundTrips() - trips;
        out.rawDone = upTo;
        lastBatch = Clock::now();
    };
    scripted.hook = rawBatch;
    qt.hook = rawBatch;

    w.QueueReplace(kPairs);
    w.List(files, root / "列表.wordLst");

    out.load = bench_load::Load::Starting();
    window->get<controls::CommandButton>("cmdPatch", 0).userClick();
    const auto end = Clock::now();
    out.load.Ended();
    scripted.hook = nullptr;
    qt.hook = nullptr;
    out.runSeconds = Seconds(end - answered) - out.rawSeconds;
    out.startWait = created > answered ? Seconds(created - answered) : 0;
    out.endSeconds = Seconds(end - lastBatch);
    out.problems = window->get<ui::ListBox>("lstLog").ListCount();
    out.processed = state.ProcessedCount;
    if (runApp) {
        out.runTrips = runApp->EngineRoundTrips();
        out.costs = runApp->MemberCosts();
    }
    if (state.ProcessedCount != static_cast<int>(files.size()))
        std::fprintf(stderr, "processed %d of %zu\n", state.ProcessedCount, files.size());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 200;
    const std::string mode = argc > 2 ? argv[2] : "";
    const bool roadOnly = mode == "road", gui = mode == "gui", engineRoad = mode == "engine";
    std::unique_ptr<QApplication> qapp;
    if (gui) qapp = std::make_unique<QApplication>(argc, argv);
    const fs::path root = fs::temp_directory_path() / ("orvanta_replace_bench_" + std::to_string(::getpid()));
    fs::create_directories(root);
    auto raw = OfficeApplication::Create();

    const std::string model = bench_documents::WriteModel(*raw, root / "model.docx");
    word::office::RawReplaceLoop(*raw, Copies(model, root / "warm", 5), kPairs);
    word::office::DeferRecycling(*raw, n + 10);

    const auto rawFiles = Copies(model, root / "raw", n);
    const auto viaRun = Copies(model, root / "run", n);
    const Outcome o = WholeRun(root / "window", viaRun, rawFiles, *raw, roadOnly, gui, engineRoad);

    // The run must have done the same work as the raw loop.
    word::OpenArgs args;
    args.FileName = viaRun.back();
    auto a = raw->Documents()->Open(args);
    args.FileName = rawFiles.back();
    auto b = raw->Documents()->Open(args);
    const bool same =
        a && b && a->Range()->Text() == b->Range()->Text() && a->Range()->Text().find("委托方") != std::string::npos;
    if (a) a->Close();
    if (b) b->Close();
    raw->Quit();
    fs::remove_all(root);
    if (o.rawDone != n || o.processed != n) {
        std::fprintf(stderr, "the raw loop did %d and the run %d of %d documents\n", o.rawDone, o.processed, n);
        return 1;
    }
    if (!roadOnly && (!same || o.problems != 0)) {
        std::fprintf(stderr, "the run and the raw loop left different documents (problem lines: %d)\n", o.problems);
        return 1;
    }
    const double runRate = n / o.runSeconds, rawRate = n / o.rawSeconds;
    std::printf("documents: %d (.docx, %zu pairs each)%s, %s road\n", n, kPairs.size(), gui ? ", the window shown" : "",
                roadOnly || engineRoad ? "engine" : "package");
    const std::string load = o.load.Text();
    std::printf("(a) whole run, window model to engine%s: %.2f s, %.1f documents/s, %.1f round trips/document, %s\n",
                roadOnly ? ", the operation doing nothing" : "", o.runSeconds, runRate,
                static_cast<double>(o.runTrips) / n, load.c_str());
    std::printf("    waited for the engine after the questions: %.3f s; after the last document: %.3f s\n", o.startWait,
                o.endSeconds);
    std::printf("(b) raw engine loop: %.2f s, %.1f documents/s, %.1f round trips/document, %s\n", o.rawSeconds,
                rawRate, static_cast<double>(o.rawTrips) / n, load.c_str());
    std::printf("ratio (a)/(b): %.3f (the run at %.1f %% of the raw rate), %s\n", runRate / rawRate,
                100.0 * runRate / rawRate, load.c_str());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory of this process (the run and the raw loop's client; the engines are processes of their "
                "own): %.1f MB\n",
                usage.ru_maxrss / 1024.0);
    std::printf("per document, by member (outermost calls):\n");
    std::vector<OfficeApplication::MemberCost> costs = o.costs;
    std::sort(costs.begin(), costs.end(), [](const auto& x, const auto& y) { return x.seconds > y.seconds; });
    double member = 0;
    for (const auto& c : costs) {
        member += c.seconds;
        std::printf("  %-28s %6.2f calls %6.2f round trips %7.3f ms\n", c.member.c_str(),
                    static_cast<double>(c.calls) / n, static_cast<double>(c.roundTrips) / n, 1000.0 * c.seconds / n);
    }
    std::printf("  %-28s %27s %7.3f ms\n", "(outside the engine's members)", "", 1000.0 * (o.runSeconds - member) / n);
    return 0;
}
