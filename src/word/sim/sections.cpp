// Sections of the in-memory engine, their headers, footers and page numbers.
#include "word/sim/internal.h"

namespace word::sim {

namespace {

class SimPageNumber : public PageNumber, Base {
public:
    SimPageNumber(std::shared_ptr<DocState> d, long align) : Base(std::move(d)), align_(align) {}
    long Alignment() override {
        enter("PageNumber.Alignment");
        return align_;
    }

private:
    long align_;
};

// Page numbers of one header or footer slot. Items are 1-based, and each call finds its record
// again through rec(), so a change of linking made in between is picked up.
class SimPageNumbers : public PageNumbers, Base {
public:
    SimPageNumbers(std::shared_ptr<DocState> d, long k, int slot) : Base(std::move(d)), k_(k), slot_(slot) {}
    long Count() override {
        enter("PageNumbers.Count");
        return static_cast<long>(rec().pageNumbers.size());
    }
    Ptr<PageNumber> Add(OptLong Align, OptLong First) override {
        enter("PageNumbers.Add", {O(Align), O(First)});
        d_->checkEditable(d_->m.main.get());
        const long a = Align.value_or(pagenumber::Right);
        if (a < 0 || a > 4) throw Error(errnum::InvalidArgument, "数值超出范围");
        // The second value is normalised to True or False; leaving First out counts as True.
        rec().pageNumbers.push_back({a, First.value_or(True) ? True : False});
        d_->touched();
        return std::make_shared<SimPageNumber>(d_, a);
    }
    Ptr<PageNumber> Item(long index) override {
        enter("PageNumbers.Item", {N(index)});
        auto& v = rec().pageNumbers;
        if (index < 1 || index > static_cast<long>(v.size())) NoItem();
        return std::make_shared<SimPageNumber>(d_, v[index - 1].first);
    }

private:
    // Finds the record that really supplies this slot. A linked slot defers to the section before
    // it: with k_ = 2 and sections 2 and 1 linked, the loop ends at section 0. Section 0 ends the
    // walk whatever its own flag says.
    HfRec& rec() {
        // The section count may have dropped since this object was made, so the index is first
        // held to the last section.
        long k = std::min(k_, d_->m.sectionCount() - 1);
        while (k > 0 && d_->m.sections[k].hf[slot_].link == True) --k;
        return d_->m.sections[k].hf[slot_];
    }
    long k_;
    int slot_;
};

// One header or footer, named by a 0-based section and a slot. Slots 0 to 2 are headers and 3 to 5
// footers; slot % 3 gives the kind within each group.
class SimHeaderFooter : public HeaderFooter, Base {
public:
    SimHeaderFooter(std::shared_ptr<DocState> d, long k, int slot) : Base(std::move(d)), k_(k), slot_(slot) {}
    long Index() override {
        enter("HeaderFooter.Index");
        // Slot 4, the second footer, gives 4 % 3 + 1 = 2, the same index as the second header in
        // slot 1.
        return slot_ % 3 + 1;
    }
    long IsHeader() override {
        enter("HeaderFooter.IsHeader");
        return slot_ < 3 ? True : False;
    }
    // The first kind is there in any section, while the other two depend on switches in the
    // section's page setup.
    long Exists() override {
        enter("HeaderFooter.Exists");
        const auto& ps = sec().ps;
        switch (slot_ % 3) {
            case 0:
                return True;
            case 1:
                return ps.differentFirst ? True : False;
            default:
                return ps.oddEven ? True : False;
        }
    }
    Ptr<word::Range> Range() override {
        enter("HeaderFooter.Range");
        return MakeHfRange(d_, k(), slot_);
    }
    long LinkToPrevious() override {
        enter("HeaderFooter.LinkToPrevious");
        return k() == 0 ? False : sec().hf[slot_].link;
    }
    void LinkToPrevious(long v) override {
        enter("HeaderFooter.LinkToPrevious=", {N(v)});
        if (k() == 0) return;  // the first section has nothing to link to
        d_->checkEditable(d_->m.main.get());
        HfRec& h = sec().hf[slot_];
        const long link = v ? True : False;
        // Setting the present value again must stop here. Otherwise a second unlink would
        // overwrite the slot's own text with the previous section's, and a second link would
        // replace its story.
        if (h.link == link) return;
        if (link == False) {
            // Unlinking keeps what the header showed: a copy of the previous section's.
            auto prev = d_->m.hfStory(k() - 1, slot_);
            // A new Story is filled rather than the pointer shared, so later edits in this section
            // leave the previous one as it was.
            auto copy = std::make_shared<Story>();
            copy->text = prev->text;
            copy->cf = prev->cf;
            copy->pf = prev->pf;
            h.story = copy;
        } else {
            // Linking drops the slot's own text for an empty story in the header or footer style.
            h.story = std::make_shared<Story>();
            h.story->pf[0].style = slot_ < 3 ? "页眉" : "页脚";
        }
        h.link = link;
        d_->touched();
    }
    Ptr<word::PageNumbers> PageNumbers() override {
        enter("HeaderFooter.PageNumbers");
        return std::make_shared<SimPageNumbers>(d_, k(), slot_);
    }
    // The collection spans the shapes of all headers and footers; this slot's story just serves as
    // the anchor for shapes added without one.
    Ptr<word::Shapes> Shapes() override {
        enter("HeaderFooter.Shapes");
        return MakeShapes(d_, true, d_->m.hfStory(k(), slot_));
    }
    Ptr<word::InlineShapes> InlineShapes() override {
        enter("HeaderFooter.InlineShapes");
        auto st = d_->m.hfStory(k(), slot_);
        return MakeInlineShapes(d_, st, 0, st->length());
    }

private:
    // Members reach the section through this check. The index is a position, so it fails once the
    // document has too few sections.
    long k() {
        if (k_ >= d_->m.sectionCount()) throw Error(5825, "对象已被删除");
        return k_;
    }
    SectionRec& sec() { return d_->m.sections[k()]; }
    long k_;
    int slot_;
};

class SimHeadersFooters : public HeadersFooters, Base {
public:
    SimHeadersFooters(std::shared_ptr<DocState> d, long k, bool headers)
        : Base(std::move(d)), k_(k), headers_(headers) {}
    long Count() override {
        enter("HeadersFooters.Count");
        return 3;
    }
    Ptr<HeaderFooter> Item(long index) override {
        enter("HeadersFooters.Item", {N(index)});
        if (index < 1 || index > 3) NoItem();
        // Item accepts 1 to 3 and turns the kind and index into the slot number that
        // SimHeaderFooter decodes.
        return MakeHeaderFooter(d_, k_, HfSlot(headers_, index));
    }

private:
    long k_;
    bool headers_;
};

class SimSection : public Section, Base {
public:
    SimSection(std::shared_ptr<DocState> d, long k) : Base(std::move(d)), k_(k) {}
    long Index() override {
        enter("Section.Index");
        return k_ + 1;
    }
    Ptr<word::Range> Range() override {
        enter("Section.Range");
        long s, e;
        d_->m.sectionBounds(k(), s, e);
        return MakeRange(d_, d_->m.main, s, e);
    }
    Ptr<word::PageSetup> PageSetup() override {
        enter("Section.PageSetup");
        return MakePageSetup(d_, k());
    }
    Ptr<HeadersFooters> Headers() override {
        enter("Section.Headers");
        return std::make_shared<SimHeadersFooters>(d_, k(), true);
    }
    Ptr<HeadersFooters> Footers() override {
        enter("Section.Footers");
        return std::make_shared<SimHeadersFooters>(d_, k(), false);
    }

private:
    long k() {
        if (k_ >= d_->m.sectionCount()) throw Error(5825, "对象已被删除");
        return k_;
    }
    long k_;
};

class SimSections : public Sections, Base {
public:
    // The span is made from d_, not d, because d has already been moved into Base.
    SimSections(std::shared_ptr<DocState> d, long s, long e) : Base(std::move(d)), sp_(d_->m.main->track(s, e)) {}
    long Count() override {
        enter("Sections.Count");
        return static_cast<long>(list().size());
    }
    Ptr<Section> Item(long index) override {
        enter("Sections.Item", {N(index)});
        auto v = list();
        if (index < 1 || index > static_cast<long>(v.size())) NoItem();
        return std::make_shared<SimSection>(d_, v[index - 1]);
    }

private:
    // Works out the 0-based sections touched by the span on each call, so Count and Item follow
    // the current section layout.
    std::vector<long> list() {
        const long a = d_->m.sectionAt(sp_->start);
        // The end is exclusive, so the last covered character is end - 1. A span that stops
        // exactly where a section ends does not take in the next one; max keeps an empty span at
        // its start.
        const long b = d_->m.sectionAt(std::max(sp_->start, sp_->end - 1));
        std::vector<long> out;
        for (long k = a; k <= b; ++k) out.push_back(k);
        return out;
    }
    std::shared_ptr<Span> sp_;
};

}  // namespace

Ptr<HeaderFooter> MakeHeaderFooter(const std::shared_ptr<DocState>& d, long section0, int slot) {
    return std::make_shared<SimHeaderFooter>(d, section0, slot);
}

Ptr<Sections> MakeSectionsOf(const std::shared_ptr<DocState>& d, long s, long e) {
    return std::make_shared<SimSections>(d, s, e);
}

}  // namespace word::sim
