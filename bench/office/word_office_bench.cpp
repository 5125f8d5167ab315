// Documents per second through the object model on the real engine, against a raw loop on the engine's own
// calls in the same process and the same engine: 200 small .docx, open, replace all for three pairs, save, close.
//   word_office_bench [documents=200]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_documents.h"
#include "office/office_raw_loop.h"
#include "word/office/office_application.h"

namespace fs = std::filesystem;
using namespace word;

namespace {

using bench_documents::Copies;
using bench_documents::kPairs;
using bench_documents::Seconds;

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 200;
    const fs::path root = fs::temp_directory_path() / ("orvanta_office_bench_" + std::to_string(::getpid()));
    fs::create_directories(root);
    auto app = office::OfficeApplication::Create();

    // One small document of Chinese and Latin text, made through the engine.
    const std::string model = bench_documents::WriteModel(*app, root / "model.docx");

    // Warm-up of both paths on a few documents (fonts, filters, first-use caches of the engine).
    {
        auto warm = Copies(model, root / "warm", 5);
        office::RawReplaceLoop(*app, warm, kPairs);
    }

    // The engine is started afresh after a set number of documents; the raw loop never counts its documents,
    // so the object model's loop would pay alone for a restart in the middle of the timings.
    office::DeferRecycling(*app, n + 10);
    const auto viaModel = Copies(model, root / "model_loop", n);
    const auto raw = Copies(model, root / "raw_loop", n);
    // The two loops take turns in batches, so that the engine's drift over a long run (caches warming, memory
    // growing) and the load of the machine weigh on both alike.
    const int batch = 20;
    double modelSeconds = 0, rawSeconds = 0;
    double tOpen = 0, tReplace = 0, tSave = 0, tClose = 0;
    for (int from = 0; from < n; from += batch) {
        const int to = std::min(n, from + batch);
        auto lap = [](std::chrono::steady_clock::time_point& t) {
            const auto now = std::chrono::steady_clock::now();
            const double s = Seconds(now - t);
            t = now;
            return s;
        };
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = from; i < to; ++i) {
            const std::string& f = viaModel[static_cast<size_t>(i)];
            auto t = std::chrono::steady_clock::now();
            OpenArgs o;
            o.FileName = f;
            o.ReadOnly = False;
            o.PasswordDocument = "358";
            o.WritePasswordDocument = "358";
            o.Revert = True;
            o.Visible = False;
            auto doc = app->Documents()->Open(o);
            if (!doc) {
                std::fprintf(stderr, "open failed: %s\n", f.c_str());
                return 1;
            }
            tOpen += lap(t);
            doc->Activate();
            for (const auto& [find, with] : kPairs) {
                auto sel = app->Selection();
                sel->HomeKey(unit::Story);
                auto fd = sel->Find();
                fd->ClearFormatting();
                fd->Replacement()->ClearFormatting();
                fd->Text(find);
                fd->Replacement()->Text(with);
                fd->Forward(True);
                fd->Wrap(wrap::Continue);
                fd->Format(False);
                fd->MatchCase(False);
                fd->MatchWholeWord(False);
                fd->MatchByte(True);
                fd->MatchWildcards(False);
                fd->MatchSoundsLike(False);
                fd->MatchAllWordForms(False);
                FindExecuteArgs x;
                x.Replace = replace::All;
                fd->Execute(x);
            }
            tReplace += lap(t);
            doc->Save();
            tSave += lap(t);
            doc->Close();
            tClose += lap(t);
        }
        modelSeconds += Seconds(std::chrono::steady_clock::now() - t0);

        const std::vector<std::string> rawBatch(raw.begin() + from, raw.begin() + to);
        const auto t1 = std::chrono::steady_clock::now();
        office::RawReplaceLoop(*app, rawBatch, kPairs);
        rawSeconds += Seconds(std::chrono::steady_clock::now() - t1);
    }

    // Both loops must have changed the files alike.
    {
        OpenArgs o;
        o.FileName = viaModel.back();
        auto a = app->Documents()->Open(o);
        o.FileName = raw.back();
        auto b = app->Documents()->Open(o);
        const bool same = a && b && a->Range()->Text() == b->Range()->Text() &&
                          a->Range()->Text().find("委托方") != std::string::npos;
        if (a) a->Close();
        if (b) b->Close();
        if (!same) {
            std::fprintf(stderr, "the two loops left different documents\n");
            return 1;
        }
    }
    app->Quit();
    fs::remove_all(root);

    const double viaRate = n / modelSeconds, rawRate = n / rawSeconds;
    std::printf("documents: %d (open, replace all x%zu, save, close)\n", n, kPairs.size());
    std::printf("(a) object model: %.2f s, %.1f documents/s\n", modelSeconds, viaRate);
    std::printf("    open %.2f s, replace %.2f s, save %.2f s, close %.2f s\n", tOpen, tReplace, tSave, tClose);
    std::printf("(b) raw engine calls: %.2f s, %.1f documents/s\n", rawSeconds, rawRate);
    std::printf("ratio (a)/(b): %.3f (object model at %.1f %% of the raw rate)\n", viaRate / rawRate,
                100.0 * viaRate / rawRate);
    return 0;
}
