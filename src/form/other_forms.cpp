/*
 * Lays out two fixed windows as tables of rows, positions in pixels and colours included. Each
 * builder fills a local table through a TableWriter and returns it; the public functions run their
 * builder on first use and hand out the same table afterwards. Many texts stay empty here because
 * they are put in at load.
 */
#include "form/other_forms.h"

#include "form/table_writer.h"

namespace form {

namespace {

FormTable BuildSplash() {
    FormTable w;
    w.table.Caption = "";
    // The table's own geometry is written directly in twips, 15 to the pixel (5580 / 15 = 372),
    // whereas the writer's calls take pixels.
    w.table.geometry = {0, 0, 5580, 3960};  // 372 × 264 pixels
    w.table.BackColor = kSplashBackColor;
    TableWriter t(w);
    t.picture("imgLogo", -1, 20, 24, 64, 64).back(kSplashBackColor);
    // filled at load with the program's title
    t.label("lblProductName", -1, "Orvanta", 100, 24, 250, 34)
        .font("宋体", 15.75, true)
        .fore(kMagenta)
        .back(kSplashBackColor);
    // The width is spelled out because a width of 0 would be measured from the caption, and an
    // empty caption gives only 6 pixels.
    t.label("lblNotice", 0, "", 100, 66, 256, 20).back(kSplashBackColor);
    t.label("lblNotice", 1, "", 20, 232, 336, 20).back(kSplashBackColor);
    // the maker's contact lines: their texts are settings put in at load
    t.label("Label1", -1, "", 100, 110, 256, 20).fore(kBlue).back(kSplashBackColor);
    t.label("Label2", -1, "", 100, 134, 256, 20).fore(kBlue).back(kSplashBackColor);
    t.label("lblLogo", -1, "", 100, 158, 256, 20).fore(kBlue).back(kSplashBackColor);
    // A hidden row is still in the table, so a lookup by name finds it.
    t.label("lblVersion", -1, "", 100, 182, 256, 20).hidden();
    t.label("lblCompanyProduct", -1, "", 100, 204, 256, 20).hidden();
    return w;
}

FormTable BuildAbout() {
    FormTable w;
    w.table.Caption = "关于我的应用程序";   // replaced at load
    w.table.geometry = {0, 0, 3870, 2535};  // 258 × 169 pixels
    TableWriter t(w);
    t.picture("picIcon", -1, 12, 12, 32, 32);
    t.label("lblTitle", -1, "", 56, 12, 190, 22).font("宋体", 10.5, true);
    t.label("lblVersion", -1, "", 56, 36, 190, 20);
    t.add(ui::Kind::Label, "Line1", -1, 12, 62, 234, 2).p("BorderStyle", "1");
    t.picture("imgWeb", -1, 12, 72, 16, 16);
    t.label("lbl", 0, "", 34, 70, 212, 20).fore(kBlue);
    t.picture("imgMail", -1, 12, 96, 16, 16);
    t.label("Label1", -1, "", 34, 94, 212, 20).fore(kBlue);
    t.add(ui::Kind::Label, "Line2", -1, 12, 122, 234, 2).p("BorderStyle", "1");
    t.button("cmdOK", -1, "确定", 166, 132, 80, 28);
    return w;
}

}  // namespace

const FormTable& SplashFormRows() {
    static const FormTable rows = BuildSplash();
    return rows;
}

const FormTable& AboutFormRows() {
    static const FormTable rows = BuildAbout();
    return rows;
}

}  // namespace form
