/*
 * Keeps resources in two maps keyed by type or kind together with the identifier, so number 1 and
 * name "1" are different entries. Adding under an existing key replaces what was there, and a
 * lookup that finds nothing gives null.
 */
#include "imaging/resources.h"

namespace imaging {

ResourceModule& ResourceModule::Program() {
    static ResourceModule program;
    return program;
}

void ResourceModule::AddData(const ResourceKey& id, const std::string& type, ByteArray bytes) {
    data_[{type, id}] = std::move(bytes);
}

void ResourceModule::AddPicture(const ResourceKey& id, PictureResourceKind kind, std::shared_ptr<StdPicture> picture) {
    pictures_[{int16_t(kind), id}] = std::move(picture);
}

const ByteArray* ResourceModule::Data(const ResourceKey& id, const std::string& type) const {
    auto it = data_.find({type, id});
    // The pointer leads into the map itself, so a later AddData under the same key changes the
    // bytes behind it.
    return it == data_.end() ? nullptr : &it->second;
}

std::shared_ptr<StdPicture> ResourceModule::Picture(const ResourceKey& id, int16_t kind) const {
    auto it = pictures_.find({kind, id});
    return it == pictures_.end() ? nullptr : it->second;
}

}  // namespace imaging
