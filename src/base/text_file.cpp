/*
 * Reads whole files into UTF-8 text and replaces whole files through a temporary one. Reading goes
 * from raw bytes through DecodeText, which picks the encoding, to SplitLines when lines are
 * wanted. Writing joins the lines with CR LF and hands the bytes to WriteFileAtomic, which renames
 * only after every byte is written and the file is closed. Failures are thrown as FileError.
 */
#include "base/text_file.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/text.h"

namespace base {
namespace {

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError("cannot open " + path.string() + ": " + std::strerror(errno));
    std::ostringstream ss;
    // For an empty file this sets the fail bit on ss, not on in, and the result is an empty
    // string.
    ss << in.rdbuf();
    if (in.bad()) throw FileError("cannot read " + path.string());
    return ss.str();
}

// CP936 to UTF-8; a byte sequence iconv cannot take becomes U+FFFD and decoding goes on.
std::string fromCp936(std::string_view bytes) {
    iconv_t cd = iconv_open("UTF-8", "CP936");
    // GBK is tried for iconv libraries that do not know the name CP936.
    if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw FileError("no CP936 converter");
    std::string out;
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char buf[4096];
    while (inLeft > 0) {
        // The output buffer starts afresh each round, while iconv itself moves in and inLeft
        // forward, so a full buffer just means another round.
        char* o = buf;
        size_t oLeft = sizeof buf;
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        // Output is kept before the error test, since iconv may have converted part of the input
        // before it stopped.
        out.append(buf, o - buf);
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (cut sequence at the end): replace one byte and go on.
            out += "\xEF\xBF\xBD";
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string DecodeText(std::string_view bytes) {
    // The byte order mark goes first, or it would stay as a character at the start of the text.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    // UTF-8 must be tested first, because CP936 would accept many UTF-8 sequences as other
    // characters. Pure ASCII passes here unchanged.
    if (IsValidUtf8(bytes)) return std::string(bytes);
    return fromCp936(bytes);
}

std::string ReadTextFile(const std::filesystem::path& path) {
    return DecodeText(readBytes(path));
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        bool end = i == text.size();
        if (end || text[i] == '\r' || text[i] == '\n') {
            // Empty lines are dropped, so "a", an empty line and "b" give two elements. The pass
            // at i == size() closes a last line that has no line break.
            if (i > start) lines.emplace_back(text.substr(start, i - start));
            if (!end && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    return lines;
}

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    return SplitLines(ReadTextFile(path));
}

std::optional<std::vector<std::string>> ReadLinesIfExists(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    return ReadLines(path);
}

void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, bool durable) {
    std::filesystem::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    // The temporary file sits in the target's directory because rename cannot cross file systems.
    // mkstemp writes the real name over the X's, and later steps use it from tmpl.
    std::string tmpl = (dir / ("." + path.filename().string() + ".tmp.XXXXXX")).string();
    int fd = mkstemp(tmpl.data());
    if (fd < 0) throw FileError("cannot create a file in " + dir.string() + ": " + std::strerror(errno));
    auto fail = [&](const std::string& what) {
        // errno is saved first, as close and unlink may overwrite it.
        int e = errno;
        close(fd);
        unlink(tmpl.c_str());
        throw FileError(what + " " + path.string() + ": " + std::strerror(e));
    };
    // Keep the permissions of the file being replaced; a new file gets the usual 0666 & ~umask.
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        fchmod(fd, st.st_mode & 07777);
    } else {
        // The umask can only be read by setting it, so it is put back at once. With 022 a new file
        // gets 0644 instead of the 0600 from mkstemp.
        mode_t um = umask(0);
        umask(um);
        fchmod(fd, 0666 & ~um);
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot write");
        }
        // write may take fewer bytes than asked; the loop goes on from there.
        done += static_cast<std::size_t>(n);
    }
    // Flushing comes before the rename, so the new name does not point at data still waiting to be
    // written.
    if (durable && fsync(fd) != 0) fail("cannot flush");
    // fail is not used from here on because it would close fd a second time.
    if (close(fd) != 0) {
        unlink(tmpl.c_str());
        throw FileError("cannot close " + path.string());
    }
    if (rename(tmpl.c_str(), path.c_str()) != 0) {
        int e = errno;
        unlink(tmpl.c_str());
        throw FileError("cannot replace " + path.string() + ": " + std::strerror(e));
    }
}

void WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines, WriteOptions options) {
    std::string out;
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    // With this option a single line "a" is written as "a" and two CR LF pairs; SplitLines drops
    // the empty line again on reading.
    if (options.trailingEmptyLine) out += "\r\n";
    WriteFileAtomic(path, out, options.durable);
}

}  // namespace base
