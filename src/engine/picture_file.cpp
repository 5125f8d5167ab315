/*
 * Decides whether a picture decodes by trying the path loader first and, only if that fails,
 * reading the whole file into memory for a second decoder; an empty path or a folder is turned
 * down before either.
 */
#include "engine/picture_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "imaging/image32.h"
#include "imaging/parsers.h"

namespace engine {

bool PictureUsable(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
    imaging::cImage32 image;
    if (image.LoadPicture_File(path, 0, 0, false)) return true;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    imaging::ByteArray bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return imaging::PictureFromBytes(imaging::ByteView(bytes.data(), static_cast<int64_t>(bytes.size()))) != nullptr;
}

}  // namespace engine
