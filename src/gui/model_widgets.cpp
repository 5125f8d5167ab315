/*
 * Shows model controls as Qt widgets and feeds the user's input back to them. MakeModelWidget
 * picks a widget class by the control's kind; sync then copies one named property from model to
 * widget, or everything when the name is empty. Input goes the other way, through the Forwarding
 * template to the model's user entry points. Several widgets do not act on input themselves: the
 * model decides, and the result comes back through sync. Calls to those entry points run inside
 * Guarded, so an exception ends there and not in Qt's event dispatch.
 */
#include "gui/model_widgets.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTextBlock>
#include <QToolTip>
#include <QUrl>

#include "base/colour.h"
#include "base/number.h"
#include "base/text.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "controls/option_button.h"
#include "controls/progress_bar.h"
#include "gui/qt_convert.h"
#include "ui/standard_controls.h"
#include "ui/window.h"

namespace gui {

namespace {
// One reporter for the whole process, created on first use, so it can be set during start-up
// whatever the order of static objects. It is empty until SetErrorReporter fills it.
std::function<void(const std::string&)>& errorReporter() {
    static std::function<void(const std::string&)> r;
    return r;
}
}  // namespace

// Passing an empty function brings back the default: a warning in the log and a message box.
void SetErrorReporter(std::function<void(const std::string&)> reporter) {
    errorReporter() = std::move(reporter);
}

void Guarded(const std::function<void()>& f) {
    // The message is copied out of the catch blocks, so the report, which may open a box with its
    // own event loop, runs after the exception has been dealt with. Guarded calls nest: an error
    // caught by the inner one lets the outer handler carry on.
    std::string what;
    try {
        f();
        return;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "unknown error";
    }
    // An error must not unwind through Qt's event dispatch: it is reported and the window
    // goes on.
    if (errorReporter()) {
        errorReporter()(what);
    } else {
        qWarning("orvanta: error in a window handler: %s", what.c_str());
        QMessageBox::critical(nullptr, QStringLiteral("Orvanta"), toQ(what));
    }
}

void ModelWidget::syncCommon(std::string_view p) {
    QWidget* w = widget();
    if (p == "Refresh") {
        // Refresh paints before it returns, unlike the update() at the end, which only queues a
        // repaint.
        w->repaint();
        return;
    }
    bool all = p.empty();
    if (all || p == "Geometry") w->setGeometry(toPixels(model_.geometry()));
    if (all || p == "Visible") w->setVisible(model_.Visible());
    if (all || p == "Enabled") w->setEnabled(model_.Enabled());
    if (all || p == "ToolTipText") w->setToolTip(toQ(model_.ToolTipText()));
    if (all || p == "Font") w->setFont(toQFont(model_.font()));
    if (all || p == "ForeColor" || p == "BackColor") {
        QPalette pal = w->palette();
        // the model's colours for the enabled states; a disabled control keeps the greyed text
        // of the style, as a disabled caption is drawn
        for (auto group : {QPalette::Active, QPalette::Inactive}) {
            pal.setColor(group, QPalette::WindowText, toQColor(model_.ForeColor()));
            pal.setColor(group, QPalette::Text, toQColor(model_.ForeColor()));
        }
        // Set without a group, these reach the disabled state too, so a disabled control still
        // gets the model's background and only its text stays greyed.
        pal.setColor(QPalette::Window, toQColor(model_.BackColor()));
        pal.setColor(QPalette::Base, toQColor(model_.BackColor()));
        pal.setColor(QPalette::Button, toQColor(model_.BackColor()));
        w->setPalette(pal);
    }
    // Runs for names not handled above as well, such as "Caption", so widgets that paint from the
    // model pick up the change.
    w->update();
}

void ModelWidget::sync(std::string_view property) {
    syncCommon(property);
}

namespace {

// Qt gives positions in pixels and the model takes twips; the float keeps the fractions of a
// scaled screen.
float tw(qreal px) {
    return static_cast<float>(px * ui::kTwipsPerPixel);
}

// Web links and other non-local addresses are left out, so a drop of nothing but links gives an
// empty list.
std::vector<std::string> droppedFiles(const QMimeData* m) {
    std::vector<std::string> files;
    if (!m || !m->hasUrls()) return files;
    for (const QUrl& u : m->urls())
        if (u.isLocalFile()) files.push_back(fromQ(u.toLocalFile()));
    return files;
}

// Mouse, key, focus and drop input of a widget, sent to the model's entry points; every kind of
// widget forwards through this one template and says only what its kind does differently.
template <class Base>
class Forwarding : public Base, public ModelWidget {
public:
    // With tracking on, Qt reports moves while no button is held, so the model also gets plain
    // hovering.
    Forwarding(ui::Control& c, QWidget* parent) : Base(parent), ModelWidget(c) { this->setMouseTracking(true); }
    QWidget* widget() override { return this; }

protected:
    // Qt's class keeps its own handling of the mouse and the keys (caret, selection, the opened
    // list) and sees each event before the model.
    virtual bool nativeInput() const { return false; }
    // Owner-drawn buttons take the second press of a double click as a press of its own.
    virtual bool doubleClickIsPress() const { return false; }
    // A left press and release on the widget is a Click, unless the model raises Click itself
    // for what the press picks (a list entry, a tab).
    virtual bool clickOnRelease() const { return true; }
    // What a press picks, after the model's MouseDown.
    virtual void pressed(QMouseEvent*) {}

