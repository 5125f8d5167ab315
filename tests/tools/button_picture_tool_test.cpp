// The button-picture tool as built: an image file of each kind the readers take goes through the
// executable into a new file, and a button given those bytes paints the picture's pixels; bad input
// ends with its Chinese message, a non-zero exit and no file written or replaced.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "controls/command_button.h"
#include "imaging/image_test_util.h"
#include "support/fixed_text.h"
#include "ui/window.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using imaging::test::Bytes;

constexpr ui::Colour Face = 0x00F0F0F0;

struct Result {
    int exit = -1;
    std::string out, err;
};

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the built tool with these arguments, its output and errors caught in files.
Result RunTool(const std::vector<std::string>& args) {
    const fs::path dir = imaging::test::TempDir();
    const fs::path out = dir / "tool.stdout", err = dir / "tool.stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all{ORVANTA_BUTTON_PICTURE_TOOL};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    Result r;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        r.err = "spawn failed";
        return r;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
}

// Top-down BGRA pixels of a picture whose left half is `left` (opaque) and right half clear.
Bytes HalfAndHalf(int w, int h, ui::Colour left) {
    Bytes px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool on = x < w / 2;
            px.insert(px.end(), {uint8_t(on ? base::Blue(left) : 0), uint8_t(on ? base::Green(left) : 0),
                                 uint8_t(on ? base::Red(left) : 0), uint8_t(on ? 255 : 0)});
        }
    return px;
}

// The pixel expected at a point of the picture (counted from its top left), with how far each
// channel may stray (a JPEG is lossy).
struct Probe {
    int x, y;
    ui::Colour colour;
    int tolerance = 0;
};

struct Kind {
    const char* name;  // also the file's extension
    std::function<Bytes()> file;
    std::vector<Probe> probes;
};

std::vector<Kind> Kinds() {
    const ui::Colour red = base::RGB(200, 30, 40), green = base::RGB(20, 160, 60), blue = base::RGB(90, 120, 200);
    return {
        {"png",
         [=] {
             imaging::test::PngRecipe r;
             r.width = 6, r.height = 4, r.colorType = 6;
             for (int y = 0; y < 4; ++y)
                 for (int x = 0; x < 6; ++x) {
                     const bool on = x < 3;
                     r.samples.insert(r.samples.end(),
                                      {uint8_t(on ? 200 : 0), uint8_t(on ? 30 : 0), uint8_t(on ? 40 : 0),
                                       uint8_t(on ? 255 : 0)});
                 }
             return imaging::test::WritePngWithLibpng(r);
         },
         {{1, 1, red}, {4, 2, Face}}},
        {"bmp",
         [=] {
             // 24 bits, 4 x 3, rows bottom-up of 12 bytes (no padding needed): all green.
             Bytes rows;
             for (int i = 0; i < 12; ++i) rows.insert(rows.end(), {60, 160, 20});
             return imaging::test::MakeBmp(4, 3, 24, 0, {}, rows);
         },
         {{0, 0, green}, {3, 2, green}}},
        {"ico",
         [=] {
             Bytes mask;
             for (int y = 0; y < 16; ++y)
                 for (int x = 0; x < 16; ++x) mask.push_back(x < 8 ? 0 : 1);
             return imaging::test::MakeIconFile(
                 {{16, 16, 1, 32,
                   imaging::test::MakeIconBitmapEntry(16, 16, 32, 0, {}, HalfAndHalf(16, 16, blue), mask)}});
         },
         {{2, 5, blue}, {12, 5, Face}}},
        {"jpg",
         [=] {
             Bytes rgb;
             for (int i = 0; i < 8 * 8; ++i) rgb.insert(rgb.end(), {90, 120, 200});
             return imaging::test::EncodeJpeg(8, 8, rgb);
         },
         {{3, 3, blue, 3}}},
        {"gif",
         [] {
             // One pixel of the second colour (40 50 60), with a comment that lifts the file above the
             // loader's least size.
             Bytes g = imaging::test::MakeTinyGif("GIF89a", 1, false);
             Bytes comment{0x21, 0xFE, 40};
             comment.insert(comment.end(), 40, 'x');
             comment.push_back(0);
             g.insert(g.end() - 1, comment.begin(), comment.end());
             return g;
         },
         {{0, 0, base::RGB(40, 50, 60)}}},
    };
}

