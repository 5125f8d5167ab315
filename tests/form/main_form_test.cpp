/*
 * Builds the program's windows in memory and compares them with expectations written out by hand:
 * the container of a control, captions and start values, tab switching, the cleared state and the
 * geometry. Controls are reached through Get, which takes a display name such as "picOLE(3)", or
 * through the window's own get, which takes a name and an index. Each test builds what it needs,
 * so one that narrows a box or changes the tab can't affect another. The geometry tests also read
 * the gap list of form::MainFormRows(), which names the text boxes that may lie on top of a
 * caption.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "controls/check_box.h"
#include "controls/command_button.h"
#include "controls/option_button.h"
#include "form/catalogue.h"
#include "form/main_form.h"
#include "form/other_forms.h"
#include "ui/standard_controls.h"

namespace {

using form::BuildMainWindow;

// Turns a failed lookup into an exception that carries the name. A misspelt entry in one of the
// tables below then ends its test with a readable message instead of a null dereference.
ui::Control& Get(ui::Window& w, const std::string& displayName) {
    ui::Control* c = w.findByDisplayName(displayName);
    if (!c) throw std::out_of_range("no control " + displayName);
    return *c;
}

// Gives the direct parent only, not the ancestors further out. A control that stands on the window
// itself yields an empty string, so it can't match an expected panel name by accident.
std::string ContainerName(const ui::Control& c) {
    return c.Container() ? c.Container()->displayName() : "";
}

TEST(MainForm, ControlsStandInTheirPanels) {
    auto w = BuildMainWindow();
    // Pairs a control with its immediate container. Nesting shows up as separate rows: chkSet(4)
    // stands in pic, and pic in turn stands in picTab(2), so moving pic to another tab breaks one
    // row and not those of its contents.
    struct Case {
        const char* control;
        const char* container;
    };
    const Case cases[] = {
        {"lstPatchOpt(0)", "picTab(0)"},
        {"lstPatchOpt(1)", "picTab(0)"},
        {"pBar", "picTab(0)"},
        {"lblCurrentFile", "picTab(0)"},
        {"cmdPatch(0)", "picTab(0)"},
        {"cmdPatch(9)", "picTab(0)"},
        {"chkPreSearch", "picTab(0)"},
        {"txtDirPath", "picTab(0)"},
        {"cmdTxtTihuan(0)", "picTab(0)"},
        {"txtOpenPwd(2)", "picTab(0)"},
        {"lstLog", "picTab(1)"},
        {"txtErr", "picTab(1)"},
        {"Label33(57)", "picTab(1)"},
        {"cmdLog(6)", "picTab(1)"},
        {"pic", "picTab(2)"},
        {"chkSet(4)", "pic"},
        {"cmdLog(4)", "pic"},
        {"cmdTxtTihuan(28)", "pic"},
        {"txtFileSize", "pic"},
        {"lstTxtRpc", "picOLE(0)"},
        {"lblExp(0)", "picOLE(1)"},
        {"lblExp(3)", "picOLE(28)"},
        {"cmbSet(4)", "picOLE(4)"},
        {"cmbSet(7)", "picOLE(5)"},
        {"txtMatch(12)", "picOLE(3)"},
        {"txtShuiY(0)", "picOLE(6)"},
        {"cmbPrint(2)", "picOLE(8)"},
        {"txtProperty(10)", "picOLE(9)"},
        {"txtBNum", "picOLE(10)"},
        {"chkFileOne(0)", "picOLE(11)"},
        {"lstConv", "picOLE(12)"},
        {"chkInclode", "picOLE(13)"},
        {"txtPwd(5)", "picOLE(16)"},
        {"lstProtect", "picOLE(16)"},
        {"txtPwd(8)", "picOLE(19)"},
        {"chkOptFileName", "picOLE(20)"},
        {"cmbFName(1)", "picOLE(21)"},
        {"txtInsert(0)", "picOLE(22)"},
        {"Label33(41)", "picOLE(23)"},
        {"Label33(44)", "picOLE(24)"},
        {"cmbDirOpt(0)", "picOLE(20)"},
        {"cmbDirOpt(3)", "picOLE(23)"},
        {"cmbPrint(0)", "picOLE(8)"},
        {"picOLE(26)", "picOLE(25)"},
        {"optBtn(4)", "picOLE(26)"},
        {"optBtn(0)", "picOLE(25)"},
        {"cmbPicType", "picOLE(27)"},
        {"cmbPage(2)", "picOLE(28)"},
        {"lstFilePath", "picOLE(29)"},
        {"lblListStatus", "picOLE(29)"},
        {"optPicFormat(4)", "picBox"},
        {"txtPicLen", "picBox"},
        {"oleWord", "Picture1"},
        {"Timer1", "picOLE(30)"},
        {"cmdTxtTihuan(30)", "picOLE(30)"},
    };
    for (const auto& c : cases) EXPECT_EQ(ContainerName(Get(*w, c.control)), c.container) << c.control;
    // The table above samples controls, while this loop covers every panel of the picOLE family.
    // All of them stand on the first tab page except the picture feature panel, which is nested in
    // picOLE(25) and so is shown and hidden together with it.
    for (int i = 0; i < form::kPanelCount; ++i) {
        auto& panel = Get(*w, "picOLE(" + std::to_string(i) + ")");
        // i is the control array index, and the panel numbers in the catalogue use the same
        // numbering. Inserting a panel in the middle would shift both.
        EXPECT_EQ(ContainerName(panel), i == form::kPictureFeaturePanel ? "picOLE(25)" : "picTab(0)");
    }
}

TEST(MainForm, EveryCatalogueItemHasItsPanelTitleAndAddButton) {
    auto w = BuildMainWindow();
    auto& catalogue = w->get<ui::ListBox>("lstPatchOpt", 0);
    // Stops the test on a wrong count, because the loop below uses one index for the list rows and
    // the catalogue entries alike.
    ASSERT_EQ(catalogue.ListCount(), form::kCatalogueCount);
    for (int i = 0; i < form::kCatalogueCount; ++i) {
        const auto& item = form::Catalogue()[i];
        // Row i of the list must be entry i of the catalogue. Code that maps a selected row to an
        // entry can rely on this order, so the list must not be sorted or filtered.
        EXPECT_EQ(catalogue.List(i), item.text);
        std::string panel = "picOLE(" + std::to_string(item.panel) + ")";
        // Ties the two numbers of an entry together: the label with index titleLabel has to stand
        // inside the panel with index panel. A title on the wrong panel fails here even if its
        // text is right.
        EXPECT_EQ(ContainerName(w->get("Label33", item.titleLabel)), panel) << item.text;
        // Clear tasks carry a negative addButton, which is not a valid index into cmdTxtTihuan, so
        // they must leave the loop before the lookup below.
        if (item.addButton < 0) continue;
        auto& add = w->get<controls::CommandButton>("cmdTxtTihuan", item.addButton);
        EXPECT_EQ(ContainerName(add), panel) << item.text;
        EXPECT_EQ(add.Caption(), "添加为待处理任务");
        EXPECT_TRUE(add.Enabled());
    }
    // The loop above checks where a title label stands but not what it says, so the captions are
    // spelled out here, keyed by the index in Label33. Index 55 is the heading of the document
    // list, which belongs to no catalogue entry: the catalogue test forbids an entry to use that
    // list's panel.
    const std::map<int, std::string> titles = {{2, "批量替换文档内容"},
                                               {3, "批量文档格式设置"},
                                               {54, "页面设置"},
                                               {20, "批量设置文档属性"},
                                               {48, "图片批量替换与设置"},
                                               {49, "超链接--批量替换、清除"},
                                               {47, "Word文档转图片或PDF"},
                                               {4, "页眉：设置文字页眉"},
                                               {6, "页眉：设置图片页眉"},
                                               {7, "清除页眉"},
                                               {9, "页脚：设置文字页脚"},
                                               {11, "页脚：设置图片页脚"},
                                               {13, "水印：设置文字水印"},
                                               {15, "水印：设置图片水印"},
                                               {19, "批量打印设置"},
                                               {21, "批量插入文档"},
                                               {23, "批量合并文档"},
                                               {25, "批量转换文档类型"},
                                               {26, "批量繁简转换"},
                                               {27, "权限：设置打开密码"},
                                               {28, "权限：设置修改密码"},
                                               {29, "权限：设置内容保护密码"},
                                               {30, "权限：清除打开密码"},
                                               {31, "权限：清除修改密码"},
                                               {32, "权限：清除内容保护密码"},
                                               {33, "文件更名：替换文字"},
                                               {35, "文件更名：更改大小写"},
                                               {37, "文件更名：插入文字"},
                                               {39, "文件更名：删除文字"},
                                               {55, "待处理word文件列表"}};
    for (const auto& [index, caption] : titles)
        EXPECT_EQ(w->get("Label33", index).property("Caption"), caption) << "Label33(" << index << ")";
    // the family has 32 members: 28 add buttons and 4 folder buttons
    EXPECT_EQ(w->array<controls::CommandButton>("cmdTxtTihuan").Count(), 32);
    // The indexes 0, 28, 30 and 31 are the folder buttons, the same four that the catalogue test
    // bars from being add buttons. They sit in the middle of the family's numbering, so an add
    // button's index can't be derived from its position in the catalogue.
    EXPECT_EQ(w->get<controls::CommandButton>("cmdTxtTihuan", 0).Caption(), "选择目录...");
    EXPECT_EQ(w->get<controls::CommandButton>("cmdTxtTihuan", 28).Caption(), "选择保存目录..");
    EXPECT_EQ(w->get<controls::CommandButton>("cmdTxtTihuan", 30).Caption(), "保存到...");
    EXPECT_EQ(w->get<controls::CommandButton>("cmdTxtTihuan", 31).Caption(), "选择文件夹...");
    // The second list shares its name with the catalogue list but has to start without rows.
    EXPECT_EQ(w->get<ui::ListBox>("lstPatchOpt", 1).ListCount(), 0);
}

// Start values the engines and handlers read, by property name as the model reports it.
TEST(MainForm, StartValues) {
    // These values are read from the freshly built window, before any event has run. Dependent
    // controls therefore have to be disabled by the table itself: txtOpenPwd(0) is off while
    // chkOpenPWD(0) is 0, without a click handler having switched it.
    auto w = BuildMainWindow();
    struct Case {
        const char* control;
        const char* property;
        // The model reports properties as text, so the expectation is text too. Booleans read
        // "True" or "False", while a check box Value is a number such as "1". Colours are decimal
        // with red in the low byte: 255 is pure red, 16711680 is 0xFF0000 and so pure blue, and
        // 14737632 is 0xE0E0E0, a light grey. A colour with the top bit set stays unsigned:
        // 2147483653 is 0x80000005.
        const char* expected;
    };
    // A ListIndex counts from 0 and is -1 when nothing is selected, as for lstConv, which has 7
    // rows but no choice. Where a list starts on a row, the number depends on the order of its
    // rows: cmbSet(15) starts at 32, the last of its 33 rows, so adding a row in front of it means
    // changing the number here as well.
    const Case cases[] = {
        // tab 0 and the task bar
        {"cmdPatch(0)", "Caption", "处理所有任务"},
        {"cmdPatch(7)", "Caption", "待处理word文件列表"},
        {"cmdPatch(8)", "ToolTipText", "保存当前任务设置"},
        {"cmdPatch(9)", "ToolTipText", "导入已有任务设置"},
        {"cmdPatch(8)", "Visible", "True"},
        {"chkPreSearch", "Value", "1"},
        {"chkPreSearch", "Caption", "添加到：\r\n文件列表"},
        {"txtDirPath", "Locked", "True"},
        {"txtOpenPwd(0)", "Enabled", "False"},
        {"txtOpenPwd(1)", "PasswordChar", "*"},
        {"txtOpenPwd(2)", "BackColor", "14737632"},
        {"chkOpenPWD(0)", "Value", "0"},
        {"chkPWDChar", "Value", "0"},
        {"pBar", "Text", ""},
        {"pBar", "Value", "0"},
        {"pBar", "Max", "100"},
        {"pBar", "TextStyle", "3"},
        {"pBar", "Theme", "3"},
        {"lblCurrentFile", "Caption", ""},
        {"Label5", "Caption", "当前操作："},
        {"lstPatchOpt(1)", "ToolTipText", "注意：设置水印操作一定要放在页眉和页脚操作的后面；清除页眉将同时清除水印！"},
        // tab 1
        {"txtErr", "Text", ""},
        {"txtErr", "Locked", "True"},
        {"Label33(57)", "Caption", ""},
        {"lstLog", "ToolTipText", "双击可以打开文件"},
        {"cmdLog(5)", "Caption", "删除所选文件"},
        // settings tab
        {"chkSet(4)", "Value", "1"},
        {"optUseListOrDir(0)", "Value", "True"},
        {"optUseListOrDir(1)", "Value", "False"},
        {"txtFileSize", "Text", "5"},
        {"txtFileSize", "Enabled", "True"},
        {"txtPathDir(0)", "Enabled", "False"},
        {"cmdTxtTihuan(31)", "Enabled", "False"},
        {"cmdTxtTihuan(28)", "Enabled", "False"},
        {"cmdTxtTihuan(28)", "ToolTipText", ""},
        {"lblset(6)", "ForeColor", "16711680"},
        {"lblset(1)", "ForeColor", "255"},
        {"pic", "Enabled", "True"},
        // document list
        {"lblListStatus", "Caption", "可以拖曳word文件加入文件列表："},
        {"lblListStatus", "Tag", ""},
        {"lstFilePath", "MultiSelect", "2"},
        {"txtMoveNum", "Text", "1"},
        {"chkLstStart", "Value", "0"},
        // content replace
        {"chkReplace(2)", "Caption", "每一词条生成一个文件"},
        // format panel
        {"cmbSet(0)", "ListIndex", "5"},
        {"cmbSet(1)", "ListIndex", "3"},
        {"cmbSet(2)", "ListIndex", "1"},
        {"cmbSet(3)", "ListIndex", "1"},
        {"cmbSet(8)", "ListIndex", "6"},
        {"cmbSet(9)", "ListIndex", "1"},
        {"cmbSet(11)", "ListIndex", "4"},
        {"cmbSet(15)", "ListIndex", "32"},
        {"cmbSet(12)", "Style", "0"},
        {"cmbSet(0)", "Enabled", "True"},
        {"cmbSet(9)", "Enabled", "False"},
        {"cmbSet(16)", "Enabled", "False"},
        {"chkTitle(6)", "Enabled", "False"},
        {"chkTitle(13)", "Enabled", "False"},
        {"chkTitle(15)", "Enabled", "False"},
        {"chkTitle(19)", "Enabled", "False"},  // only with a subtitle
        {"cmdFontSet(2)", "Enabled", "False"},
        {"cmdColorSet(0)", "Enabled", "False"},
        {"txtSet(0)", "Text", ""},
        {"txtSet(3)", "Text", "20"},
        {"txtSet(3)", "Enabled", "False"},
        {"txtSet(4)", "Text", "1.5"},
        {"txtSet(4)", "Enabled", "False"},
        {"txtSet(1)", "ToolTipText", "清空则表示不进行设置，保持原样"},
        {"Label31(1)", "Enabled", "False"},
        {"Label26(1)", "Caption", "与正文间距     行"},
        {"lblExp(0)", "FontName", "黑体"},
        {"lblExp(0)", "FontSize", "18"},
        {"lblExp(0)", "FontBold", "True"},
        {"lblExp(1)", "FontSize", "16.5"},
        {"lblExp(2)", "FontSize", "12"},
        {"lblExp(2)", "ForeColor", "0"},
        {"Label26(8)", "ForeColor", "255"},
        // header and footer panels
        {"cmbAlign(0)", "ListIndex", "1"},
        {"cmbAlign(1)", "ListIndex", "1"},
        {"txtPage(0)", "FontName", "宋体"},
        {"txtPage(0)", "FontSize", "9"},
        {"chkPage(2)", "Value", "1"},
        {"chkPage(4)", "Value", "1"},
        {"chkInsertHeaderOrFooter(0)", "Value", "0"},
        {"txtInsertHeaderOrFooter(0)", "Visible", "False"},
        {"txtInsertHeaderOrFooter(1)", "Locked", "True"},
        {"Label20(3)", "Visible", "False"},
        {"Label20(2)", "ForeColor", "255"},
        {"cmdOpenDlg(6)", "Caption", "选择..."},
        {"cmdOpenDlg(0)", "Caption", "选择图片..."},
        {"optPicReplace(0)", "Value", "True"},
        {"optPicReplace(0)", "Enabled", "False"},
        {"lblCap(10)", "ToolTipText", "office2007之前的版本使用原始尺寸，office2007及更高的版本使用当前尺寸"},
        {"chkTitle(24)", "Enabled", "False"},
        {"cmbSet(4)", "Enabled", "False"},
        {"cmbSet(6)", "ListIndex", "1"},
        {"Label26(7)", "Enabled", "False"},
        // watermarks
        {"txtShuiY(0)", "ForeColor", "255"},
        {"chkBack(0)", "Value", "1"},
        {"chkBack(1)", "Value", "1"},
        {"chkBack(2)", "Value", "1"},
        {"txtShuiY(1)", "Locked", "True"},
        // print
        {"optPrint(0)", "Value", "True"},
        {"txtPrintCopies(1)", "Enabled", "False"},
        {"txtPrintCopies(0)", "Text", "1"},
        {"cmbPrint(1)", "ListIndex", "0"},
        {"cmbPrint(2)", "ListCount", "0"},
        {"chkPrintOpt", "Value", "1"},
        // properties
        {"chk(0)", "Value", "0"},
        {"chk(1)", "Value", "1"},
        {"chk(2)", "Value", "1"},
        {"chk(3)", "Value", "0"},
        {"cmdSetTxt", "Caption", "全部设为左边文字"},
        // insert, merge, convert, Chinese
        {"optInsert(0)", "Value", "True"},
        {"optInsert(2)", "Caption", "开头第        段后"},
        {"txtBNum", "Enabled", "False"},
        {"txtENum", "Enabled", "False"},
        {"optInsertFile", "Value", "0"},
        {"txtInsertFile", "Locked", "True"},
        {"txtFileOne", "Locked", "True"},
        {"lstConv", "ListCount", "7"},
        {"lstConv", "ListIndex", "-1"},
        {"txtSaveDir", "Locked", "True"},
        {"optRev(0)", "Value", "True"},
        {"chkInclode", "Value", "1"},
        // passwords
        {"txtPwd(0)", "PasswordChar", "*"},
        {"txtPwd(8)", "PasswordChar", "*"},
        {"txtPwd(4)", "Enabled", "False"},
        {"Label9(4)", "Enabled", "False"},
        {"Label9(6)", "Enabled", "False"},
        {"lstProtect", "ListIndex", "0"},
        {"lstProtect", "Enabled", "False"},
        {"Label12(2)", "Caption", "原内容保护密码："},
        // renames
        {"txtInsert(0)", "Text", "1"},
        {"txtInsert(2)", "Text", "1"},
        {"txtInsert(3)", "Text", "0"},
        {"cmbFName(0)", "ListIndex", "0"},
        {"cmbDirOpt(0)", "ListIndex", "0"},
        {"cmbDirOpt(3)", "ListCount", "3"},
        {"cmbPrint(0)", "ListCount", "2"},
        {"Label33(38)", "Caption", "第        个字符前"},
        {"Label33(40)", "Caption", "从第       个字符开始"},
        {"lblArr(9)", "Caption", "注意：\r\n1、文件名不能包含下列字符：\\ / : * ? \" < > |\r\n2、请注意字母的大小写"},
        // clear panel
        {"Label33(7)", "Caption", "清除页眉"},
        {"Label33(44)", "Caption", "  清除页眉任务已经添加到等待处理的任务中"},
        // pictures and hyperlinks
        {"cmbOpt", "ListIndex", "8"},
        {"cmbPicType", "ListIndex", "8"},
        {"cmbPicType", "Enabled", "False"},
        {"optBtn(4)", "Value", "True"},
        {"optBtn(0)", "Value", "True"},
        {"optBtn(7)", "Value", "True"},
        {"optBtn(1)", "Visible", "False"},
        {"optBtn(1)", "Enabled", "False"},
        {"chkBtn(0)", "Enabled", "False"},
        {"chkBtn(5)", "Enabled", "True"},
        {"txtMatch(4)", "Locked", "True"},
        {"txtMatch(10)", "Enabled", "False"},
        {"chkBtn(9)", "Enabled", "True"},
        // page setup
        {"txtPage(8)", "Text", "2.0"},
        {"txtPage(10)", "Text", "2.6"},
        {"txtPage(12)", "Text", "0"},
        {"txtPage(13)", "Text", "21"},
        {"txtPage(13)", "Enabled", "False"},
        {"txtPage(14)", "Text", "29.7"},
        {"Label10(9)", "Enabled", "False"},
        {"chkPage(0)", "Value", "1"},
        {"chkPage(5)", "Value", "0"},
        {"chkPage(6)", "Value", "1"},
        {"chkPage(7)", "Value", "1"},
        {"chkPage(10)", "Value", "1"},
        {"cmbPage(0)", "ListIndex", "0"},
        {"cmbPage(2)", "ListIndex", "0"},
        {"cmbPage(2)", "ListCount", "24"},
        {"cmbPage(2)", "Enabled", "False"},
        {"optPageSet(0)", "Value", "True"},
        {"lblExp(3)", "BackColor", "2147483653"},
        {"lblExp(3)", "Enabled", "False"},
        {"chkPage(8)", "Enabled", "False"},
        {"txtPage(15)", "ToolTipText", "清空内容表示不进行设置"},
        // page image
        {"optPicSave(0)", "Value", "True"},
        {"optPicFormat(0)", "Value", "True"},
        {"optPicFormat(4)", "Enabled", "False"},
        {"chkPicSave(0)", "Value", "1"},
        {"chkPicSave(1)", "Value", "0"},
        {"txtPicLen", "Text", "100"},
        {"txtDirPathSave", "Locked", "True"},
        {"Picture1", "Visible", "False"},
        {"Timer1", "Interval", "100"},
        {"Timer1", "Enabled", "False"},
    };
    for (const auto& c : cases) {
        // The result is optional. A property the control doesn't have is kept apart from one that
        // is empty, which matters because several rows expect "".
        auto value = Get(*w, c.control).property(c.property);
        // The placeholder makes an unknown property fail the comparison with a clear message.
        // Since this is an EXPECT, the remaining rows are still checked and one run lists every
        // wrong value.
        EXPECT_EQ(value.value_or("<no such property>"), c.expected) << c.control << "." << c.property;
    }
}

TEST(MainForm, FontListsAreSortedAndFilledAtStart) {
    auto w = BuildMainWindow();
    // These three combo boxes have no rows right after building, so code that fills them can't
    // assume a selection. Sorted has to be set before any row is added for the list to order the
    // rows on insertion.
    for (int list : {10, 13, 16}) {
        auto& c = w->get<ui::ComboBox>("cmbSet", list);
        EXPECT_TRUE(c.Sorted());
        EXPECT_EQ(c.ListCount(), 0);
        // Style is 2 here, while the size list cmbSet(12) is expected to have 0 in the start
        // values, so the two kinds of list must not be given one common style.
        EXPECT_EQ(c.Style(), 2);
    }
}

TEST(MainForm, SizeListsCarryPointsAsItemData) {
    auto w = BuildMainWindow();
    for (int list : {12, 15, 18}) {
        auto& c = w->get<ui::ComboBox>("cmbSet", list);
        // Must stop on a wrong count, since row 32 is read directly at the end of the loop.
        ASSERT_EQ(c.ListCount(), 33);
        // Item data is a whole number, so distinct names may share a value: 七号 and 八号 both carry
        // 5. A size therefore can't be turned back into a single row, and code has to keep the row
        // or the name. The entry for keeping the text unchanged carries 0, which is no real point
        // size and can serve as the mark for it.
        const std::map<std::string, int> expected = {{"8", 8},
                                                     {"10", 10},
                                                     {"72", 72},
                                                     {"初号", 42},
                                                     {"小初", 36},
                                                     {"一号", 26},
                                                     {"小三", 15},
                                                     {"五号", 10},
                                                     {"六号", 7},
                                                     {"小六", 6},
                                                     {"七号", 5},
                                                     {"八号", 5},
                                                     {form::kKeepUnchanged, 0}};
        // Rows that the map doesn't name are skipped, so a missing name would go unnoticed without
        // this count. It has to reach 13, the size of the map.
        int found = 0;
        for (int i = 0; i < c.ListCount(); ++i) {
            auto it = expected.find(c.List(i));
            if (it == expected.end()) continue;
            ++found;
            EXPECT_EQ(c.ItemData(i), it->second) << c.List(i);
        }
        EXPECT_EQ(found, static_cast<int>(expected.size()));
        // The unchanged entry is the last row. The start value 32 of cmbSet(15) selects exactly
        // this row.
        EXPECT_EQ(c.List(32), form::kKeepUnchanged);
    }
}

TEST(MainForm, TabPagesFollowTheSelectedTab) {
    auto w = BuildMainWindow();
    auto& tabs = w->get<ui::TabStrip>("sTab");
    ASSERT_EQ(tabs.Tabs(), (std::vector<std::string>{"我的任务", "处理记录", "参数设置"}));
    // Tabs count from 1 but the pages from 0, so tab 1 belongs to picTab(0).
    EXPECT_EQ(tabs.SelectedItem(), 1);
    // Collects the Visible flag of each page itself. Exactly one may be true at a time, as the
    // pages are siblings and a second visible one could cover the first.
    auto shown = [&] {
        std::vector<bool> v;
        for (int i = 0; i < form::kTabCount; ++i) v.push_back(w->get(form::kTabPage, i).Visible());
        return v;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    // Selection by the program must switch the pages as well, not only a click by the user. Tab 2
    // shows picTab(1).
    tabs.setSelectedItem(2);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    // A double negation: the check passes only if lstLog is effectively visible, which needs its
    // page picTab(1) to be shown and not just its own flag to be set.
    EXPECT_FALSE(w->get("lstLog").effectivelyVisible() == false);
    // The list stands in picOLE(29) on the first page. It is hidden through that page, so its own
    // Visible flag needn't change when the tab does.
    EXPECT_FALSE(w->get("lstFilePath").effectivelyVisible());
    // The other way in, a selection made by the user, has to lead to the same result: tab 3 shows
    // picTab(2).
    tabs.userSelectTab(3);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
}

TEST(MainForm, DocumentListStartsInFrontOfThePanels) {
    auto w = BuildMainWindow();
    auto children = w->children(&w->get(form::kTabPage, 0));
    // Children come from back to front, so the last picOLE met in the loop is the one that covers
    // the others. Adding a panel after picOLE(29) in the table would hide the document list at
    // start.
    const ui::Control* frontPanel = nullptr;
    for (auto* c : children)
        if (c->Name() == "picOLE") frontPanel = c;
    ASSERT_NE(frontPanel, nullptr);
    EXPECT_EQ(frontPanel->displayName(), "picOLE(29)");
}

TEST(MainForm, StatusBarPanels) {
    auto w = BuildMainWindow();
    auto& bar = w->get<ui::StatusBar>("StatusBar1");
    const auto& panels = bar.Panels();
    // The two arrays below have seven entries, so a different panel count has to stop the test
    // before they are indexed.
    ASSERT_EQ(panels.size(), 7u);
    const char* texts[] = {"", "", "观看教程", "软件最新动态", "关于...", "", ""};
    const char* tips[] = {"点击打开", "", "点击打开", "点击打开", "点击打开", "", ""};
    for (size_t i = 0; i < panels.size(); ++i) {
        EXPECT_EQ(panels[i].Text, texts[i]) << i;
        // Panels() is a plain vector counted from 0, but the tooltip lookup counts panels from 1,
        // hence the + 1.
        EXPECT_EQ(bar.PanelToolTipText(static_cast<int>(i) + 1), tips[i]) << i;
        // An empty panel still needs a width, since its text may be filled in while the program
        // runs.
        EXPECT_GT(panels[i].Width, 0) << i;
    }
}

TEST(MainForm, StateStartsCleared) {
    // Goes through MakeMainForm because the state belongs to the form and not to the window that
    // BuildMainWindow returns.
    form::MainForm f = form::MakeMainForm();
    ASSERT_NE(f.window, nullptr);
    const form::MainState& s = f.state;
    EXPECT_EQ(s.PauseFlag, 0);
    EXPECT_EQ(s.StopFlag, 0);
    // The one field that doesn't start out empty or zero. Its text has the numbered form of a
    // catalogue entry.
    EXPECT_EQ(s.CurrentTaskName, "1、内容批量替换");
    EXPECT_EQ(s.FoundWordCount, 0);
    EXPECT_EQ(s.ProcessedCount, 0);
    EXPECT_EQ(s.FoundFileCount, 0);
    EXPECT_EQ(s.MergePending, 0);
    EXPECT_EQ(s.OrigFileTime, "");
    EXPECT_EQ(s.ClearTaskQueued, 0);
}

// Geometry checked with the table's own nominal metric; the GUI test checks the real fonts.
struct Box {
    // Right and bottom are the first coordinates outside the box. Boxes that merely touch don't
    // intersect: with x ranges 0 to 10 and 10 to 20, the test 10 < 10 is false. inside() does
    // accept shared edges, so a control may fill its container completely, and two equal boxes are
    // inside each other.
    int l, t, r, b;
    bool intersects(const Box& o) const { return l < o.r && o.l < r && t < o.b && o.t < b; }
    bool inside(const Box& o) const { return l >= o.l && t >= o.t && r <= o.r && b <= o.b; }
};
// Left and Top count from the container's corner. Only boxes of controls in the same container may
// be compared.
Box BoxOf(const ui::Control& c) {
    return {c.Left(), c.Top(), c.Left() + c.Width(), c.Top() + c.Height()};
}

// Tells whether one control is a text box meant to lie in the blank space of the other, its
// caption. The pair is tried both ways round, because the caller passes the controls in drawing
// order and not as box and caption.
bool IsGapPair(const form::FormTable& f, const ui::Control& a, const ui::Control& b) {
    for (auto& g : f.gaps)
        if ((g.box == a.displayName() && g.caption == b.displayName()) ||
            (g.box == b.displayName() && g.caption == a.displayName()))
            return true;
    return false;
}

TEST(MainForm, ControlsFitTheirContainersAndDoNotOverlap) {
    auto w = BuildMainWindow();
    const auto& f = form::MainFormRows();
    for (auto* container : w->controls()) {
        // The container's own visibility isn't asked for, so pages and panels that are hidden at
        // start are checked too.
        if (!container->isContainer()) continue;
        auto children = w->children(container);
        // Starts at 0, 0 to match the children's coordinates, which are relative to this
        // container.
        Box bounds{0, 0, container->Width(), container->Height()};
        std::vector<ui::Control*> seen;
        for (size_t i = 0; i < children.size(); ++i) {
            auto* c = children[i];
            // A timer takes up no room on the form, so it is left out of both the fitting and the
            // overlap check.
            if (c->kind() == ui::Kind::Timer) continue;
            // Comes before the visibility test on purpose: a control that starts hidden must fit
            // as well, since it may be shown later.
            EXPECT_TRUE(BoxOf(*c).inside(bounds)) << c->displayName() << " leaves " << container->displayName();
            if (!c->Visible()) continue;
            bool covered = false;  // wholly behind a later sibling
            // Only a single later sibling that contains the whole box counts as cover. A box
            // hidden by two neighbours together, or only partly hidden, stays in the list and is
            // reported as an overlap. Of two equal boxes the earlier one is dropped.
            for (size_t j = i + 1; j < children.size(); ++j)
                if (children[j]->Visible() && BoxOf(*c).inside(BoxOf(*children[j]))) covered = true;
            if (!covered) seen.push_back(c);
        }
        // The panels of the first tab page lie on top of each other by design, and one of them
        // needn't be as large as the one in front of it.
        bool stacked = container->displayName() == "picTab(0)";
        for (size_t i = 0; i < seen.size(); ++i)
            for (size_t j = i + 1; j < seen.size(); ++j) {
                // Exempts only pairs of panels. A panel that runs into the task list or a button
                // is still reported.
                if (stacked && seen[i]->Name() == "picOLE" && seen[j]->Name() == "picOLE") continue;
                if (IsGapPair(f, *seen[i], *seen[j])) continue;
                EXPECT_FALSE(BoxOf(*seen[i]).intersects(BoxOf(*seen[j])))
                    << seen[i]->displayName() << " overlaps " << seen[j]->displayName() << " in "
                    << container->displayName();
            }
    }
}

TEST(MainForm, AdvancedTitleRowUncoversTheReplacementBox) {
    auto w = BuildMainWindow();
    // References into the window, so the new width set further down is seen by the later BoxOf
    // calls.
    auto& title = w->get("txtProperty", 0);
    auto& label = w->get("lblTitle");
    auto& replacement = w->get("txtProperty", 10);
    // at full width the title box, in front, covers both
    EXPECT_EQ(title.Width(), w->get("txtProperty", 2).Width());
    // Being inside the title box is only half of the rule. The drawing order checked below decides
    // which of them is seen.
    EXPECT_TRUE(BoxOf(label).inside(BoxOf(title)));
    EXPECT_TRUE(BoxOf(replacement).inside(BoxOf(title)));
    auto children = w->children(title.Container());
    // Gives the place in back-to-front order. A control that isn't in this container yields the
    // number of children, which is larger than the title's place, so the comparison below fails
    // instead of passing unnoticed.
    auto pos = [&](const ui::Control* c) { return std::find(children.begin(), children.end(), c) - children.begin(); };
    EXPECT_GT(pos(&title), pos(&label));
    EXPECT_GT(pos(&title), pos(&replacement));
    // narrowed to the label's left edge it uncovers them
    title.setWidth(label.Left() - title.Left());
    // The new right edge equals the label's left edge. With the title at 100 and the label at 160,
    // the width becomes 60 and the title ends at 160, where the label begins: they touch but don't
    // overlap.
    EXPECT_FALSE(BoxOf(title).intersects(BoxOf(label)));
    // The replacement box lay within the title's height, so this holds only if it starts no
    // further left than the label. Moving it left past the label would leave it partly covered in
    // the advanced layout.
    EXPECT_FALSE(BoxOf(title).intersects(BoxOf(replacement)));
}

TEST(MainForm, GapBoxesStandInTheSpacesOfTheirCaptions) {
    auto w = BuildMainWindow();
    const auto& f = form::MainFormRows();
    std::vector<std::string> boxes;
    for (auto& g : f.gaps) {
        boxes.push_back(g.box);
        auto& box = Get(*w, g.box);
        auto& cap = Get(*w, g.caption);
        EXPECT_EQ(box.kind(), ui::Kind::TextBox) << g.box;
        // The comparisons below are meaningless unless both controls count their positions from
        // the same corner.
        EXPECT_EQ(box.Container(), cap.Container()) << g.box;
        EXPECT_GT(box.Left(), cap.Left()) << g.box;
        // Strict on both sides: some of the caption has to stick out to the left and right of the
        // box, as text stands before and after the gap.
        EXPECT_LT(box.Left() + box.Width(), cap.Left() + cap.Width()) << g.box;
        // on the caption's line
        EXPECT_LT(box.Top(), cap.Top() + cap.Height()) << g.box;
        EXPECT_GT(box.Top() + box.Height(), cap.Top()) << g.box;
        // The blank for the box is made of spaces in the caption, four or more in a row.
        // Shortening the run would let the box cover words, and the overlap test can't notice that
        // because it skips these pairs.
        EXPECT_NE(cap.property("Caption")->find("    "), std::string::npos) << g.caption;
    }
    // Names boxes that must be in the gap list. Without this, an empty list would make the loop
    // above pass without checking anything. Further gaps are allowed.
    for (const char* expected :
         {"txtPicLen", "txtBNum", "txtENum", "txtInsert(0)", "txtInsert(2)", "txtFileSize", "txtSet(4)", "txtSet(5)",
          "txtSet(6)", "txtSet(2)", "txtMatch(0)", "txtMatch(1)", "txtMatch(2)", "txtMatch(3)", "txtMatch(11)",
          "txtMatch(12)", "txtPage(8)", "txtPage(16)"})
        EXPECT_NE(std::find(boxes.begin(), boxes.end(), expected), boxes.end()) << expected;
}

TEST(OtherForms, SplashAndAboutBuild) {
    // Both small windows come from form tables of their own, passed to a builder that takes the
    // table as an argument.
    auto splash = form::BuildFormWindow(form::SplashFormRows());
    EXPECT_EQ(splash->BackColor, form::kSplashBackColor);
    auto& name = splash->get("lblProductName");
    EXPECT_EQ(name.property("Caption"), "Orvanta");
    // Comparing for equality is fine for 15.75 and for 10.5 below, as both have an exact binary
    // value. A size such as 10.1 would need a tolerance.
    EXPECT_EQ(name.font().Size, 15.75);
    EXPECT_TRUE(name.font().Bold);
    EXPECT_EQ(name.ForeColor(), 0xFF00FFu);
    EXPECT_FALSE(splash->get("lblVersion").Visible());
    EXPECT_EQ(splash->geometry.Width, 5580);
    EXPECT_EQ(splash->geometry.Height, 3960);

    auto about = form::BuildFormWindow(form::AboutFormRows());
    EXPECT_EQ(about->Caption, "关于我的应用程序");
    EXPECT_EQ(about->get<controls::CommandButton>("cmdOK").Caption(), "确定");
    EXPECT_EQ(about->get("lblTitle").font().Size, 10.5);
    EXPECT_EQ(about->geometry.Width, 3870);
}

}  // namespace
