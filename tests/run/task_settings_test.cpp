// Task-settings files through the task bar's save and load buttons on the started main window.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "app/startup.h"
#include "base/ini_file.h"
#include "base/text.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "controls/option_button.h"
#include "form/catalogue.h"
#include "run/run_control.h"
#include "run/task_settings.h"
#include "support/main_window_fixture.h"

namespace fs = std::filesystem;
using run::Encoding;

namespace {

// The folder comes from ORVANTA_SOURCE_DIR when it is set, else from the working directory, so
// without the variable the tests have to run from the source root to find their data.
fs::path DataFolder() {
    const char* src = std::getenv("ORVANTA_SOURCE_DIR");
    return fs::path(src ? src : ".") / "tests" / "data" / "settings";
}

// Binary mode keeps line ends and encoding as they are on disc, which the byte-for-byte
// comparisons rely on. A file that cannot be opened reads as an empty string.
std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Binary mode again, so an edited file keeps the line ends of the text it was made from. An
// existing file is overwritten from the start.
void Put(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// Replaces the first occurrence and no later one. Text that is not found fails the test and leaves
// the string as it was, so an edit that no longer fits its start file cannot pass unnoticed.
std::string Replace(std::string s, std::string_view find, std::string_view with) {
    const std::size_t at = s.find(find);
    EXPECT_NE(at, std::string::npos) << find;
    if (at != std::string::npos) s.replace(at, find.size(), with);
    return s;
}

// The started program: screen fonts and printers of a machine, the load handler run.
struct Started : testing_support::MainWindowFixture {
    // The default printer is second in its list, so with these arguments the start file for
    // printing holds position 1 (打印机=1) and the name PDF打印机.
    explicit Started(std::vector<std::string> fonts = {"宋体", "黑体", "楷体"},
                     std::vector<std::string> printers = {"办公室打印机", "PDF打印机"},
                     std::string defaultPrinter = "PDF打印机") {
        // The seams are filled before app::Main, so that the start-up code already finds this
        // machine's fonts and printers.
        seams.fonts = std::move(fonts);
        seams.printers = {std::move(printers), std::move(defaultPrinter)};
        app::Main(mw);
    }
    // Chooses the operation in the catalogue, as the user does.
    const run::SettingsKind& choose(int catalogueNumber) {
        // Catalogue numbers count from 1 and list rows from 0, so operation 2 is row 1. Selecting
        // the row is what sets CurrentTaskName, which the next line looks up. The numbers 1, 10,
        // 13 and 16 have no settings kind and do not fit here.
        list("lstPatchOpt", 0).setListIndex(catalogueNumber - 1);
        const run::SettingsKind* k = run::FindSettingsKind(state.CurrentTaskName);
        EXPECT_NE(k, nullptr) << catalogueNumber;
        return *k;
    }
    // The folder that saving writes to. The fixture's own `folder` is a different place, where the
    // tests put the files they have edited by hand.
    fs::path folder_() const { return mw.paths.taskFolder(); }
    // The save button with `name` typed into the save dialog.
    void save(const std::string& name) {
        // The answer is queued before the click because the dialog opens inside cmdPatch_Click. It
        // joins the name to the InitDir the program has set, so a wrong start folder would send
        // the file elsewhere. Returning true accepts the dialog.
        dialogs.answerDialog([this, name](ui::CommonDialogState& s) {
            s.FileName = (fs::path(s.InitDir) / name).string();
            return true;
        });
        // The two buttons share one handler and differ by index: 8 saves and 9 loads, both for the
        // operation now chosen.
        run::cmdPatch_Click(mw, 8);
    }
    void load(const fs::path& path) {
        // Queued first for the same reason as in save. The path is passed whole, so a file from
        // any folder can be loaded.
        dialogs.answerOpen(path.string());
        run::cmdPatch_Click(mw, 9);
    }
    // Counts from the creation of the window and is not reset between steps. Yes/no questions are
    // counted along with plain messages.
    int messageCount() const { return static_cast<int>(dialogs.messages().size()); }
    std::string lastMessage() const { return dialogs.messages().empty() ? "" : dialogs.messages().back().prompt; }
};

// What a key's control holds, read straight from the control (passwords included).
std::string Read(Started& f, const run::SettingsKey& k) {
    // A key names a control and, through its encoding, one aspect of it. A sample's font name, its
    // bold flag and its colour are therefore separate keys that are read separately.
    ui::Control& c = f.mw.w.get(k.control, k.index);
    auto b = [](bool v) { return std::string(v ? "True" : "False"); };
    switch (k.encoding) {
        case Encoding::Tick:
            // A check box has three values, 0, 1 and 2, so it is read as a number and not as True
            // or False.
            return std::to_string(static_cast<controls::CheckBox&>(c).Value());
        case Encoding::Option:
            return b(static_cast<controls::OptionButton&>(c).Value());
        case Encoding::Index:
        case Encoding::FontList:
        case Encoding::Printer:
        case Encoding::PrinterName:
            // The printer's name is read as a list position too. Saved and loaded panels then
            // compare equal when the same row is selected, whatever text the file held.
            return std::to_string(dynamic_cast<ui::ListControl&>(c).ListIndex());
        case Encoding::Text:
        case Encoding::Scale:
            // A text key may sit on a text box or on a combo box. The pointer cast tries the first
            // kind; the reference cast below throws if the control is neither.
            if (auto* t = dynamic_cast<ui::TextBox*>(&c)) return t->Text();
            return dynamic_cast<ui::ComboBox&>(c).Text();
        case Encoding::FontName:
            return c.font().Name;
        case Encoding::FontBold:
            return b(c.font().Bold);
        case Encoding::FontItalic:
            return b(c.font().Italic);
        case Encoding::FontSize:
            return std::to_string(c.font().Size);
        case Encoding::ForeColor:
            return std::to_string(c.ForeColor());
        case Encoding::BackColor:
            return std::to_string(c.BackColor());
        case Encoding::Enabled:
            return b(c.Enabled());
    }
    return "";
}

using Snapshot = std::map<std::string, std::string>;
// Keys are unique within a section, which the kinds test checks, so no entry overwrites another. A
// control without a key, such as optPrint(1), does not show up in a snapshot.
Snapshot Snap(Started& f, const run::SettingsSection& s) {
    Snapshot r;
    for (const auto& k : s.keys) r[std::string(k.key)] = Read(f, k);
    return r;
}

// A random panel state the user could make: texts without line breaks or spaces at their ends,
// one option of each group, a font list showing its sample's font.
void Randomise(Started& f, const run::SettingsSection& s, std::mt19937& rng) {
    // Both ends are included, which is why the callers pass a size minus one as the upper end.
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // The pieces include characters with a meaning in an ini file (=, ; and a bracketed word),
    // blanks and multi-byte characters, so the round trip also tests how values are written and
    // parsed.
    const std::vector<std::string> pieces = {"a", "Z", "9", "字", "页眉", "/", "=", "[x]", " ", ";", "“", "é", "0.5"};
    // Zero pieces give an empty text, which is a valid panel state. The trim is needed because
    // loading drops blanks at the ends of a value, so an untrimmed text would not come back as
    // saved.
    auto text = [&] {
        std::string t;
        for (int n = pick(0, 8); n > 0; --n) t += pieces[pick(0, static_cast<int>(pieces.size()) - 1)];
        return base::Trim(t);
    };
    // The last font is not among those of the default started machine, so a sample can carry a
    // name its font list does not offer.
    const char* fonts[] = {"宋体", "黑体", "楷体", "文泉驿正黑"};
    const double sizes[] = {9, 10.5, 12, 16.5, 26.25, 7.5, 42};
    for (const auto& k : s.keys) {
        ui::Control& c = f.mw.w.get(k.control, k.index);
        switch (k.encoding) {
            case Encoding::Tick:
                static_cast<controls::CheckBox&>(c).setValue(pick(0, 2));
                break;
            case Encoding::Option:
                break;  // by group below
            case Encoding::Index:
            case Encoding::FontList:
            case Encoding::Printer: {
                auto& l = dynamic_cast<ui::ListControl&>(c);
                // A plain index list may have no selection, which is -1. Font and printer lists
                // get a real row, so they need at least one entry for the range to be valid.
                l.setListIndex(pick(k.encoding == Encoding::Index ? -1 : 0, l.ListCount() - 1));
                break;
            }
            case Encoding::PrinterName:
                // Left alone, since the row chosen under the Printer key already settles the name.
                break;
            case Encoding::Text:
                if (auto* t = dynamic_cast<ui::TextBox*>(&c))
                    t->setText(text());
                else
                    dynamic_cast<ui::ComboBox&>(c).setText(text());
                break;
            case Encoding::Scale:
                // Stays within 0 to 400 because loading limits the scale to 400: a panel holding
                // 500 would come back as 400 and break the comparison.
                static_cast<ui::TextBox&>(c).setText(std::to_string(pick(0, 400)));
                break;
            case Encoding::FontName:
            case Encoding::FontBold:
            case Encoding::FontItalic:
            case Encoding::FontSize: {
                // The font is copied, changed in one aspect and set back whole, so what an earlier
                // key gave the same control is kept.
                ui::Font font = c.font();
                if (k.encoding == Encoding::FontName) font.Name = fonts[pick(0, 3)];
                if (k.encoding == Encoding::FontBold) font.Bold = pick(0, 1);
                if (k.encoding == Encoding::FontItalic) font.Italic = pick(0, 1);
                if (k.encoding == Encoding::FontSize) font.Size = sizes[pick(0, 6)];
                c.setFont(font);
                break;
            }
            case Encoding::ForeColor:
                c.setForeColor(static_cast<ui::Colour>(pick(0, 0xFFFFFF)));
                break;
            case Encoding::BackColor:
                c.setBackColor(static_cast<ui::Colour>(pick(0, 0xFFFFFF)));
                break;
            case Encoding::Enabled:
                c.setEnabled(pick(0, 1));
                break;
        }
    }
    // A second pass, because the first gives the sample a random name of its own. The name in the
    // file decides the list entry on loading, so a list and a sample that disagree would not come
    // back as saved. When the list shows the keep-unchanged entry, the sample keeps its random
    // name.
    for (const auto& k : s.keys) {
        if (k.encoding != Encoding::FontList) continue;
        auto& l = f.get<ui::ComboBox>(k.control, k.index);
        for (const auto& p : s.keys)
            if (p.key == k.partner && l.Text() != form::kKeepUnchanged) {
                ui::Control& label = f.mw.w.get(p.control, p.index);
                ui::Font font = label.font();
                font.Name = l.Text();
                label.setFont(font);
            }
    }
    // Options are set group by group, because independent random values could leave several
    // members selected or none.
    for (const auto& g : s.groups) {
        // Collects the members that have a key in this section. A choice without a key leaves no
        // trace in the file, so it could not be restored from its own entry.
        std::vector<int> stored;
        for (int m : g.members)
            for (const auto& k : s.keys)
                if (k.encoding == Encoding::Option && k.control == g.control && k.index == m) stored.push_back(m);
        // optPrint(1) has no key but is the user's other choice; optBtn(1) is not offered
        int chosen = g.control == "optPrint" ? pick(0, 1) : stored[pick(0, static_cast<int>(stored.size()) - 1)];
        // Each member is set explicitly, the unchosen ones to false, so the result does not depend
        // on the buttons clearing one another.
        for (int m : g.members) f.get<controls::OptionButton>(g.control, m).setValue(m == chosen);
    }
}

TEST(TaskSettingsKinds, TwentySevenKindsFromTheCatalogue) {
    const auto& kinds = run::SettingsKinds();
    ASSERT_EQ(kinds.size(), 27u);
    // Positions follow SettingsKinds and values are catalogue numbers. The order is not ascending
    // throughout: 7 stands at position 11, between 15 and 17.
    const int order[] = {2,  3,  4,  5,  6,  8,  9,  11, 12, 14, 15, 7,  17, 18,
                         19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    // Looked up with at(), which throws for a section name that is not in the table, so a renamed
    // section fails here as surely as a wrong count does.
    const std::map<std::string, std::size_t> keyCounts = {{"格式", 54},
                                                          {"页面", 22},
                                                          {"属性", 15},
                                                          {"图片替换与设置", 21},
                                                          {"超链接替换与清除", 9},
                                                          {"文字页眉", 13},
                                                          {"图片页眉", 10},
                                                          {"文字页脚", 16},
                                                          {"图片页脚", 7},
                                                          {"文字水印", 7},
                                                          {"图片水印", 2},
                                                          {"转图片", 12},
                                                          {"打印", 7},
                                                          {"插入文档", 8},
                                                          {"合并文档", 3},
                                                          {"转换类型", 2},
                                                          {"繁简转换", 3},
                                                          {"设置打开密码", 2},
                                                          {"设置修改密码", 2},
                                                          {"设置内容保护密码", 5},
                                                          {"清除打开密码", 1},
                                                          {"清除修改密码", 1},
                                                          {"清除内容保护密码", 1},
                                                          {"更名--替换文字", 3},
                                                          {"更名--更改大小写", 2},
                                                          {"更名--插入文字", 2},
                                                          {"更名--删除文字", 2}};
    // Building the window is enough here, without running start-up, since the checks concern which
    // controls exist and of what class they are.
    auto window = form::BuildMainWindow();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const auto& k = kinds[i];
        EXPECT_EQ(k.item->number, order[i]) << k.word;
        // the word names its own catalogue text and no other
        for (const auto& item : form::Catalogue())
            EXPECT_EQ(item.text.find(k.word) != std::string_view::npos, &item == k.item)
                << k.word << " in " << item.text;
        EXPECT_EQ(k.section->name, k.sectionName());
        EXPECT_EQ(k.section->keys.size(), keyCounts.at(std::string(k.sectionName()))) << k.sectionName();
        std::set<std::string_view> keys;
        for (const auto& key : k.section->keys) {
            EXPECT_TRUE(keys.insert(key.key).second) << "twice: " << key.key;
            ui::Control* c = window->find(key.control, key.index);
            // Stops the test at a missing control, because the casts below would only report its
            // class as wrong.
            ASSERT_NE(c, nullptr) << key.key;
            if (key.encoding == Encoding::Tick) EXPECT_NE(dynamic_cast<controls::CheckBox*>(c), nullptr) << key.key;
            if (key.encoding == Encoding::Option)
                EXPECT_NE(dynamic_cast<controls::OptionButton*>(c), nullptr) << key.key;
            if (key.encoding == Encoding::Index) EXPECT_NE(dynamic_cast<ui::ListControl*>(c), nullptr) << key.key;
            if (key.secret) EXPECT_EQ(key.control, "txtPwd");
        }
    }
    // The extension lacks the last character of the section name, so neither can be derived from
    // the other. Position 24 is catalogue number 29.
    EXPECT_EQ(kinds[24].extension(), ".更名--更改大小");
    EXPECT_EQ(kinds[24].sectionName(), "更名--更改大小写");
    for (int none : {1, 10, 13, 16})
        EXPECT_EQ(run::FindSettingsKind(form::Catalogue()[none - 1].text), nullptr) << none;
    // every password box of the panels is a secret key
    int secrets = 0;
    for (const auto& s : run::SettingsSections())
        for (const auto& key : s.keys) secrets += key.secret;
    // The loop over the kinds shows that a secret key sits on a txtPwd box; this total catches a
    // password key that has lost its secret mark.
    EXPECT_EQ(secrets, 9);
}

TEST(TaskSettingsFiles, FileNamesTakeTheKindsExtension) {
    // The rule behind the cases: the last suffix of the file name is replaced, or added when there
    // is none. Earlier dots in the name stay, so abc.def.txt becomes abc.def.格式, and a dot in a
    // folder name such as v1.2 does not count.
    struct Case {
        const char* chosen;
        const char* want;
    } cases[] = {
        {"/h/我的任务/abc", "/h/我的任务/abc.格式"},      {"/h/我的任务/abc.txt", "/h/我的任务/abc.格式"},
        {"/h/我的任务/abc.格式", "/h/我的任务/abc.格式"}, {"/h/我的任务/abc.def.txt", "/h/我的任务/abc.def.格式"},
        {"/h/我的任务/abc.", "/h/我的任务/abc.格式"},     {"/h/v1.2/abc", "/h/v1.2/abc.格式"},
    };
    for (const auto& c : cases) EXPECT_EQ(run::SettingsFilePath(c.chosen, ".格式"), c.want) << c.chosen;
}

TEST(TaskSettingsFiles, EverySectionOfTheStartedWindowMatchesItsHandWrittenFile) {
    for (const auto& kind : run::SettingsKinds()) {
        // A new window for each kind, so that every file shows the start-up state and nothing left
        // by the kind before it.
        Started f;
        f.choose(kind.item->number);
        f.save("start");
        const fs::path written = f.folder_() / ("start" + std::string(kind.extension()));
        ASSERT_TRUE(fs::exists(written)) << kind.sectionName();
        // The whole file is compared, so key order, line ends, encoding and number format all
        // count. A change to any of them means changing the hand-written files too.
        EXPECT_EQ(Bytes(written), Bytes(DataFolder() / ("start" + std::string(kind.extension()))))
            << kind.sectionName();
        EXPECT_EQ(f.messageCount(), 0) << f.lastMessage();
        // the dialog as the save showed it
        ASSERT_FALSE(f.dialogs.calls().empty());
        // The last call has to be the save dialog itself, so a message box after it would also
        // fail here.
        const auto& call = f.dialogs.calls().back();
        EXPECT_EQ(call.kind, "ShowSave");
        EXPECT_EQ(call.stateBefore.DialogTitle, "请输入要保存的任务设置名称");
        EXPECT_EQ(call.stateBefore.Filter,
                  "任务列表 (*" + std::string(kind.extension()) + ")|*" + std::string(kind.extension()));
        EXPECT_EQ(fs::path(call.stateBefore.InitDir), f.mw.paths.programFolder / "我的任务");
        EXPECT_EQ(call.stateBefore.FileName, "");
    }
}

TEST(TaskSettingsFiles, RandomPanelsComeBackAsSavedAndPasswordsAreNeverWritten) {
    // The fixed seed makes a failing panel come back on the next run. The standard does not fix
    // how the distribution maps the numbers, so another standard library may draw other panels.
    std::mt19937 rng(20261214);
    for (const auto& kind : run::SettingsKinds()) {
        for (int round = 0; round < 8; ++round) {
            Started f;
            f.choose(kind.item->number);
            const auto& s = *kind.section;
            Randomise(f, s, rng);
            const Snapshot saved = Snap(f, s);
            f.save("r");
            const fs::path file = f.folder_() / ("r" + std::string(kind.extension()));
            ASSERT_TRUE(fs::exists(file)) << kind.sectionName() << ": " << f.lastMessage();
            const base::IniFile ini = base::IniFile::Load(file);
            // The default "missing" tells an absent key from an empty one: a password key has to
            // be in the file, with nothing after the equals sign.
            for (const auto& k : s.keys)
                if (k.secret) EXPECT_EQ(ini.GetKey(s.name, k.key, "missing"), "") << s.name << k.key;

            // Scrambles the panel again, so that the load has to restore it; without this step a
            // load that did nothing would pass. The snapshot that follows is what the password
            // boxes are compared with.
            Randomise(f, s, rng);
            const Snapshot before = Snap(f, s);
            f.load(file);
            EXPECT_EQ(f.messageCount(), 0) << f.lastMessage();
            const Snapshot after = Snap(f, s);
            for (const auto& k : s.keys) {
                const std::string key(k.key);
                // a password key holds nothing, so the box keeps what it had
                EXPECT_EQ(after.at(key), k.secret ? before.at(key) : saved.at(key)) << s.name << " " << key;
            }
            // optPrint(1) has no key and so is not in the snapshots. This checks that loading
            // leaves exactly one of the two buttons selected.
            if (s.name == "打印")
                EXPECT_NE(f.get<controls::OptionButton>("optPrint", 0).Value(),
                          f.get<controls::OptionButton>("optPrint", 1).Value());
        }
    }
}

TEST(TaskSettingsFiles, LoadKeepsTheNotificationRulesOfTheWindow) {
    Started f;
    const auto& kind = f.choose(2);
    std::mt19937 rng(7);
    Randomise(f, *kind.section, rng);
    f.save("n");
    Randomise(f, *kind.section, rng);
    std::vector<std::pair<std::string, ui::Event>> seen;
    // Set after the last Randomise, so only events raised by the load are recorded. An event may
    // have no source, and its name is then left empty.
    f.window->setTrace([&](const ui::EventArgs& e) {
        seen.push_back({e.source ? e.source->displayName() : "", e.event});
    });
    f.load(f.folder_() / "n.格式");
    f.window->setTrace(nullptr);
    std::set<std::string> clicked, changed;
    for (auto& [name, ev] : seen) {
        // rfind with position 0 tests for a prefix, so this covers every index of chkTitle.
        EXPECT_EQ(name.rfind("chkTitle", 0), std::string::npos) << "a check box raised an event";
        EXPECT_EQ(name.rfind("lblExp", 0), std::string::npos) << "a sample label raised an event";
        if (ev == ui::Event::Click) clicked.insert(name);
        if (ev == ui::Event::Change) changed.insert(name);
    }
    // These lists are set by selecting a row, which raises Click just as a user's choice would, so
    // handlers that depend on the click still run.
    for (const char* list :
         {"cmbSet(10)", "cmbSet(11)", "cmbSet(0)", "cmbSet(1)", "cmbSet(8)", "cmbSet(9)", "cmbSet(3)"})
        EXPECT_TRUE(clicked.count(list)) << list;
    EXPECT_FALSE(clicked.count("cmbSet(12)"));  // a size is set by its text
}

// Refusals: the file is read and checked whole; a refused value changes nothing and names its key.
TEST(TaskSettingsFiles, RefusedValuesChangeNothingAndAreNamed) {
    struct Case {
        int catalogue;
        std::vector<std::pair<std::string, std::string>> edits;  // on the start file
        std::string message;
    };
    const std::string refused = "”的值无法使用，没有导入任何设置！";
    // Builds the message from the key's name. The shared tail in `refused` begins with the closing
    // quotation mark that matches the one opened here.
    auto key = [&](const char* k) { return "任务设置中“" + std::string(k) + refused; };
    // Some cases edit more than a value. The printer's position is spoilt together with its name,
    // because a name in the file decides before the position. Renaming 不保留原页脚选项 makes that key
    // missing, and renaming [属性] makes the whole section missing, which has its own message.
    const std::vector<Case> cases = {
        {2, {{"有标题=0", "有标题=x"}}, key("有标题")},
        {2, {{"标题字体=0", "标题字体=7"}, {"标题示例字体=宋体", "标题示例字体=方正小标宋"}}, key("标题字体")},
        {2, {{"标题示例字形加粗=True", "标题示例字形加粗=maybe"}}, key("标题示例字形加粗")},
        // a box holds 0, 1 or 2 only
        {2, {{"删除空行选项=0", "删除空行选项=7"}}, key("删除空行选项")},
        {2, {{"标题字体选项=0", "标题字体选项=-1"}}, key("标题字体选项")},
        {2, {{"标题示例字号=18", "标题示例字号=大"}}, key("标题示例字号")},
        {3, {{"纹理值=0", "纹理值=24"}}, key("纹理值")},
        {4, {{"[属性]", "[页面]"}}, "所选文件中没有“属性”任务设置，没有导入任何设置！"},
        {5, {{"版式范围=8", "版式范围=9"}}, key("版式范围")},
        {6, {{"图片版式=8", "图片版式=9"}}, key("图片版式")},
        {7, {{"PNG格式=True", "PNG格式=yes"}}, key("PNG格式")},
        {7, {{"缩放=100", "缩放=12a"}}, key("缩放")},
        {8, {{"页眉字号=9", "页眉字号="}}, key("页眉字号")},
        {8, {{"选择页眉路径按钮=True", "选择页眉路径按钮=Yes"}}, key("选择页眉路径按钮")},
        {12, {{"不保留原页脚选项=1", "不保留原有页脚选项=1"}}, key("不保留原页脚选项")},
        {14, {{"颜色=255", "颜色=red"}}, key("颜色")},
        {17, {{"打印机=1", "打印机=5"}, {"打印机名=PDF打印机", "打印机名="}}, key("打印机")},
        {17,
         {{"打印机名=PDF打印机", "打印机名=财务室打印机"}},
         "任务设置中的打印机“财务室打印机”在本机上不存在，没有导入任何设置！"},
        {17, {{"逐份打印选项=1", "逐份打印选项="}}, key("逐份打印选项")},
        {20, {{"选择类型=-1", "选择类型=7"}}, key("选择类型")},
        {24, {{"允许列表=0", "允许列表=4"}}, key("允许列表")},
        {29, {{"主文件名=0", "主文件名=3"}}, key("主文件名")},
    };
    std::mt19937 rng(99);
    for (const auto& c : cases) {
        Started f;
        const auto& kind = f.choose(c.catalogue);
        // Stays false when the load is refused: the hook belongs to a completed load and must not
        // react to a panel that has not changed.
        bool hookRan = false;
        run::SetAfterSettingsLoad(f.mw, kind.sectionName(), [&] { hookRan = true; });
        std::string text = Bytes(DataFolder() / ("start" + std::string(kind.extension())));
        for (auto& [from, to] : c.edits) text = Replace(text, from, to);
        const fs::path file = f.folder / ("bad" + std::string(kind.extension()));
        Put(file, text);
        // Moves the panel away from the start values. Otherwise a load that set some keys before
        // meeting the bad one would leave the panel looking untouched.
        Randomise(f, *kind.section, rng);
        const Snapshot before = Snap(f, *kind.section);
        f.load(file);
        EXPECT_EQ(f.lastMessage(), c.message) << c.edits.front().second;
        EXPECT_EQ(Snap(f, *kind.section), before) << c.edits.front().second;
        EXPECT_FALSE(hookRan);
    }
    // A missing file holds no section.
    Started f;
    // The file named below does not exist. The load reports it just like a file without the
    // section, and the typed password stays.
    f.choose(23);
    f.get<ui::TextBox>("txtPwd", 2).setText("keep");
    f.load(f.folder / "none.设置修改密码");
    EXPECT_EQ(f.lastMessage(), "所选文件中没有“设置修改密码”任务设置，没有导入任何设置！");
    EXPECT_EQ(f.get<ui::TextBox>("txtPwd", 2).Text(), "keep");
}

TEST(TaskSettingsFiles, AcceptedValuesAsTheFileHoldsThem) {
    struct Case {
        int catalogue;
        std::vector<std::pair<std::string, std::string>> edits;
        std::function<void(Started&)> check;
    };
    auto opt = [](Started& f, const char* n, int i) { return f.get<controls::OptionButton>(n, i).Value(); };
    // True, true and 1 all select an option. In the first picture case three formats are true and
    // member 0 alone ends up selected. Removing the printer's name includes its line end, so the
    // whole line disappears from the file.
    const std::vector<Case> cases = {
        // the scale box takes what the panel allows
        {7, {{"缩放=100", "缩放=500"}}, [](Started& f) { EXPECT_EQ(f.get<ui::TextBox>("txtPicLen").Text(), "400"); }},
        // option groups end with one member selected
        {7,
         {{"JPG格式=False", "JPG格式=True"}, {"GIF格式=False", "GIF格式=true"}},
         [&](Started& f) {
             EXPECT_TRUE(opt(f, "optPicFormat", 0));
             for (int i = 1; i <= 4; ++i) EXPECT_FALSE(opt(f, "optPicFormat", i)) << i;
         }},
        {7,
         {{"PNG格式=True", "PNG格式=False"}, {"GIF格式=False", "GIF格式=1"}},
         [&](Started& f) {
             EXPECT_TRUE(opt(f, "optPicFormat", 2));
             EXPECT_FALSE(opt(f, "optPicFormat", 0));
         }},
        {7,
         {{"PNG格式=True", "PNG格式=0"}},
         [&](Started& f) { EXPECT_TRUE(opt(f, "optPicFormat", 0)); }},  // none chosen: the first
        {21,
         {{"转简=True", "转简=0"}, {"转繁=False", "转繁=1"}},
         [&](Started& f) {
             EXPECT_FALSE(opt(f, "optRev", 0));
             EXPECT_TRUE(opt(f, "optRev", 1));
         }},
        {17,
         {{"页面范围全部选项=True", "页面范围全部选项=False"}, {"页面范围页码=", "页面范围页码=1,3,6-9"}},
         [&](Started& f) {
             EXPECT_FALSE(opt(f, "optPrint", 0));
             EXPECT_TRUE(opt(f, "optPrint", 1));
             EXPECT_EQ(f.get<ui::TextBox>("txtPrintCopies", 1).Text(), "1,3,6-9");
         }},
        {8,
         {{"选择页眉路径按钮=True", "选择页眉路径按钮=False"}},
         [](Started& f) { EXPECT_FALSE(f.get<controls::CommandButton>("cmdOpenDlg", 6).Enabled()); }},
        {4,
         {{"标题=", "标题=  年度 报告  "}},
         [](Started& f) { EXPECT_EQ(f.get<ui::TextBox>("txtProperty", 0).Text(), "年度 报告"); }},
        // a password written by another program loads; an empty one leaves the box
        {25,
         {{"密码=", "密码=旧密码"}},
         [](Started& f) { EXPECT_EQ(f.get<ui::TextBox>("txtPwd", 6).Text(), "旧密码"); }},
        {22, {}, [](Started& f) { EXPECT_EQ(f.get<ui::TextBox>("txtPwd", 0).Text(), "typed"); }},
        // a print file without the printer's name selects by position
        {17,
         {{"打印机=1", "打印机=0"}, {"打印机名=PDF打印机\r\n", ""}},
         [](Started& f) { EXPECT_EQ(f.get<ui::ComboBox>("cmbPrint", 2).ListIndex(), 0); }},
    };
    for (const auto& c : cases) {
        Started f;
        const auto& kind = f.choose(c.catalogue);
        // Typed in every case but checked in the one for 22, where the start file's password is
        // empty and the box has to keep this text.
        f.get<ui::TextBox>("txtPwd", 0).setText("typed");
        std::string text = Bytes(DataFolder() / ("start" + std::string(kind.extension())));
        for (auto& [from, to] : c.edits) text = Replace(text, from, to);
        const fs::path file = f.folder / ("ok" + std::string(kind.extension()));
        Put(file, text);
        f.load(file);
        EXPECT_EQ(f.messageCount(), 0) << f.lastMessage();
        c.check(f);
    }
}

TEST(TaskSettingsFiles, FilesMadeOnWindowsLoad) {
    Started f;
    f.choose(14);
    // The file is not in UTF-8, as its name says, so the Chinese text and the font name below come
    // out right only if the load decodes it.
    f.load(DataFolder() / "windows-cp936.文字水印");
    EXPECT_EQ(f.messageCount(), 0) << f.lastMessage();
    auto& text = f.get<ui::TextBox>("txtShuiY", 0);
    EXPECT_EQ(text.Text(), "内部资料 请勿外传");
    EXPECT_EQ(text.font().Name, "黑体");
    EXPECT_TRUE(text.font().Bold);
    EXPECT_EQ(text.ForeColor(), 12632256u);
    EXPECT_EQ(f.get<controls::CheckBox>("chkBack", 0).Value(), 0);

    f.choose(17);
    f.load(DataFolder() / "windows-cp936.打印");
    // The count runs on from the first load, so zero here covers both files.
    EXPECT_EQ(f.messageCount(), 0) << f.lastMessage();
    EXPECT_EQ(f.get<ui::ComboBox>("cmbPrint", 2).ListIndex(), 0);
    EXPECT_EQ(f.get<ui::TextBox>("txtPrintCopies", 1).Text(), "1,3,6-9");
    EXPECT_EQ(f.get<ui::TextBox>("txtPrintCopies", 0).Text(), "2");
    EXPECT_TRUE(f.get<controls::OptionButton>("optPrint", 1).Value());
    EXPECT_EQ(f.get<ui::ComboBox>("cmbPrint", 1).ListIndex(), 1);
}

TEST(TaskSettingsFiles, PrintersAndFontsFollowTheirNamesOnAnotherMachine) {
    Started a;
    a.choose(17);
    a.get<ui::ComboBox>("cmbPrint", 2).setListIndex(1);  // PDF打印机
    a.choose(2);
    a.get<ui::ComboBox>("cmbSet", 10).setListIndex(2);  // 黑体 (after 宋体, 楷体)
    a.save("fmt");
    // Save writes the section of the operation now chosen, so printing has to be chosen again. The
    // printer selected earlier is still set, because changing the operation keeps the other
    // panels' values.
    a.choose(17);
    a.save("prn");

    // This machine lists PDF打印机 at position 0, while the file holds position 1, and its default is
    // the other printer. The right result can therefore come neither from the position nor from
    // the default.
    Started b({"仿宋", "黑体", "宋体", "楷体"}, {"PDF打印机", "彩色打印机"}, "彩色打印机");
    b.choose(17);
    b.load(a.folder_() / "prn.打印");
    EXPECT_EQ(b.get<ui::ComboBox>("cmbPrint", 2).Text(), "PDF打印机");  // position 1 is another printer here
    b.choose(2);
    b.load(a.folder_() / "fmt.格式");
    EXPECT_EQ(b.get<ui::ComboBox>("cmbSet", 10).Text(), "黑体");
    EXPECT_EQ(b.messageCount(), 0) << b.lastMessage();
}

TEST(TaskSettingsFiles, SaveRefusesWhatTheFileCannotHold) {
    Started f;
    f.choose(4);
    auto& note = f.get<ui::TextBox>("txtProperty", 4);
    note.setText("第一行\r\n第二行");
    // No dialog answer is queued, since the contents are checked before the save dialog would
    // open.
    run::cmdPatch_Click(f.mw, 8);
    EXPECT_EQ(f.lastMessage(), "“备注”中含有换行，无法保存到任务设置文件中！");
    auto chinese = [](int n) {
        std::string s;
        while (n-- > 0) s += "字";
        return s;
    };
    // The character takes three bytes in UTF-8: 340 + 228 × 3 = 1,024, one more than the limit.
    // The limit counts bytes and not characters, of which there are only 568 here.
    note.setText(std::string(340, 'a') + chinese(228));  // 1,024 bytes in UTF-8
    run::cmdPatch_Click(f.mw, 8);
    EXPECT_EQ(f.lastMessage(), "“备注”的内容太长（最多1023个字节），无法保存到任务设置文件中！");
    ASSERT_EQ(f.dialogs.calls().size(), 2u);
    for (const auto& c : f.dialogs.calls()) EXPECT_EQ(c.kind, "MsgBox");  // no save dialog was shown
    EXPECT_FALSE(fs::exists(f.folder_() / "p.属性"));

    // One letter fewer gives 339 + 684 = 1,023, the longest value that is accepted.
    const std::string longest = std::string(339, 'a') + chinese(228);  // 1,023 bytes
    note.setText(longest);
    f.save("p");
    ASSERT_TRUE(fs::exists(f.folder_() / "p.属性")) << f.lastMessage();
    // Emptied so that the text checked below can only have come from the file.
    note.setText("");
    f.load(f.folder_() / "p.属性");
    EXPECT_EQ(note.Text(), longest);
}

TEST(TaskSettingsFiles, NoSectionNoFile) {
    for (int n : {1, 10, 13, 16}) {
        Started f;
        // Set directly and not through choose, which expects the operation to have a settings
        // kind.
        f.state.CurrentTaskName = std::string(form::Catalogue()[n - 1].text);
        f.save("x");
        const std::string name(form::Catalogue()[n - 1].text);
        EXPECT_EQ(f.lastMessage(), "“" + name + "”没有任务设置，不能保存！");
        run::cmdPatch_Click(f.mw, 9);
        EXPECT_EQ(f.lastMessage(), "“" + name + "”没有任务设置，不能导入！");
        for (const auto& c : f.dialogs.calls()) EXPECT_EQ(c.kind, "MsgBox");
        // A refused save may or may not have created the folder; either is accepted as long as
        // there is no file in it.
        EXPECT_TRUE(!fs::exists(f.folder_()) || fs::is_empty(f.folder_()));
    }
}

TEST(TaskSettingsFiles, ReplacingAFileAsksFirstAndAFailedWriteKeepsIt) {
    Started f;
    f.choose(31);
    f.get<ui::TextBox>("txtInsert", 2).setText("5");
    f.save("del");
    const fs::path file = f.folder_() / "del.更名--删除文字";
    // Kept as the reference for the two attempts that must leave the file unchanged, the declined
    // one and the failed one.
    const std::string first = Bytes(file);
    ASSERT_NE(first.find("位置=5"), std::string::npos);

    f.get<ui::TextBox>("txtInsert", 2).setText("6");
    f.dialogs.answerMsgBox(ui::vbNo);
    // Typed with another suffix on purpose: del.txt becomes del.更名--删除文字, and the question has to
    // be about that final name.
    f.save("del.txt");
    EXPECT_EQ(f.lastMessage(), "文件“del.更名--删除文字”已经存在，要替换它吗？");
    EXPECT_EQ(Bytes(file), first);

    // A write that fails part way (a full disc) leaves the old file whole.
    f.get<ui::TextBox>("txtInsert", 3).setText(std::string(900, '9'));
    // The question comes before the write, so it has to be answered yes for the write to be tried
    // at all.
    f.dialogs.answerMsgBox(ui::vbYes);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored, the write returns an error that the program can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit is lowered, so it can be raised again without special rights. The 900
    // digits typed above take the new file well past 200 bytes.
    small.rlim_cur = 200;
    setrlimit(RLIMIT_FSIZE, &small);
    f.save("del");
    // Put back right after the save, because the limit holds for the whole process and would also
    // stop later writes of the test run. The limit is restored before the signal handler.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(f.lastMessage(), "任务设置无法保存到“" + file.string() + "”！请检查该文件夹是否可以写入。");
    EXPECT_EQ(Bytes(file), first);

    // The same save succeeds once the limit is gone, so it was the limit and not the contents that
    // stopped it.
    f.dialogs.answerMsgBox(ui::vbYes);
    f.save("del");
    EXPECT_NE(Bytes(file).find("位置=6"), std::string::npos);
}

TEST(TaskSettingsFiles, ThePanelsEnableLogicRunsAfterALoad) {
    Started f;
    const auto& kind = f.choose(3);
    f.save("page");
    int runs = 0;
    // Registered under the section's name, which is how a load finds the hook that belongs to its
    // panel.
    run::SetAfterSettingsLoad(f.mw, kind.sectionName(), [&] {
        ++runs;
        // it sees the loaded values
        EXPECT_EQ(f.get<ui::TextBox>("txtPage", 8).Text(), "2.0");
    });
    // Differs from the saved 2.0, so a hook that ran before the values were set would see 3 and
    // fail.
    f.get<ui::TextBox>("txtPage", 8).setText("3");
    f.load(f.folder_() / "page.页面");
    EXPECT_EQ(runs, 1);
    f.dialogs.answerCancel();
    run::cmdPatch_Click(f.mw, 9);  // a cancelled load does nothing
    // The count is still 1, so a cancelled dialog does not run the hook either.
    EXPECT_EQ(runs, 1);
}

}  // namespace
