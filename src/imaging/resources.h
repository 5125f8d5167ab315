// The program's resources: named byte arrays by type and picture objects by kind, held in a table
// per module. The program's own module is `ResourceModule::Program()`.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "imaging/parsers.h"
#include "imaging/picture_object.h"

namespace imaging {

// A resource identifier or type: a number or a name.
using ResourceKey = std::variant<int32_t, std::string>;

enum PictureResourceKind : int16_t { kResBitmap = 0, kResIcon = 1, kResCursor = 2 };

class ResourceModule {
public:
    static ResourceModule& Program();

    void AddData(const ResourceKey& id, const std::string& type, ByteArray bytes);
    void AddPicture(const ResourceKey& id, PictureResourceKind kind, std::shared_ptr<StdPicture> picture);

    const ByteArray* Data(const ResourceKey& id, const std::string& type) const;
    std::shared_ptr<StdPicture> Picture(const ResourceKey& id, int16_t kind) const;

private:
    std::map<std::pair<std::string, ResourceKey>, ByteArray> data_;
    std::map<std::pair<int16_t, ResourceKey>, std::shared_ptr<StdPicture>> pictures_;
};

}  // namespace imaging
