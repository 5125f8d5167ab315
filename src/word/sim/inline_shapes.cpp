// Inline shapes of the in-memory engine.
#include <fstream>
#include <iterator>

#include "word/sim/internal.h"

namespace word::sim {

// Reads the pixel size of a picture file (at 96 dpi). False for a file that is no picture.
bool PictureSize(const std::string& file, float& w, float& h) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    // The whole file is read into memory, so the header checks below can use plain offsets.
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reads past the end give 0. The unsigned cast matters where char is signed: byte 0xFF must be
    // 255, not -1.
    auto u = [&](size_t i) -> long { return i < b.size() ? static_cast<unsigned char>(b[i]) : 0; };
    // Pixels to points: 96 pixels make an inch of 72 points, hence 0.75.
    const auto px = [](long v) { return static_cast<float>(v) * 0.75f; };
    // PNG stores width and height as big-endian 32-bit values at 16 and 20. Bytes 00 00 01 40 are
    // 320 pixels, or 240 points. A zero size is rejected.
    if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
        w = px((u(16) << 24) | (u(17) << 16) | (u(18) << 8) | u(19));
        h = px((u(20) << 24) | (u(21) << 16) | (u(22) << 8) | u(23));
        return w > 0 && h > 0;
    }
    // GIF sizes are little-endian 16-bit values: bytes 40 01 are 320 pixels.
    if (b.size() >= 10 && (b.compare(0, 6, "GIF87a") == 0 || b.compare(0, 6, "GIF89a") == 0)) {
        w = px(u(6) | (u(7) << 8));
        h = px(u(8) | (u(9) << 8));
        return true;
    }
    if (b.size() >= 26 && b.compare(0, 2, "BM") == 0) {
        w = px(u(18) | (u(19) << 8) | (u(20) << 16));
        h = px(u(22) | (u(23) << 8) | (u(24) << 16));
        return true;
    }
    if (b.size() >= 4 && u(0) == 0xFF && u(1) == 0xD8) {
        // JPEG: walk the segments to the frame header.
        size_t i = 2;
        // Starts after the two-byte start marker. Each segment is 0xFF, a marker byte and a
        // big-endian length; the loop ends when a frame header would no longer fit or the next
        // byte is not 0xFF.
        while (i + 9 < b.size() && u(i) == 0xFF) {
            const long marker = u(i + 1);
            const size_t len = static_cast<size_t>((u(i + 2) << 8) | u(i + 3));
            // These are the start-of-frame markers. C4, C8 and CC are left out because they are
            // not frame headers, and reading a size from them would give nonsense. Height comes
            // before width.
            if ((marker >= 0xC0 && marker <= 0xC3) || (marker >= 0xC5 && marker <= 0xC7) ||
                (marker >= 0xC9 && marker <= 0xCB) || (marker >= 0xCD && marker <= 0xCF)) {
                h = px((u(i + 5) << 8) | u(i + 6));
                w = px((u(i + 7) << 8) | u(i + 8));
                return true;
            }
            // The length counts its own two bytes, so a value below 2 is malformed and the file is
            // refused.
            if (len < 2) break;
            // The 2 covers the marker, which the length leaves out: a segment at 2 with length 16
            // is followed by one at 20.
            i += 2 + len;
        }
        return false;
    }
    // The explicit length 4 is needed because the signatures contain a zero byte, at which a plain
    // literal would be cut short.
    const bool tiff = b.size() >= 4 &&
                      (b.compare(0, 4, std::string("II*\0", 4)) == 0 || b.compare(0, 4, std::string("MM\0*", 4)) == 0);
    const bool wmf = b.size() >= 4 && u(0) == 0xD7 && u(1) == 0xCD && u(2) == 0xC6 && u(3) == 0x9A;
    const bool emf = b.size() >= 44 && u(0) == 1 && b.compare(40, 4, " EMF") == 0;
    return tiff || wmf || emf;  // size left as it is
}

