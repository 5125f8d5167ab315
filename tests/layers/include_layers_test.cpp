// The layers as the include lines have them: every quoted include of src/ goes from a folder to
// itself or to a folder below it, Qt headers appear only in gui/ (and main.cpp above it) and UNO
// headers only in word/office/. A new upward include fails here with the file, the line and the edge.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What each folder may include besides itself, read from the layer picture: base, platform, ui,
// imaging, then gfx and controls, with the makers' small programs (tools/) over them; the package model
// word/ooxml/ under the document interface word/ with its two backends beside the window; form/ above the controls; the window logic stacking as app → run → tasks → engine (with
// headfoot/ and pictures/ beside it) → form; gui/ over all but the office backend; "" is src/ itself
// (main.cpp).
const std::map<std::string, std::set<std::string>>& Allowed() {
    static const std::set<std::string> kWindow{"controls", "gfx", "imaging", "ui", "platform", "base"};
    static const auto with = [](std::set<std::string> a, std::initializer_list<std::string> more) {
        a.insert(more);
        return a;
    };
    static const std::set<std::string> kForm = with(kWindow, {});
    static const std::set<std::string> kEngine = with(kWindow, {"form", "word", "word/ooxml"});
    static const std::set<std::string> kBeside = with(kEngine, {"engine"});
    static const std::set<std::string> kTasks = with(kEngine, {"engine", "headfoot", "pictures"});
    static const std::set<std::string> kRun = with(kTasks, {"tasks"});
    static const std::set<std::string> kApp = with(kRun, {"run"});
    static const std::map<std::string, std::set<std::string>> table{
        {"base", {}},
        {"platform", {"base"}},
        {"ui", {"platform", "base"}},
        {"imaging", {"ui", "platform", "base"}},
        {"gfx", {"imaging", "ui", "platform", "base"}},
        {"controls", {"gfx", "imaging", "ui", "platform", "base"}},
        {"tools", {"controls", "gfx", "imaging", "ui", "platform", "base"}},
        {"word/ooxml", {"platform", "base"}},
        {"word", {"word/ooxml", "platform", "base"}},
        {"word/sim", {"word", "word/ooxml", "platform", "base"}},
        {"word/office", {"word", "word/ooxml", "platform", "base"}},
        {"form", kForm},
        {"engine", kEngine},
        {"headfoot", kBeside},
        {"pictures", kBeside},
        {"tasks", kTasks},
        {"run", kRun},
        {"app", kApp},
        {"gui", with(kApp, {"app"})},
        {"", {"gui", "app", "form", "ui", "base"}},
    };
    return table;
}

// Files allowed one edge more than their folder: the program's one composition links the office
// backend.
const std::map<std::string, std::set<std::string>>& FileExceptions() {
    static const std::map<std::string, std::set<std::string>> table{{"app/program.cpp", {"word/office"}}};
    return table;
}

// The module of a path below src/ ("word/office/x.h" → "word/office", "main.cpp" → "").
std::string ModuleOf(const std::string& path) {
    const auto slash = path.find('/');
    if (slash == std::string::npos) return "";
    const std::string top = path.substr(0, slash);
    if (top == "word") {
        for (const char* sub : {"word/sim/", "word/office/", "word/ooxml/"})
            if (path.rfind(sub, 0) == 0) return std::string(sub, std::char_traits<char>::length(sub) - 1);
    }
    return top;
}

bool IsQtHeader(const std::string& h) {
    static const std::regex qt(R"(^(Qt[A-Za-z]*/|Q[A-Z][A-Za-z]*$))");
    return std::regex_search(h, qt);
}

bool IsUnoHeader(const std::string& h) {
    for (const char* p : {"com/sun/star/", "cppuhelper/", "cppu/", "rtl/", "osl/", "uno/", "sal/", "salhelper/"})
        if (h.rfind(p, 0) == 0) return true;
    return false;
}

