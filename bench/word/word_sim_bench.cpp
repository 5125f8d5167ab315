// Timed driver for the in-memory word processor: the calls an engine run makes most, on large documents.
// Run: build/bench/word/word_sim_bench
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "word/numbered_paragraphs.h"
#include "word/sim/engine.h"
#include "word/sim/model.h"

using namespace word;

namespace {

// Times the in-memory word processor on generated documents: building the text, three
// replace-alls, a pass of BoldNumberedParagraphs, then save and open. Ms runs a step several times
// and keeps the fastest, which filters out runs slowed by other work. Big supplies the document in
// each case, and the match counts printed in main rely on its exact text.
double Ms(const std::function<void()>& f, int reps = 5) {
    double best = 1e300;
    for (int i = 0; i < reps; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

// Every tenth paragraph, from the first, is a heading. 5000 paragraphs give 500 headings and 4500
// body lines, each body line with one 甲方 and three spaces.
Ptr<Document> Big(const std::shared_ptr<sim::SimApplication>& app, int paragraphs) {
    auto doc = app->Documents()->Add();
    std::string t;
    for (int i = 0; i < paragraphs; ++i)
        t += (i % 10 == 0 ? "一、章节标题\r" : "这是一段正文，甲方与乙方签订合同。  其中包含 空格\r");
    doc->Range()->InsertAfter(t);
    return doc;
}

}  // namespace

int main() {
    const int n = 5000;
    std::printf("document: %d paragraphs\n", n);
    {
        double build = Ms([&] {
            auto app = sim::CreateApplication();
            Big(app, n);
        });
        std::printf("build (one InsertAfter of the whole text): %.1f ms\n", build);
    }
    // Replace-all alone, on a fresh document each time.
    auto replaceAll = [&](const char* find, const char* repl) {
        double best = 1e300;
        for (int i = 0; i < 5; ++i) {
            // A replace-all uses up its matches, so a second run on the same document would have
            // nothing to replace.
            auto app = sim::CreateApplication();
            auto doc = Big(app, n);
            auto f = app->Selection()->Find();
            f->Text(find);
            f->Replacement()->Text(repl);
            f->Wrap(wrap::Continue);
            FindExecuteArgs a;
            a.Replace = replace::All;
            // One repetition, because the loop around it does the repeating; the setup stays
            // outside the timed call.
            best = std::min(best, Ms([&] { f->Execute(a); }, 1));
        }
        return best;
    };
    std::printf("replace-all 甲方 -> 委托方 (%d matches): %.1f ms\n", n - n / 10, replaceAll("甲方", "委托方"));
    // No paragraph in the text starts with white space, so this times a search that finds nothing.
    std::printf("replace-all ^p^w -> ^p (no match): %.1f ms\n", replaceAll("^p^w", "^p"));
    std::printf("replace-all ' ' -> '' (%d matches): %.1f ms\n", 3 * (n - n / 10), replaceAll(" ", ""));
    {
        auto app = sim::CreateApplication();
        auto doc = Big(app, 1000);
        double ms = Ms([&] { BoldNumberedParagraphs(doc); }, 3);
        // The passes share one application and so one journal; the divisor must equal the
        // repetitions given to Ms above.
        std::printf("BoldNumberedParagraphs, 1000 paragraphs: %.1f ms (%zu journaled calls per pass)\n", ms,
                    app->engine().journal().size() / 3);
    }
    {
        auto app = sim::CreateApplication();
        auto doc = Big(app, n);
        const auto path = std::filesystem::temp_directory_path() / "orvanta_word_sim_bench.docx";
        SaveAsArgs s;
        s.FileName = path.string();
        // Has to run before the open below, which reads the file this leaves on disk.
        double save = Ms([&] { doc->SaveAs(s); });
        OpenArgs o;
        o.FileName = path.string();
        // The document saved under this path is still open. In Word, opening it again without
        // Revert would only activate it.
        o.Revert = True;
        double open = Ms([&] { app->Documents()->Open(o); });
        std::printf("save: %.1f ms, open: %.1f ms, file %.0f KiB\n", save, open,
                    std::filesystem::file_size(path) / 1024.0);
        std::filesystem::remove(path);
    }
    // A sum of type sizes fixed at compile time, not a measurement of the documents above.
    std::printf("memory: %zu bytes of format per character (plus the text)\n",
                sizeof(sim::CharFmt) + sizeof(sim::ParaFmt));
    return 0;
}
