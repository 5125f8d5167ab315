#pragma once
// Document properties written into a Word package's own parts: the core part (title, subject, author,
// keywords, comments, category), the extended part (manager, company, hyperlink base, template) and the custom
// part (cleared). A part the package lacks is created with its relationship and content type; nothing else in
// a part changes.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace word {

// A part of the package by name ("docProps/core.xml"), as it stands now; nothing when it has none.
using PartReader = std::function<std::optional<std::string>(const std::string& name)>;

struct PropertyWrites {
    // Built-in properties by the names the engine knows them by ("Title", "Subject", "Author", "Manager",
    // "Company", "Category", "Keywords", "Comments", "Hyperlink base"), in the order they are written.
    std::vector<std::pair<std::string, std::string>> values;
    bool clearCustom = false;
    // The default template attached: the document names no template of its own.
    bool defaultTemplate = false;
};

struct PropertyEdit {
    bool needsEngine = false;  // a package whose property parts cannot be read or written here
    std::map<std::string, std::string> parts;  // the parts that change, with their new content
};

// The parts that `writes` changes; a value equal to the one the package has changes nothing.
PropertyEdit EditProperties(const PartReader& read, const PropertyWrites& writes);

// One built-in property as the package holds it ("" when it has none).
std::string PackageProperty(const PartReader& read, const std::string& name);

}  // namespace word
