// The window of a document in the in-memory engine, its pane and view.
#include "word/sim/internal.h"

namespace word::sim {

namespace {

// Slots 0 to 2 are headers and 3 to 5 footers, each group in the order primary, first page, even
// pages, so slot % 3 gives the kind of page. SeekView depends on this order. The main document has
// no slot and gives -1 here.
int SeekSlot(long v) {
    switch (v) {
        case seek::PrimaryHeader:
        case seek::CurrentPageHeader:
            return 0;
        case seek::FirstPageHeader:
            return 1;
        case seek::EvenPagesHeader:
            return 2;
        case seek::PrimaryFooter:
        case seek::CurrentPageFooter:
            return 3;
        case seek::FirstPageFooter:
            return 4;
        case seek::EvenPagesFooter:
            return 5;
        default:
            return -1;
    }
}

class SimView : public View, Base {
public:
    explicit SimView(std::shared_ptr<DocState> d) : Base(std::move(d)) {}
    long Type() override {
        enter("View.Type");
        return d_->viewType;
    }
    void Type(long v) override {
        enter("View.Type=", {N(v)});
        if (v < 1 || v > 7) throw Error(errnum::InvalidArgument, "数值超出范围");
        d_->viewType = v;
    }
    long SeekView() override {
        enter("View.SeekView");
        return d_->seekView;
    }
    void SeekView(long v) override {
        enter("View.SeekView=", {N(v)});
        if (d_->viewType != view::Print && d_->viewType != view::PrintPreview)
            throw Error(4605, "此视图中 SeekView 无效");
        // Handled before SeekSlot, which would refuse this value.
        if (v == seek::MainDocument) {
            d_->select(d_->m.main, 0, 0);
            d_->seekView = v;
            return;
        }
        const int slot = SeekSlot(v);
        if (slot < 0) throw Error(errnum::InvalidArgument, "数值超出范围");
        // The section comes from the start of the selection in the main text, or from the owner of
        // the header or footer that holds the selection. When neither gives one, the first section
        // is used.
        long k = 0;
        int cur;
        if (d_->selStory == d_->m.main)
            k = d_->m.sectionAt(d_->sel->start);
        else if (!d_->hfOwner(k, cur))
            k = 0;
        const auto& ps = d_->m.sections[k].ps;
        // FirstPageFooter is slot 4, and 4 % 3 == 1 asks for differentFirst; EvenPagesHeader is
        // slot 2 and asks for oddEven. The tests stand before select(), so a refused seek changes
        // neither the selection nor seekView.
        if ((slot % 3 == 1 && !ps.differentFirst) || (slot % 3 == 2 && !ps.oddEven))
            throw Error(4605, "此节没有该页眉或页脚");
        // The selection goes into the section's header or footer (whose text is the previous one's when linked).
        d_->select(d_->m.hfStory(k, slot), 0, 0);
        // Records the section that was asked for, even where a linked header shares its text with
        // an earlier one.
        d_->hfSection = k;
        d_->hfSlot = slot;
        d_->seekView = v;
    }
    long DisplayBackgrounds() override {
        enter("View.DisplayBackgrounds");
        return d_->displayBackgrounds;
    }
    void DisplayBackgrounds(long v) override {
        enter("View.DisplayBackgrounds=", {N(v)});
        d_->displayBackgrounds = v ? True : False;
    }
};

class SimPane : public Pane, Base {
public:
    explicit SimPane(std::shared_ptr<DocState> d) : Base(std::move(d)) {}
    // A new view object on each call; the settings live in the shared DocState, so views from the
    // pane and from the window agree.
    Ptr<word::View> View() override {
        enter("Pane.View");
        return std::make_shared<SimView>(d_);
    }
};

class SimWindow : public Window, Base {
public:
    explicit SimWindow(std::shared_ptr<DocState> d) : Base(std::move(d)) {}
    Ptr<word::View> View() override {
        enter("Window.View");
        return std::make_shared<SimView>(d_);
    }
    Ptr<Pane> ActivePane() override {
        enter("Window.ActivePane");
        return std::make_shared<SimPane>(d_);
    }
};

}  // namespace

Ptr<Window> MakeWindow(const std::shared_ptr<DocState>& d) {
    return std::make_shared<SimWindow>(d);
}

}  // namespace word::sim
