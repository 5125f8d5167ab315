// The main window as Qt draws it: for every panel and tab, no two visible controls overlap and no
// caption is clipped, measured with the real fonts; screenshots of every tab and panel are saved
// to <build>/screenshots for looking at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QStringList>
#include <QStyle>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "form/catalogue.h"
#include "form/main_form.h"
#include "form/other_forms.h"
#include "gui/main_window_layout.h"
#include "gui/qt_convert.h"
#include "gui/window_view.h"
#include "ui/standard_controls.h"

namespace {

// One application for the whole run, never destroyed: a QApplication torn down by the exit
// handlers, after main has returned, crashes in Qt's own clean-up.
QApplication& App() {
    // QApplication keeps a reference to argc and the argv pointer for its whole life, so all three
    // are static. The name is an array because argv needs writable characters.
    static int argc = 1;
    static char name[] = "orvanta_main_window_layout_tests";
    static char* argv[] = {name, nullptr};
    // Qt picks its platform plugin while the application is constructed, so the variable has to be
    // set before that. A value already in the environment wins, which lets a run use a real
    // display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Falls back to the current directory when the variable is not set. mkpath creates missing parents
// and accepts an existing directory, so this can be called for each picture.
QString ScreenshotDir() {
    const char* bin = std::getenv("ORVANTA_BINARY_DIR");
    QString dir = QString::fromUtf8(bin ? bin : ".") + "/screenshots";
    QDir().mkpath(dir);
    return dir;
}

// Gives each test a freshly built, laid out and shown main window, so a test may hide, resize or
// restack controls without touching the next one.
class MainWindowLayout : public ::testing::Test {
protected:
    void SetUp() override {
        // No QWidget may be created before the application exists.
        App();
        model_ = form::BuildMainWindow();
        view_ = std::make_unique<gui::WindowView>(*model_);
        gui::LayOutMainWindow(*view_);
        view_->show();
        // Showing a window queues events; handling them here lets the tests measure settled
        // geometry.
        QApplication::processEvents();
    }

    // Takes the name with its index, such as "picOLE(3)". A missing control throws, so the test
    // fails with that name instead of going on with a null pointer.
    ui::Control& get(const std::string& displayName) {
        ui::Control* c = model_->findByDisplayName(displayName);
        if (!c) throw std::out_of_range(displayName);
        return *c;
    }
    QWidget* widget(const ui::Control& c) { return view_->widgetFor(c); }

    // The panels lie on the first tab in one shared place. The tab is selected first, then
    // ZOrder(0) puts panel i in front, where it hides its siblings from the checks in Problems.
    void showPanel(int i) {
        model_->get<ui::TabStrip>("sTab").setSelectedItem(1);
        get("picOLE(" + std::to_string(i) + ")").ZOrder(0);
        QApplication::processEvents();
    }

    // A failed ASSERT returns from this function but not from the test that called it; the test is
    // still marked as failed.
    void save(const QString& name) {
        QImage image = view_->grab().toImage();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(ScreenshotDir() + "/" + name + ".png")) << name.toStdString();
    }

    // Every problem of one container: a child outside it, two seen children overlapping, a
    // clipped caption. Nested containers are checked on their own.
    // stacked: the family whose members share one place (the panels, the tab pages)
    std::vector<std::string> problems(const ui::Control& container, const std::string& stacked = "") {
        return Problems(*model_, *view_, &container, stacked);
    }
    // Static, with model and view passed in, so that windows other than the fixture's can be
    // checked as well. A null container stands for the window itself.
    static std::vector<std::string> Problems(ui::Window& model, gui::WindowView& view, const ui::Control* container,
                                             const std::string& stacked);

    // The view is built on the model, so it is declared second and thereby destroyed first.
    std::unique_ptr<ui::Window> model_;
    std::unique_ptr<gui::WindowView> view_;
};

// A gap is a box placed on purpose inside a blank run of a caption, so those two overlap by
// design. The pair is matched in either order, because the caller compares controls by their
// stacking order.
bool IsGapPair(const ui::Control& a, const ui::Control& b) {
    for (auto& g : form::MainFormRows().gaps)
        if ((g.box == a.displayName() && g.caption == b.displayName()) ||
            (g.box == b.displayName() && g.caption == a.displayName()))
            return true;
    return false;
}

// Dropping the carriage returns makes "\r\n" and "\n" split alike. Text without a break, even
// empty text, gives a list of one entry, so front() can be called on the result.
QStringList Lines(const QString& text) {
    QString t = text;
    t.remove('\r');
    return t.split('\n');
}

// Width and height a caption needs, and the room the widget gives it.
std::string ClippedCaption(const ui::Control& c, QWidget* w) {
    // Returns the first problem found as text, or an empty string if the caption fits or the kind
    // is not measured. The switch picks text and room by kind, and the code after it measures
    // them; list kinds are settled inside the switch.
    auto caption = c.property("Caption");
    QFontMetrics fm(w->font());
    QString text;
    QRect room;
    switch (c.kind()) {
        case ui::Kind::Label:
            text = gui::toQCaption(caption.value_or(""));
            room = w->contentsRect();
            break;
        case ui::Kind::CheckBox:
        case ui::Kind::OptionButton:
            text = gui::toQCaption(caption.value_or(""));
            // The text begins to the right of the mark. If it starts at 18 in a control 120 pixels
            // wide, 102 pixels remain for it.
            room = QRect(gui::CaptionTextLeft(c), 0, w->width() - gui::CaptionTextLeft(c), w->height());
            break;
        case ui::Kind::CommandButton: {
            text = gui::toQCaption(caption.value_or(""));
            // The margin is taken off on both sides: a style margin of 6 gives 8, so a button 100
            // pixels wide has 84 for its text.
            int margin = w->style()->pixelMetric(QStyle::PM_ButtonMargin) + 2;
            room = QRect(margin, 0, w->width() - 2 * margin, w->height());
            break;
        }
        case ui::Kind::TextBox:
            text = gui::toQ(c.property("Text").value_or(""));
            // A masked box shows one asterisk for each character, so the asterisks are measured
            // and not the text behind them.
            if (c.property("PasswordChar").value_or("") == "*") text = QString(text.size(), '*');
            room = QRect(0, 0, w->width() - 10, w->height());
            // Checked here because an empty text returns early further down, and an empty box must
            // be tall enough too.
            if (room.height() < fm.height() + 2) return "text box lower than its font";
            break;
        case ui::Kind::ComboBox:
        case ui::Kind::ListBox: {
            auto& list = static_cast<const ui::ListControl&>(c);
            int widest = 0;
            for (auto& s : list.items()) widest = std::max(widest, fm.horizontalAdvance(gui::toQ(s)));
            // The allowance beside the text depends on the kind, and a list box needs 18 more
            // pixels once its entries no longer fit its height. With a font height of 16, ten
            // entries take 180 pixels; in a box 160 high the allowance becomes 26.
            int chrome = c.kind() == ui::Kind::ComboBox ? 32 : 8;
            if (c.kind() == ui::Kind::ListBox && list.ListCount() * (fm.height() + 2) > w->height()) chrome += 18;
            if (widest + chrome > w->width())
                return "widest entry needs " + std::to_string(widest + chrome) + " px, has " +
                       std::to_string(w->width());
            return "";
        }
        default:
            return "";
    }
    if (text.isEmpty()) return "";
    QStringList lines = Lines(text);
    bool wraps = c.kind() == ui::Kind::Label && static_cast<const ui::Label&>(c).WordWrap();
    int height = 0;
    for (auto& line : lines) {
        if (wraps) {
            // A wrapping label is broken at the room's width, so what it uses up is height. The
            // 100000 is merely a height no caption reaches, so that the measured rectangle is not
            // limited by it.
            height += fm.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, line).height();
            continue;
        }
        int need = fm.horizontalAdvance(line);
        if (need > room.width())
            return "\"" + line.toStdString() + "\" needs " + std::to_string(need) + " px, has " +
                   std::to_string(room.width());
        height += fm.lineSpacing();
    }
    // Line spacing is font height plus leading, and no line follows the last one. With height 15
    // and leading 2, three lines add up to 51 and need 49.
    if (lines.size() > 1 || wraps) height -= fm.leading();
    if (height > room.height())
        return "caption needs " + std::to_string(height) + " px of height, has " + std::to_string(room.height());
    return "";
}

