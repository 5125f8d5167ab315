/*
 * Describes the main window of a batch processor for Word documents as a table of control rows,
 * then turns that table into live controls. BuildMainForm drives one TableWriter through the tab
 * strip, the pages and the operation panels; in() picks the container for the rows that follow, so
 * a container has to be written before its contents. Controls are known by name and index, and
 * many names run across several panels, so an index must be free in the whole form. MainFormRows
 * keeps the finished table, BuildFormWindow makes a window from it and fills in list data, and
 * BuildMainWindow sets up the status bar and links tabs to pages.
 */
#include "form/main_form.h"

#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "controls/window_builder.h"
#include "form/catalogue.h"
#include "form/table_writer.h"
#include "ui/standard_controls.h"

namespace form {

namespace {

using R = TableWriter::Row;

constexpr const char* kAdd = "添加为待处理任务";
// Stands as the last entry in the format lists that offer it. Lists preset to it do so by
// position, so adding an entry before it means raising the matching listIndex as well.
constexpr const char* kKeep = kKeepUnchanged;
constexpr const char* kSizeTip = "office2007之前的版本使用原始尺寸，office2007及更高的版本使用当前尺寸";
constexpr const char* kEmptyKeepsTip = "清空则表示不进行设置，保持原样";
// Only shown to the user in the rename notes. Changing this text changes no check on file names.
constexpr const char* kFileNameChars = "\\ / : * ? \" < > |";

constexpr int PW = MainLayout::kPanelWidth;
// lists that can show "<不设置，保持原样>" whole
constexpr int kListWidth = 146;
constexpr int PH = MainLayout::kPanelHeight;

// Gives the name by which in() finds an operation panel, for example "picOLE(3)" for i = 3. The
// spelling has to match that of an indexed control, name and then index in brackets.
std::string Panel(int i) {
    return "picOLE(" + std::to_string(i) + ")";
}
std::string Page(int i) {
    return std::string(kTabPage) + "(" + std::to_string(i) + ")";
}

// Every operation panel: its title at the top, its add button at the bottom right.
void Title(TableWriter& t, int label, const char* caption) {
    // Titles share the Label33 array with ordinary captions, notes and unit labels on the panels
    // and tabs. A new title therefore needs a number that none of those uses, not the number of
    // its panel.
    t.label("Label33", label, caption, 12, 8, 600, 26).font("宋体", 12, true).fore(0x800000);
}
// The index tells the operations apart and is not the panel number: panel 0 has button 1 and panel
// 1 has button 11. The same cmdTxtTihuan array also holds the folder buttons 0, 28, 30 and 31, so
// those numbers are taken. The button ends 12 pixels from the right edge of the panel and 10 from
// the bottom.
void AddButton(TableWriter& t, int index) {
    t.button("cmdTxtTihuan", index, kAdd, PW - 172, PH - 40, 160, 30);
}

// An index of -1 marks a control that stands alone under its name; 0 and above are members of an
// array. The two "Label2" captions are thus members 0 and 1, while "txtFind" is found by name
// only.
void ContentReplacePanel(TableWriter& t) {
    t.in(Panel(0));
    Title(t, 2, "批量替换文档内容");
    t.label("Label2", 0, "把文字：", 16, 46);
    t.text("txtFind", -1, "", 84, 46, 230);
    t.label("Label3", -1, "替换为：", 326, 46);
    t.text("txtReplace", -1, "", 394, 46, 230);
    t.label("Label16", -1, "为空则删除指定的文字", 394, 72).fore(0x808080);
    t.list("lstTxtRpc", -1, 16, 100, 520, 250);
    t.button("cmdAdd", -1, "添加到列表", 548, 100, 116);
    t.button("cmdDel", -1, "删除所选", 548, 134, 116);
    t.button("cmdSaveLst", -1, "保存列表", 548, 168, 116);
    t.button("cmdReadLst", -1, "导入列表", 548, 202, 116);
    t.label("Label2", 1, "选项：", 16, 362);
    t.check("chkReplace", 0, "替换域代码文字", 70, 362);
    t.check("chkReplace", 1, "使用通配符", 220, 362);
    t.check("chkReplace", 2, "每一词条生成一个文件", 346, 362);
    AddButton(t, 1);
}

// Runs in step with SizeData: 16 plain numbers, 16 named sizes and the keep entry, 33 in all. An
// entry added or moved here needs the same change there, and FontRow's listIndex(32) must still
// point at the keep entry.
std::vector<std::string> SizeItems() {
    return {"8",    "9",    "10",   "11",   "12",   "14",   "16",   "18",   "20",   "22",   "24",
            "26",   "28",   "36",   "48",   "72",   "初号", "小初", "一号", "小一", "二号", "小二",
            "三号", "小三", "四号", "小四", "五号", "小五", "六号", "小六", "七号", "八号", kKeep};
}
// The size in whole points for each entry of SizeItems, so that a reader needs no parsing of the
// names: entry 16, "初号", carries 42 and entry 19, "小一", carries 24. The last two named sizes both
// carry 5, so the number alone doesn't tell them apart. The keep entry carries 0, which no real
// size uses.
std::vector<int> SizeData() {
    return {8,  9,  10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72, 42,
            36, 26, 24, 22, 18, 16, 15, 14, 12, 10, 9,  7,  6,  5,  5,  0};
}

// One font row of the format panel: font box, the three lists, font button, colour box, colour
// button, sample label.
// Every part of the three rows starts disabled: no row is ticked and the body alignment starts on
// its keep entry.
void FontRow(TableWriter& t, int y, int fontBox, int colourBox, int firstList, int button) {
    // Indexes follow from the arguments. For the title row (15, 16, 10, 0) the tick boxes are
    // chkTitle 15 and 16, the lists are cmbSet 10, 11 and 12, and both buttons have index 0. Each
    // row thus takes three cmbSet numbers in a run, which is why the rows start at 10, 13 and 16.
    auto box = t.check("chkTitle", fontBox, "", 124, y, 20);
    // Created without entries, as the table holds fixed content only; the sorted property orders
    // whatever names are added later.
    auto name = t.combo("cmbSet", firstList, {}, 146, y, 140).p("Sorted", "True");
    // Each part starts from the right edge of the one before, so a change of one width moves the
    // rest of the row. With the present widths the lists begin at 146, 290 and 440.
    auto style =
        t.combo("cmbSet", firstList + 1, {"常规", "倾斜", "粗体", "粗体 倾斜", kKeep}, name.right() + 4, y, kListWidth)
            .listIndex(4);
    auto size = t.combo("cmbSet", firstList + 2, {}, style.right() + 4, y, kListWidth, 0)
                    .items(SizeItems())
                    .itemData(SizeData())
                    .listIndex(32);
    auto font = t.button("cmdFontSet", button, "字体...", size.right() + 6, y - 2, 64).off();
    auto cbox = t.check("chkTitle", colourBox, "", font.right() + 6, y, 20);
    t.button("cmdColorSet", button, "颜色 ...", font.right() + 28, y - 2, 68).off();
    // These handles are used after more rows have been written, so they have to stay good while
    // the table grows.
    box.off();
    cbox.off();
    name.off();
    style.off();
    size.off();
}

// The chkTitle and cmbSet numbers here are not in screen order, and the gaps are filled by the
// header and footer panels: chkTitle 9 to 12 and 21 to 24, and cmbSet 4 to 7, live there. Pick new
// numbers after looking through those panels too.
void FormatPanel(TableWriter& t) {
    t.in(Panel(1));
    Title(t, 3, "批量文档格式设置");
    // title and subtitle rows; their samples stand at the right end
    t.label("Label23", -1, "标题：", 12, 42);
    t.check("chkTitle", 0, "有标题", 54, 42, 68);
    FontRow(t, 42, 15, 16, 10, 0);
    // Sample labels carry the same index as the font and colour buttons of their row: 0 for the
    // title, 1 for the subtitle and 2 for the body. The page setup panel continues both series
    // with 3.
    t.label("lblExp", 0, "示例", PW - 76, 34, 68, 38).font("黑体", 18, true).fore(kBlack);
    t.check("chkTitle", 1, "副标题", 54, 80, 68);
    FontRow(t, 80, 17, 18, 13, 1);
    t.label("lblExp", 1, "示例", PW - 76, 74, 68, 36).font("宋体", 16.5).fore(kBlack);
    t.check("chkTitle", 19, "居中对齐的是副标题", 54, 112).off();  // only with a subtitle
    // Has no caption of its own; the label beside it, which also holds the number box, serves as
    // its text.
    auto spacingBox = t.check("chkTitle", 6, "", 270, 112, 20).off();
    auto spacing = t.label("Label26", 1, "与正文间距     行", 290, 112).off();
    // gapBox takes a label whose caption contains a run of blanks and puts the box there. The
    // blanks are therefore part of the layout: trimming them from the caption takes away the room
    // for the box.
    t.gapBox("txtSet", 4, "1.5", spacing).off();
    t.check("chkTitle", 20, "对于开头为一、二、等标记的段落加粗", spacing.right() + 12, 112);
    (void)spacingBox;
    // body
    t.label("Label24", -1, "正文：", 12, 150);
    t.label("Label25", -1, "对齐：", 54, 150);
    t.combo("cmbSet", 0, {"左对齐", "居中", "右对齐", "两端对齐", "分散对齐", kKeep}, 102, 150, kListWidth)
        .listIndex(5);
    FontRow(t, 180, 13, 14, 16, 2);
    t.label("lblExp", 2, "示例", PW - 76, 178, 68, 26).font("宋体", 12).fore(kBlack);
    // indents
    t.label("Label26", 0, "缩进：", 12, 220);
    // The indent row is chained: each label starts 16 pixels after the previous one, and the boxes
    // sit inside the captions, so they add no width of their own.
    auto left = t.label("Label29", 1, "左：    字符", 54, 220);
    t.gapBox("txtSet", 5, "", left).tip(kEmptyKeepsTip);
    auto right = t.label("Label29", 2, "右：    字符", left.right() + 16, 220);
    t.gapBox("txtSet", 6, "", right).tip(kEmptyKeepsTip);
    auto special = t.label("Label29", 3, "特殊：", right.right() + 16, 220);
    auto indent =
        t.combo("cmbSet", 1, {"（无）", "首行缩进", "悬挂缩进", kKeep}, special.right(), 220, kListWidth).listIndex(3);
    auto chars = t.text("txtSet", 0, "", indent.right() + 4, 220, 40);
    t.label("Label27", -1, "个字符", chars.right() + 4, 220);
    // spacing
    t.label("Label28", -1, "间距：", 12, 254);
    auto before = t.label("Label29", 0, "段前：", 54, 254);
    auto beforeBox = t.text("txtSet", 1, "", before.right(), 254, 40).tip(kEmptyKeepsTip);
    // One label serves two boxes: its first character is the unit of the "段前" box to its left, and
    // its blanks hold the "段后" box.
    auto after = t.label("Label30", -1, "行，段后：    行", beforeBox.right() + 4, 254);
    t.gapBox("txtSet", 2, "", after).tip(kEmptyKeepsTip);
    auto rule = t.label("Label31", 0, "行距：", after.right() + 16, 254);
    auto ruleList = t.combo("cmbSet", 8, {"单倍行距", "1.5倍行距", "2倍行距", "最小值", "固定值", "多倍行距", kKeep},
                            rule.right(), 254, kListWidth)
                        .listIndex(6);
    // Starts disabled together with its box because the line spacing list starts on the keep
    // entry, which needs no value. The box already holds 20, so there is a number in it once it is
    // enabled.
    auto value = t.label("Label31", 1, "行距值：", ruleList.right() + 10, 254).off();
    t.text("txtSet", 3, "20", value.right(), 254, 50).off();
    // clean-up
    t.label("Label32", 0, "特殊：", 12, 290);
    auto blank = t.check("chkTitle", 3, "删除空行", 54, 290);
    auto spaces = t.check("chkTitle", 2, "删除空格：", blank.right() + 12, 290);
    auto spaceList =
        t.combo("cmbSet", 9,
                {"删除所有空格", "仅删除无下划线空格", "仅删除段前和段后的空格", "仅删除段前空格", "仅删除段后空格"},
                spaces.right(), 290, 190)
            .listIndex(1)
            .off();
    t.check("chkTitle", 4, "清除超链接", spaceList.right() + 16, 290);
    t.check("chkTitle", 5, "手动换行符(↓)替换为回车符", 54, 320);
    // page numbers and header rule
    auto pages = t.check("chkTitle", 7, "设置页码：", 12, 356);
    auto pos = t.label("Label26", 2, "位置：", pages.right() + 8, 356).off();
    auto posList = t.combo("cmbSet", 2, {"页眉", "页脚"}, pos.right(), 356, 70).listIndex(1).off();
    auto align = t.label("Label26", 3, "对齐方式：", posList.right() + 16, 356).off();
    t.combo("cmbSet", 3, {"左侧", "居中", "右侧", "内侧", "外侧"}, align.right(), 356, 80).listIndex(1).off();
    t.check("chkTitle", 8, "清除页眉和页脚中的横线", 12, 388);
    t.label("Label26", 8, "注意：勾选后进行设置，才会有效果", 12, PH - 36).fore(kRed);
    AddButton(t, 11);
}

// Has no keep entry, unlike the alignment list of the format panel, so a text header or footer
// always has a definite alignment. The entries are passed one by one below because an initializer
// list can't be made from an array.
const char* kAlignItems[] = {"左对齐", "居中", "右对齐", "两端对齐", "分散对齐"};

// Text header (i = 0) or text footer (i = 1). The text rows and the document rows take the same
// place: only one set is shown at a time (insert-document mode).
void TextHeaderFooterPanel(TableWriter& t, bool footer) {
    // Index for the arrays that hold just a header and a footer member. The other arrays are
    // shared with more panels, so their numbers are chosen case by case.
    int i = footer ? 1 : 0;
    t.in(Panel(footer ? 4 : 2));
    Title(t, footer ? 9 : 4, footer ? "页脚：设置文字页脚" : "页眉：设置文字页眉");
    t.check("chkInsertHeaderOrFooter", i, footer ? "插入文档到页脚" : "插入文档到页眉", 16, 44);
    // text mode
    t.label("Label33", footer ? 10 : 5, footer ? "文字页脚：" : "文字页眉：", 16, 80);
    // The txtPage numbers 0 to 3 stand for text header, picture header, text footer and picture
    // footer, and the link box of each is 4 higher. The text footer thus has 2 for its text and 6
    // for its link; page setup goes on from 8.
    auto text = t.text("txtPage", footer ? 2 : 0, "", 84, 78, 330, 26);
    auto font = t.button("cmdFont", footer ? 2 : 1, "字体...", text.right() + 6, 78, 66);
    auto colour = t.button("cmdColor", footer ? 2 : 1, "颜色...", font.right() + 4, 78, 66);
    t.combo("cmbAlign", i, {kAlignItems[0], kAlignItems[1], kAlignItems[2], kAlignItems[3], kAlignItems[4]},
            colour.right() + 6, 80, 96)
        .listIndex(1);
    auto link = t.label("Label33", footer ? 52 : 50, footer ? "为页脚设置链接：" : "为页眉设置链接：", 16, 116);
    t.text("txtPage", footer ? 6 : 4, "", link.right(), 116, 400);
    // insert-document mode
    t.label("Label20", i, "请选择被插入的文档：", 16, 80).hidden();
    auto path = t.text("txtInsertHeaderOrFooter", i, "", 16, 104, 520).locked().hidden();
    t.button("cmdOpenDlg", footer ? 7 : 6, "选择...", path.right() + 6, 102, 70).hidden();
    // The label's width is measured from the part of the note before "插入", that is "注意：" and 44
    // blanks. Both wordings have to begin with "插入" right after the blanks: if find() failed,
    // substr() would return the whole note, and the label would become as wide as all the text
    // instead of wrapping it.
    std::string note = std::string("注意：") + std::string(44, ' ') +
                       (footer ? "插入页脚的文档中的图片一定要设置为“嵌入式”。否则，您看到的可能不是您想要的效果！"
                               : "插入页眉的文档中的图片一定要设置为“嵌入式”。否则，您看到的可能不是您想要的效果！");
    // as narrow as "注意：" and its run of spaces, so that the note's text wraps to the lines below
    t.label("Label20", footer ? 2 : 3, note, 16, 138, NominalTextWidth(note.substr(0, note.find("插入"))) + 8, 56)
        .fore(kRed)
        .wrap()
        .hidden();
    // both modes
    t.check("chkPage", footer ? 4 : 2, footer ? "不保留原有页脚" : "不保留原有页眉", 16, 204).value(1);
    t.check("chkTitle", footer ? 10 : 22, "清除页眉和页脚中的横线", 16, 234);
    // Only the footer has the page number group. Its controls are chkTitle 9 and cmbSet 4 and 5,
    // apart from those of the format panel and the picture footer, so each panel keeps its own
    // setting.
    if (footer) {
        auto pages = t.check("chkTitle", 9, "设置页码：", 16, 270);
        auto pos = t.label("Label26", 5, "位置：", pages.right() + 8, 270).off();
        auto posList = t.combo("cmbSet", 4, {"页眉", "页脚"}, pos.right(), 270, 70).listIndex(1).off();
        auto align = t.label("Label26", 4, "对齐方式：", posList.right() + 16, 270).off();
        t.combo("cmbSet", 5, {"左侧", "居中", "右侧", "内侧", "外侧"}, align.right(), 270, 80).listIndex(1).off();
    }
    AddButton(t, footer ? 14 : 12);
}

// Header and footer share the upper rows and then part: the footer gets page numbers, the header
// gets the replacement of existing pictures. Each branch writes its own add button, 15 for the
// footer and 13 for the header, so a row meant for both has to go before the branch.
void PictureHeaderFooterPanel(TableWriter& t, bool footer) {
    t.in(Panel(footer ? 5 : 3));
    Title(t, footer ? 11 : 6, footer ? "页脚：设置图片页脚" : "页眉：设置图片页眉");
    auto cap = t.label("Label33", footer ? 12 : 8, footer ? "图片页脚：" : "图片页眉：", 16, 46);
    auto path = t.text("txtPage", footer ? 3 : 1, "", cap.right(), 46, 420).locked();
    t.button("cmdOpenDlg", footer ? 1 : 0, "选择图片...", path.right() + 6, 44, 96);
    auto link = t.label("Label33", footer ? 53 : 51, footer ? "为页脚设置链接：" : "为页眉设置链接：", 16, 82);
    t.text("txtPage", footer ? 7 : 5, "", link.right(), 82, 400);
    auto keep = t.check("chkPage", footer ? 3 : 1, footer ? "不保留原有页脚" : "不保留原有页眉", 16, 118).value(1);
    t.check("chkTitle", footer ? 12 : 21, "清除页眉和页脚中的横线", keep.right() + 24, 118);
    if (footer) {
        auto pages = t.check("chkTitle", 11, "设置页码：", 16, 154);
        auto pos = t.label("Label26", 7, "位置：", pages.right() + 8, 154).off();
        auto posList = t.combo("cmbSet", 6, {"页眉", "页脚"}, pos.right(), 154, 70).listIndex(1).off();
        auto align = t.label("Label26", 6, "对齐方式：", posList.right() + 16, 154).off();
        t.combo("cmbSet", 7, {"左侧", "居中", "右侧", "内侧", "外侧"}, align.right(), 154, 80).listIndex(1).off();
        AddButton(t, 15);
        return;
    }
    t.check("chkTitle", 23, "替换图片：", 16, 154);
    // A chosen option is written as -1, while a ticked check box is written as 1.
    t.option("optPicReplace", 0, "替换页眉中的所有图片", 40, 182).value(-1).off();
    auto sized = t.option("optPicReplace", 1, "仅替换指定尺寸的图片：", 40, 210).off();
    // Height comes first on the screen but has the higher index: txtMatch 12 is the height and 11
    // the width. The size pairs of the picture panel follow the same pattern, with 1 and 0 for the
    // old size and 3 and 2 for the new one.
    auto height = t.label("lblCap", 10, "高       厘米；", sized.right() + 4, 210).off().tip(kSizeTip);
    t.gapBox("txtMatch", 12, "", height).off();
    auto width = t.label("lblCap", 8, "宽       厘米", height.right() + 4, 210).off().tip(kSizeTip);
    t.gapBox("txtMatch", 11, "", width).off();
    t.check("chkTitle", 24, "保持目标图片的尺寸", 40, 238).off();
    AddButton(t, 13);
}

// Writes two panels that differ in their source, text or picture, and share the note on the order
// of tasks. Their chkBack boxes form one series: 0 and 1 belong to the text watermark and 2 to the
// picture watermark.
void WatermarkPanels(TableWriter& t) {
    const char* note = "提示：  设置页眉页脚要和设置水印分开进行，      且页眉页脚优先";
    t.in(Panel(6));
    Title(t, 13, "水印：设置文字水印");
    auto cap = t.label("Label33", 14, "文字水印：", 16, 48);
    auto text = t.text("txtShuiY", 0, "", cap.right(), 46, 330, 26).fore(kRed);
    auto font = t.button("cmdFont", 0, "字体...", text.right() + 6, 46, 66);
    t.button("cmdColor", 0, "颜色...", font.right() + 4, 46, 66);
    t.check("chkBack", 0, "半透明", cap.right(), 86).value(1);
    t.check("chkBack", 1, "斜式", cap.right() + 100, 86).value(1);
    t.label("Label33", 18, note, 16, 130).fore(kBlue);
    AddButton(t, 16);

    t.in(Panel(7));
    Title(t, 15, "水印：设置图片水印");
    auto pcap = t.label("Label33", 16, "图片水印：", 16, 48);
    auto path = t.text("txtShuiY", 1, "", pcap.right(), 48, 420).locked();
    t.button("cmdOpenDlg", 3, "选择图片...", path.right() + 6, 46, 96);
    t.check("chkBack", 2, "冲蚀", pcap.right(), 86).value(1);
    t.label("Label33", 17, note, 16, 130).fore(kBlue);
    AddButton(t, 5);
}

void PrintPanel(TableWriter& t) {
    t.in(Panel(8));
    Title(t, 19, "批量打印设置");
    auto printer = t.label("Label4", 4, "请选择打印机：", 16, 48);
    // The printer names depend on the machine, so the list is left empty in the table.
    t.combo("cmbPrint", 2, {}, printer.right(), 48, 400);
    t.label("Label4", 2, "页面范围：", 16, 86);
    t.option("optPrint", 0, "全部", 40, 112).value(-1);
    auto range = t.option("optPrint", 1, "页码范围：", 40, 140);
    // Despite the shared name, member 1 holds the page range and member 0 the number of copies.
    // The range starts disabled because "全部" is the chosen option.
    t.text("txtPrintCopies", 1, "", range.right() + 4, 140, 300).off();
    t.label("Label4", 3, "请键入逗号分隔的页码，或者“-”号分隔的页码范围。示例：1，3，6-9", 40, 168).fore(0x808080);
    auto copies = t.label("Label4", 0, "每个文档打印份数：", 16, 210);
    t.text("txtPrintCopies", 0, "1", copies.right(), 210, 60);
    auto pages = t.label("Label4", 1, "打印范围：", 16, 246);
    t.combo("cmbPrint", 1, {"所有页", "奇数页", "偶数页"}, pages.right(), 246, 100).listIndex(0);
    t.check("chkPrintOpt", -1, "逐份打印", 16, 282).value(1);
    // not read by the print operation
    t.combo("cmbPrint", 0, {"也打印子文件夹中的文档", "只打印当前文件夹中的文档"}, 16, 318, 220).listIndex(0);
    AddButton(t, 4);
}

void PropertiesPanel(TableWriter& t) {
    t.in(Panel(9));
    Title(t, 20, "批量设置文档属性");
    constexpr int lx = 16, bx = 110, bw = 360, step = 30;
    int y = 46;
    // the title row: the title box lies in front and covers the label and the replacement box
    // while "高级" is unticked
    t.label("lblProperty", 0, "标题：", lx, y, bx - lx);
    // Rows written later lie in front of earlier ones in the same container, so the title box has
    // to stay the last of these three. The replacement box takes the width that is left, which
    // makes it end at the same right edge as the title box, bx + bw = 470.
    auto lblTitle = t.label("lblTitle", -1, "内文字替换为：", bx + 130, y);
    t.text("txtProperty", 10, "", lblTitle.right(), y, bx + bw - lblTitle.right());
    t.text("txtProperty", 0, "", bx, y, bw);
    t.check("chk", 0, "高级", bx + bw + 12, y);
    struct Field {
        int index;
        const char* caption;
    };
    // The order of this array is the order on the screen; the index says which property a box
    // belongs to. Rows can be reordered freely, but an index must stay with its caption. 0, 5 and
    // 10 are left out because the title, the quick-fill box and the title replacement use them.
    const Field fields[] = {{1, "主题："}, {2, "作者："},   {6, "经理："}, {9, "单位："},
                            {8, "类别："}, {3, "关键词："}, {4, "备注："}, {7, "超链接基础："}};
    for (auto& f : fields) {
        // Advances before placing, since the title row already stands at 46. The eight fields come
        // out at 76, 106 and so on up to 286, and the quick-fill row follows at 324.
        y += step;
        t.label("lblProperty", f.index, f.caption, lx, y, bx - lx);
        t.text("txtProperty", f.index, "", bx, y, bw);
    }
    y += step + 8;
    t.label("lblProperty", 5, "快速设置：", lx, y, bx - lx);
    t.text("txtProperty", 5, "", bx, y, bw);
    t.button("cmdSetTxt", -1, "全部设为左边文字", bx + bw + 12, y - 2, 150);
    int cx = bx + bw + 12;
    // The three boxes at 106, 136 and 166 line up with the second, third and fourth field rows.
    // These heights are written out, so a change of step or of the first y has to be carried over
    // here.
    t.check("chk", 1, "清空自定义属性", cx, 106).value(1);
    t.check("chk", 2, "使用默认模板", cx, 136).value(1);
    t.check("chk", 3, "使用文件名作为属性值", cx, 166);
    y += 40;
    // A bordered label 2 pixels high that serves as a dividing line.
    t.add(ui::Kind::Label, "Line1", -1, lx, y, PW - 2 * lx, 2).p("BorderStyle", "1");
    t.label("lblProperty", 10, "说明：        标题、主题、类别、关键字、备注可使用文件名作为属性内容", lx, y + 10)
        .fore(0x808080);
    AddButton(t, 3);
}

// Writes four panels, 10 to 13, each with its own call to in(). Rows moved across such a call land
// in another panel.
void InsertMergeConvertPanels(TableWriter& t) {
    t.in(Panel(10));
    Title(t, 21, "批量插入文档");
    t.label("Label14", -1, "请选择被插入的文档：", 16, 44);
    auto path = t.text("txtInsertFile", -1, "", 16, 68, 520).locked();
    t.button("cmdOpenDlg", 4, "选择...", path.right() + 6, 66, 70);
    t.label("Label33", 22, "插入到所有文档的：", 16, 106);
    t.option("optInsert", 0, "开头", 40, 132).value(-1);
    t.option("optInsert", 1, "末尾", 40, 160);
    auto after = t.option("optInsert", 2, "开头第        段后", 40, 188);
    // The number boxes of the two "第 … 段" options start disabled because the first option, "开头",
    // is the chosen one.
    t.gapBox("txtBNum", -1, "", after).off();
    auto before = t.option("optInsert", 3, "末尾第        段前", 40, 216);
    t.gapBox("txtENum", -1, "", before).off();
    // A check box, in spite of the "opt" at the start of its name: it can be combined with any of
    // the four positions above.
    t.check("optInsertFile", -1, "插入文档前先插入分节符", 16, 254);
    AddButton(t, 10);

    t.in(Panel(11));
    Title(t, 23, "批量合并文档");
    t.label("Label6", -1, "请选择所有文件要合并到的文档：", 16, 44);
    auto one = t.text("txtFileOne", -1, "", 16, 68, 520).locked();
    t.button("cmdOpenDlg", 2, "选择...", one.right() + 6, 66, 70);
    t.label("Label33", 24, "选项：", 16, 106);
    t.check("chkFileOne", 1, "在合并文档间插入分页符", 40, 132);
    t.check("chkFileOne", 2, "在合并文档间插入分节符", 40, 160);
    // Shares the bottom line with the add button: it spans PW - 402 to PW - 182, which leaves 10
    // pixels before the button at PW - 172.
    t.check("chkFileOne", 0, "完成后打开合并后的文档", PW - 172 - 230, PH - 36, 220);
    AddButton(t, 6);

    t.in(Panel(12));
    Title(t, 25, "批量转换文档类型");
    t.label("Label7", -1, "请选择要转换成的文件类型：", 16, 44);
    // The entries carry no item data and no preset choice, so a reader has only the position or
    // the text to go by. Reordering them changes what each position stands for.
    t.list("lstConv", -1, 16, 68, 300, 140)
        .items({"Word文档(*.doc)", "RTF格式(*.rtf)", "纯文本(*.txt)", "XML文档(*.xml)", "网页(*.htm,*.html)",
                "单个文件网页(*.mht,*.mhtml)", "文档模板(*.dot)"});
    t.label("Label8", -1, "转换后保存到：", 16, 222);
    auto dir = t.text("txtSaveDir", -1, "", 16, 246, 520).locked();
    t.button("cmdSaveDir", -1, "保存到...", dir.right() + 6, 244, 86);
    AddButton(t, 7);

    t.in(Panel(13));
    Title(t, 26, "批量繁简转换");
    t.option("optRev", 0, "繁体中文转换为简体中文", 40, 60).value(-1);
    t.option("optRev", 1, "简体中文转换为繁体中文", 340, 60);
    t.check("chkInclode", -1, "包含词汇", 40, 100).value(1);
    AddButton(t, 9);
}

void PasswordPanels(TableWriter& t) {
    struct SetPanel {
        int panel, title;
        const char* titleText;
        int label1, box1, label2, box2;
        const char* cap1;
        const char* cap2;
        int add;
    };
    // In the first row, panel 14 has title 27, the password in txtPwd 0, its repetition in txtPwd
    // 1 and add button 17. Password and repetition take neighbouring indexes: 0 and 1, 2 and 3,
    // and 4 and 5 for content protection below.
    const SetPanel sets[] = {
        {14, 27, "权限：设置打开密码", 0, 0, 1, 1, "打开文件时的密码：", "重新键入打开文件时的密码：", 17},
        {15, 28, "权限：设置修改密码", 2, 2, 3, 3, "修改文件时的密码：", "重新键入修改文件时的密码：", 18},
    };
    for (auto& s : sets) {
        t.in(Panel(s.panel));
        Title(t, s.title, s.titleText);
        t.label("Label9", s.label1, s.cap1, 16, 50);
        t.text("txtPwd", s.box1, "", 16, 74, 300).password();
        t.label("Label9", s.label2, s.cap2, 16, 112);
        t.text("txtPwd", s.box2, "", 16, 136, 300).password();
        AddButton(t, s.add);
    }

    t.in(Panel(16));
    Title(t, 29, "权限：设置内容保护密码");
    auto format = t.check("chkProtect", 0, "格式保护", 16, 46);
    t.check("chkProtect", 1, "编辑限制", format.right() + 24, 46);
    // Both boxes above start unticked, so the permission list, the two password boxes and their
    // labels start disabled.
    auto only = t.label("Label9", 4, "只允许：", 40, 80).off();
    t.list("lstProtect", -1, only.right(), 80, 160, 80).items({"只读", "修订", "批注", "填写窗体"}).listIndex(0).off();
    t.label("Label9", 5, "密码：", 16, 176).off();
    t.text("txtPwd", 4, "", 16, 200, 300).password().off();
    t.label("Label9", 6, "确认密码：", 16, 236).off();
    t.text("txtPwd", 5, "", 16, 260, 300).password().off();
    AddButton(t, 19);

    // A local type, unrelated to the function of the same name further down.
    struct ClearPanel {
        int panel, title;
        const char* titleText;
        int label, box;
        const char* cap;
        int add;
    };
    // The numbers index different arrays, even where they agree: in the last row the first 8 is
    // the password box txtPwd 8 and the second 8 is the add button. The boxes 6 to 8 continue the
    // series of the panels above.
    const ClearPanel clears[] = {
        {17, 30, "权限：清除打开密码", 0, 6, "原打开密码：", 20},
        {18, 31, "权限：清除修改密码", 1, 7, "原修改密码：", 21},
        {19, 32, "权限：清除内容保护密码", 2, 8, "原内容保护密码：", 8},
    };
    for (auto& c : clears) {
        t.in(Panel(c.panel));
        Title(t, c.title, c.titleText);
        t.label("Label12", c.label, c.cap, 16, 50);
        t.text("txtPwd", c.box, "", 16, 74, 300).password();
        AddButton(t, c.add);
    }
}

// The folder option of a rename panel; no operation reads it (they rename the document only).
void FolderOption(TableWriter& t, int index) {
    t.combo("cmbDirOpt", index, {"只更改word文档名", "只更改文件夹名", "文件夹和文档名全更改"}, 16, PH - 36, 200)
        .listIndex(0);
}

void RenamePanels(TableWriter& t) {
    // Shared by the panels for replacing and for inserting text, the two where the user types text
    // that ends up in a file name.
    const std::string chars = std::string("文件名不能包含下列字符：") + kFileNameChars;

    t.in(Panel(20));
    Title(t, 33, "文件更名：替换文字");
    t.label("lblArr", 0, "把主文件名中的文字：", 16, 46);
    t.text("txtInFName", 0, "", 16, 70, 320);
    t.label("lblArr", 1, "替换为：", 16, 106);
    t.text("txtInFName", 1, "", 16, 130, 320);
    t.check("chkOptFileName", -1, "使用文档的第一行作为标题", 16, 168);
    t.label("lblArr", 9, std::string("注意：\r\n1、") + chars.substr(0) + "\r\n2、请注意字母的大小写", 16, 208, 0, 64)
        .fore(kRed);
    FolderOption(t, 0);
    AddButton(t, 22);

    t.in(Panel(21));
    Title(t, 35, "文件更名：更改大小写");
    auto base = t.label("lblArr", 2, "主文件名：", 16, 50);
    t.combo("cmbFName", 0, {"大小写不变", "全部大写", "全部小写"}, base.right() + 12, 50, 130).listIndex(0);
    // Given the width of the longer label above, so that both lists, placed from base.right(), are
    // in line with their captions.
    t.label("lblArr", 3, "扩展名：", 16, 86, base.w());
    t.combo("cmbFName", 1, {"大小写不变", "全部大写", "全部小写"}, base.right() + 12, 86, 130).listIndex(0);
    FolderOption(t, 1);
    AddButton(t, 23);

    t.in(Panel(22));
    Title(t, 37, "文件更名：插入文字");
    auto where = t.label("lblArr", 4, "插入位置：", 16, 50);
    // The position counts from 1, and 0 stands for the end of the name, as the blue note below
    // tells the user. The preset 1 thus inserts before the name.
    auto nth = t.label("Label33", 38, "第        个字符前", where.right() + 8, 50);
    t.gapBox("txtInsert", 0, "1", nth);
    t.label("lblArr", 5, "插入字符：", 16, 86);
    t.text("txtInsert", 1, "", where.right() + 8, 86, 320);
    t.label("lblArr", 10,
            "说明：\r\n1、数字为1，表示在原主文件名前插入字符\r\n2、数字为0，表示在原主文件名的最后插入字符", 16, 124,
            0, 64)
        .fore(kBlue);
    t.label("lblArr", 8, chars, 16, 198).fore(kRed);
    FolderOption(t, 2);
    AddButton(t, 24);

    t.in(Panel(23));
    Title(t, 39, "文件更名：删除文字");
    auto from = t.label("lblArr", 6, "删除位置：", 16, 50);
    auto start = t.label("Label33", 40, "从第       个字符开始", from.right() + 8, 50);
    t.gapBox("txtInsert", 2, "1", start);
    auto count = t.label("lblArr", 7, "删除字符数：", 16, 86);
    // Starts at 0 characters, so the panel's preset asks for no deletion until a number is typed.
    // Boxes 2 and 3 belong to this panel and 0 and 1 to the insert panel, all under txtInsert.
    auto countBox = t.text("txtInsert", 3, "0", count.right() + 8, 86, 50);
    t.label("Label33", 41, "个", countBox.right() + 4, 86);
    FolderOption(t, 3);
    AddButton(t, 2);
}

// Has no add button: its text says that the task is already in the queue.
void ClearPanel(TableWriter& t) {
    t.in(Panel(kClearPanel));
    Title(t, 7, "清除页眉");
    t.label("Label33", 44, "  清除页眉任务已经添加到等待处理的任务中", 16, 60, 600).fore(kBlue);
}

void PictureAndHyperlinkPanels(TableWriter& t) {
    // The array behind an initializer list lives as long as this variable, so both combos of the
    // function can use it, but it must not be kept beyond the call. The preset 8 is the last
    // entry, "所有版式"; a new layout would shift it.
    const std::initializer_list<std::string_view> layouts = {
        "非嵌入型", "四周型", "紧密型", "穿越型", "衬于文字下方", "浮于文字上方", "上下型", "嵌入型", "所有版式"};
    t.in(Panel(25));
    Title(t, 48, "图片批量替换与设置");
    auto range = t.label("lblCap", 5, "待搜索的版式范围：", 16, 42);
    t.combo("cmbOpt", -1, layouts, range.right(), 42, 130).listIndex(8);
    // A panel inside a panel: it has to be written while panel 25 is the container and before in()
    // names it as one. That is why TasksTab leaves this number out of its loop. Coordinates start
    // again at its top left corner.
    t.picture("picOLE", kPictureFeaturePanel, 16, 70, PW - 32, 130).p("BorderStyle", "1");
    t.in(Panel(kPictureFeaturePanel));
    t.label("lblCap", 0, "原图片特征要求", 8, 4).fore(kBlue);
    // The optBtn array is spread over three containers, and each has one option preset: 4 in this
    // inner box, 0 in the panel around it and 7 on the hyperlink panel.
    auto any = t.option("optBtn", 4, "任意特征的图片", 24, 28).value(-1);
    t.option("optBtn", 5, "只操作如下特征的图片：", any.right() + 24, 28);
    // The fixed width of 110 ends the box at 150, so the size labels begin at 154, where the text
    // boxes of the rows below are also placed.
    auto size = t.check("chkBtn", 0, "尺寸满足：", 40, 54, 110).off();
    auto h = t.label("lblCap", 3, "高       厘米；", size.right() + 4, 54).off().tip(kSizeTip);
    t.gapBox("txtMatch", 1, "", h).off().tip(kSizeTip);
    auto w = t.label("lblCap", 2, "宽       厘米", h.right() + 4, 54).off().tip(kSizeTip);
    t.gapBox("txtMatch", 0, "", w).off().tip(kSizeTip);
    t.check("chkBtn", 1, "可选文字为：", 40, 78, 110).off();
    t.text("txtMatch", 5, "", 154, 78, 300).off();
    t.check("chkBtn", 2, "原超链接为：", 40, 102, 110).off();
    t.text("txtMatch", 6, "", 154, 102, 300).off();
    // Back to the outer panel; without this the rows below would be placed in the feature box,
    // which is only 130 pixels high.
    t.in(Panel(25));
    auto file = t.option("optBtn", 0, "使用图片文件替换：", 16, 212).value(-1);
    auto pic = t.text("txtMatch", 4, "", file.right() + 4, 212, 360).locked();
    t.button("cmdOpenDlg", 5, "选择...", pic.right() + 6, 210, 70);
    auto set = t.option("optBtn", 2, "我要设置，不替换", 16, 240);
    auto clear = t.option("optBtn", 3, "清除满足特征的原图片", set.right() + 24, 240);
    // Starts both disabled and hidden, yet keeps index 1 in the array, so that number is not free
    // for another option.
    t.option("optBtn", 1, "使用剪贴板内容替换", clear.right() + 24, 240).off().hidden();
    auto newSize = t.check("chkBtn", 5, "新尺寸：", 40, 272, 110);
    auto nh = t.label("lblCap", 7, "高       厘米；", newSize.right() + 4, 272).off();
    t.gapBox("txtMatch", 3, "", nh).off();
    auto nw = t.label("lblCap", 9, "宽       厘米", nh.right() + 4, 272).off();
    t.gapBox("txtMatch", 2, "", nw).off();
    t.check("chkBtn", 3, "新可选文字：", 40, 300, 110);
    t.text("txtMatch", 7, "", 154, 300, 300).off();
    t.check("chkBtn", 4, "新超链接：", 40, 328, 110);
    auto link = t.text("txtMatch", 8, "", 154, 328, 300).off();
    t.label("lblCap", 1, "注：标记为空则清除超链接", link.right() + 8, 328).fore(kRed);
    AddButton(t, 25);

    t.in(Panel(27));
    Title(t, 49, "超链接--批量替换、清除");
    t.label("lblCap", 6, "请选择要处理的超链接范围：", 16, 44);
    // The widths are chosen so that the fields on this panel share one left edge: 40 + 130 here
    // and 16 + 154 for the new link both give 170.
    auto pics = t.check("chkBtn", 6, "图片超链接：", 40, 70, 130);
    t.combo("cmbPicType", -1, layouts, pics.right(), 70, 130).listIndex(8).off();
    t.check("chkBtn", 7, "文字超链接", 40, 98, 130);
    auto content = t.check("chkBtn", 8, "超链接内容为：", 40, 126, 130);
    t.text("txtMatch", 9, "", content.right(), 126, 340).off();
    auto use = t.option("optBtn", 6, "使用新超链接：", 16, 170, 154);
    t.text("txtMatch", 10, "", use.right(), 170, 340).off();
    t.option("optBtn", 7, "清除超链接", 16, 198).value(-1);
    t.check("chkBtn", 9, "同时清除相应文字", 40, 226);
    AddButton(t, 26);
}

void PageSetupPanel(TableWriter& t) {
    t.in(Panel(28));
    Title(t, 54, "页面设置");
    constexpr int hx = 16, nx = 118, fx = 212;  // heading, "不设置" box, fields
    t.label("Label10", 4, "页边距：", hx, 44);
    t.check("chkPage", 5, "不设置", nx, 44);
    // The txtPage numbers continue the series of the header and footer panels, which use 0 to 7.
    const struct {
        int label, box;
        const char* caption;
        const char* value;
    } margins[] = {{0, 8, "上：       厘米", "2.0"},
                   {1, 9, "下：       厘米", "2.0"},
                   {2, 10, "左：       厘米", "2.6"},
                   {3, 11, "右：       厘米", "2.6"}};
    int x = fx;
    // Places the four margins side by side, each 14 pixels after the end of the last, starting
    // from the field column at 212.
    for (auto& m : margins) {
        auto l = t.label("Label10", m.label, m.caption, x, 44);
        t.gapBox("txtPage", m.box, m.value, l);
        x = l.right() + 14;
    }
    auto gutter = t.label("Label10", 6, "装订线：       厘米", fx, 74);
    t.gapBox("txtPage", 12, "0", gutter);
    auto gpos = t.label("Label10", 7, "装订线位置：", gutter.right() + 14, 74);
    // Lists with a "不设置" entry of their own need no tick box beside them, so they start enabled on
    // entry 0.
    auto gposList = t.combo("cmbPage", 1, {"不设置", "左", "右", "上"}, gpos.right(), 74, 76).listIndex(0);
    auto dir = t.label("Label10", 5, "方向：", gposList.right() + 14, 74);
    t.combo("cmbPage", 0, {"不设置", "纵向", "横向"}, dir.right(), 74, 76).listIndex(0);

    t.label("Label10", 8, "纸张大小：", hx, 114);
    // Starts ticked, so the paper fields start disabled; texture, colour and header options below
    // follow the same rule. The margins are the exception: their box starts unticked and their
    // fields can be edited at once.
    t.check("chkPage", 0, "不设置", nx, 114).value(1);
    auto pw = t.label("Label10", 10, "宽度：        厘米", fx, 114).off();
    t.gapBox("txtPage", 13, "21", pw).off();
    auto ph = t.label("Label10", 9, "高度：        厘米", pw.right() + 14, 114).off();
    t.gapBox("txtPage", 14, "29.7", ph).off();

    t.label("Label10", 11, "背景--纹理：", hx, 154);
    t.check("chkPage", 6, "不设置", nx, 154).value(1);
    // The number in each caption is the list position plus one: entry 4 reads "5、绿色大理石".
    // Reordering would break that relation.
    t.combo("cmbPage", 2,
            {"1、新闻纸",     "2、再生纸", "3、羊皮纸",     "4、信纸",        "5、绿色大理石", "6、白色大理石",
             "7、褐色大理石", "8、花岗岩", "9、蓝色面巾纸", "10、粉色面巾纸", "11、紫色网格",  "12、花束",
             "13、纸莎草纸",  "14、画布",  "15、斜纹布",    "16、编织物",     "17、水滴",      "18、纸袋",
             "19、鱼类化石",  "20、沙滩",  "21、软木塞",    "22、胡桃",       "23、栎木",      "24深色木质"},
            fx, 154, 160)
        .listIndex(0)
        .off();

    t.label("Label10", 12, "背景--颜色：", hx, 194);
    t.check("chkPage", 7, "不设置", nx, 194).value(1);
    auto useColour = t.option("optPageSet", 0, "使用颜色：", fx, 194).value(-1).off();
    auto sample = t.label("lblExp", 3, "示例", useColour.right() + 4, 192, 60, 26)
                      .back(0x80000005u)
                      .p("BorderStyle", "1")
                      .p("Alignment", "2")
                      .off();
    auto colour = t.button("cmdColorSet", 3, "颜色...", sample.right() + 6, 192, 70).off();
    t.option("optPageSet", 1, "无填充颜色：", colour.right() + 24, 194).off();

    t.label("Label10", 13, "页眉和页脚：", hx, 234);
    t.check("chkPage", 10, "不设置", nx, 234).value(1);
    auto odd = t.check("chkPage", 8, "奇偶页不同", fx, 234).off();
    t.check("chkPage", 9, "首页不同", odd.right() + 24, 234).off();

    t.label("Label10", 14, "距边界：", hx, 274);
    // The two distances have no "不设置" box; an empty field means that the value is left as it is,
    // which is why they start empty and enabled.
    auto head = t.label("Label10", 15, "页眉：       厘米", fx, 274);
    t.gapBox("txtPage", 15, "", head).tip("清空内容表示不进行设置");
    auto foot = t.label("Label10", 16, "页脚：       厘米", head.right() + 24, 274);
    t.gapBox("txtPage", 16, "", foot).tip("清空内容表示不进行设置");
    AddButton(t, 27);
}

// Serves the list of files rather than an operation, so it has no add button. Its commands are the
// cmdImportlist array, whose indexes don't follow the screen: "清除重复" is 10 but stands before 5,
// and the search button is 9.
void DocumentListPanel(TableWriter& t) {
    t.in(Panel(kDocumentListPanel));
    Title(t, 55, "待处理word文件列表");
    t.label("lblListStatus", -1, "可以拖曳word文件加入文件列表：", 16, 38, 520).tag("");
    t.list("lstFilePath", -1, 16, 62, PW - 156, 350)
        .p("MultiSelect", "2")
        .tip("注意：可拖动word文档到本列表进行添加；双击可以打开文件");
    // The buttons form a column 12 pixels right of the list and end 16 pixels before the panel's
    // edge. The paired buttons are 54 wide with 4 between them, which adds up to the same 112.
    constexpr int bx = PW - 128, bw = 112;
    t.button("cmdImportlist", 3, "添加word文件", bx, 62, bw);
    t.button("cmdImportlist", 0, "导入文件列表", bx, 94, bw);
    t.button("cmdImportlist", 1, "保存列表", bx, 126, bw);
    t.button("cmdImportlist", 2, "删除所选", bx, 158, bw);
    t.button("cmdImportlist", 4, "清空列表", bx, 190, bw);
    t.button("cmdImportlist", 10, "清除重复", bx, 222, bw);
    t.button("cmdImportlist", 5, "最前", bx, 262, 54);
    t.button("cmdImportlist", 8, "最后", bx + 58, 262, 54);
    t.button("cmdImportlist", 6, "上移", bx, 294, 54);
    t.button("cmdImportlist", 7, "下移", bx + 58, 294, 54);
    auto num = t.label("Label1", 1, "数目：", bx, 330);
    t.text("txtMoveNum", -1, "1", num.right(), 330, bx + bw - num.right());
    auto search = t.text("txtSearchFile", -1, "", 16, 424, 400).tip("在列表中搜索定位要查找的文件");
    auto find = t.button("cmdImportlist", 9, "查找", search.right() + 6, 422, 64);
    t.check("chkLstStart", -1, "从所选条目开始处理", find.right() + 24, 424);
}

void PageImagePanel(TableWriter& t) {
    t.in(Panel(30));
    Title(t, 47, "Word文档转图片或PDF");
    t.label("Label15", 0, "请选择转换后文件保存到的目录：", 16, 42);
    auto dir = t.text("txtDirPathSave", -1, "", 16, 66, 500).locked();
    // A folder button in the same array as the add buttons; it has to be told apart by its index,
    // 30, as the panel's add button is 29.
    t.button("cmdTxtTihuan", 30, "保存到...", dir.right() + 6, 64, 86);
    auto pdf = t.check("chkPDF", -1, "word文档转为PDF格式", 16, 102);
    t.label("Label15", 3, "注意：转PDF格式仅支持Office2007及更高版本", pdf.right() + 16, 102).fore(kRed);
    auto make = t.label("Label15", 4, "生成文件：", 16, 134);
    auto doc = t.option("optPicSave", 0, "图片内容的word文档", make.right() + 4, 134).value(-1);
    t.option("optPicSave", 1, "按页保存为单独的图片", doc.right() + 24, 134);
    t.picture("picBox", -1, 16, 164, PW - 32, 140);
    t.in("picBox");
    t.label("Label15", 1, "图片保存格式：", 0, 4);
    const char* formats[] = {"PNG格式", "JPG格式", "GIF格式", "BMP格式", "矢量图格式"};
    int x = 24;
    // The five formats run from left to right, each 16 pixels after the last. The first is the
    // preset, and the last, "矢量图格式", starts disabled.
    for (int i = 0; i < 5; ++i) {
        auto o = t.option("optPicFormat", i, formats[i], x, 30);
        if (i == 0) o.value(-1);
        if (i == 4) o.off();
        x = o.right() + 16;
    }
    t.label("Label15", 5, "图片内容选项：", 0, 60);
    auto header = t.check("chkPicSave", 0, "包含页眉页脚", 24, 84).value(1);
    t.check("chkPicSave", 1, "包含页边距", header.right() + 24, 84);
    auto scale = t.label("Label15", 2, "图片放缩：          %", 0, 112);
    t.gapBox("txtPicLen", -1, "100", scale);
    // Leaves picBox again, so that the working controls are placed on the panel itself.
    t.in(Panel(30));
    // working controls of the page-image operation; never shown
    t.picture("Picture1", -1, 0, 0, 200, 200).hidden();
    t.in("Picture1");
    // Not hidden itself: it lies inside Picture1, which is hidden.
    t.picture("oleWord", -1, 0, 0, 200, 200);
    t.in(Panel(30));
    t.picture("picMainDoc", -1, 0, 0, 100, 100).hidden();
    t.picture("picHeader", -1, 0, 0, 100, 100).hidden();
    t.picture("picFooter", -1, 0, 0, 100, 100).hidden();
    t.picture("picDocPic", -1, 0, 0, 100, 100).hidden();
    // Starts switched off and has no place or size, as a timer shows nothing on the form.
    t.add(ui::Kind::Timer, "Timer1", -1, 0, 0, 0, 0).value(100).off();
    AddButton(t, 29);
}

// Tab 0 around the panels: catalogue, task bar, queue, source folder, run passwords, progress.
void TasksTab(TableWriter& t) {
    // Has to run before the functions that fill the panels, since it writes the picOLE boxes those
    // functions name in in().
    t.in(Page(0));
    t.label("Label33", 0, "word文档批量处理选项：", 6, 4, 228).font("宋体", 9, true);
    std::vector<std::string> texts;
    for (auto& item : Catalogue()) texts.emplace_back(item.text);
    t.list("lstPatchOpt", 0, 6, 28, 228, 590).items(texts);
    // all panels in one place; the document list is added last so that it starts in front
    for (int i = 0; i < kPanelCount; ++i) {
        // The feature panel is written inside panel 25 instead, and the document list follows
        // after the loop. Writing either here as well would give the same name and index twice.
        if (i == kPictureFeaturePanel || i == kDocumentListPanel) continue;
        t.picture("picOLE", i, MainLayout::kPanelLeft, MainLayout::kPanelTop, PW, PH).p("BorderStyle", "1");
    }
    t.picture("picOLE", kDocumentListPanel, MainLayout::kPanelLeft, MainLayout::kPanelTop, PW, PH)
        .p("BorderStyle", "1");
    constexpr int px = MainLayout::kPanelLeft;
    constexpr int belowPanel = MainLayout::kPanelTop + PH + 8;
    auto src = t.label("Label1", 0, "添加本目录中word文件到待处理列表：", px, belowPanel + 4);
    auto dir = t.text("txtDirPath", -1, "", src.right(), belowPanel + 4, 280).locked();
    auto pick = t.button("cmdTxtTihuan", 0, "选择目录...", dir.right() + 6, belowPanel + 2, 94);
    // Takes the width left between the folder button and the panel's right edge, so a longer
    // caption further left makes this box narrower.
    t.check("chkPreSearch", -1, "添加到：\r\n文件列表", pick.right() + 6, belowPanel - 2, px + PW - pick.right() - 6,
            38)
        .value(1);
    // green, the status line centred in red with a white shadow; emptied and reset to 0 at load
    t.add(ui::Kind::ProgressBar, "pBar", -1, px, belowPanel + 42, PW, 26)
        .p("Theme", "3")
        .p("TextStyle", "3")
        .p("TextEffect", "5")
        .p("TextEffectColor", std::to_string(0xFFFFFF))
        .p("TextForeColor", std::to_string(kRed))
        .p("Max", "100")
        .p("Min", "0")
        .p("Value", "0")
        .p("Text", "");
    auto cur = t.label("Label5", -1, "当前操作：", px, belowPanel + 76);
    t.label("lblCurrentFile", -1, "", cur.right(), belowPanel + 76, px + PW - cur.right());
    t.label("Label33", 58, "注意：                          设置水印操作一定要放在页眉和页脚操作的后面", px,
            belowPanel + 104, PW)
        .fore(kRed);

    // The task column fills the page from 8 pixels right of the panels to 6 before the page edge.
    // Two half buttons with 8 between them make up the full width; when rw is odd, the integer
    // division leaves the pair one pixel short.
    constexpr int rx = px + PW + 8, rw = MainLayout::kPageWidth - 6 - rx, half = (rw - 8) / 2;
    t.button("cmdPatch", 0, "处理所有任务", rx, 4, rw, 40).font("宋体", 12, true);
    t.button("cmdPatch", 2, "暂停", rx, 52, half, 30);
    t.button("cmdPatch", 3, "停止", rx + half + 8, 52, half, 30);
    t.button("cmdPatch", 1, "删除", rx, 88, half, 30);
    t.button("cmdPatch", 4, "退出", rx + half + 8, 88, half, 30);
    t.button("cmdPatch", 5, "上移", rx, 124, half, 30);
    t.button("cmdPatch", 6, "下移", rx + half + 8, 124, half, 30);
    t.button("cmdPatch", 7, "待处理word文件列表", rx, 160, rw, 30);
    // The two picture buttons: the flat type that lights up under the pointer, no caption.
    t.button("cmdPatch", 8, "", rx, 196, half, 30)
        .tip("保存当前任务设置")
        .back(0x00F0F0F0)
        .p("ButtonType", "9")
        .p("GradientDir", "0")
        .p("Picture", "save");
    t.button("cmdPatch", 9, "", rx + half + 8, 196, half, 30)
        .tip("导入已有任务设置")
        .back(0x00F0F0F0)
        .p("ButtonType", "9")
        .p("GradientDir", "0")
        .p("Picture", "open");
    t.label("Label33", 1, "等待处理的任务：", rx, 236, rw).font("宋体", 9, true);
    // Member 1 of lstPatchOpt is the queue of waiting tasks, while member 0 is the catalogue on
    // the left. Code that handles the array has to look at the index.
    t.list("lstPatchOpt", 1, rx, 260, rw, 200)
        .tip("注意：设置水印操作一定要放在页眉和页脚操作的后面；清除页眉将同时清除水印！");
    const char* pwd[] = {"打开密码：", "修改密码：", "保护密码："};
    // Places the rows at 472, 502 and 532, just above the box at 562 that shows the passwords.
    // Each password field starts disabled beside its unticked box.
    for (int i = 0; i < 3; ++i) {
        auto c = t.check("chkOpenPWD", i, pwd[i], rx, 472 + 30 * i, 100);
        t.text("txtOpenPwd", i, "", c.right(), 472 + 30 * i, rx + rw - c.right()).password().off().back(0xE0E0E0);
    }
    t.check("chkPWDChar", -1, "所有密码显示为明文", rx, 562);
    t.button("cmdHelp", 0, "", rx + rw - 40, 586, 40, 32)
        .tip("帮助")
        .p("ButtonType", "7")
        .p("PicturePosition", "2")
        .p("Picture", "help");
}

void RecordTab(TableWriter& t) {
    t.in(Page(1));
    constexpr int w = MainLayout::kPageWidth - 12;
    t.label("Label33", 46, "无法处理的word文档记录列表：", 6, 6).font("宋体", 9, true);
    t.list("lstLog", -1, 6, 30, w, 404).tip("双击可以打开文件");
    auto last = t.label("Label33", 56, "上次处理导致异常退出的文件：", 6, 444).font("宋体", 9, true);
    t.label("Label33", 57, "", last.right() + 16, 444, 600).fore(kRed);
    t.text("txtErr", -1, "", 6, 468, w, 64).locked().p("MultiLine", "True").tip("双击打开该文件");
    int x = 6;
    // Listed in screen order; the index identifies the command. Number 3 is the return button
    // below and 4 the one on the settings tab, so both are left out here.
    const struct {
        int index;
        const char* caption;
    } buttons[] = {{0, "保存日志"}, {2, "打开日志"}, {1, "打开文件"}, {5, "删除所选文件"}, {6, "删除所有文件"}};
    for (auto& b : buttons) {
        // The width of 0 leaves it to the writer, and the next button starts 10 pixels after the
        // right edge it reports, so captions of four and six characters need no positions set by
        // hand.
        auto r = t.button("cmdLog", b.index, b.caption, x, 546, 0, 32);
        x = r.right() + 10;
    }
    t.button("cmdLog", 3, "返回任务", w - 150, 546, 100, 32);
    t.button("cmdHelp", 1, "", w - 40, 546, 40, 32)
        .tip("帮助")
        .p("ButtonType", "7")
        .p("PicturePosition", "2")
        .p("Picture", "help");
}

// The settings lie in one picture box that covers the page with a margin of 6, and their
// coordinates count from that box. The three columns are headings at 12, options at 40 and fields
// or remarks at 330.
void SettingsTab(TableWriter& t) {
    t.in(Page(2));
    t.picture("pic", -1, 6, 6, MainLayout::kPageWidth - 12, MainLayout::kPageHeight - 12);
    t.in("pic");
    constexpr int hx = 12, cx = 40, fx = 330;
    t.label("lblset", 6, "处理模式：", hx, 10).fore(kBlue).font("宋体", 9, true);
    auto list = t.option("optUseListOrDir", 0, "处理word列表", cx, 36).value(-1);
    auto dir = t.option("optUseListOrDir", 1, "处理当前目录", list.right() + 24, 36);
    auto size = t.check("chkOpenPWD", 5, "只处理小于         MB的文档", dir.right() + 40, 36);
    t.gapBox("txtFileSize", -1, "5", size);

    t.label("lblset", 0, "保存选项：", hx, 76).fore(kBlue).font("宋体", 9, true);
    t.check("chkSet", 0, "处理完毕后移动到新文件夹：", cx, 102);
    // Path and button start disabled because the box before them is unticked; the archive row
    // below works the same way.
    auto move = t.text("txtPathDir", 0, "", fx, 102, 420).locked().off();
    t.button("cmdTxtTihuan", 31, "选择文件夹...", move.right() + 6, 100, 110).off();
    t.label("lblset", 1, "注：仅适用于目录处理模式，仍然保持原目录结构", fx, 128).fore(kRed);
    // The chkOpenPWD members 0 to 2 are the password boxes of the task tab, but 3 to 6 are general
    // settings on this tab. A loop over the passwords must stop at 2.
    t.check("chkOpenPWD", 3, "生成压缩文件：", cx, 160);
    auto zip = t.text("txtPathDir", 1, "", fx, 160, 420).locked().off();
    t.button("cmdTxtTihuan", 28, "选择保存目录..", zip.right() + 6, 158, 110).off().tip("");
    t.check("chkOpenPWD", 4, "不保存嵌入语言数据", cx, 194);
    t.label("lblset", 3, "注：用于容错处理", fx, 194).fore(kRed);
    t.check("chkOpenPWD", 6, "不改变文件原修改时间", cx, 222);

    t.label("lblset", 4, "目录及文件选择：", hx, 262).fore(kBlue).font("宋体", 9, true);
    auto dirs = t.check("chkSet", 1, "允许编辑目录", cx, 288);
    t.check("chkSet", 2, "允许编辑文件路径", dirs.right() + 40, 288);

    t.label("lblset", 5, "异常中断提示：", hx, 328).fore(kBlue).font("宋体", 9, true);
    t.check("chkSet", 4, "软件处理中异常中断（结束），重新运行软件时提示上次操作情况", cx, 354).value(1);

    t.label("lblset", 2, "软件自动更新：", hx, 394).fore(kBlue).font("宋体", 9, true);
    t.check("chkSet", 3, "更新前提示用户", cx, 420);

    // Computed from the size of the surrounding box, page size less 12, so that the button ends 12
    // pixels from its right and bottom edges.
    t.button("cmdLog", 4, "返回任务", MainLayout::kPageWidth - 12 - 112, MainLayout::kPageHeight - 12 - 44, 100, 32);
}

FormTable BuildMainForm() {
    FormTable w;
    w.table.Caption = "Orvanta";
    // The window's own geometry is stored in twips, so the pixel sizes are multiplied here, while
    // the rows below pass pixels to the writer.
    w.table.geometry = {0, 0, MainLayout::kClientWidth * kTwips, MainLayout::kClientHeight * kTwips};
    // The writer adds to w itself, so w has to be declared first and outlive it.
    TableWriter t(w);
    // the tab strip holds only the tabs: the pages lie below it, not under it, so bringing the
    // strip to the front never hides a page
    t.add(ui::Kind::TabStrip, "sTab", -1, 4, 4, MainLayout::kClientWidth - 8, 28)
        .caption("我的任务|处理记录|参数设置")
        .value(1);
    // Only page 0 starts visible, in agreement with the strip's preset value 1, which counts tabs
    // from 1.
    for (int i = 0; i < kTabCount; ++i) {
        auto page = t.picture(kTabPage, i, 6, 32, MainLayout::kPageWidth, MainLayout::kPageHeight);
        if (i) page.hidden();
    }
    // panels 1 and 2 (the web site and the maker's contact) and 6 and 7 (date, time) are put in
    // by the start-up
    t.add(ui::Kind::StatusBar, "StatusBar1", -1, 0, MainLayout::kClientHeight - 26, MainLayout::kClientWidth, 26)
        .caption("||观看教程|软件最新动态|关于...||");
    // The pages exist by now, so the tabs can be filled. This call comes first because it also
    // writes the boxes for the panel functions that follow.
    TasksTab(t);
    RecordTab(t);
    SettingsTab(t);
    ContentReplacePanel(t);
    FormatPanel(t);
    TextHeaderFooterPanel(t, false);
    PictureHeaderFooterPanel(t, false);
    TextHeaderFooterPanel(t, true);
    PictureHeaderFooterPanel(t, true);
    WatermarkPanels(t);
    PrintPanel(t);
    PropertiesPanel(t);
    InsertMergeConvertPanels(t);
    PasswordPanels(t);
    RenamePanels(t);
    ClearPanel(t);
    PictureAndHyperlinkPanels(t);
    PageSetupPanel(t);
    DocumentListPanel(t);
    PageImagePanel(t);
    return w;
}

}  // namespace

// The table is built on the first call and kept until the program ends, so the reference stays
// valid and later windows come from the same rows. It is const because its users share it.
const FormTable& MainFormRows() {
    static const FormTable rows = BuildMainForm();
    return rows;
}

// Works for any FormTable, not just the main one. Item data is set after the window is built
// because it attaches to list entries that have to exist by then.
std::unique_ptr<ui::Window> BuildFormWindow(const FormTable& form) {
    auto w = controls::BuildWindow(form.table);
    for (auto& row : form.itemData) {
        auto* list = dynamic_cast<ui::ListControl*>(w->findByDisplayName(row.control));
        // The cast gives null both for a control of another kind and for a null result of the
        // lookup, so either mistake in the table ends here with the control's name in the message.
        if (!list) throw std::logic_error("item data for a control that holds no list: " + row.control);
        // Stops at the shorter of the two: surplus numbers are dropped, and entries without a
        // number are left alone. For a size list both have 33, so entry 16, "初号", receives 42.
        for (int i = 0; i < static_cast<int>(row.data.size()) && i < list->ListCount(); ++i)
            list->setItemData(i, row.data[i]);
    }
    return w;
}

std::unique_ptr<ui::Window> BuildMainWindow() {
    auto w = BuildFormWindow(MainFormRows());
    auto& bar = w->get<ui::StatusBar>("StatusBar1");
    // Works on a local copy; the new widths reach the bar only through setPanels below.
    auto panels = bar.Panels();
    // One width for each of the seven panels that the caption "||观看教程|软件最新动态|关于...||" divides
    // into. The loop stops at the shorter side, so another panel without a width here would keep
    // its own.
    const int widths[] = {220, 240, 90, 110, 80, 110, 80};  // pixels
    for (size_t i = 0; i < panels.size() && i < std::size(widths); ++i) panels[i].Width = widths[i] * kTwips;
    bar.setPanels(panels);
    // the panels that open something when clicked: the web site, the manual, the news, the about box
    for (int panel : {1, 3, 4, 5}) bar.setPanelToolTipText(panel, "点击打开");
    AttachTabPages(*w);
    return w;
}

// Each call makes a new window and a fresh state, while the row table behind them is shared.
MainForm MakeMainForm() {
    return MainForm{BuildMainWindow(), MainState{}};
}

// Shows the page of the selected tab and hides the rest, now and whenever the strip reports a
// change. The observer keeps a reference to the window, so it relies on the window staying at its
// address; BuildMainWindow's caller receives a unique_ptr, and moving that doesn't move the
// window.
void AttachTabPages(ui::Window& w) {
    auto& tabs = w.get<ui::TabStrip>("sTab");
    // Ignores which property changed and sets the visibility of each page again, which does no
    // harm when the selection is the same. The cast below holds because the observer is added to
    // the tab strip only.
    auto show = [&w](ui::Control& c, std::string_view) {
        int selected = static_cast<ui::TabStrip&>(c).SelectedItem();
        // Tabs count from 1 and pages from 0, so selection 2 shows page 1. A selection outside 1
        // to kTabCount would leave no page visible.
        for (int i = 0; i < kTabCount; ++i)
            if (auto* page = w.find(kTabPage, i)) page->setVisible(i + 1 == selected);
    };
    tabs.addObserver(show);
    // Called once by hand, since the observer runs only on later changes and the pages have to
    // match the strip from the start.
    show(tabs, "SelectedItem");
}

}  // namespace form
