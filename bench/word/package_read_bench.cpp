// How long the checked save's package reader takes over one large .docx, and how much memory it holds while it
// reads: a main part of many paragraphs and a large picture it has no need to read.
//   package_read_bench [megabytes=50] [percent of it main-part XML=10] [repetitions=3]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../bench_load.h"
#include "word/inventory.h"

namespace fs = std::filesystem;

namespace {

// Builds a synthetic .docx and times repeated word::ReadPackageInventory calls on it, reporting
// time, load and peak memory. MakePackage, through Add, writes the package in a forked child,
// which sends its paragraph count back over a pipe. The parent collects the count and the exit
// status, and only then starts reading. The count is the least that a read must find; if one falls
// short, the program still prints its figures and removes the file, then exits with 1.
bool Add(zip_t* z, const char* name, const std::string& bytes, bool store) {
    // libzip reads the buffer only when the archive is closed, long after this call, so it needs a
    // heap copy that it can own and free. At least one byte is asked for because malloc(0) may
    // return null, which would look like a failure for an empty part.
    void* copy = std::malloc(bytes.size() ? bytes.size() : 1);
    if (!copy) return false;
    std::copy(bytes.begin(), bytes.end(), static_cast<char*>(copy));
    zip_source_t* src = zip_source_buffer(z, copy, bytes.size(), 1);
    if (!src) return false;
    const zip_int64_t at = zip_file_add(z, name, src, ZIP_FL_OVERWRITE);
    if (at < 0) {
        // zip_file_add takes over the source only on success. After a failure it is still ours,
        // and freeing it frees the copied bytes too.
        zip_source_free(src);
        return false;
    }
    // Without this call libzip would compress the entry by default, spending time on bytes that do
    // not shrink.
    if (store) zip_set_file_compression(z, static_cast<zip_uint64_t>(at), ZIP_CM_STORE, 0);
    return true;
}

// About `megabytes` MB on disk: `xmlPercent` of it the main part's XML (compressed), the rest a picture that does
// not compress.
bool MakePackage(const fs::path& at, int megabytes, int xmlPercent, std::size_t& paragraphs) {
    int error = 0;
    zip_t* z = zip_open(at.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return false;
    const std::string w = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
    const std::string r = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document xmlns:w=\"" + w +
                       "\" xmlns:r=\"" + r + "\"><w:body>";
    // Varied text so that the part compresses as real text does, not as one repeated line.
    std::mt19937 random(7);
    const std::vector<std::string> words = {"通知", "工作", "安排", "report", "annual", "各部门", "落实", "2026", "第",
                                            "条", "meeting", "的", "和", "budget", "要求"};
    // For 50 MB at 10 percent: 52428800 / 100 * 10 * 8 = 41943040, so 40 MiB of XML that should
    // compress to about 5 MiB.
    const std::size_t xmlBytes = static_cast<std::size_t>(megabytes) * (1u << 20) / 100 * xmlPercent * 8;  // ~8:1
    paragraphs = 0;
    // The size is checked before each paragraph, so the text overshoots the target by less than
    // one paragraph.
    while (body.size() < xmlBytes) {
        std::string text;
        // Words 0, 3, 6 and so on get a trailing space, which makes 8 spaces in the 24 words.
        for (int i = 0; i < 24; ++i) text += words[random() % words.size()] + (i % 3 ? "" : " ");
        body += "<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">" +
                text + "</w:t></w:r></w:p>";
        ++paragraphs;
    }
    // This closing paragraph holds the drawing and is left out of the count, so a reader may
    // rightly report one more than `paragraphs`.
    body += "<w:p><w:r><w:drawing><wp:inline xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/"
            "wordprocessingDrawing\"><wp:docPr id=\"1\" name=\"p\"/></wp:inline></w:drawing></w:r></w:p>"
            "<w:sectPr/></w:body></w:document>";
    // At 50 MB and 10 percent this is 45 MiB. At 100 percent it is empty, and the entry is still
    // added.
    std::string picture(static_cast<std::size_t>(megabytes) * (1u << 20) / 100 * (100 - xmlPercent), '\0');
    // The generator has a fixed seed, so equal arguments give the same text and the same picture
    // on each run.
    for (char& c : picture) c = static_cast<char>(random());
    const bool ok =
        Add(z, "[Content_Types].xml",
            "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Default Extension=\"png\" "
            "ContentType=\"image/png\"/><Override PartName=\"/word/document.xml\" ContentType=\"application/"
            "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>",
            false) &&
        Add(z, "_rels/.rels",
            "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
            "relationships\"><Relationship Id=\"rId1\" Type=\"" + r + "/officeDocument\" Target=\"word/document.xml\"/>"
            "</Relationships>",
            false) &&
        Add(z, "word/_rels/document.xml.rels",
            "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
            "relationships\"><Relationship Id=\"rId9\" Type=\"" + r + "/image\" Target=\"media/image1.png\"/>"
            "</Relationships>",
            false) &&
        Add(z, "word/document.xml", body, false) && Add(z, "word/media/image1.png", picture, true);
    if (!ok) {
        // Drops the archive with the entries added so far and writes nothing to disk.
        zip_discard(z);
        return false;
    }
    // The parts are compressed and the file is written here, so success is known only from this
    // result.
    return zip_close(z) == 0;
}

// A high-water mark that never falls, in kilobytes on Linux. RUSAGE_SELF leaves out child
// processes, so what MakePackage allocates in the child does not show.
long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 50;
    // At least 1 percent is kept for the XML, and the cap of 100 keeps the picture size from going
    // below zero.
    const int xmlPercent = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 100) : 10;
    const int repetitions = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    // The process id keeps runs going on at the same time from sharing a file.
    const fs::path file = fs::temp_directory_path() / ("orvanta_package_read_bench_" + std::to_string(::getpid()) + ".docx");
    // Made by a child of its own, so that this process's peak memory is the reads' alone.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return 1;
    const pid_t child = ::fork();
    if (child == 0) {
        std::size_t made = 0;
        const bool ok = MakePackage(file, megabytes, xmlPercent, made);
        // The count has to travel through the pipe because the child's variables are copies that
        // the parent never sees.
        if (::write(pipeFds[1], &made, sizeof made) != sizeof made) _exit(1);
        // _exit ends the child without running the exit handlers or flushing the stdio buffers it
        // inherited from the parent.
        _exit(ok ? 0 : 1);
    }
    std::size_t paragraphs = 0;
    int status = 0;
    const bool gotCount = ::read(pipeFds[0], &paragraphs, sizeof paragraphs) == sizeof paragraphs;
    ::waitpid(child, &status, 0);
    if (child < 0 || !gotCount || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "could not write %s\n", file.c_str());
        return 1;
    }
    const double size = static_cast<double>(fs::file_size(file)) / (1 << 20);
    // Taken before the first read, as the baseline printed beside the final peak.
    const long before = PeakKilobytes();
    std::vector<double> seconds;
    std::vector<bench_load::Load> loads;
    bool read = true;
    for (int i = 0; i < repetitions; ++i) {
        // The load object is started before the clock and ended after the time is stored, so its
        // own work is not timed.
        bench_load::Load load = bench_load::Load::Starting();
        const auto start = std::chrono::steady_clock::now();
        // Lives for one pass of the loop, so two inventories are never held at once, and freeing
        // it is not timed.
        const word::Inventory inv = word::ReadPackageInventory(file.string());
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        loads.push_back(load.Ended());
        // One failed or short read keeps this false for the rest of the run.
        read = read && inv.read && inv.paragraphs.size() >= paragraphs;
        std::printf("read %d: %.3f s, %zu paragraphs, %d pictures, %s\n", i + 1, seconds.back(), inv.paragraphs.size(),
                    inv.pictures, loads.back().Text().c_str());
    }
    const bench_load::Spread s = bench_load::MinMedian(seconds);
    std::printf("package %.1f MB (%zu paragraphs, a %.1f MB picture): min %.3f s, median %.3f s; peak memory %.1f MB "
                "(%.1f MB before the reads); %s\n",
                size, paragraphs, megabytes * (100 - xmlPercent) / 100.0, s.min, s.median, PeakKilobytes() / 1024.0, before / 1024.0,
                bench_load::RangeText(loads).c_str());
    std::error_code ec;
    // The error_code form does not throw, so a failed removal cannot hide the result of the reads.
    fs::remove(file, ec);
    if (!read) {
        std::fprintf(stderr, "the package was not read whole\n");
        return 1;
    }
    return 0;
}
