// A plain timed driver: a content-replace run on the real engine through the window model, once as
// a folder run over N small .docx in 10 folders and once as a list run over N copies of the same
// file, in the same binary, with the same pairs.
//   folder_run_bench [documents=200]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../bench_load.h"
#include "../bench_window.h"
#include "../office/bench_documents.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "ui/standard_controls.h"
#include "word/constants.h"
#include "word/office/office_application.h"

namespace {

using bench_documents::Copies;
using bench_documents::kPairs;
using bench_documents::Seconds;

namespace fs = std::filesystem;
using word::office::OfficeApplication;

// One whole run; seconds from the start click to its return. An empty list means a folder run over `tree`.
double WholeRun(const fs::path& root, const std::vector<std::string>& files, const fs::path& tree, int& processed,
                int& problems, bench_load::Load& load) {
    ui::ScriptedPump pump;
    bench_window::Window w(pump, root);
    w.Load();
    w.services.unloadWord = [] {};
    w.services.engine.createWord = [] { return std::shared_ptr<word::Application>(OfficeApplication::Create()); };
    w.InstallRun();

    w.QueueReplace(kPairs);
    if (files.empty()) {
        auto& pre = w.get<controls::CheckBox>("chkPreSearch");
        if (pre.Value() == 1) pre.userClick();
        w.dialogs.answerFolder(tree.string());
        w.get<controls::CommandButton>("cmdTxtTihuan", 0).userClick();
    } else {
        w.List(files, root / "列表.wordLst");
    }
    load = bench_load::Load::Starting();
    const auto t0 = std::chrono::steady_clock::now();
    w.get<controls::CommandButton>("cmdPatch", 0).userClick();
    const double s = Seconds(std::chrono::steady_clock::now() - t0);
    load.Ended();
    problems = w.get<ui::ListBox>("lstLog").ListCount();
    processed = w.state.ProcessedCount;
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 200;
    const fs::path root = fs::temp_directory_path() / ("orvanta_folder_bench_" + std::to_string(::getpid()));
    fs::create_directories(root);
    std::string model;
    {
        auto maker = OfficeApplication::Create();
        model = bench_documents::WriteModel(*maker, root / "model.docx");
        maker->Quit();
    }
    const fs::path tree = root / "tree";
    for (int i = 0; i < 10; ++i) Copies(model, tree / ("目录" + std::to_string(i)), n / 10);
    const auto listFiles = Copies(model, root / "list", n);

    int fp = 0, fq = 0, lp = 0, lq = 0;
    bench_load::Load folderLoad, listLoad;
    const double folderSeconds = WholeRun(root / "folder_window", {}, tree, fp, fq, folderLoad);
    const double listSeconds = WholeRun(root / "list_window", listFiles, {}, lp, lq, listLoad);
    fs::remove_all(root);
    if (fp != n || lp != n || fq != 0 || lq != 0) {
        std::fprintf(stderr, "folder run: %d documents, %d problem lines; list run: %d documents, %d problem lines\n",
                     fp, fq, lp, lq);
        return 1;
    }
    std::printf("documents: %d (.docx, %zu pairs each; the folder run over 10 folders)\n", n, kPairs.size());
    std::printf("folder run: %.2f s, %.1f documents/s (engine start included), %s\n", folderSeconds,
                n / folderSeconds, folderLoad.Text().c_str());
    std::printf("list run:   %.2f s, %.1f documents/s (engine start included), %s\n", listSeconds, n / listSeconds,
                listLoad.Text().c_str());
    return 0;
}