// Works in two passes. The first reports children that leave the container, drops hidden and
// covered ones, and measures the captions of the rest; the second compares the remaining children
// pair by pair. The order of children() matters: a later child counts as lying in front of an
// earlier one.
std::vector<std::string> MainWindowLayout::Problems(ui::Window& model, gui::WindowView& view,
                                                    const ui::Control* container, const std::string& stacked) {
    std::vector<std::string> out;
    auto widget = [&view](const ui::Control& c) { return view.widgetFor(c); };
    QWidget* cw = container ? widget(*container) : &view;
    std::string where = container ? container->displayName() : "the window";
    auto children = model.children(container);
    std::vector<const ui::Control*> seen;
    for (size_t i = 0; i < children.size(); ++i) {
        const ui::Control* c = children[i];
        QWidget* w = widget(*c);
        if (!w || !c->Visible()) continue;
        // A child's geometry is in its parent's coordinates and the parent's rect starts at 0, 0,
        // so they compare directly. This comes before the covering test, so a covered child that
        // sticks out is reported too.
        if (!cw->rect().contains(w->geometry())) out.push_back(c->displayName() + " leaves " + where);
        // A child is covered when a single later, visible sibling contains it whole. A partly
        // hidden child stays in the list and shows up below as an overlap. This is what leaves
        // just the front panel of a stack to be checked.
        bool covered = false;
        for (size_t j = i + 1; j < children.size() && !covered; ++j) {
            QWidget* front = widget(*children[j]);
            covered = front && children[j]->Visible() && front->geometry().contains(w->geometry());
        }
        if (covered) continue;
        seen.push_back(c);
        std::string clip = ClippedCaption(*c, w);
        if (!clip.empty()) out.push_back(c->displayName() + ": " + clip);
    }
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j) {
            // Name() carries no index, so one name exempts the whole family from being compared
            // with itself; its members are still compared with everything else.
            if (!stacked.empty() && seen[i]->Name() == stacked && seen[j]->Name() == stacked) continue;
            if (IsGapPair(*seen[i], *seen[j])) continue;
            // Rectangles that merely touch do not intersect: one at x 0 with width 100 ends at
            // pixel 99, and its neighbour may begin at 100.
            if (widget(*seen[i])->geometry().intersects(widget(*seen[j])->geometry()))
                out.push_back(seen[i]->displayName() + " overlaps " + seen[j]->displayName());
        }
    return out;
}