    float modelX(QMouseEvent* e) const { return tw(e->position().x()); }
    float modelY(QMouseEvent* e) const { return tw(e->position().y()); }

    // KeyDown of a key the model knows, then KeyPress of every character the key gives.
    void forwardKeyDown(QKeyEvent* e) {
        // A code of 0 means the model has no such key: no KeyDown is sent, though the key's
        // characters still go out as KeyPress.
        if (int vk = modelKeyCode(e->key())) model_.userKeyDown(vk, modelShift(e->modifiers()));
    }
    void forwardCharacters(QKeyEvent* e) {
        // Working in UCS-4 makes a character outside the 16-bit range one KeyPress and not two. Of
        // the control characters only Backspace (8), Enter (13) and Escape (27) pass; Ctrl+A,
        // which gives 1, is dropped.
        for (char32_t c : e->text().toUcs4())
            if (c >= 32 || c == 8 || c == 13 || c == 27) model_.userKeyPress(static_cast<int>(c));
    }

    // The order matters: Qt's class first when it has native input, so its caret or list is up to
    // date, then the model's MouseDown, then pressed() for what was picked. A button that maps to
    // 0 never reaches the model.
    void mousePressEvent(QMouseEvent* e) override {
        Guarded([&] {
            if (nativeInput()) Base::mousePressEvent(e);
            int b = modelButton(e->button());
            if (!b) return;
            if (e->button() == Qt::LeftButton) leftDown_ = true;
            model_.userMouseDown(b, modelShift(e->modifiers()), modelX(e), modelY(e));
            pressed(e);
            e->accept();
        });
    }
    // Qt sends press, release, double click, release. Normally the model gets one Click and then
    // DblClick, as the second press does not set leftDown_. Where doubleClickIsPress() holds, the
    // second press goes through mousePressEvent and its release gives a second Click, so two quick
    // presses on a check box count as two.
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        Guarded([&] {
            if (doubleClickIsPress()) {
                mousePressEvent(e);
                return;
            }
            if (nativeInput()) Base::mouseDoubleClickEvent(e);
            if (e->button() == Qt::LeftButton) {
                afterDouble_ = true;
                model_.userDblClick();
            }
            e->accept();
        });
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        Guarded([&] {
            if (nativeInput()) Base::mouseReleaseEvent(e);
            int b = modelButton(e->button());
            if (!b) return;
            model_.userMouseUp(b, modelShift(e->modifiers()), modelX(e), modelY(e));
            if (e->button() == Qt::LeftButton) {
                // Letting go outside the widget cancels the Click, and so does a press that began
                // elsewhere. MouseUp has been sent by then in either case.
                bool click = leftDown_ && !afterDouble_ && this->rect().contains(e->position().toPoint());
                leftDown_ = false;
                afterDouble_ = false;
                if (click && clickOnRelease()) model_.userClickNotification();
            }
            e->accept();
        });
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        Guarded([&] {
            if (nativeInput()) Base::mouseMoveEvent(e);
            // Here the buttons are a mask of all that are held, while press and release pass the
            // single button that changed.
            int buttons = 0;
            if (e->buttons() & Qt::LeftButton) buttons |= ui::vbLeftButton;
            if (e->buttons() & Qt::RightButton) buttons |= ui::vbRightButton;
            if (e->buttons() & Qt::MiddleButton) buttons |= ui::vbMiddleButton;
            model_.userMouseMove(buttons, modelShift(e->modifiers()), modelX(e), modelY(e));
            e->accept();
        });
    }
    void leaveEvent(QEvent* e) override {
        Guarded([&] {
            model_.userMouseLeave();
            Base::leaveEvent(e);
        });
    }
    void keyPressEvent(QKeyEvent* e) override {
        Guarded([&] {
            // Tab and Backtab are left to Qt's class; the model gets neither KeyDown nor KeyPress
            // for them.
            if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
                Base::keyPressEvent(e);
                return;
            }
            forwardKeyDown(e);
            forwardCharacters(e);
            if (nativeInput())
                Base::keyPressEvent(e);
            else
                e->accept();
        });
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        Guarded([&] {
            // A held key repeats as pairs of press and release. Only the real release becomes
            // KeyUp, while the repeated KeyDowns all go through.
            if (!e->isAutoRepeat())
                if (int vk = modelKeyCode(e->key())) model_.userKeyUp(vk, modelShift(e->modifiers()));
            if (nativeInput())
                Base::keyReleaseEvent(e);
            else
                e->accept();
        });
    }
    void focusInEvent(QFocusEvent* e) override {
        Guarded([&] {
            // The model learns of the focus first, so its focus is already moved when Qt's class
            // reacts.
            model_.userFocus();
            Base::focusInEvent(e);
        });
    }
    // Only files dragged from a file manager are taken.
    void dragEnterEvent(QDragEnterEvent* e) override {
        // This checks only that there are addresses; whether they name local files is settled in
        // dropEvent.
        if (e->mimeData()->hasUrls()) e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        if (e->mimeData()->hasUrls()) e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override {
        Guarded([&] {
            auto files = droppedFiles(e->mimeData());
            // Without a local file the drop is neither accepted nor shown to the model.
            if (files.empty()) return;
            e->acceptProposedAction();
            model_.userDropFiles(files, ui::vbLeftButton, modelShift(e->modifiers()), tw(e->position().x()),
                                 tw(e->position().y()));
        });
    }

    bool leftDown_ = false;
    bool afterDouble_ = false;
};

// ---------------- Label, Frame, PictureBox ----------------

class LabelWidget : public Forwarding<QLabel> {
public:
    using Forwarding::Forwarding;
    void sync(std::string_view p) override {
        auto& m = static_cast<ui::Label&>(model_);
        syncCommon(p);
        if (p.empty() || p == "Caption") {
            setTextFormat(Qt::PlainText);  // captions such as "<不设置，保持原样>" are never markup
            setText(toQCaption(m.Caption()));
        }
        if (p.empty() || p == "Alignment" || p == "WordWrap") {
            // The model counts 1 as right and 2 as centred; other values fall back to left.
            Qt::Alignment h = m.Alignment() == 1   ? Qt::AlignRight
                              : m.Alignment() == 2 ? Qt::AlignHCenter
                                                   : Qt::AlignLeft;
            setAlignment(h | Qt::AlignTop);
            setWordWrap(m.WordWrap() || m.Caption().find('\n') != std::string::npos);
        }
        // Only an opaque label (BackStyle 1) fills its background, with the palette's Window
        // colour that syncCommon has just set.
        if (p.empty() || p == "BackStyle" || p == "BackColor") setAutoFillBackground(m.BackStyle() == 1);
        if (p.empty() || p == "BorderStyle")
            setFrameStyle(m.BorderStyle() ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
    }
};

class FrameWidget : public Forwarding<QWidget> {
public:
    using Forwarding::Forwarding;

protected:
    // Drawn here rather than by the style, so the frame's inside is exactly its BackColor, like
    // the owner-drawn controls placed on it.
    void paintEvent(QPaintEvent*) override {
        auto& m = static_cast<ui::Frame&>(model_);
        QPainter g(this);
        g.fillRect(rect(), toQColor(m.BackColor()));
        g.setFont(toQFont(m.font()));
        QFontMetrics fm(g.font());
        int top = fm.height() / 2;
        if (m.BorderStyle() != 0) {
            // The border starts at half the caption's height, so its top line runs through the
            // middle of the text. The 2 pixels taken off leave room for the white copy: in a frame
            // 100 wide the grey right edge falls on column 98 and the white one, shifted by 1, on
            // column 99, the last.
            QRect r = rect().adjusted(0, top, -2, -2);
            g.setPen(QColor(160, 160, 160));
            g.drawRect(r);
            g.setPen(Qt::white);
            g.drawRect(r.translated(1, 1));
        }
        QString caption = toQ(m.Caption());
        if (caption.isEmpty()) return;
        QRect text(8, 0, fm.horizontalAdvance(caption) + 4, fm.height());
        // Blanks the border behind the caption, so the top line seems to break off around the
        // text. The 4 extra pixels give the centred text 2 on either side.
        g.fillRect(text, toQColor(m.BackColor()));
        g.setPen(m.Enabled() ? toQColor(m.ForeColor()) : QColor(128, 128, 128));
        g.drawText(text, Qt::AlignCenter, caption);
    }
};

class PictureWidget : public Forwarding<QWidget> {
public:
    // Qt sends drag and drop events only to widgets that ask for them, so Forwarding's drop
    // handlers work in the classes that switch this on.
    PictureWidget(ui::Control& c, QWidget* parent) : Forwarding(c, parent) { setAcceptDrops(true); }

protected:
    void paintEvent(QPaintEvent*) override {
        auto& m = static_cast<ui::PictureBox&>(model_);
        QPainter g(this);
        g.fillRect(rect(), toQColor(m.BackColor()));
        if (m.Picture()) g.drawImage(0, 0, toQImage(*m.Picture()));
        if (m.BorderStyle() == 1) {
            g.setPen(QColor(160, 160, 160));
            // drawRect draws its right and bottom lines one pixel beyond the rectangle's size;
            // without the -1 they would fall outside the widget.
            g.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }
};

// ---------------- owner-drawn kinds ----------------

// The owner-drawn kinds paint themselves: the widget shows the model's finished picture, takes
// the model's window shape and forwards input; it computes nothing of the look.
class PaintedWidget : public Forwarding<QWidget> {
public:
    // The cast to a reference throws std::bad_cast when the control is not a controls::Painted, so
    // MakeModelWidget may send only such kinds here.
    PaintedWidget(ui::Control& c, QWidget* parent)
        : Forwarding(c, parent), painted_(dynamic_cast<controls::Painted&>(c)) {
        if (c.kind() != ui::Kind::ProgressBar) setFocusPolicy(Qt::StrongFocus);
        // Qt then skips clearing the background before each paint, which would show as flicker
        // under the finished picture.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void sync(std::string_view p) override {
        syncCommon(p);
        if (p.empty() || p == "Picture") {
            const gfx::Region& shape = painted_.shape();
            if (shape.Width() > 0) {
                QRegion r;
                // Builds the mask row by row. The right end of a span is exclusive: left 3 and
                // right 10 give 7 pixels.
                for (auto& s : shape.Spans()) r += QRect(s.left, s.y, s.right - s.left, 1);
                // A new mask makes the window system reshape and repaint the widget, so it is set
                // only when the shape has changed.
                if (r != mask()) setMask(r);
            } else if (!mask().isEmpty()) {
                clearMask();
            }
        }
        // Null for the other painted kinds, which therefore get no access key and no hand pointer.
        auto* button = dynamic_cast<controls::CommandButton*>(&model_);
        if (button && (p.empty() || p == "Caption")) {
            // The caption's access key: Alt with the letter anywhere in the window.
            delete accessKey_;
            // Reset before asking for the new key: a caption without one must not leave a pointer
            // to the deleted shortcut.
            accessKey_ = nullptr;
            if (char32_t k = button->AccessKey()) {
                // Qt's codes for letter keys are those of the capitals, so an access key of o
                // becomes Alt+O. Having the window as its parent makes the shortcut work wherever
                // the focus is inside it.
                accessKey_ = new QShortcut(QKeySequence(Qt::ALT | static_cast<int>(QChar::toUpper(k))), this->window());
                QObject::connect(accessKey_, &QShortcut::activated, this,
                                 [button] { Guarded([&] { button->userAccessKey(); }); });
            }
        }
        if (p.empty() || p == "HandPointer" || p == "MousePointer") {
            auto* b = button;
            if (b && b->UsesHandCursor())
                setCursor(Qt::PointingHandCursor);
            else
                unsetCursor();
        }
    }

protected:
    // A check box or option button takes the second press of a double click as a press; the
    // button has its own double-click procedure.
    bool doubleClickIsPress() const override { return model_.kind() != ui::Kind::CommandButton; }
    void paintEvent(QPaintEvent*) override {
        const gfx::Canvas& c = painted_.canvas();
        if (c.Width() <= 0 || c.Height() <= 0) return;
        // The image only wraps the canvas's pixels, four bytes each and rows without padding;
        // nothing is copied. That works because it is drawn and dropped before this function
        // returns.
        QImage img(reinterpret_cast<const uchar*>(c.pixels().data()), c.Width(), c.Height(), c.Width() * 4,
                   QImage::Format_RGB32);
        QPainter g(this);
        g.drawImage(0, 0, img);
    }
    void keyPressEvent(QKeyEvent* e) override {
        Forwarding::keyPressEvent(e);
        // A button's arrow keys move the model's focus; the widget of the new focus follows.
        ui::Window* w = model_.window();
        // Nothing to do when the key left the model's focus on this control or when no control has
        // it.
        if (!w || w->focus() == &model_ || !w->focus()) return;
        for (QWidget* q : this->window()->findChildren<QWidget*>()) {
            auto* m = dynamic_cast<ModelWidget*>(q);
            if (m && &m->control() == w->focus()) {
                // Leads to the new widget's focusInEvent, which names the same control to the
                // model again, so both sides agree.
                q->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    void focusOutEvent(QFocusEvent* e) override {
        Guarded([&] {
            // The model's focus leaves the button when Qt's does.
            if (model_.window() && model_.window()->focus() == &model_) {
                // Null when no widget of the program has the focus, as after a switch to another
                // program. The model's focus then stays on this control.
                QWidget* next = QApplication::focusWidget();
                auto* m = dynamic_cast<ModelWidget*>(next);
                if (m) m->control().userFocus();
            }
            QWidget::focusOutEvent(e);
        });
    }

private:
    controls::Painted& painted_;
    QShortcut* accessKey_ = nullptr;
};

// ---------------- TabStrip, StatusBar ----------------

class TabWidget : public Forwarding<QTabBar> {
public:
    TabWidget(ui::Control& c, QWidget* parent) : Forwarding(c, parent) {
        setDrawBase(true);
        setExpanding(false);
    }
    void sync(std::string_view p) override {
        auto& m = static_cast<ui::TabStrip&>(model_);
        syncCommon(p);
        // Removing and adding tabs changes Qt's current tab, which would send currentChanged for
        // each step.
        QSignalBlocker block(this);
        if (p.empty() || p == "Tabs") {
            while (count() > 0) removeTab(0);
            for (auto& t : m.Tabs()) addTab(toQ(t));
        }
        // The model counts tabs from 1 and Qt from 0, so item 1 is index 0; 0 means none and
        // leaves Qt's choice. It runs for every property, since a rebuild loses the current tab.
        if (m.SelectedItem() >= 1) setCurrentIndex(m.SelectedItem() - 1);
    }

protected:
    bool clickOnRelease() const override { return false; }  // selecting a tab is the Click
    void pressed(QMouseEvent* e) override {
        int i = tabAt(e->position().toPoint());
        // tabAt gives -1 beside the tabs, which picks nothing. QTabBar does not see the press, so
        // the visible tab changes only when the model's new SelectedItem comes back through sync.
        if (e->button() == Qt::LeftButton && i >= 0) static_cast<ui::TabStrip&>(model_).userSelectTab(i + 1);
    }
    // Qt would change the tab with the wheel without the model knowing; ignoring the event passes
    // it on to the parent.
    void wheelEvent(QWheelEvent* e) override { e->ignore(); }
};

class StatusWidget : public Forwarding<QWidget> {
public:
    using Forwarding::Forwarding;

protected:
    // Panels with a positive width keep it and the others share what is left. In a bar of 601
    // pixels with widths 100, 0 and 0, 501 remain, so each automatic panel gets 250: the panels
    // start at 0, 100 and 350. Painting, tool tips and clicks all use these rectangles, so they
    // agree on the borders.
    std::vector<QRect> panelRects() const {
        auto& m = static_cast<ui::StatusBar&>(model_);
        std::vector<QRect> r;
        int n = static_cast<int>(m.Panels().size());
        int fixed = 0, autoCount = 0;
        for (auto& p : m.Panels()) {
            if (p.Width > 0)
                fixed += toPixels(p.Width);
            else
                ++autoCount;
        }
        int rest = std::max(0, width() - fixed);
        int x = 0;
        for (int i = 0; i < n; ++i) {
            auto& p = m.Panels()[i];
            int w = p.Width > 0 ? toPixels(p.Width) : (autoCount ? rest / autoCount : 0);
            // The last panel reaches the right edge, taking up what the division dropped: 251 and
            // not 250 in a bar of 601.
            if (i == n - 1) w = std::max(w, width() - x);
            r.emplace_back(x, 0, w, height());
            x += w;
        }
        return r;
    }
    void paintEvent(QPaintEvent*) override {
        auto& m = static_cast<ui::StatusBar&>(model_);
        QPainter g(this);
        g.fillRect(rect(), toQColor(m.BackColor()));
        g.setFont(toQFont(m.font()));
        if (m.Style() == 1) {
            g.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, toQ(m.SimpleText()));
            return;
        }
        auto rects = panelRects();
        for (std::size_t i = 0; i < rects.size(); ++i) {
            QRect r = rects[i].adjusted(1, 2, -2, -2);
            g.setPen(QColor(160, 160, 160));
            g.drawRect(r);
            g.setPen(toQColor(m.ForeColor()));
            g.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, toQ(m.Panels()[i].Text));
        }
    }
    // Each panel has its own tip, so the widget cannot use Qt's single one. Over a panel with an
    // empty tip the old one is hidden, and returning true keeps Qt from showing the widget's own
    // tip. The model numbers panels from 1.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(e);
            auto& m = static_cast<ui::StatusBar&>(model_);
            auto rects = panelRects();
            for (std::size_t i = 0; i < rects.size(); ++i)
                if (rects[i].contains(help->pos()) && !m.PanelToolTipText(static_cast<int>(i) + 1).empty()) {
                    QToolTip::showText(help->globalPos(), toQ(m.PanelToolTipText(static_cast<int>(i) + 1)), this,
                                       rects[i]);
                    return true;
                }
            QToolTip::hideText();
            return true;
        }
        return Forwarding::event(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        Guarded([&] {
            // Read before the inherited handler runs, because that clears leftDown_. The model
            // thus gets MouseUp and Click before the click on the panel.
            bool click = leftDown_ && e->button() == Qt::LeftButton;
            Forwarding::mouseReleaseEvent(e);
            if (!click) return;
            auto rects = panelRects();
            for (std::size_t i = 0; i < rects.size(); ++i)
                if (rects[i].contains(e->position().toPoint()))
                    static_cast<ui::StatusBar&>(model_).userClickPanel(static_cast<int>(i) + 1);
        });
    }
};

// ---------------- ListBox, ComboBox ----------------

// Entries as wide as the list's horizontal extent at least: with uniform item sizes the view
// takes every entry's size from one, so the whole list then scrolls across the extent and no
// entry is cut short.
class ExtentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    int extent = 0;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // With an extent of 300, an entry needing 120 becomes 300 wide and one needing 400 keeps
        // 400. An extent of 0 changes nothing.
        s.setWidth(std::max(s.width(), extent));
        return s;
    }
};

class ListWidget : public Forwarding<QListWidget> {
public:
    ListWidget(ui::Control& c, QWidget* parent) : Forwarding(c, parent) {
        setAcceptDrops(true);
        // The viewport covers the entries and is the widget Qt asks about a drop over them, so it
        // must accept drops too.
        viewport()->setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DropOnly);
        setUniformItemSizes(true);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        delegate_ = new ExtentDelegate(this);
        setItemDelegate(delegate_);
    }
    // Works in a fixed order: the extent, the entries, then ticks and selection, then the current
    // row and the scroll position. The later steps use row numbers and so need the entries to
    // match the model first. shown_ mirrors the texts in the widget and must change with every
    // insertion, removal or new text.
    void sync(std::string_view p) override {
        auto& m = static_cast<ui::ListBox&>(model_);
        syncCommon(p);
        QSignalBlocker block(this);
        if (p.empty() || p == "HorizontalExtent") {
            if (delegate_->extent != m.HorizontalExtent()) {
                delegate_->extent = m.HorizontalExtent();
                // The view keeps the item size it has worked out; without a new layout the changed
                // extent would not show.
                doItemsLayout();
            }
            if (!p.empty()) return;
        }
        if (p.empty() || p == "Style") {
            // An item shows a tick box once a check state is set, and nothing here takes it away
            // again, so a change of style starts with fresh items.
            clear();
            shown_.clear();
        }
        std::vector<int> rows;  // entries whose state may differ; empty: all
        bool all = true;
        if (p == "List") {
            const auto& ch = m.lastListChange();
            int n = m.ListCount();
            // The last change describes the difference only if the widget is exactly one entry
            // behind. If several changes came before this call, the counts do not fit and
            // syncItems compares the whole lists instead.
            if (ch.kind == ui::ListControl::ListChange::Insert && count() + 1 == n) {
                insertItem(ch.index, toQ(m.List(ch.index)));
                shown_.insert(shown_.begin() + ch.index, m.List(ch.index));
                rows = {ch.index};
                all = false;
            } else if (ch.kind == ui::ListControl::ListChange::Remove && count() - 1 == n) {
                delete takeItem(ch.index);
                shown_.erase(shown_.begin() + ch.index);
                rows = {ch.index};  // Qt may have moved its current row: checked below
                all = false;
            } else if (ch.kind == ui::ListControl::ListChange::Set && count() == n) {
                item(ch.index)->setText(toQ(m.List(ch.index)));
                shown_[ch.index] = m.List(ch.index);
                rows = {ch.index};
                all = false;
            } else {
                syncItems(m.items());
            }
            if (!all) {
                // In the check box style the highlight belongs to the current entry alone, so the
                // row it leaves and the row it enters need a check besides the changed one.
                rows.push_back(currentRow());
                rows.push_back(m.ListIndex());
            }
        } else if (p.empty() || p == "Style") {
            syncItems(m.items());
        }
        setSelectionMode(m.MultiSelect() ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
        if (all) {
            rows.resize(count());
            for (int i = 0; i < count(); ++i) rows[i] = i;
        }
        // Only entries whose state differs are touched: long document lists stay fast. The
        // widget itself is asked, since Qt may move its selection when a row goes.
        for (int i : rows) {
            // Drops -1 for no current row, and the index of a removed last entry, which now equals
            // count().
            if (i < 0 || i >= count()) continue;
            QListWidgetItem* it = item(i);
            bool sel = m.Selected(i);
            // In the check box style (1) the tick shows Selected and the highlight follows
            // ListIndex; in the plain style the highlight itself shows Selected.
            bool wantSelected = m.Style() == 1 ? i == m.ListIndex() : sel;
            if (m.Style() == 1) {
                Qt::CheckState cs = sel ? Qt::Checked : Qt::Unchecked;
                if (!(it->flags() & Qt::ItemIsUserCheckable)) it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
                if (it->checkState() != cs) it->setCheckState(cs);
            }
            if (it->isSelected() != wantSelected) it->setSelected(wantSelected);
        }
        if (m.ListIndex() >= 0 && (p.empty() || p == "ListIndex" || currentRow() != m.ListIndex())) {
            // NoUpdate moves the current row without touching the selection that the loop above
            // has just set.
            setCurrentRow(m.ListIndex(), QItemSelectionModel::NoUpdate);
            scrollToItem(item(m.ListIndex()));
        }
        if (p == "TopIndex" && m.TopIndex() < count())
            scrollToItem(item(m.TopIndex()), QAbstractItemView::PositionAtTop);
    }

private:
    // Brings the entries in line with the model's by replacing only the changed middle part
    // (an added or removed entry costs one insertion, not a rebuild of the whole list).
    void syncItems(const std::vector<std::string>& want) {
        // Keeps the common start and end and replaces what lies between. From a b c d to a x c d,
        // pre is 1 and suf is 2, so only b goes and x comes in. The end is counted only past the
        // common start: from a a to a, pre is 1 and suf stays 0, so one entry is removed and none
        // is counted twice.
        std::size_t pre = 0;
        while (pre < shown_.size() && pre < want.size() && shown_[pre] == want[pre]) ++pre;
        std::size_t suf = 0;
        while (suf < shown_.size() - pre && suf < want.size() - pre &&
               shown_[shown_.size() - 1 - suf] == want[want.size() - 1 - suf])
            ++suf;
        // Goes from the back, so the rows still to be removed keep their numbers. takeItem hands
        // the item over to the caller, hence the delete.
        for (std::size_t k = shown_.size() - suf; k-- > pre;) delete takeItem(static_cast<int>(k));
        shown_.erase(shown_.begin() + pre, shown_.end() - suf);
        for (std::size_t k = pre; k < want.size() - suf; ++k) {
            insertItem(static_cast<int>(k), toQ(want[k]));
            shown_.insert(shown_.begin() + k, want[k]);
        }
    }
    std::vector<std::string> shown_;
    ExtentDelegate* delegate_ = nullptr;

protected:
    bool clickOnRelease() const override { return false; }  // selecting an entry is the Click
    // QListWidget does not see the press; the model changes its selection and sync brings it to
    // the screen. A press below the last entry picks nothing.
    void pressed(QMouseEvent* e) override {
        auto& m = static_cast<ui::ListBox&>(model_);
        QModelIndex ix = indexAt(e->position().toPoint());
        if (e->button() == Qt::LeftButton && ix.isValid()) {
            // In the check box style the first 20 pixels count as the tick box: x = 12 toggles the
            // tick, x = 40 only selects the entry.
            if (m.Style() == 1 && e->position().x() < 20)
                m.userCheck(ix.row());
            else
                m.userSelect(ix.row());
        }
        // Qt's own press handling is bypassed, so the focus is taken here, beside the entries too.
        setFocus();
    }
};

class ComboWidget : public Forwarding<QComboBox> {
public:
    ComboWidget(ui::Control& c, QWidget* parent) : Forwarding(c, parent) {
        // The user's pick goes to the model, which then decides what the box shows.
        connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
            Guarded([&] {
                static_cast<ui::ComboBox&>(model_).userSelect(i);
                // Puts the model's entry and text back in the box even if the model turned the
                // pick down.
                sync("ListIndex");
            });
        });
    }
    void sync(std::string_view p) override {
        auto& m = static_cast<ui::ComboBox&>(model_);
        syncCommon(p);
        QSignalBlocker block(this);
        if (p.empty() || p == "Style") {
            setEditable(m.Style() != 2);
            // Making the box editable can create a new line edit. Remembering the connected one
            // keeps repeated calls from connecting it twice, which would send each edit to the
            // model twice.
            if (lineEdit() && lineEdit() != connectedEdit_) {
                connectedEdit_ = lineEdit();
                connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
                    Guarded([&] { static_cast<ui::ComboBox&>(model_).userSetText(fromQ(t)); });
                });
            }
        }
        if (p.empty() || p == "List" || p == "Style") {
            // Clearing also loses the current entry and the typed text, so both are set again from
            // the model further down.
            clear();
            for (auto& s : m.items()) addItem(toQ(s));
        }
        if (p.empty() || p == "DropDownWidth") {
            // The opened list is at least this wide; 0 gives the box's own width back.
            view()->setMinimumWidth(m.DropDownWidth());
            if (p == "DropDownWidth") return;
        }
        setCurrentIndex(m.ListIndex());
        // Writing the same text again would move the caret to the end while the user types, so
        // only a difference is written.
        if (isEditable() && lineEdit() && lineEdit()->text() != toQ(m.Text())) lineEdit()->setText(toQ(m.Text()));
    }

