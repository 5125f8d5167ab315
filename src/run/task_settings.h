#pragma once
// Task-settings files: the task bar's save (cmdPatch(8)) and load (cmdPatch(9)) of the panel
// settings of the operation CurrentTaskName names, as one INI section (base/ini_file.h).
//
// The kinds: 27 catalogue operations have a section; the word tested in CurrentTaskName and the
// order of testing are held here, the extension and section name by the catalogue. Every key of a
// section names one property of one control in one of the value encodings below; the tables are
// data (task_settings_keys.cpp), in the order the file holds them.
//
// A save encodes every key first and refuses, naming the field, a value that the file cannot hold
// (a line break, more than kIniValueLimit bytes); it asks before replacing an existing file and
// replaces it whole. Passwords are never written: their keys stay empty.
// A load reads and checks the whole section first and changes nothing when the section is missing
// or a value is refused (the user is told which key); then it applies the keys in table order with
// the window model's notification rules (ListIndex raises Click, Text raises Change, Value raises
// nothing), leaves a password box alone when its key is empty, selects one member of every option
// group, and runs the panel's after-load hook when one is installed.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ini_file.h"
#include "form/catalogue.h"

namespace form {
struct MainWindow;
}

namespace run {

enum class Encoding {
    Tick,        // check box Value: "0", "1", "2"
    Option,      // option button Value: "True" / "False"
    Index,       // ListIndex: decimal, "-1" when nothing is selected
    Text,        // Text as it stands
    FontName,    // Font.Name
    FontBold,    // Font.Bold: "True" / "False"
    FontItalic,  // Font.Italic: "True" / "False"
    FontSize,    // Font.Size in points, up to four decimals, no trailing zeros
    ForeColor,   // ForeColor as a signed 32-bit decimal
    BackColor,   // BackColor as a signed 32-bit decimal
    Enabled,     // Enabled: "True" / "False"
    // Special forms of the above:
    FontList,     // Index of a screen-font list; `partner` is the key of the sample's font name,
                  // selected by name when the stored position shows another font
    Printer,      // Index of the printer list; `partner` is the printer-name key, which wins
    PrinterName,  // the selected printer's name (read through its Printer key)
    Scale,        // Text of a scale box: digits only, loaded at most kScaleLimit
};

inline constexpr int kScaleLimit = 400;

struct SettingsKey {
    std::string_view key;
    std::string_view control;
    int index;  // -1: a single control
    Encoding encoding;
    bool secret = false;            // a password: written empty, an empty value leaves the box
    std::string_view partner = {};  // see FontList and Printer
};

// Option buttons of one container that the user chooses one of. After a load exactly one is
// selected: the first stored member whose value is True, else `fallback`.
struct OptionGroup {
    std::string_view control;
    std::vector<int> members;
    int fallback;
};

struct SettingsSection {
    std::string_view name;
    std::vector<SettingsKey> keys;
    std::vector<OptionGroup> groups;
};

struct SettingsKind {
    std::string_view word;  // tested in CurrentTaskName
    const form::CatalogueItem* item;
    const SettingsSection* section;
    std::string_view extension() const { return item->settingsExtension; }
    std::string_view sectionName() const { return item->settingsSection; }
};

// The 27 kinds in their order of testing.
const std::vector<SettingsKind>& SettingsKinds();
// The first kind whose word CurrentTaskName contains; nullptr for content replace and the clears.
const SettingsKind* FindSettingsKind(std::string_view taskName);
// The key tables, one per section.
const std::vector<SettingsSection>& SettingsSections();

// "任务列表 (*.格式)|*.格式"
std::string SettingsFilter(const SettingsKind& kind);
// The path a save writes for the name chosen in the dialog: an extension the name holds (from its
// last "." on) is replaced by the kind's.
std::string SettingsFilePath(std::string_view chosen, std::string_view extension);

// The file a save writes for the panel as it stands; false with `refusal` set (the message for the
// user) when a value cannot be stored.
bool BuildSettingsFile(form::MainWindow& mw, const SettingsKind& kind, base::IniFile& file, std::string& refusal);
// Checks the whole section and, when every value is usable, applies it; false with `refusal` set
// and nothing changed otherwise.
bool ApplySettingsFile(form::MainWindow& mw, const SettingsKind& kind, const base::IniFile& file, std::string& refusal);

// The two commands of the task bar.
void SaveTaskSettings(form::MainWindow& mw);
void LoadTaskSettings(form::MainWindow& mw);

// A panel's enable logic, run after its section has been loaded (by section name).
void SetAfterSettingsLoad(form::MainWindow& mw, std::string_view section, std::function<void()> hook);
// The hooks of the panels that have enable logic (installed with the run control).
void InstallAfterLoadHooks(form::MainWindow& mw);

// Texts of the commands.
inline constexpr const char* kSaveTitle = "请输入要保存的任务设置名称";
inline constexpr const char* kLoadTitle = "请打开要应用的任务设置";
inline constexpr const char* kPrinterNameKey = "打印机名";

}  // namespace run