namespace {

// A handle to one inline picture. It keeps the picture's Span and looks the record up on use, so
// size, text and link changes land in the story's own record.
class SimInlineShape : public InlineShape {
public:
    SimInlineShape(std::shared_ptr<DocState> d, std::shared_ptr<Story> st, std::shared_ptr<Span> id)
        : d_(std::move(d)), st_(std::move(st)), id_(std::move(id)) {}
    Ptr<word::Range> Range() override {
        enter("InlineShape.Range");
        return MakeRange(d_, st_, id_->start, id_->end);
    }
    float Height() override {
        enter("InlineShape.Height");
        return rec().height;
    }
    void Height(float v) override {
        enter("InlineShape.Height=", {F(v)});
        rec().height = v;
        d_->touched();
    }
    float Width() override {
        enter("InlineShape.Width");
        return rec().width;
    }
    void Width(float v) override {
        enter("InlineShape.Width=", {F(v)});
        rec().width = v;
        d_->touched();
    }
    long LockAspectRatio() override {
        enter("InlineShape.LockAspectRatio");
        return rec().lockAspect;
    }
    void LockAspectRatio(long v) override {
        enter("InlineShape.LockAspectRatio=", {N(v)});
        rec().lockAspect = v;
    }
    void Select() override {
        enter("InlineShape.Select");
        d_->select(st_, id_->start, id_->end);
    }
    void Delete() override {
        enter("InlineShape.Delete");
        // Checks that the picture still exists before the edit; otherwise a stale handle could
        // delete whatever text its span now covers.
        rec();
        d_->edit(*st_, id_->start, id_->end, u"");
    }
    Ptr<word::Shape> ConvertToShape() override {
        enter("InlineShape.ConvertToShape");
        // A copy, not a reference: the edit below removes the picture's character, and the values
        // are still needed afterwards to fill the shape.
        InlineRec r = rec();
        d_->edit(*st_, id_->start, id_->end, u"");
        ShapeRec s;
        // The id comes from the document's counter and is what MakeShape and shape links use to
        // find the record.
        s.id = d_->m.nextShapeId++;
        s.type = shape::Picture;
        s.name = "图片 " + std::to_string(s.id);
        s.anchor = st_;
        s.width = r.width;
        s.height = r.height;
        s.lockAspect = r.lockAspect;
        s.picture = r.file;
        s.wrap = wraptype::Square;
        s.altText = r.altText;
        // The link moves along with the picture, so a linked inline picture becomes a linked
        // shape.
        s.linked = r.linked;
        s.link = r.link;
        s.linkSub = r.linkSub;
        d_->m.shapes.push_back(s);
        return MakeShape(d_, s.id);
    }
    word::Text AlternativeText() override {
        enter("InlineShape.AlternativeText");
        return rec().altText;
    }
    void AlternativeText(const word::Text& v) override {
        enter("InlineShape.AlternativeText=", {Q(v)});
        rec().altText = v;
        d_->touched();
    }
    Ptr<word::Hyperlink> Hyperlink() override {
        enter("InlineShape.Hyperlink");
        // A picture without a link raises an error, so callers do not get a null pointer to test
        // for.
        if (!rec().linked) throw Error(errnum::NotAvailable, "此图片没有超链接");
        return MakePictureLink(d_, 0, st_, id_);
    }

private:
    void enter(const std::string& m, std::vector<std::string> a = {}) { Enter(AppOf(*d_), d_.get(), m, std::move(a)); }
    // Matches by Span identity, not by position. The reference is valid only until the inlines
    // vector changes.
    InlineRec& rec() {
        for (auto& r : st_->inlines)
            if (r.span == id_) return r;
        throw Error(5825, "对象已被删除");
    }
    std::shared_ptr<DocState> d_;
    std::shared_ptr<Story> st_;
    std::shared_ptr<Span> id_;
};

class SimInlineShapes : public InlineShapes {
public:
    // The scope is a tracked span rather than two fixed numbers. It is made through st_, as st has
    // been moved from by then; this relies on st_ being declared before sp_.
    SimInlineShapes(std::shared_ptr<DocState> d, std::shared_ptr<Story> st, long s, long e)
        : d_(std::move(d)), st_(std::move(st)), sp_(st_->track(s, e)) {}
    long Count() override {
        enter("InlineShapes.Count");
        return static_cast<long>(inScope().size());
    }
    Ptr<InlineShape> Item(long index) override {
        enter("InlineShapes.Item", {N(index)});
        auto v = inScope();
        if (index < 1 || index > static_cast<long>(v.size())) throw Error(errnum::NoSuchItem, "集合中所需的成员不存在");
        return std::make_shared<SimInlineShape>(d_, st_, v[index - 1]);
    }
    Ptr<InlineShape> AddPicture(const word::Text& FileName, OptLong Link, OptLong Save, Ptr<word::Range> R) override {
        enter("InlineShapes.AddPicture", {Q(FileName), O(Link), O(Save)});
        InlineRec r;
        r.file = FileName;
        // Done before the edit, so an unreadable file leaves the document unchanged. For formats
        // whose size is not read, the record keeps its initial width and height.
        if (!PictureSize(FileName, r.width, r.height)) throw Error(errnum::FileError, "无法插入图片：" + FileName);
        // The default is an empty insertion point at the start of the scope; R, if given, is
        // resolved by Within.
        long s = sp_->start, e = sp_->start;
        Within(R, st_, s, e);
        // One U+0001 character stands for the picture in the text and replaces s to e. The span
        // tracked next is therefore one character long, which Hyperlinks.Add relies on to
        // recognise a picture anchor.
        d_->edit(*st_, s, e, u"\x01");
        r.span = st_->track(s, s + 1);
        st_->inlines.push_back(r);
        return std::make_shared<SimInlineShape>(d_, st_, r.span);
    }

private:
    void enter(const std::string& m, std::vector<std::string> a = {}) { Enter(AppOf(*d_), d_.get(), m, std::move(a)); }
    std::vector<std::shared_ptr<Span>> inScope() {
        std::vector<std::shared_ptr<Span>> out;
        // A scope from 0 that reaches at least the last character takes in the whole story. With
        // length 10, an end of 9 is enough, and a picture at 9 to 10 still counts.
        const bool whole = sp_->start == 0 && sp_->end >= st_->length() - 1;
        for (auto& r : st_->inlines)
            if (whole || (r.span->start >= sp_->start && r.span->end <= sp_->end)) out.push_back(r.span);
        // Pictures are recorded in order of insertion, so sorting by start makes Item(1) the first
        // in the text.
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->start < b->start; });
        return out;
    }
    std::shared_ptr<DocState> d_;
    std::shared_ptr<Story> st_;
    std::shared_ptr<Span> sp_;
};

}  // namespace

// s and e bound the scope in story offsets; a picture must lie fully inside them unless they cover
// the whole story.
Ptr<InlineShapes> MakeInlineShapes(const std::shared_ptr<DocState>& d, const std::shared_ptr<Story>& st, long s,
                                   long e) {
    return std::make_shared<SimInlineShapes>(d, st, s, e);
}

}  // namespace word::sim