protected:
    QLineEdit* connectedEdit_ = nullptr;
    bool nativeInput() const override { return true; }
    bool clickOnRelease() const override { return false; }  // picking an entry is the Click
    void showPopup() override {
        Guarded([&] {
            // The model hears of it before the list opens, so a handler can still fill or change
            // the entries.
            static_cast<ui::ComboBox&>(model_).userDropDown();
            QComboBox::showPopup();
        });
    }
    // Qt would step through the entries under the wheel; ignoring it keeps the pick and lets the
    // parent scroll.
    void wheelEvent(QWheelEvent* e) override { e->ignore(); }
};

// ---------------- TextBox ----------------

// Character positions: the model counts code points with CR LF as two; the widget counts UTF-16
// units with LF as one.
int modelPos(const QString& widgetText, int pos, bool multi) {
    // For a, line feed, b in a multi-line box, widget position 2 is model position 3, because the
    // line break counts twice. A character stored as a surrogate pair is two units in the widget
    // but one in the model.
    QString head = widgetText.left(pos);
    int n = static_cast<int>(head.toUcs4().size());
    if (multi) n += static_cast<int>(head.count('\n'));
    return n;
}
// The reverse of modelPos: in the same text model position 3 gives 2 again. Position 2, between CR
// and LF, also gives 2, behind the whole line break. Positions past the end stop at the end of the
// text.
int widgetPos(const QString& widgetText, int modelPosition, bool multi) {
    int n = 0, i = 0;
    while (i < widgetText.size() && n < modelPosition) {
        if (widgetText[i].isHighSurrogate() && i + 1 < widgetText.size()) ++i;
        n += (multi && widgetText[i] == '\n') ? 2 : 1;
        ++i;
    }
    return i;
}
QString widgetText(const std::string& t, bool multi) {
    QString q = toQ(t);
    // toPlainText gives line feeds alone. Without the replacement the texts would differ on every
    // sync, and the box would be refilled each time.
    if (multi) q.replace("\r\n", "\n");
    return q;
}

