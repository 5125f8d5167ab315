#pragma once
// The operation "属性设置": the built-in document properties from the properties panel (or five of
// them from the file's name), a text replaced inside the title, the custom properties cleared and
// the default template attached. Both runs write the same properties in the same order; a blank
// box leaves its property as the document has it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/operations.h"

namespace engine {

namespace msg {
inline constexpr const char* kCustomPropertiesLeft = "   × 未能清空此文档的自定义属性！";
}  // namespace msg

// The file name without its last extension ("x.docs.doc" gives "x.docs").
std::string BaseName(std::string_view fileName);
// Every occurrence of find (blanks around it removed) in title replaced by replacement; an empty find
// leaves the title as it is.
std::string ReplaceInTitle(std::string title, std::string_view find, std::string_view replacement);

// What the operation writes, in its order: built-in properties by name and value, the custom properties
// cleared, the default template attached. `currentTitle` reads the title the document has, asked only for a
// replace within it (nothing: the title is not written).
struct PropertyPlan {
    std::vector<std::pair<std::string, std::string>> values;
    bool clearCustom = false;
    bool defaultTemplate = false;
};
PropertyPlan PlanProperties(const form::MainWindow& mw, const std::string& fileName,
                            const std::function<std::optional<std::string>()>& currentTitle);

void PropertiesTask(TaskContext& c);

}  // namespace engine
