// Text rules on the sizes the program meets: a document list of thousands of paths.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "base/text.h"
#include "base/text_file.h"

namespace {

// Each path mixes ASCII with multi-byte Chinese characters and a space, and the number keeps all n
// of them distinct.
std::vector<std::string> paths(int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back("/home/用户/文档/第" + std::to_string(i) + "章 报告.docx");
    return v;
}

void BM_WriteAndReadList(benchmark::State& state) {
    auto lines = paths(static_cast<int>(state.range(0)));
    // The process id in the name keeps two runs at the same time from writing to one file.
    auto file = std::filesystem::temp_directory_path() / ("orvanta_bench_" + std::to_string(getpid()) + ".lst");
    for (auto _ : state) {
        base::WriteLines(file, lines, {.trailingEmptyLine = true});
        benchmark::DoNotOptimize(base::ReadLines(file));
    }
    std::filesystem::remove(file);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteAndReadList)->Arg(5000);

void BM_CharacterWiseParts(benchmark::State& state) {
    auto lines = paths(1000);
    for (auto _ : state) {
        for (auto& l : lines) {
            // The last slash ends the folder part, so the text from slash + 1 on is the file name;
            // the five characters taken from the right are ".docx".
            auto slash = base::InStrRev(l, "/");
            benchmark::DoNotOptimize(base::Mid(l, slash + 1));
            benchmark::DoNotOptimize(base::UCase(base::Right(l, 5)));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_CharacterWiseParts);

void BM_ReplaceInLongText(benchmark::State& state) {
    std::string text;
    // Every copy holds 第一 twice, so one pass over the finished text has 4,000 matches to replace.
    for (int i = 0; i < 2000; ++i) text += "第一章 内容 第一节；";
    for (auto _ : state) benchmark::DoNotOptimize(base::Replace(text, "第一", "第二"));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReplaceInLongText);

}  // namespace
