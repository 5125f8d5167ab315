// Hyperlinks of the in-memory engine: hyperlink fields of the main text.
#include "word/sim/internal.h"

namespace word::sim {

namespace {

// Presents text links and picture links as one collection. A text link is a field record whose
// code string holds the address and sub-address in quotes, and these helpers parse them back out;
// a picture link is a flag and two strings on the picture's own record. SimHyperlinks gathers both
// kinds into a fresh list on each call and hands out small handles, which find their record again
// on each use and fail once it is gone. Changes go straight to the document's records and are
// followed by touched().
std::string AddressOf(const std::u16string& code) {
    const std::string c = U8(code);
    const auto a = c.find('"');
    if (a == std::string::npos) return "";
    const auto b = c.find('"', a + 1);
    return c.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
}

// Finds the \l switch and takes the quoted text after it. In HYPERLINK "a" \l "b" the switch
// starts at 14, so the value starts at 18, past the four characters of the switch, space and
// quote, and ends before the quote at 19. Without a closing quote the rest of the code is
// returned.
std::string SubAddressOf(const std::u16string& code) {
    const std::string c = U8(code);
    const auto l = c.find("\\l \"");
    if (l == std::string::npos) return "";
    const auto a = l + 4;
    const auto b = c.find('"', a);
    return c.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

class SimHyperlink : public Hyperlink, Base {
public:
    SimHyperlink(std::shared_ptr<DocState> d, std::shared_ptr<Story> st, std::shared_ptr<Span> id)
        : Base(std::move(d)), st_(std::move(st)), id_(std::move(id)) {}
    long Type() override {
        enter("Hyperlink.Type");
        // Called just for its check: a deleted link must raise an error here and not report a
        // type.
        rec();
        return hyperlinktype::Range;
    }
    word::Text SubAddress() override {
        enter("Hyperlink.SubAddress");
        return SubAddressOf(rec().code);
    }
    Ptr<word::Shape> Shape() override {
        enter("Hyperlink.Shape");
        throw Error(errnum::NotAvailable, "此超链接不在图形上");
    }
    word::Text Address() override {
        enter("Hyperlink.Address");
        auto& f = rec();
        // While the field shows its code, the story text inside the span is the code, so the
        // address is parsed from there and not from the stored string.
        return AddressOf(f.showingCode ? st_->text.substr(f.span->start, f.span->end - f.span->start) : f.code);
    }
    void Address(const word::Text& v) override {
        enter("Hyperlink.Address=", {Q(v)});
        auto& f = rec();
        // Address() reads the story text in this state, so a change to f.code alone would not show
        // up.
        if (f.showingCode) throw Error(errnum::NotAvailable, "域代码显示时不能修改超链接");
        f.code = u"HYPERLINK \"" + U16(v) + u"\"";
        d_->touched();
    }
    Ptr<word::Range> Range() override {
        enter("Hyperlink.Range");
        return MakeRange(d_, st_, rec().span->start, rec().span->end);
    }
    void Delete() override {
        enter("Hyperlink.Delete");
        FieldRec& f = rec();
        // Keeps the text shown, drops the link.
        if (f.showingCode) throw Error(errnum::NotAvailable, "域代码显示时不能删除超链接");
        // A copy of the pointer is needed: remove_if moves records within the vector, so f may
        // refer to a different record while the predicate still runs.
        auto sp = f.span;
        st_->fields.erase(
            std::remove_if(st_->fields.begin(), st_->fields.end(), [&](const FieldRec& r) { return r.span == sp; }),
            st_->fields.end());
        d_->touched();
    }

private:
    // The link is identified by its Span object and not by its offsets, so two links at equal
    // positions stay distinct. The reference points into the vector and holds only until fields
    // are added or removed.
    FieldRec& rec() {
        for (auto& f : st_->fields)
            if (f.span == id_) return f;
        throw Error(5825, "对象已被删除");
    }
    std::shared_ptr<Story> st_;
    std::shared_ptr<Span> id_;
};

// A link on a picture: a floating shape (shapeId) or an inline picture (its character's span).
class SimPictureLink : public Hyperlink, Base {
public:
    SimPictureLink(std::shared_ptr<DocState> d, long shapeId, std::shared_ptr<Story> st, std::shared_ptr<Span> id)
        : Base(std::move(d)), shapeId_(shapeId), st_(std::move(st)), id_(std::move(id)) {}
    long Type() override {
        enter("Hyperlink.Type");
        fields();
        // A nonzero shapeId_ marks a floating shape; zero means an inline picture, found through
        // st_ and id_.
        return shapeId_ ? hyperlinktype::Shape : hyperlinktype::InlineShape;
    }
    word::Text Address() override {
        enter("Hyperlink.Address");
        return *fields().link;
    }
    void Address(const word::Text& v) override {
        enter("Hyperlink.Address=", {Q(v)});
        *fields().link = v;
        d_->touched();
    }
    word::Text SubAddress() override {
        enter("Hyperlink.SubAddress");
        return *fields().sub;
    }
    Ptr<word::Shape> Shape() override {
        enter("Hyperlink.Shape");
        fields();
        if (!shapeId_) throw Error(errnum::NotAvailable, "此超链接不在浮动图形上");
        return MakeShape(d_, shapeId_);
    }
    Ptr<word::Range> Range() override {
        enter("Hyperlink.Range");
        fields();
        if (shapeId_) throw Error(errnum::NotAvailable, "浮动图形的超链接没有文字范围");
        return MakeRange(d_, st_, id_->start, id_->end);
    }
    // Removes the link and leaves the picture in place. Once linked is false, fields() no longer
    // finds a match, so later calls on this handle fail as deleted.
    void Delete() override {
        enter("Hyperlink.Delete");
        auto f = fields();
        *f.linked = false;
        f.link->clear();
        f.sub->clear();
        d_->touched();
    }

private:
    // Lets the two record types be handled alike. The pointers lead into records held in the
    // document's vectors, so use them at once and do not keep them across a change to those
    // vectors.
    struct Fields {
        bool* linked;
        std::string* link;
        std::string* sub;
    };
    // The picture's link fields; fails when the picture or its link is gone.
    Fields fields() {
        if (shapeId_) {
            for (auto& s : d_->m.shapes)
                if (s.id == shapeId_ && s.linked) return {&s.linked, &s.link, &s.linkSub};
        } else {
            for (auto& r : st_->inlines)
                if (r.span == id_ && r.linked) return {&r.linked, &r.link, &r.linkSub};
        }
        throw Error(5825, "对象已被删除");
    }
    long shapeId_;
    std::shared_ptr<Story> st_;
    std::shared_ptr<Span> id_;
};

class SimHyperlinks : public Hyperlinks, Base {
public:
    SimHyperlinks(std::shared_ptr<DocState> d, std::shared_ptr<Story> story)
        : Base(std::move(d)), story_(story ? std::move(story) : d_->m.main) {}
    long Count() override {
        enter("Hyperlinks.Count");
        return static_cast<long>(list().size());
    }
    Ptr<Hyperlink> Item(long index) override {
        enter("Hyperlinks.Item", {N(index)});
        auto v = list();
        // Indexes start at 1: with three links, 1 to 3 are accepted and 0 and 4 go to NoItem(). As
        // the list is rebuilt each time, an index may mean another link after a change.
        if (index < 1 || index > static_cast<long>(v.size())) NoItem();
        const Entry& x = v[index - 1];
        if (x.kind == hyperlinktype::Range) return std::make_shared<SimHyperlink>(d_, x.st, x.span);
        return std::make_shared<SimPictureLink>(d_, x.shapeId, x.st, x.span);
    }
    Ptr<Hyperlink> Add(Ptr<word::Shape> Anchor, OptText Address, OptText SubAddress) override {
        enter("Hyperlinks.Add", {"<shape>", O(Address), O(SubAddress)});
        const long id = ShapeIdOf(Anchor);
        // An id of 0 must not match, because SimPictureLink reads 0 as an inline picture. An
        // existing link on the shape is overwritten, and an omitted sub-address clears the old
        // one.
        for (auto& s : d_->m.shapes)
            if (s.id == id && id != 0) {
                s.linked = true;
                s.link = Address.value_or("");
                s.linkSub = SubAddress.value_or("");
                d_->touched();
                // Story and span may be null here: with a nonzero id, the handle finds its record
                // by id, and Range() throws before using them.
                return std::make_shared<SimPictureLink>(d_, id, nullptr, nullptr);
            }
        throw Error(errnum::InvalidArgument, "无效的锚点");
    }
    Ptr<Hyperlink> Add(Ptr<word::InlineShape> Anchor, OptText Address, OptText SubAddress) override {
        enter("Hyperlinks.Add", {"<inline>", O(Address), O(SubAddress)});
        std::shared_ptr<DocState> rd;
        std::shared_ptr<Story> st;
        long s = 0, e = 0;
        // The null test comes first because the anchor is passed on or dereferenced next. A range
        // from another document is refused, since its offsets mean nothing in this one.
        if (!Anchor || !RangeWhere(Anchor->Range(), rd, st, s, e) || rd != d_)
            throw Error(errnum::InvalidArgument, "无效的锚点");
        return LinkInline(st, s, Address, SubAddress);
    }
    Ptr<Hyperlink> Add(Ptr<Range> Anchor, OptText Address, OptText SubAddress, OptText ScreenTip,
                       OptText TextToDisplay) override {
        enter("Hyperlinks.Add", {O(Address), O(SubAddress), O(ScreenTip), O(TextToDisplay)});
        std::shared_ptr<DocState> rd;
        std::shared_ptr<Story> st;
        long s, e;
        if (!Anchor || !RangeWhere(Anchor, rd, st, s, e) || rd != d_)
            throw Error(errnum::InvalidArgument, "无效的锚点");
        // An anchor that is one inline picture links the picture.
        if (e == s + 1 && !TextToDisplay)
            for (auto& r : st->inlines)
                if (r.span->start == s) return LinkInline(st, s, Address, SubAddress);
        // The shown text is the anchor's own, replaced by TextToDisplay if given, and by the
        // address if still empty. An empty anchor at 5 with address "a.b" inserts three characters
        // and gives the span 5 to 8.
        std::u16string shown = st->text.substr(s, e - s);
        if (TextToDisplay) shown = U16(*TextToDisplay);
        if (shown.empty()) shown = U16(Address.value_or(""));
        d_->edit(*st, s, e, shown);
        FieldRec f;
        f.type = fieldtype::Hyperlink;
        // The address is written even when empty, so the first quoted string stays the address and
        // AddressOf does not pick up the sub-address.
        f.code = u"HYPERLINK \"" + U16(Address.value_or("")) + u"\"";
        if (SubAddress && !SubAddress->empty()) f.code += u" \\l \"" + U16(*SubAddress) + u"\"";
        // Tracked after the edit so that it covers the new text. The record and the returned
        // handle share this Span, which is how rec() finds the field.
        f.span = st->track(s, s + static_cast<long>(shown.size()));
        st->fields.push_back(f);
        return std::make_shared<SimHyperlink>(d_, st, f.span);
    }

private:
    // kind decides which members count: st and span for text and inline links, shapeId for shapes.
    struct Entry {
        long kind;
        std::shared_ptr<Story> st;
        std::shared_ptr<Span> span;
        long shapeId = 0;
    };
    // Finds the picture by its start offset and overwrites its link. The linked flag marks the
    // link, so one with an empty address still counts.
    Ptr<Hyperlink> LinkInline(const std::shared_ptr<Story>& st, long s, OptText Address, OptText SubAddress) {
        for (auto& r : st->inlines)
            if (r.span->start == s) {
                r.linked = true;
                r.link = Address.value_or("");
                r.linkSub = SubAddress.value_or("");
                d_->touched();
                return std::make_shared<SimPictureLink>(d_, 0, st, r.span);
            }
        throw Error(errnum::InvalidArgument, "无效的锚点");
    }
    // Text links in text order, then the links of inline pictures in text order, then those of shapes
    // in stacking order.
    std::vector<Entry> list() {
        std::vector<Entry> out;
        auto& main = story_;
        for (auto& f : main->fields)
            if (f.type == fieldtype::Hyperlink) out.push_back({hyperlinktype::Range, main, f.span});
        // Fields are appended as they are created, so a link added later but placed earlier in the
        // text needs this sort.
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.span->start < b.span->start; });
        std::vector<Entry> pictures;
        for (auto& r : main->inlines)
            if (r.linked) pictures.push_back({hyperlinktype::InlineShape, main, r.span});
        std::sort(pictures.begin(), pictures.end(),
                  [](const auto& a, const auto& b) { return a.span->start < b.span->start; });
        out.insert(out.end(), pictures.begin(), pictures.end());
        // Shapes are listed for the main text alone, so a collection over another story has no
        // shape links.
        for (auto& sh : d_->m.shapes)
            if (sh.linked && sh.anchor == main && main == d_->m.main) out.push_back({hyperlinktype::Shape, nullptr, nullptr, sh.id});
        return out;
    }
    std::shared_ptr<Story> story_;
};

}  // namespace

// Pass a nonzero shapeId for a floating shape, or 0 with the story and the span held by the
// picture's own record; an equal but separate Span would not match.
Ptr<Hyperlink> MakePictureLink(const std::shared_ptr<DocState>& d, long shapeId, const std::shared_ptr<Story>& st,
                               const std::shared_ptr<Span>& span) {
    return std::make_shared<SimPictureLink>(d, shapeId, st, span);
}

Ptr<Hyperlinks> MakeHyperlinks(const std::shared_ptr<DocState>& d, const std::shared_ptr<Story>& story) {
    return std::make_shared<SimHyperlinks>(d, story);
}

}  // namespace word::sim