template <class Base>
class EditWidget : public Forwarding<Base> {
public:
    EditWidget(ui::Control& c, QWidget* parent) : Forwarding<Base>(c, parent) { this->setAcceptDrops(true); }
    using Forwarding<Base>::model_;
    using Forwarding<Base>::syncing_;
    using Forwarding<Base>::syncCommon;
    void sync(std::string_view p) override {
        auto& m = static_cast<ui::TextBox&>(model_);
        syncCommon(p);
        syncing_ = true;
        QString want = widgetText(m.Text(), multi());
        // Setting the text drops the caret, the selection and the undo history, so it is done only
        // when it differs. The selection is restored afterwards, since it needs the final text.
        if (text() != want) setText(want);
        setReadOnly(m.Locked());
        setPassword(m.PasswordChar());
        setSelection(m.SelStart(), m.SelLength());
        syncing_ = false;
    }

protected:
    static constexpr bool multi() { return std::is_same_v<Base, QPlainTextEdit>; }
    QString text() const {
        if constexpr (multi())
            return this->toPlainText();
        else
            return Base::text();
    }
    void setText(const QString& t) {
        if constexpr (multi())
            this->setPlainText(t);
        else
            Base::setText(t);
    }
    void setReadOnly(bool v) { Base::setReadOnly(v); }
    void setPassword(bool v) {
        // Only the single-line class has an echo mode; the multi-line one ignores the setting.
        if constexpr (!multi()) this->setEchoMode(v ? QLineEdit::Password : QLineEdit::Normal);
    }
    std::pair<int, int> selection() const {
        int a, b;
        if constexpr (multi()) {
            auto c = this->textCursor();
            a = c.selectionStart();
            b = c.selectionEnd();
        } else {
            // QLineEdit reports -1 as the selection's start when nothing is selected, so the caret
            // stands in for both ends.
            a = this->hasSelectedText() ? this->selectionStart() : this->cursorPosition();
            b = this->hasSelectedText() ? this->selectionEnd() : a;
        }
        QString t = text();
        int ma = modelPos(t, a, multi()), mb = modelPos(t, b, multi());
        // The length is the difference of two converted ends, so a selected line break in a
        // multi-line box counts 2.
        return {ma, mb - ma};
    }
    void setSelection(int start, int length) {
        QString t = text();
        // The end is converted as a position and not the length on its own, because how many units
        // a length covers depends on the line breaks and surrogate pairs inside it.
        int a = widgetPos(t, start, multi()), b = widgetPos(t, start + length, multi());
        if constexpr (multi()) {
            auto c = this->textCursor();
            c.setPosition(a);
            // Keeps the start as the anchor, so the caret ends up at the end of the selection.
            c.setPosition(b, QTextCursor::KeepAnchor);
            this->setTextCursor(c);
        } else {
            if (b > a)
                Base::setSelection(a, b - a);
            else
                this->setCursorPosition(a);
        }
    }
    // The model's caret follows the widget's before any input is handed over.
    void pushSelection() {
        auto& m = static_cast<ui::TextBox&>(model_);
        auto [s, l] = selection();
        syncing_ = true;
        // The widget's text can be longer than the model's for a moment; the limit keeps the start
        // inside the text the model has.
        m.setSelStart(std::min<int>(s, static_cast<int>(base::Len(m.Text()))));
        m.setSelLength(l);
        syncing_ = false;
    }

