#include "word/office/office_package.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>

namespace word::office {

std::optional<std::string> ReadPackageMember(const std::string& package, const std::string& member) {
  int error = 0;
  zip_t* z = zip_open(package.c_str(), ZIP_RDONLY, &error);
  if (!z) return std::nullopt;
  std::optional<std::string> out;
  zip_stat_t st;
  if (zip_stat(z, member.c_str(), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
    if (zip_file_t* f = zip_fopen(z, member.c_str(), 0)) {
      std::string bytes(static_cast<size_t>(st.size), '\0');
      if (zip_fread(f, bytes.data(), st.size) == static_cast<zip_int64_t>(st.size)) out = std::move(bytes);
      zip_fclose(f);
    }
  }
  zip_discard(z);
  return out;
}

bool ReplacePackageMember(const std::string& package, const std::string& member, const std::string& bytes) {
  int error = 0;
  zip_t* z = zip_open(package.c_str(), 0, &error);
  if (!z) return false;
  const zip_int64_t index = zip_name_locate(z, member.c_str(), 0);
  // The source owns a copy: libzip reads it only when the archive is closed.
  void* copy = std::malloc(bytes.size() ? bytes.size() : 1);
  if (index < 0 || !copy) {
    std::free(copy);
    zip_discard(z);
    return false;
  }
  std::memcpy(copy, bytes.data(), bytes.size());
  zip_source_t* src = zip_source_buffer(z, copy, bytes.size(), 1);
  if (!src) {
    std::free(copy);
    zip_discard(z);
    return false;
  }
  if (zip_file_replace(z, static_cast<zip_uint64_t>(index), src, 0) != 0) {
    zip_source_free(src);
    zip_discard(z);
    return false;
  }
  if (zip_close(z) != 0) {
    zip_discard(z);
    return false;
  }
  return true;
}

}  // namespace word::office
