#pragma once
// The host's store of one control instance's properties, by key (matched without regard to case).
// A key is read with a default used when it is missing, and written with an optional default: a
// value equal to it is not stored.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui/types.h"

namespace controls {

using Bytes = std::vector<std::uint8_t>;
using BagValue = std::variant<std::int64_t, bool, std::string, Bytes, ui::Font, ui::ImagePtr>;

class PropertyBag {
public:
    template <class T>
    T Read(const std::string& key, T def) const {
        auto it = values_.find(lower(key));
        if (it == values_.end()) return def;
        if (auto* v = std::get_if<T>(&it->second)) return *v;
        return def;
    }
    std::int32_t ReadInt(const std::string& key, std::int64_t def) const {
        return static_cast<std::int32_t>(Read<std::int64_t>(key, def));
    }
    template <class T>
    void Write(const std::string& key, T value, std::optional<T> def = std::nullopt) {
        if (def && *def == value) {
            values_.erase(lower(key));
            return;
        }
        values_[lower(key)] = BagValue(std::move(value));
        order_.push_back(lower(key));
    }
    bool Has(const std::string& key) const { return values_.count(lower(key)) > 0; }
    void Remove(const std::string& key) { values_.erase(lower(key)); }
    // Keys in the order they were last written.
    const std::vector<std::string>& writeOrder() const { return order_; }
    void Put(const std::string& key, BagValue v) { values_[lower(key)] = std::move(v); }

private:
    static std::string lower(std::string k) {
        for (char& c : k)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return k;
    }
    std::map<std::string, BagValue> values_;
    std::vector<std::string> order_;
};

}  // namespace controls
