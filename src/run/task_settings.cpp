/*
 * Saves the settings of a task panel to an ini file and loads them back. The current task's name
 * selects a SettingsKind, whose section lists the keys, each with its control and encoding; Encode
 * and Decode translate between control and text by that encoding. A load works in two phases: all
 * keys are decoded into pending actions first, and these run when none was refused, so a bad file
 * leaves the panel unchanged. Then the option groups are settled and the section's hook runs, in
 * that order.
 */
#include "run/task_settings.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "base/number.h"
#include "base/text.h"
#include "base/text_file.h"
#include "controls/check_box.h"
#include "controls/option_button.h"
#include "form/catalogue.h"
#include "form/main_window.h"
#include "run/run_control.h"
#include "tasks/print_panel.h"
#include "ui/standard_controls.h"

namespace run {

namespace {

constexpr const char* kTitle = "提示：";
constexpr int cdlOFNHideReadOnly = 0x4;  // no read-only box; the command asks before replacing

const SettingsSection& SectionNamed(std::string_view name) {
    for (const SettingsSection& s : SettingsSections())
        if (s.name == name) return s;
    // A catalogue entry whose section has no key table is a mistake in the program's tables, not
    // in the user's data, so it is a logic_error and is not turned into a message.
    throw std::logic_error("no key table for the settings section " + std::string(name));
}

std::vector<SettingsKind> BuildKinds() {
    // The word tested and the catalogue number, in the order of testing.
    const std::pair<std::string_view, int> words[] = {
        {"格式设置", 2},
        {"页面设置", 3},
        {"属性设置", 4},
        {"图片--替换、设置", 5},
        {"超链接--替换", 6},
        {"文字页眉", 8},
        {"图片页眉", 9},
        {"文字页脚", 11},
        {"图片页脚", 12},
        {"文字水印", 14},
        {"图片水印", 15},
        {"转图片", 7},
        {"打印", 17},
        {"插入文档", 18},
        {"合并文档", 19},
        {"转换类型", 20},
        {"繁简转换", 21},
        {"设置打开密码", 22},
        {"设置修改密码", 23},
        {"设置内容保护密码", 24},
        {"清除打开密码", 25},
        {"清除修改密码", 26},
        {"清除内容保护密码", 27},
        {"更名--替换文字", 28},
        {"更名--更改大小写", 29},
        {"更名--插入文字", 30},
        {"更名--删除文字", 31},
    };
    std::vector<SettingsKind> kinds;
    for (auto [word, number] : words) {
        // The numbers count from 1 and the catalogue from 0, so number 2 reads entry 1. The kind
        // keeps pointers to the entry and its section, so both tables must stay in place as long
        // as the kinds do.
        const form::CatalogueItem& item = form::Catalogue()[number - 1];
        kinds.push_back({word, &item, &SectionNamed(item.settingsSection)});
    }
    return kinds;
}

// --- encodings ---

std::string BoolText(bool v) {
    return v ? "True" : "False";
}

// Takes the words True and False and also numbers, where anything but zero is true: "-1" gives
// true and "0" false. Other text gives nullopt, which makes Decode refuse the key.
std::optional<bool> ParseBool(std::string_view t) {
    if (base::EqualsText(t, "True")) return true;
    if (base::EqualsText(t, "False")) return false;
    if (base::IsNumeric(t)) return base::Val(t) != 0;
    return std::nullopt;
}

std::optional<std::int64_t> ParseWhole(std::string_view t, std::int64_t lo, std::int64_t hi) {
    if (!base::IsNumeric(t)) return std::nullopt;
    // Rounds halves to the even neighbour before the range test: "2.5" becomes 2 and passes a
    // limit of 2, while "3.5" becomes 4 and does not.
    const double v = base::RoundHalfEven(base::Val(t));
    // Written as a negated "inside" test so that a NaN is refused as well. It must precede the
    // cast, which is undefined for a value that does not fit.
    if (!(v >= static_cast<double>(lo) && v <= static_cast<double>(hi))) return std::nullopt;
    return static_cast<std::int64_t>(v);
}

std::string SizeText(double size) {
    char buf[64];
    // Four decimals at most, then the trailing zeros and a bare point go: 10.5 gives "10.5000" and
    // then "10.5"; 10 gives "10.0000", "10." and then "10". The point stops the loop before it can
    // eat the zero of the 10.
    std::snprintf(buf, sizeof buf, "%.4f", size);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string ColourText(ui::Colour c) {
    // Written as a signed 32-bit number, so a colour with the top bit set is negative: 0x80000005
    // becomes -2147483643. Decode accepts that same range and casts back.
    return std::to_string(static_cast<std::int32_t>(c));
}

ui::Control& ControlOf(form::MainWindow& mw, const SettingsKey& k) {
    return mw.w.get(k.control, k.index);
}

// Returns the first entry with exactly this text, or -1.
int FindEntry(const ui::ListControl& list, std::string_view text) {
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.List(i) == text) return i;
    return -1;
}

std::string PrinterNameOf(const ui::ListControl& list) {
    const int i = list.ListIndex();
    // No selection and the "no printer" entry both give an empty name; Decode then goes by the
    // stored position instead.
    if (i < 0 || list.List(i) == form::kNoPrinter) return "";
    return list.List(i);
}

// The text a key holds for the control as it stands.
std::string Encode(form::MainWindow& mw, const SettingsKey& k) {
    // The casts to references below throw std::bad_cast when a table pairs an encoding with the
    // wrong type of control.
    ui::Control& c = ControlOf(mw, k);
    switch (k.encoding) {
        case Encoding::Tick:
            return std::to_string(dynamic_cast<controls::CheckBox&>(c).Value());
        case Encoding::Option:
            return BoolText(dynamic_cast<controls::OptionButton&>(c).Value());
        case Encoding::Index:
        case Encoding::FontList:
        case Encoding::Printer:
            return std::to_string(dynamic_cast<ui::ListControl&>(c).ListIndex());
        case Encoding::PrinterName:
            return PrinterNameOf(dynamic_cast<ui::ListControl&>(c));
        case Encoding::Text:
        case Encoding::Scale:
            // A secret field is written as empty text, so its content does not get into the file;
            // Decode in turn takes an empty secret as "leave the box alone".
            if (k.secret) return "";
            if (auto* box = dynamic_cast<ui::TextBox*>(&c)) return box->Text();
            return dynamic_cast<ui::ComboBox&>(c).Text();
        case Encoding::FontName:
            return c.font().Name;
        case Encoding::FontBold:
            return BoolText(c.font().Bold);
        case Encoding::FontItalic:
            return BoolText(c.font().Italic);
        case Encoding::FontSize:
            return SizeText(c.font().Size);
        case Encoding::ForeColor:
            return ColourText(c.ForeColor());
        case Encoding::BackColor:
            return ColourText(c.BackColor());
        case Encoding::Enabled:
            return BoolText(c.Enabled());
    }
    return "";
}

using Action = std::function<void()>;

std::string Refused(std::string_view key) {
    return "任务设置中“" + std::string(key) + "”的值无法使用，没有导入任何设置！";
}

// The change a key's stored text makes, or nullopt when the text is refused. An empty action
// changes nothing.
std::optional<Action> Decode(form::MainWindow& mw, const SettingsKey& k, const std::string& v,
                             const base::IniFile& file, std::string_view section, std::string& refusal) {
    ui::Control& c = ControlOf(mw, k);
    // The font is read when the action runs, not while decoding. Name, bold, italic and size of
    // one control are separate keys, each editing what the one before left; a font copied at
    // decoding time would undo the earlier edits.
    auto fontChange = [&c](auto edit) -> Action {
        return [&c, edit] {
            ui::Font f = c.font();
            edit(f);
            c.setFont(f);
        };
    };
    switch (k.encoding) {
        case Encoding::Tick: {
            // A box holds 0, 1 or 2: any other value would give it a look no click changes.
            auto n = ParseWhole(v, 0, 2);
            // In this switch a break means "refused": it leads to the common message at the end of
            // the function.
            if (!n) break;
            auto& box = dynamic_cast<controls::CheckBox&>(c);
            return Action([&box, n] { box.setValue(static_cast<std::int32_t>(*n)); });
        }
        case Encoding::Option: {
            auto b = ParseBool(v);
            if (!b) break;
            auto& opt = dynamic_cast<controls::OptionButton&>(c);
            return Action([&opt, b] { opt.setValue(*b); });
        }
        case Encoding::Index: {
            auto& list = dynamic_cast<ui::ListControl&>(c);
            // -1 stands for no selection. The upper end comes from the list as filled on this
            // machine, so a position beyond it is refused.
            auto n = ParseWhole(v, -1, list.ListCount() - 1);
            if (!n) break;
            return Action([&list, n] { list.setListIndex(static_cast<int>(*n)); });
        }
        case Encoding::FontList: {
            // By position on the machine that saved it; by the sample's font name when the stored
            // position shows another font here (other screen fonts) and that font is present.
            auto& list = dynamic_cast<ui::ListControl&>(c);
            // The range is wider than the list on purpose, since a position that does not exist
            // here can still be replaced by the font's name.
            auto n = ParseWhole(v, INT16_MIN, INT16_MAX);
            if (!n) break;
            const std::string name = file.GetKey(section, k.partner);
            const bool inList = *n >= -1 && *n < list.ListCount();
            // -2 marks "nothing found", as -1 is a valid choice. Stored position 12 with the name
            // "Arial", when entry 12 is another font here: Arial at position 7 gives 7; without
            // Arial it stays 12; and if the list has just 10 entries the key is refused.
            int chosen = -2;
            if (inList && (*n == -1 || list.List(static_cast<int>(*n)) == name ||
                           list.List(static_cast<int>(*n)) == form::kKeepUnchanged))
                chosen = static_cast<int>(*n);
            else if (!name.empty() && FindEntry(list, name) >= 0)
                chosen = FindEntry(list, name);
            else if (inList)
                chosen = static_cast<int>(*n);
            if (chosen == -2) break;
            return Action([&list, chosen] { list.setListIndex(chosen); });
        }
        case Encoding::Printer: {
            auto& list = dynamic_cast<ui::ListControl&>(c);
            // The name goes before the position, because the same position may be a different
            // printer on another machine. A named printer that is missing refuses the load instead
            // of falling back on the position.
            const std::string name = file.GetKey(section, k.partner);
            if (!name.empty()) {
                const int i = FindEntry(list, name);
                if (i < 0) {
                    refusal = "任务设置中的打印机“" + name + "”在本机上不存在，没有导入任何设置！";
                    return std::nullopt;
                }
                return Action([&list, i] { list.setListIndex(i); });
            }
            auto n = ParseWhole(v, -1, list.ListCount() - 1);
            if (!n) break;
            return Action([&list, n] { list.setListIndex(static_cast<int>(*n)); });
        }
        case Encoding::PrinterName:
            return Action();  // read with its printer key
        case Encoding::Text: {
            if (k.secret && v.empty()) return Action();
            // v is captured by copy: the actions run after all keys have been decoded, when the
            // text passed in may no longer exist.
            if (auto* box = dynamic_cast<ui::TextBox*>(&c)) return Action([box, v] { box->setText(v); });
            auto& combo = dynamic_cast<ui::ComboBox&>(c);
            if (combo.Style() == 2 && FindEntry(combo, v) < 0) break;  // a list-only box takes its entries only
            return Action([&combo, v] { combo.setText(v); });
        }
        case Encoding::Scale: {
            // Digits only, so "-5" and "1.5" are refused. Empty text passes and empties the box.
            if (v.find_first_not_of("0123456789") != std::string::npos) break;
            std::string text = v;
            // A number above the limit is lowered to it, not refused.
            if (!text.empty() && base::Val(text) > kScaleLimit) text = std::to_string(kScaleLimit);
            auto& box = dynamic_cast<ui::TextBox&>(c);
            return Action([&box, text] { box.setText(text); });
        }
        case Encoding::FontName:
            // An empty name would leave the text without a font: the font stays.
            if (v.empty()) return Action();
            return fontChange([v](ui::Font& f) { f.Name = v; });
        case Encoding::FontBold:
        case Encoding::FontItalic: {
            auto b = ParseBool(v);
            if (!b) break;
            if (k.encoding == Encoding::FontBold) return fontChange([b](ui::Font& f) { f.Bold = *b; });
            return fontChange([b](ui::Font& f) { f.Italic = *b; });
        }
        case Encoding::FontSize: {
            if (!base::IsNumeric(v)) break;
            const double size = base::Val(v);
            // Zero, negative sizes, sizes above 2048 and NaN are all refused; the negated form
            // catches the last.
            if (!(size > 0 && size <= 2048)) break;
            return fontChange([size](ui::Font& f) { f.Size = size; });
        }
        case Encoding::ForeColor:
        case Encoding::BackColor: {
            auto n = ParseWhole(v, INT32_MIN, INT32_MAX);
            if (!n) break;
            const auto colour = static_cast<ui::Colour>(static_cast<std::int32_t>(*n));
            if (k.encoding == Encoding::ForeColor) return Action([&c, colour] { c.setForeColor(colour); });
            return Action([&c, colour] { c.setBackColor(colour); });
        }
        case Encoding::Enabled: {
            auto b = ParseBool(v);
            if (!b) break;
            return Action([&c, b] { c.setEnabled(*b); });
        }
    }
    // Shared end of all cases that left the switch by break. The missing printer returns earlier,
    // with a message of its own.
    refusal = Refused(k.key);
    return std::nullopt;
}

// Exactly one member of every option group selected after a load.
void SettleGroups(form::MainWindow& mw, const SettingsSection& s) {
    // A file may hold True for several options of a group or for none. The first selected member
    // in key order wins: with options 0, 1 and 2 loaded as True, True, False, option 0 stays and
    // option 1 is cleared. With none selected the group's fallback is chosen.
    for (const OptionGroup& g : s.groups) {
        int chosen = -1;
        for (const SettingsKey& k : s.keys) {
            if (k.encoding != Encoding::Option || k.control != g.control) continue;
            bool member = false;
            for (int m : g.members) member = member || m == k.index;
            if (member && mw.get<controls::OptionButton>(k.control, k.index).Value()) {
                chosen = k.index;
                break;
            }
        }
        if (chosen < 0) chosen = g.fallback;
        for (int m : g.members) {
            auto& opt = mw.get<controls::OptionButton>(g.control, m);
            // Options that already have the right value are not set again.
            if (opt.Value() != (m == chosen)) opt.setValue(m == chosen);
        }
    }
}

}  // namespace

const std::vector<SettingsKind>& SettingsKinds() {
    // Built once, on first use, and not changed afterwards, so the pointers handed out by
    // FindSettingsKind stay valid.
    static const std::vector<SettingsKind> kinds = BuildKinds();
    return kinds;
}

// Looks for each kind's word anywhere in the task name and returns the first hit, so the order of
// the table decides when a name contains two of the words. Null means that the task has no
// settings file.
const SettingsKind* FindSettingsKind(std::string_view taskName) {
    for (const SettingsKind& k : SettingsKinds())
        if (taskName.find(k.word) != std::string_view::npos) return &k;
    return nullptr;
}

std::string SettingsFilter(const SettingsKind& kind) {
    const std::string ext(kind.extension());
    return "任务列表 (*" + ext + ")|*" + ext;
}

// Replaces the extension of the file name, or adds one. With ".x" as extension "/a.b/set.txt"
// becomes "/a.b/set.x". For "/a.b/set" the last dot lies before the name, so it belongs to the
// folder and stays, giving "/a.b/set.x" too.
std::string SettingsFilePath(std::string_view chosen, std::string_view extension) {
    std::string path(chosen);
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    if (dot != std::string::npos && dot >= nameStart) path.erase(dot);
    return path + std::string(extension);
}

bool BuildSettingsFile(form::MainWindow& mw, const SettingsKind& kind, base::IniFile& file, std::string& refusal) {
    // Filled apart from the caller's file, which is replaced at the end; on a refusal it keeps its
    // old content.
    base::IniFile out;
    out.AddPlainLine("");
    for (const SettingsKey& k : kind.section->keys) {
        const std::string v = Encode(mw, k);
        // Each key takes one line of the file, so a line break within a value would cut it short
        // and leave the rest as a stray line.
        if (v.find_first_of("\r\n") != std::string::npos) {
            refusal = "“" + std::string(k.key) + "”中含有换行，无法保存到任务设置文件中！";
            return false;
        }
        // The limit counts bytes, not characters: a Chinese character in UTF-8 usually takes
        // three.
        if (v.size() > base::kIniValueLimit) {
            refusal = "“" + std::string(k.key) + "”的内容太长（最多" + std::to_string(base::kIniValueLimit) +
                      "个字节），无法保存到任务设置文件中！";
            return false;
        }
        out.WriteKey(kind.sectionName(), k.key, v);
    }
    file = std::move(out);
    return true;
}

bool ApplySettingsFile(form::MainWindow& mw, const SettingsKind& kind, const base::IniFile& file,
                       std::string& refusal) {
    const std::string_view section = kind.sectionName();
    if (!file.HasSection(section)) {
        refusal = "所选文件中没有“" + std::string(section) + "”任务设置，没有导入任何设置！";
        return false;
    }
    // Nothing touches the panel while this list is being filled, so returning false from the loop
    // leaves all controls as they were.
    std::vector<Action> actions;
    for (const SettingsKey& k : kind.section->keys) {
        auto a = Decode(mw, k, file.GetKey(section, k.key), file, section, refusal);
        if (!a) return false;
        // An empty action means "no change" and is left out, as calling an empty std::function
        // throws.
        if (*a) actions.push_back(std::move(*a));
    }
    for (Action& a : actions) a();
    // Has to follow the actions, since it reads the option values they have just set; the hook
    // comes after it and so sees settled groups.
    SettleGroups(mw, *kind.section);
    auto& hooks = Control(mw).afterSettingsLoad;
    if (auto it = hooks.find(section); it != hooks.end() && it->second) it->second();
    return true;
}

void SetAfterSettingsLoad(form::MainWindow& mw, std::string_view section, std::function<void()> hook) {
    // One hook for each section: a later call replaces the earlier one.
    Control(mw).afterSettingsLoad[std::string(section)] = std::move(hook);
}

void InstallAfterLoadHooks(form::MainWindow& mw) {
    SetAfterSettingsLoad(mw, form::ItemFor(form::TaskKind::Print).settingsSection,
                         [&mw] { tasks::PrintPanelAfterLoad(mw); });
}

namespace {

const SettingsKind* KindOrSay(form::MainWindow& mw, const char* what) {
    // Works from the name of the task currently shown. When no kind matches, the box has already
    // been displayed, so callers just return on null.
    const SettingsKind* kind = FindSettingsKind(mw.state.CurrentTaskName);
    if (!kind)
        mw.MsgBox("“" + mw.state.CurrentTaskName + "”没有任务设置，不能" + what + "！", ui::vbInformation, kTitle);
    return kind;
}

void PrepareDialog(form::MainWindow& mw, const SettingsKind& kind, const char* title) {
    // Save and load use the same dialog object, so every field they depend on is set anew,
    // including the file name left from the last use.
    auto& d = mw.dialogs.cmnDlg();
    d.CancelError = true;
    d.Flags = cdlOFNHideReadOnly;
    d.Filter = SettingsFilter(kind);
    d.FilterIndex = 1;
    d.InitDir = mw.paths.taskFolder().string();
    d.FileName = "";
    d.DialogTitle = title;
}

}  // namespace

void SaveTaskSettings(form::MainWindow& mw) {
    const SettingsKind* kind = KindOrSay(mw, "保存");
    if (!kind) return;
    base::IniFile file;
    std::string refusal;
    // Values that cannot be stored are reported before the user is asked for a file name.
    if (!BuildSettingsFile(mw, *kind, file, refusal)) {
        mw.MsgBox(refusal, ui::vbExclamation, kTitle);
        return;
    }
    std::error_code ec;
    // An error here is not reported: the user may choose another folder, and a failed write is
    // reported after Save.
    std::filesystem::create_directories(mw.paths.taskFolder(), ec);
    PrepareDialog(mw, *kind, kSaveTitle);
    if (!mw.dialogs.ShowSave()) return;
    // The extension is settled before the existence test, so the question about replacing concerns
    // the file that will really be written, not the name as typed.
    const std::filesystem::path path = SettingsFilePath(mw.dialogs.cmnDlg().FileName, kind->extension());
    if (std::filesystem::exists(path, ec) && mw.MsgBox("文件“" + path.filename().string() + "”已经存在，要替换它吗？",
                                                       ui::vbYesNo | ui::vbQuestion, kTitle) != ui::vbYes)
        return;
    try {
        file.Save(path);
    } catch (const base::FileError&) {
        mw.MsgBox("任务设置无法保存到“" + path.string() + "”！请检查该文件夹是否可以写入。", ui::vbExclamation, kTitle);
    }
}

void LoadTaskSettings(form::MainWindow& mw) {
    const SettingsKind* kind = KindOrSay(mw, "导入");
    if (!kind) return;
    PrepareDialog(mw, *kind, kLoadTitle);
    if (!mw.dialogs.ShowOpen()) return;
    // Taken as chosen: unlike on saving, the extension is not changed.
    const std::filesystem::path path = mw.dialogs.cmnDlg().FileName;
    base::IniFile file;
    try {
        file = base::IniFile::Load(path);
    } catch (const base::FileError&) {
        mw.MsgBox("无法读取任务设置文件“" + path.string() + "”！", ui::vbExclamation, kTitle);
        return;
    }
    std::string refusal;
    // A refused file changes no setting; the message names the reason.
    if (!ApplySettingsFile(mw, *kind, file, refusal)) mw.MsgBox(refusal, ui::vbExclamation, kTitle);
}

}  // namespace run