// Puts each problem on a line of its own under the failure message; an empty list adds nothing.
std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (auto& x : v) s += "\n  " + x;
    return s;
}

// With the allowances added, the view may be at most 1350 pixels wide and 696 high.
TEST_F(MainWindowLayout, WindowFitsASmallScreen) {
    // 1366 × 768 less a task bar of 40 and a title bar and frame of 32
    EXPECT_LE(view_->width() + 16, 1366);
    EXPECT_LE(view_->height() + 32 + 40, 768);
    // the window font is a CJK font at a legible size
    QFontInfo info(view_->font());
    // QFontInfo describes the font Qt really matched, which can differ from the one requested.
    EXPECT_GE(info.pixelSize(), 12);
    EXPECT_TRUE(QFontMetrics(view_->font()).inFont(QChar(0x6C49)));  // 汉
}

TEST_F(MainWindowLayout, EveryPanelHasNoOverlapAndNoClippedCaption) {
    for (int i = 0; i < form::kPanelCount; ++i) {
        if (i == form::kPictureFeaturePanel) continue;
        showPanel(i);
        auto& panel = get("picOLE(" + std::to_string(i) + ")");
        auto found = problems(panel);
        // Problems looks at direct children only, so visible containers inside the panel get a
        // call of their own, one level deep. Their findings join the panel's in one message.
        for (auto* c : model_->children(&panel))
            if (c->isContainer() && c->Visible()) {
                auto inner = problems(*c);
                found.insert(found.end(), inner.begin(), inner.end());
            }
        EXPECT_TRUE(found.empty()) << panel.displayName() << Join(found);
    }
}