// The offending include lines of one file; `path` is relative to src/.
std::vector<std::string> Violations(const std::string& path, std::istream& in) {
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<std::string> out;
    const std::string from = ModuleOf(path);
    const auto allowed = Allowed().find(from);
    const auto extra = FileExceptions().find(path);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::string header = m[2];
        const std::string where = path + ":" + std::to_string(n) + ": ";
        if (m[1] == "<") {
            if (IsQtHeader(header) && from != "gui" && !from.empty())
                out.push_back(where + "Qt header <" + header + "> outside gui/");
            if (IsUnoHeader(header) && from != "word/office")
                out.push_back(where + "UNO header <" + header + "> outside word/office/");
            continue;
        }
        if (header.find('/') == std::string::npos) continue;  // beside the file
        const std::string to = ModuleOf(header);
        if (to == from) continue;
        if (allowed == Allowed().end()) {
            out.push_back(where + "folder " + from + "/ is not in the layer table");
            continue;
        }
        if (allowed->second.count(to)) continue;
        if (extra != FileExceptions().end() && extra->second.count(to)) continue;
        out.push_back(where + from + " -> " + to + " (\"" + header + "\")");
    }
    return out;
}

std::vector<std::string> Violations(const std::string& path, const std::string& text) {
    std::istringstream in(text);
    return Violations(path, in);
}

fs::path SourceDir() {
    const char* dir = std::getenv("ORVANTA_SOURCE_DIR");
    return fs::path(dir ? dir : ".") / "src";
}

TEST(IncludeLayers, EveryIncludeOfTheSourcesFollowsTheLayers) {
    const fs::path src = SourceDir();
    ASSERT_TRUE(fs::is_directory(src)) << src;
    std::vector<std::string> all;
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        ++files;
        std::ifstream in(e.path());
        for (auto& v : Violations(fs::relative(e.path(), src).generic_string(), in)) all.push_back(std::move(v));
    }
    EXPECT_GT(files, 100);
    std::string listing;
    for (const auto& v : all) listing += v + "\n";
    EXPECT_TRUE(all.empty()) << listing;
}

// The check itself: what it must refuse and what it must let through.
TEST(IncludeLayers, RefusesUpwardIncludesAndForeignToolkits) {
    struct Case {
        const char* path;
        const char* text;
        std::size_t violations;
    };
    const Case cases[] = {
        {"engine/road.cpp", "#include \"app/main_window.h\"\n", 1},
        {"engine/road.cpp", "#include \"run/run_control.h\"\n#include \"tasks/x.h\"\n", 2},
        {"engine/road.cpp", "#include \"form/main_window.h\"\n#include \"word/error.h\"\n#include \"x.h\"\n", 0},
        {"form/x.h", "#include \"engine/operations.h\"\n", 1},
        {"tasks/p.cpp", "#include \"run/run_control.h\"\n", 1},
        {"run/r.cpp", "#include \"app/startup.h\"\n", 1},
        {"app/a.cpp", "#include \"run/run_control.h\"\n#include \"engine/dispatch.h\"\n", 0},
        {"app/a.cpp", "#include \"word/office/office_application.h\"\n", 1},
        {"app/program.cpp", "#include \"word/office/office_application.h\"\n", 0},
        {"word/sim/m.cpp", "#include \"word/office/office_model.h\"\n", 1},
        {"base/t.cpp", "  #  include \"ui/window.h\"\n", 1},
        {"ui/w.cpp", "#include \"controls/check_box.h\"\n", 1},
        {"gfx/c.h", "#include \"ui/types.h\"\n#include \"imaging/image32.h\"\n", 0},
        {"form/x.cpp", "#include <QWidget>\n#include <QtCore/QString>\n", 2},
        {"gui/x.cpp", "#include <QWidget>\n#include \"app/program.h\"\n", 0},
        {"engine/x.cpp", "#include <com/sun/star/uno/Any.hxx>\n", 1},
        {"word/office/x.cpp", "#include <com/sun/star/uno/Any.hxx>\n#include <rtl/ustring.hxx>\n", 0},
        {"newfolder/x.cpp", "#include \"base/text.h\"\n", 1},
        {"tools/t.cpp", "#include \"controls/button_pictures.h\"\n#include \"platform/file_rename.h\"\n", 0},
        {"tools/t.cpp", "#include \"form/main_window.h\"\n", 1},
        {"controls/c.cpp", "#include \"tools/t.h\"\n", 1},
        {"word/ooxml/p.cpp", "#include \"word/inventory.h\"\n", 1},
        {"word/ooxml/p.cpp", "#include \"word/office/office_package.h\"\n", 1},
        {"word/inventory.cpp", "#include \"word/ooxml/package.h\"\n", 0},
        {"word/office/x.cpp", "#include \"word/ooxml/xml.h\"\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + "\n" + c.text);
        EXPECT_EQ(Violations(c.path, c.text).size(), c.violations);
    }
}

}  // namespace