    bool nativeInput() const override { return true; }

    // Keys take two routes. Moving the caret, copying and selecting all stay with Qt's class, and
    // the model gets at most KeyDown. Typing and pasting go to the model alone, at the caret
    // pushSelection has just handed over; the widget inserts nothing itself and shows the new text
    // when sync brings it.
    void keyPressEvent(QKeyEvent* e) override {
        Guarded([&] {
            auto& m = static_cast<ui::TextBox&>(model_);
            int k = e->key();
            bool navigation = k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Up || k == Qt::Key_Down ||
                              k == Qt::Key_Home || k == Qt::Key_End || k == Qt::Key_PageUp || k == Qt::Key_PageDown ||
                              k == Qt::Key_Tab || k == Qt::Key_Backtab;
            if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::SelectAll) || navigation) {
                if (k != Qt::Key_Tab && k != Qt::Key_Backtab) this->forwardKeyDown(e);
                Base::keyPressEvent(e);
                return;
            }
            pushSelection();
            if (e->matches(QKeySequence::Paste)) {
                // The pasted text reaches the model in one piece, with no KeyDown or KeyPress for
                // the shortcut.
                m.userType(fromQ(QApplication::clipboard()->text()));
            } else if (e->matches(QKeySequence::Cut)) {
                Base::keyPressEvent(e);  // copies the selection (and removes it in the widget) ...
                pushSelection();
                if (m.SelLength() > 0) m.setSelText("");  // ... the model decides the text
                this->sync("Text");
            } else {
                this->forwardKeyDown(e);
                this->forwardCharacters(e);
            }
            e->accept();
        });
    }
    void inputMethodEvent(QInputMethodEvent* e) override {
        Guarded([&] {
            // The composition is shown by the widget; the committed text goes to the model.
            QString commit = e->commitString();
            // The rebuilt event carries no commit string, so Qt's class draws the composition but
            // inserts nothing. The committed text then goes to the model once, at the current
            // caret.
            QInputMethodEvent preedit(e->preeditString(), e->attributes());
            Base::inputMethodEvent(&preedit);
            if (!commit.isEmpty()) {
                pushSelection();
                model_.userType(fromQ(commit));
            }
            e->accept();
        });
    }
};

}  // namespace

