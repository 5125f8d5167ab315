// orvanta-button-picture: turns an image file into the picture bytes an owner-drawn button stores
// (what the picture page hands to the button, kept with it under PICPNG), written to a new file.
// It never replaces a file: the bytes go to a temporary file beside the output, renamed to the
// output's name only when that name is still free.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "controls/button_pictures.h"
#include "platform/file_rename.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "用法：orvanta-button-picture 图片文件 输出文件\n"
    "把图片文件（BMP、GIF、ICO、CUR、PNG 或 JPEG）转换成按钮保存的真彩图片数据，写入新的输出文件。\n"
    "输出文件不能已经存在。\n";

int Fail(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    return 1;
}

bool WriteAll(int fd, const controls::Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::int32_t Le32(const controls::Bytes& b, std::size_t at) {
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const fs::path in = argv[1], out = argv[2];
    std::error_code ec;
    if (!fs::is_regular_file(in, ec)) return Fail("找不到图片文件：" + in.string());
    const controls::Bytes bytes = controls::ButtonPictureFromFile(in);
    if (bytes.size() < 54) return Fail("无法读取此图片，它不是 BMP、GIF、ICO、CUR、PNG 或 JPEG 图片：" + in.string());
    if (fs::exists(fs::symlink_status(out, ec))) return Fail("输出文件已存在，未写入：" + out.string());

    const fs::path folder = out.has_parent_path() ? out.parent_path() : fs::path(".");
    const fs::path temp = folder / ("." + out.filename().string() + "." + std::to_string(::getpid()) + ".tmp");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return Fail("无法写入输出文件：" + out.string() + "（" + std::strerror(errno) + "）");
    bool written = WriteAll(fd, bytes);
    int reason = errno;
    if (::close(fd) != 0 && written) written = false, reason = errno;
    if (!written) {
        fs::remove(temp, ec);
        return Fail("无法写入输出文件：" + out.string() + "（" + std::strerror(reason) + "）");
    }
    if (!platform::RenameNoReplace(temp.string(), out.string(), ec)) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        if (ec == std::errc::file_exists) return Fail("输出文件已存在，未写入：" + out.string());
        return Fail("无法写入输出文件：" + out.string() + "（" + ec.message() + "）");
    }
    std::printf("已写入：%s（%d × %d 像素，%zu 字节）\n", out.c_str(), Le32(bytes, 18), Le32(bytes, 22), bytes.size());
    return 0;
}