TEST_F(MainWindowLayout, TabsHaveNoOverlapAndNoClippedCaption) {
    // The tab pages share one place, so they are exempt from overlapping each other here, and the
    // panels are exempt in the same way on the first tab.
    auto window = Problems(*model_, *view_, nullptr, form::kTabPage);
    EXPECT_TRUE(window.empty()) << "the window" << Join(window);
    auto tab0 = problems(get("picTab(0)"), "picOLE");
    EXPECT_TRUE(tab0.empty()) << "tab 0" << Join(tab0);
    // Tab items count from 1 and pages from 0: item 2 brings up picTab(1). The page is selected
    // before it is checked, because hidden children are skipped.
    model_->get<ui::TabStrip>("sTab").setSelectedItem(2);
    auto tab1 = problems(get("picTab(1)"));
    EXPECT_TRUE(tab1.empty()) << "tab 1" << Join(tab1);
    model_->get<ui::TabStrip>("sTab").setSelectedItem(3);
    auto tab2 = problems(get("pic"));
    EXPECT_TRUE(tab2.empty()) << "tab 2" << Join(tab2);
}

// The states the panels' handlers switch to keep the layout too.
TEST_F(MainWindowLayout, SwitchedPanelStatesKeepTheLayout) {
    // insert-document mode of the text header and footer panels
    for (int i : {0, 1}) {
        // The mode is set up by hand, without the panel's handlers: seven controls are hidden and
        // four others shown. Pass 0 works on panel 2 and pass 1 on panel 4, each with its own
        // indexes.
        showPanel(i == 0 ? 2 : 4);
        for (auto name : i == 0 ? std::vector<std::string>{"Label33(5)", "txtPage(0)", "cmdFont(1)", "cmdColor(1)",
                                                           "Label33(50)", "txtPage(4)"}
                                : std::vector<std::string>{"Label33(10)", "txtPage(2)", "cmdFont(2)", "cmdColor(2)",
                                                           "Label33(52)", "txtPage(6)"})
            get(name).setVisible(false);
        get("cmbAlign(" + std::to_string(i) + ")").setVisible(false);
        for (auto name :
             i == 0
                 ? std::vector<std::string>{"Label20(0)", "txtInsertHeaderOrFooter(0)", "cmdOpenDlg(6)", "Label20(3)"}
                 : std::vector<std::string>{"Label20(1)", "txtInsertHeaderOrFooter(1)", "cmdOpenDlg(7)", "Label20(2)"})
            get(name).setVisible(true);
        auto found = problems(get(i == 0 ? "picOLE(2)" : "picOLE(4)"));
        EXPECT_TRUE(found.empty()) << "insert-document mode " << i << Join(found);
        save(i == 0 ? "panel_02_insert_mode" : "panel_04_insert_mode");
    }
    // advanced title of the properties panel
    showPanel(9);
    auto& title = get("txtProperty(0)");
    // Stretches the box until its right edge meets the label's left edge: with the box at 1200 and
    // the label at 3000 the width becomes 1800. Touching edges are no overlap.
    title.setWidth(get("lblTitle").Left() - title.Left());
    auto found = problems(get("picOLE(9)"));
    EXPECT_TRUE(found.empty()) << "advanced title" << Join(found);
    save("panel_09_advanced");
}