// Gives null for a Timer, which has nothing to show, so the caller must expect that. The other
// kinds get a new widget, which Qt deletes with the parent if one is given.
ModelWidget* MakeModelWidget(ui::Control& c, QWidget* parent) {
    switch (c.kind()) {
        case ui::Kind::TextBox:
            // MultiLine is read only here, since it decides the Qt class; a later change in the
            // model does not swap the widget.
            if (static_cast<ui::TextBox&>(c).MultiLine()) return new EditWidget<QPlainTextEdit>(c, parent);
            return new EditWidget<QLineEdit>(c, parent);
        case ui::Kind::Label:
            return new LabelWidget(c, parent);
        case ui::Kind::ListBox:
            return new ListWidget(c, parent);
        case ui::Kind::ComboBox:
            return new ComboWidget(c, parent);
        case ui::Kind::PictureBox:
            return new PictureWidget(c, parent);
        case ui::Kind::Frame:
            return new FrameWidget(c, parent);
        case ui::Kind::TabStrip:
            return new TabWidget(c, parent);
        case ui::Kind::StatusBar:
            return new StatusWidget(c, parent);
        case ui::Kind::CheckBox:
        case ui::Kind::OptionButton:
        case ui::Kind::ProgressBar:
        case ui::Kind::CommandButton:
            return new PaintedWidget(c, parent);
        case ui::Kind::Timer:
            return nullptr;
    }
    return nullptr;
}

}  // namespace gui
