// The keys of every task-settings section, in the order a file holds them. Key texts are what
// stored files hold, twin spellings included ("清除页眉页脚中横线选项", "清除页眉页脚横线选项",
// "清除页眉页脚横线"; "不保留原有页脚选项", "不保留原页脚选项"; "页脚超链接", "页脚链接").
#include "run/task_settings.h"

namespace run {

namespace {

using E = Encoding;

// Builds a password row. The fifth member is `secret`, and `partner` keeps its empty default. A
// password box listed as an ordinary Text row would compile just as well, but its flag would stay
// false and the save would treat the password as text to store, so password rows belong here.
SettingsKey Secret(std::string_view key, std::string_view control, int index) {
    return SettingsKey{key, control, index, E::Text, true};
}

// Row members are positional: key, control, index, encoding, then optionally `secret` and
// `partner`, which is why a row with a partner has to spell out `false` before it. Keys and names
// are views into string literals, which live as long as the program; a key assembled at run time
// would leave a dangling view. The same key may occur in several sections with different controls,
// so a key has meaning only together with its section.
std::vector<SettingsSection> BuildSections() {
    std::vector<SettingsSection> s;

    // Title, subtitle and body each use three neighbouring cmbSet boxes and one lblExp sample: 10
    // to 12 with 0, 13 to 15 with 1, 16 to 18 with 2. The sample rows follow the combo rows of
    // their block on purpose: a load applies rows in order, and setting ListIndex or Text raises
    // an event, so the stored sample properties are set after any change such an event makes. The
    // size boxes are kept as text, the style boxes by position. chkTitle and cmbSet are shared
    // with the header and footer sections, which use other indexes.
    s.push_back({"格式",
                 {
                     {"有标题", "chkTitle", 0, E::Tick},
                     {"标题字体选项", "chkTitle", 15, E::Tick},
                     {"标题字体", "cmbSet", 10, E::FontList, false, "标题示例字体"},
                     {"标题字形", "cmbSet", 11, E::Index},
                     {"标题字号", "cmbSet", 12, E::Text},
                     {"标题颜色选项", "chkTitle", 16, E::Tick},
                     {"标题示例字体", "lblExp", 0, E::FontName},
                     {"标题示例字形加粗", "lblExp", 0, E::FontBold},
                     {"标题示例字形倾斜", "lblExp", 0, E::FontItalic},
                     {"标题示例字号", "lblExp", 0, E::FontSize},
                     {"标题示例颜色", "lblExp", 0, E::ForeColor},
                     {"副标题", "chkTitle", 1, E::Tick},
                     {"副标题字体选项", "chkTitle", 17, E::Tick},
                     {"副标题字体", "cmbSet", 13, E::FontList, false, "副标题示例字体"},
                     {"副标题字形", "cmbSet", 14, E::Index},
                     {"副标题字号", "cmbSet", 15, E::Text},
                     {"副标题颜色选项", "chkTitle", 18, E::Tick},
                     {"副标题示例字体", "lblExp", 1, E::FontName},
                     {"副标题示例字形加粗", "lblExp", 1, E::FontBold},
                     {"副标题示例字形倾斜", "lblExp", 1, E::FontItalic},
                     {"副标题示例字号", "lblExp", 1, E::FontSize},
                     {"副标题示例颜色", "lblExp", 1, E::ForeColor},
                     {"居中对齐的是副标题", "chkTitle", 19, E::Tick},
                     {"与正文间距选项", "chkTitle", 6, E::Tick},
                     {"与正文间距数值", "txtSet", 4, E::Text},
                     {"对于开头为一、二", "chkTitle", 20, E::Tick},
                     {"正文对齐", "cmbSet", 0, E::Index},
                     {"正文字体选项", "chkTitle", 13, E::Tick},
                     {"正文字体", "cmbSet", 16, E::FontList, false, "正文示例字体"},
                     {"正文字形", "cmbSet", 17, E::Index},
                     {"正文字号", "cmbSet", 18, E::Text},
                     {"正文颜色选项", "chkTitle", 14, E::Tick},
                     {"正文示例字体", "lblExp", 2, E::FontName},
                     {"正文示例字形加粗", "lblExp", 2, E::FontBold},
                     {"正文示例字形倾斜", "lblExp", 2, E::FontItalic},
                     {"正文示例字号", "lblExp", 2, E::FontSize},
                     {"正文示例颜色", "lblExp", 2, E::ForeColor},
                     {"缩进左", "txtSet", 5, E::Text},
                     {"缩进右", "txtSet", 6, E::Text},
                     {"缩进特殊", "cmbSet", 1, E::Index},
                     {"缩进特殊字符值", "txtSet", 0, E::Text},
                     {"间距前", "txtSet", 1, E::Text},
                     {"间距后", "txtSet", 2, E::Text},
                     {"行距", "cmbSet", 8, E::Index},
                     {"行距值", "txtSet", 3, E::Text},
                     {"删除空行选项", "chkTitle", 3, E::Tick},
                     {"删除空格选项", "chkTitle", 2, E::Tick},
                     {"删除空格项目", "cmbSet", 9, E::Index},
                     {"清除超链接", "chkTitle", 4, E::Tick},
                     {"手动换行符替换", "chkTitle", 5, E::Tick},
                     {"设置页码选项", "chkTitle", 7, E::Tick},
                     {"页码位置", "cmbSet", 2, E::Index},
                     {"页码对齐", "cmbSet", 3, E::Index},
                     {"清除页眉页脚横线选项", "chkTitle", 8, E::Tick},
                 },
                 {}});

    // The two optPageSet rows surround the colour they relate to, but the group decides the
    // outcome: both False selects 0, and both True also selects 0, as the first member found True.
    // Colours are signed, so one with the top bit set is negative in the file: 0x80000005 is
    // stored as -2147483643. txtPage 8 to 16 belong to this section; 0 to 7 are used by the four
    // header and footer sections.
    s.push_back({"页面",
                 {
                     {"页边距选项", "chkPage", 5, E::Tick},   {"上", "txtPage", 8, E::Text},
                     {"下", "txtPage", 9, E::Text},           {"左", "txtPage", 10, E::Text},
                     {"右", "txtPage", 11, E::Text},          {"装订线", "txtPage", 12, E::Text},
                     {"装订位置", "cmbPage", 1, E::Index},    {"方向", "cmbPage", 0, E::Index},
                     {"纸张大小选项", "chkPage", 0, E::Tick}, {"纸张宽", "txtPage", 13, E::Text},
                     {"纸张高", "txtPage", 14, E::Text},      {"页眉和页脚选项", "chkPage", 10, E::Tick},
                     {"奇偶页选项", "chkPage", 8, E::Tick},   {"首页选项", "chkPage", 9, E::Tick},
                     {"页眉边界", "txtPage", 15, E::Text},    {"页脚边界", "txtPage", 16, E::Text},
                     {"纹理选项", "chkPage", 6, E::Tick},     {"纹理值", "cmbPage", 2, E::Index},
                     {"背景色选项", "chkPage", 7, E::Tick},   {"使用颜色", "optPageSet", 0, E::Option},
                     {"背景色值", "lblExp", 3, E::BackColor}, {"无填充颜色", "optPageSet", 1, E::Option},
                 },
                 {{"optPageSet", {0, 1}, 0}}});

    // The rows run in file order, not by index: txtProperty goes 0, 10, 1, 2, 6 and so on, with
    // each of 0 to 10 used once. Sorting them by index would change both the layout of saved files
    // and the order in which a load raises Change.
    s.push_back({"属性",
                 {
                     {"标题", "txtProperty", 0, E::Text},
                     {"替换为", "txtProperty", 10, E::Text},
                     {"高级选项", "chk", 0, E::Tick},
                     {"主题", "txtProperty", 1, E::Text},
                     {"作者", "txtProperty", 2, E::Text},
                     {"经理", "txtProperty", 6, E::Text},
                     {"单位", "txtProperty", 9, E::Text},
                     {"类别", "txtProperty", 8, E::Text},
                     {"关键词", "txtProperty", 3, E::Text},
                     {"备注", "txtProperty", 4, E::Text},
                     {"超链接", "txtProperty", 7, E::Text},
                     {"模板选项", "chk", 2, E::Tick},
                     {"自定义选项", "chk", 1, E::Tick},
                     {"文件名选项", "chk", 3, E::Tick},
                     {"快速", "txtProperty", 5, E::Text},
                 },
                 {}});

    // One control array carries two independent choices, so it needs two groups. With 5 and 2
    // stored as True, a load selects optBtn(5) from the first group and optBtn(2) from the second;
    // a single group of six would leave only one of them. If 0, 2 and 3 are all False, the second
    // group falls back to 0. Height comes before width in the file although its box has the higher
    // index: 1 then 0 for the match, 3 then 2 for the new size.
    s.push_back({"图片替换与设置",
                 {
                     {"任意特征的图片选项", "optBtn", 4, E::Option},
                     {"如下特征的图片选项", "optBtn", 5, E::Option},
                     {"尺寸满足选项", "chkBtn", 0, E::Tick},
                     {"尺寸高", "txtMatch", 1, E::Text},
                     {"尺寸宽", "txtMatch", 0, E::Text},
                     {"原可选文字选项", "chkBtn", 1, E::Tick},
                     {"原可选文字", "txtMatch", 5, E::Text},
                     {"原超链接选项", "chkBtn", 2, E::Tick},
                     {"原超链接", "txtMatch", 6, E::Text},
                     {"版式范围", "cmbOpt", -1, E::Index},
                     {"替换图片文件选项", "optBtn", 0, E::Option},
                     {"替换图片路径", "txtMatch", 4, E::Text},
                     {"设置不替换选项", "optBtn", 2, E::Option},
                     {"新尺寸选项", "chkBtn", 5, E::Tick},
                     {"新高", "txtMatch", 3, E::Text},
                     {"新宽", "txtMatch", 2, E::Text},
                     {"新可选文字选项", "chkBtn", 3, E::Tick},
                     {"新可选文字", "txtMatch", 7, E::Text},
                     {"新超链接选项", "chkBtn", 4, E::Tick},
                     {"新超链接", "txtMatch", 8, E::Text},
                     {"清除原图片选项", "optBtn", 3, E::Option},
                 },
                 // optBtn(1), the clipboard choice, has no key and is not offered by this panel
                 {{"optBtn", {4, 5}, 4}, {"optBtn", {0, 1, 2, 3}, 0}}});

    // Continues the arrays of the picture section: chkBtn from 6, txtMatch from 9, optBtn from 6.
    // Here the fallback is the second member, so a file with neither option True selects clearing,
    // optBtn(7), while one with both True selects optBtn(6).
    s.push_back({"超链接替换与清除",
                 {
                     {"图片超链接选项", "chkBtn", 6, E::Tick},
                     {"图片版式", "cmbPicType", -1, E::Index},
                     {"文字超链接选项", "chkBtn", 7, E::Tick},
                     {"超链接内容选项", "chkBtn", 8, E::Tick},
                     {"超链接内容", "txtMatch", 9, E::Text},
                     {"新超链接选项", "optBtn", 6, E::Option},
                     {"新超链接", "txtMatch", 10, E::Text},
                     {"清除超链接选项", "optBtn", 7, E::Option},
                     {"同时清除文字选项", "chkBtn", 9, E::Tick},
                 },
                 {{"optBtn", {6, 7}, 7}}});

    // Six rows describe the one box txtPage(0): its text, font name, bold, italic, size and
    // colour. The Enabled state of cmdOpenDlg(6) has a row of its own because applying the tick
    // raises no event on a load, so no handler of the check box could set the button.
    s.push_back({"文字页眉",
                 {
                     {"插入页眉选项", "chkInsertHeaderOrFooter", 0, E::Tick},
                     {"页眉文档路径", "txtInsertHeaderOrFooter", 0, E::Text},
                     {"选择页眉路径按钮", "cmdOpenDlg", 6, E::Enabled},
                     {"文字页眉", "txtPage", 0, E::Text},
                     {"页眉对齐", "cmbAlign", 0, E::Index},
                     {"页眉字体", "txtPage", 0, E::FontName},
                     {"页眉加粗", "txtPage", 0, E::FontBold},
                     {"页眉倾斜", "txtPage", 0, E::FontItalic},
                     {"页眉字号", "txtPage", 0, E::FontSize},
                     {"页眉颜色", "txtPage", 0, E::ForeColor},
                     {"页眉超链接", "txtPage", 4, E::Text},
                     {"不保留原有页眉选项", "chkPage", 2, E::Tick},
                     {"清除页眉页脚中横线选项", "chkTitle", 22, E::Tick},
                 },
                 {}});

    // txtMatch(12) is the height and txtMatch(11) the width, stored in that order. With neither
    // replace option True, the group selects 0, replacing all pictures.
    s.push_back({"图片页眉",
                 {
                     {"图片路径", "txtPage", 1, E::Text},
                     {"页眉超链接", "txtPage", 5, E::Text},
                     {"不保留原有页眉选项", "chkPage", 1, E::Tick},
                     {"清除页眉页脚横线选项", "chkTitle", 21, E::Tick},
                     {"替换图片选项", "chkTitle", 23, E::Tick},
                     {"保持图片尺寸选项", "chkTitle", 24, E::Tick},
                     {"替换所有图片选项", "optPicReplace", 0, E::Option},
                     {"替换指定尺寸图片选项", "optPicReplace", 1, E::Option},
                     {"高", "txtMatch", 12, E::Text},
                     {"宽", "txtMatch", 11, E::Text},
                 },
                 {{"optPicReplace", {0, 1}, 0}}});

    // Has the shape of the text header section with its own indexes (txtPage 2 and 6, cmbAlign 1,
    // cmdOpenDlg 7) plus page numbering. The page-number keys read the same as in the format
    // section, but there they mean chkTitle(7) and cmbSet 2 and 3, here chkTitle(9) and cmbSet 4
    // and 5.
    s.push_back({"文字页脚",
                 {
                     {"插入页脚选项", "chkInsertHeaderOrFooter", 1, E::Tick},
                     {"页脚文档路径", "txtInsertHeaderOrFooter", 1, E::Text},
                     {"选择页脚路径按钮", "cmdOpenDlg", 7, E::Enabled},
                     {"文字页脚", "txtPage", 2, E::Text},
                     {"页脚对齐", "cmbAlign", 1, E::Index},
                     {"页脚字体", "txtPage", 2, E::FontName},
                     {"页脚加粗", "txtPage", 2, E::FontBold},
                     {"页脚倾斜", "txtPage", 2, E::FontItalic},
                     {"页脚字号", "txtPage", 2, E::FontSize},
                     {"页脚颜色", "txtPage", 2, E::ForeColor},
                     {"页脚超链接", "txtPage", 6, E::Text},
                     {"不保留原有页脚选项", "chkPage", 4, E::Tick},
                     {"设置页码选项", "chkTitle", 9, E::Tick},
                     {"页码位置", "cmbSet", 4, E::Index},
                     {"页码对齐", "cmbSet", 5, E::Index},
                     {"清除页眉页脚中横线选项", "chkTitle", 10, E::Tick},
                 },
                 {}});

    // Page numbering uses a third set of controls here, chkTitle(11) with cmbSet 6 and 7, so
    // loading this section leaves the text footer's choices alone. Bringing the key spellings into
    // line with the text footer would stop them matching files already saved.
    s.push_back({"图片页脚",
                 {
                     {"图片路径", "txtPage", 3, E::Text},
                     {"页脚链接", "txtPage", 7, E::Text},
                     {"不保留原页脚选项", "chkPage", 3, E::Tick},
                     {"设置页码选项", "chkTitle", 11, E::Tick},
                     {"页码位置", "cmbSet", 6, E::Index},
                     {"页码对齐", "cmbSet", 7, E::Index},
                     {"清除页眉页脚横线", "chkTitle", 12, E::Tick},
                 },
                 {}});

    // The font rows all act on the text box itself, as in the text header, but there is no size
    // row: a saved watermark carries font name, bold, italic and colour only.
    s.push_back({"文字水印",
                 {
                     {"水印文字", "txtShuiY", 0, E::Text},
                     {"字体", "txtShuiY", 0, E::FontName},
                     {"字形加粗", "txtShuiY", 0, E::FontBold},
                     {"字形倾斜", "txtShuiY", 0, E::FontItalic},
                     {"颜色", "txtShuiY", 0, E::ForeColor},
                     {"半透明", "chkBack", 0, E::Tick},
                     {"斜式", "chkBack", 1, E::Tick},
                 },
                 {}});

    s.push_back({"图片水印",
                 {
                     {"图片路径", "txtShuiY", 1, E::Text},
                     {"冲蚀选项", "chkBack", 2, E::Tick},
                 },
                 {}});

    // The two option arrays are separate groups, both falling back to 0: PNG for the format and
    // the Word document for the output. The zoom box uses Scale instead of Text, so a value such
    // as "75%" does not qualify.
    s.push_back({"转图片",
                 {
                     {"转pdf选项", "chkPDF", -1, E::Tick},
                     {"保存目录", "txtDirPathSave", -1, E::Text},
                     {"PNG格式", "optPicFormat", 0, E::Option},
                     {"JPG格式", "optPicFormat", 1, E::Option},
                     {"GIF格式", "optPicFormat", 2, E::Option},
                     {"BMP格式", "optPicFormat", 3, E::Option},
                     {"矢量图格式", "optPicFormat", 4, E::Option},
                     {"缩放", "txtPicLen", -1, E::Scale},
                     {"包含页眉页脚选项", "chkPicSave", 0, E::Tick},
                     {"包含页边距选项", "chkPicSave", 1, E::Tick},
                     {"word文档", "optPicSave", 0, E::Option},
                     {"按页图片", "optPicSave", 1, E::Option},
                 },
                 {{"optPicFormat", {0, 1, 2, 3, 4}, 0}, {"optPicSave", {0, 1}, 0}}});

    // Two rows share cmbPrint(2): the position comes first, the name last. The first row's partner
    // is thus a key further down the file, which works because a load reads the whole section
    // before applying any row. The name wins, so a printer that has moved in the list is still
    // found. For the range, "True" selects optPrint(0) and "False" leads to the fallback,
    // optPrint(1); with a fallback of 0 a stored page range would come back as all pages.
    s.push_back({"打印",
                 {
                     {"打印机", "cmbPrint", 2, E::Printer, false, kPrinterNameKey},
                     {"页面范围全部选项", "optPrint", 0, E::Option},
                     {"页面范围页码", "txtPrintCopies", 1, E::Text},
                     {"份数", "txtPrintCopies", 0, E::Text},
                     {"逐份打印选项", "chkPrintOpt", -1, E::Tick},
                     {"打印范围", "cmbPrint", 1, E::Index},
                     {kPrinterNameKey, "cmbPrint", 2, E::PrinterName},
                 },
                 // optPrint(1) has no key: it is selected when "全部" is not
                 {{"optPrint", {0, 1}, 1}}});

    // optInsertFile is stored as a tick ("0", "1", "2") despite its prefix, so it stays out of the
    // group. The group covers the four places: if only the before-paragraph row is True,
    // optInsert(3) is selected; if none is, optInsert(0), the start.
    s.push_back({"插入文档",
                 {
                     {"路径", "txtInsertFile", -1, E::Text},
                     {"开头选项", "optInsert", 0, E::Option},
                     {"末尾选项", "optInsert", 1, E::Option},
                     {"段落后选项", "optInsert", 2, E::Option},
                     {"段落后的值", "txtBNum", -1, E::Text},
                     {"段落前选项", "optInsert", 3, E::Option},
                     {"段落前的值", "txtENum", -1, E::Text},
                     {"分节符选项", "optInsertFile", -1, E::Tick},
                 },
                 {{"optInsert", {0, 1, 2, 3}, 0}}});

    // Both breaks are ticks, not options, so no group applies and a load can set both.
    s.push_back({"合并文档",
                 {
                     {"文件路径", "txtFileOne", -1, E::Text},
                     {"分页符选项", "chkFileOne", 1, E::Tick},
                     {"分节符选项", "chkFileOne", 2, E::Tick},
                 },
                 {}});

    // The type is stored by position alone, with no partner name to check it against. Reordering
    // the entries of lstConv would make existing files select a different type.
    s.push_back({"转换类型",
                 {
                     {"选择类型", "lstConv", -1, E::Index},
                     {"保存路径", "txtSaveDir", -1, E::Text},
                 },
                 {}});

    // If neither direction is True, the group selects optRev(0), conversion to simplified.
    s.push_back({"繁简转换",
                 {
                     {"转简", "optRev", 0, E::Option},
                     {"转繁", "optRev", 1, E::Option},
                     {"包含词汇", "chkInclode", -1, E::Tick},
                 },
                 {{"optRev", {0, 1}, 0}}});

    // Both rows are secret, so a saved file holds just two empty keys, and loading it leaves the
    // boxes as the user filled them. txtPwd is shared by the six password sections, and the index
    // alone tells their boxes apart.
    s.push_back({"设置打开密码", {Secret("密码", "txtPwd", 0), Secret("重复密码", "txtPwd", 1)}, {}});
    s.push_back({"设置修改密码", {Secret("密码", "txtPwd", 2), Secret("重复密码", "txtPwd", 3)}, {}});
    // The two ticks and the list position are real values and are restored; the password pair in
    // txtPwd 4 and 5 is not.
    s.push_back({"设置内容保护密码",
                 {
                     {"格式选项", "chkProtect", 0, E::Tick},
                     {"编辑选项", "chkProtect", 1, E::Tick},
                     {"允许列表", "lstProtect", -1, E::Index},
                     Secret("密码", "txtPwd", 4),
                     Secret("重复密码", "txtPwd", 5),
                 },
                 {}});
    // The three clearing sections have one box each, txtPwd 6 to 8, with no repeat row.
    s.push_back({"清除打开密码", {Secret("密码", "txtPwd", 6)}, {}});
    s.push_back({"清除修改密码", {Secret("密码", "txtPwd", 7)}, {}});
    s.push_back({"清除内容保护密码", {Secret("密码", "txtPwd", 8)}, {}});

    s.push_back({"更名--替换文字",
                 {
                     {"第一行标题", "chkOptFileName", -1, E::Tick},
                     {"原文字", "txtInFName", 0, E::Text},
                     {"替换为", "txtInFName", 1, E::Text},
                 },
                 {}});
    s.push_back({"更名--更改大小写",
                 {
                     {"主文件名", "cmbFName", 0, E::Index},
                     {"扩展名", "cmbFName", 1, E::Index},
                 },
                 {}});
    // The row order is the reverse of the box order: the inserted characters are in txtInsert(1),
    // the position in txtInsert(0).
    s.push_back({"更名--插入文字",
                 {
                     {"插入字符", "txtInsert", 1, E::Text},
                     {"位置", "txtInsert", 0, E::Text},
                 },
                 {}});
    // The position key is spelled as in the insert section but means txtInsert(2), so the two
    // panels keep separate positions.
    s.push_back({"更名--删除文字",
                 {
                     {"位置", "txtInsert", 2, E::Text},
                     {"个数", "txtInsert", 3, E::Text},
                 },
                 {}});
    return s;
}

}  // namespace

const std::vector<SettingsSection>& SettingsSections() {
    // Built on the first call and kept until the program ends, so it can also be used while other
    // static objects are being initialised. The vector is const and never grows, so pointers to
    // its elements, such as SettingsKind::section can hold, stay valid; returning a copy would
    // break that.
    static const std::vector<SettingsSection> sections = BuildSections();
    return sections;
}

}  // namespace run