// Works out in pixels where the blank run of each caption lies and requires the box to stay within
// it. Vertically the two centres may differ by one pixel, which absorbs the halving of odd
// heights; a label's text is taken to start at its top, other captions to be centred.
TEST_F(MainWindowLayout, GapBoxesSitInsideTheirCaptionsText) {
    for (auto& gap : form::MainFormRows().gaps) {
        auto& box = get(gap.box);
        auto& cap = get(gap.caption);
        QWidget* bw = widget(box);
        QWidget* cw = widget(cap);
        // The x and y values below are compared without conversion, which has a meaning only when
        // both widgets have the same parent.
        ASSERT_EQ(bw->parentWidget(), cw->parentWidget()) << gap.box;
        QFontMetrics fm(cw->font());
        QString shown = gui::toQCaption(cap.property("Caption").value_or(""));
        int textLeft = cw->x() + gui::CaptionTextLeft(cap);
        int textRight = textLeft + fm.horizontalAdvance(Lines(shown).front());
        // the box begins after the text before the run and ends before the text after it
        EXPECT_GT(bw->x(), textLeft) << gap.box;
        EXPECT_LT(bw->x() + bw->width(), textRight) << gap.box;
        // The gap is a run of en spaces (U+2002). A caption without one must stop the test,
        // because left(-1) would measure the whole text.
        int before = shown.indexOf(QChar(0x2002));
        ASSERT_GE(before, 0) << gap.caption;
        // Ends one past the run. For a caption of one character, three en spaces and one more
        // character, before is 1 and after is 4; at 16 pixels a character and 8 a space, the box
        // must lie between 16 and 40 from the text's start.
        int after = before;
        while (after < shown.size() && shown[after] == QChar(0x2002)) ++after;
        EXPECT_GE(bw->x(), textLeft + fm.horizontalAdvance(shown.left(before))) << gap.box;
        EXPECT_LE(bw->x() + bw->width(), textLeft + fm.horizontalAdvance(shown.left(after))) << gap.box;
        // and it stands on the caption's line
        EXPECT_LE(std::abs((bw->y() + bw->height() / 2) -
                           (cw->y() + (cap.kind() == ui::Kind::Label ? fm.height() / 2 : cw->height() / 2))),
                  1)
            << gap.box;
        // the model's geometry follows the placement
        EXPECT_EQ(gui::toPixels(box.Left()), bw->x()) << gap.box;
    }
}

TEST_F(MainWindowLayout, SplashAndAboutBoxKeepTheirLayout) {
    // Each form gets its own model and view, shown and checked as it is built, without the main
    // window's layout step.
    for (auto* table : {&form::SplashFormRows(), &form::AboutFormRows()}) {
        auto model = form::BuildFormWindow(*table);
        gui::WindowView view(*model);
        view.show();
        QApplication::processEvents();
        auto found = Problems(*model, view, nullptr, "");
        EXPECT_TRUE(found.empty()) << table->table.Caption << Join(found);
        ASSERT_TRUE(view.grab().toImage().save(ScreenshotDir() +
                                               (table == &form::SplashFormRows() ? "/splash.png" : "/about.png")));
    }
}

TEST_F(MainWindowLayout, ScreenshotsOfEveryTabAndPanel) {
    auto& tabs = model_->get<ui::TabStrip>("sTab");
    for (int t = 1; t <= form::kTabCount; ++t) {
        tabs.setSelectedItem(t);
        QApplication::processEvents();
        // Tabs are selected from 1 but saved from 0, so item 1 becomes tab_0.
        save(QString("tab_%1").arg(t - 1));
    }
    for (int i = 0; i < form::kPanelCount; ++i) {
        if (i == form::kPictureFeaturePanel) continue;
        showPanel(i);
        // Padded to two digits, so panel 3 is saved as panel_03 and the files sort by number.
        save(QString("panel_%1").arg(i, 2, 10, QChar('0')));
    }
    EXPECT_TRUE(QFile::exists(ScreenshotDir() + "/panel_30.png"));
}

}  // namespace