struct ButtonPictureTool : ::testing::Test {
    fs::path dir = imaging::test::TempDir() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The files of the folder, by name.
    std::vector<std::string> Names() const {
        std::vector<std::string> n;
        for (const auto& e : fs::directory_iterator(dir)) n.push_back(e.path().filename().string());
        std::sort(n.begin(), n.end());
        return n;
    }
};

TEST_F(ButtonPictureTool, EveryReadableKindRoundTripsIntoAPaintedButton) {
    testing_support::FixedText fake;
    gfx::ScopedTextBackend use{fake};
    for (const Kind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        const fs::path in = dir / (std::string("picture.") + k.name), out = dir / (std::string(k.name) + ".pic");
        imaging::test::WriteFile(in, k.file());
        const Result r = RunTool({in.string(), out.string()});
        ASSERT_EQ(r.exit, 0) << r.err;
        EXPECT_NE(r.out.find("已写入："), std::string::npos) << r.out;
        const Bytes bytes = imaging::test::ReadFile(out);
        ASSERT_GE(bytes.size(), 54u);
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');

        ui::Window w;
        auto& b = w.add<controls::CommandButton>("cmd");
        b.setProperty("ButtonType", "7");
        b.Move(0, 0, 24 * 15, 24 * 15);
        b.setImagen(bytes);
        ASSERT_FALSE(b.Imagen().empty());
        b.userMouseMove(0, 0, 15, 15);  // under the pointer the picture is drawn at full strength
        for (const Probe& p : k.probes) {
            const ui::Colour got = b.canvas().Pixel(b.PictureX() + p.x, b.PictureY() + p.y);
            for (int shift : {0, 8, 16})
                EXPECT_LE(std::abs(int((got >> shift) & 0xFF) - int((p.colour >> shift) & 0xFF)), p.tolerance)
                    << "at " << p.x << ", " << p.y << ": " << std::hex << got << " for " << p.colour;
        }
    }
}

TEST_F(ButtonPictureTool, BadInputEndsWithItsMessageAndWritesNothing) {
    const fs::path text = dir / "notes.png", picture = dir / "p.bmp", taken = dir / "taken.pic";
    imaging::test::WriteFile(text, Bytes(200, 'a'));  // long enough to be read, no reader takes it
    Bytes rows;
    for (int i = 0; i < 12; ++i) rows.insert(rows.end(), {1, 2, 3});
    imaging::test::WriteFile(picture, imaging::test::MakeBmp(4, 3, 24, 0, {}, rows));
    imaging::test::WriteFile(taken, Bytes{'k', 'e', 'e', 'p'});
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exit;
        std::string message;
    } cases[] = {
        {"no arguments", {}, 2, "用法：orvanta-button-picture 图片文件 输出文件"},
        {"one argument", {picture.string()}, 2, "用法："},
        {"missing picture", {(dir / "none.png").string(), (dir / "a.pic").string()}, 1,
         "找不到图片文件：" + (dir / "none.png").string()},
        {"a folder", {dir.string(), (dir / "a.pic").string()}, 1, "找不到图片文件："},
        {"not a picture", {text.string(), (dir / "a.pic").string()}, 1,
         "无法读取此图片，它不是 BMP、GIF、ICO、CUR、PNG 或 JPEG 图片：" + text.string()},
        {"output taken", {picture.string(), taken.string()}, 1, "输出文件已存在，未写入：" + taken.string()},
        {"output over its own picture", {picture.string(), picture.string()}, 1, "输出文件已存在，未写入："},
        {"output folder missing", {picture.string(), (dir / "no" / "a.pic").string()}, 1,
         "无法写入输出文件：" + (dir / "no" / "a.pic").string()},
    };
    const auto before = Names();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = RunTool(c.args);
        EXPECT_EQ(r.exit, c.exit);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(Names(), before);  // nothing new, no temporary file left
    }
    EXPECT_EQ(imaging::test::ReadFile(taken), (Bytes{'k', 'e', 'e', 'p'}));
    const Result help = RunTool({"--help"});
    EXPECT_EQ(help.exit, 0);
    EXPECT_NE(help.out.find("用法："), std::string::npos);
}

}  // namespace
