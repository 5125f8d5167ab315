// Shapes of the in-memory engine, their text frames, fills and wrapping; the document's background.
#include "word/sim/internal.h"

namespace word::sim {

namespace {

// Gives access to the story inside a shape. The story is shared with the shape's record, so edits
// through TextRange change the shape's text.
class SimTextFrame : public TextFrame, Base {
public:
    SimTextFrame(std::shared_ptr<DocState> d, std::shared_ptr<Story> st) : Base(std::move(d)), st_(std::move(st)) {}
    long HasText() override {
        enter("TextFrame.HasText");
        // A story without text still holds its paragraph mark, so a length of 1 counts as empty.
        return st_->length() > 1 ? True : False;
    }
    Ptr<Range> TextRange() override {
        enter("TextFrame.TextRange");
        return MakeRange(d_, st_, 0, st_->length());
    }

private:
    std::shared_ptr<Story> st_;
};

// Reads and writes a colour in place through a pointer. The same class therefore serves the page
// background and a shape's fill, depending on which field SimFill hands over.
class SimColor : public ColorFormat, Base {
public:
    SimColor(std::shared_ptr<DocState> d, long* colour) : Base(std::move(d)), colour_(colour) {}
    long RGB() override {
        enter("ColorFormat.RGB");
        return *colour_;
    }
    void RGB(long v) override {
        enter("ColorFormat.RGB=", {N(v)});
        // Colours are 24-bit values; anything negative or above 0xFFFFFF is refused before the
        // field is changed.
        if (v < 0 || v > 0xFFFFFF) throw Error(errnum::InvalidArgument, "数值超出范围");
        *colour_ = v;
        d_->touched();
    }

private:
    long* colour_;
};

// The page background's fill: its texture, colour and visibility. A shape's (shapeId) has its texture, and
// its visibility, plain colour and transparency in its record.
class SimFill : public FillFormat, Base {
public:
    // A non-zero shapeId selects a shape's record, and background selects the fields of the page
    // background. With neither, the texture can be set and read, while the other members answer
    // NotAvailable.
    SimFill(std::shared_ptr<DocState> d, long* texture, bool background = false, long shapeId = 0)
        : Base(std::move(d)), texture_(texture), background_(background), shapeId_(shapeId) {}
    void PresetTextured(long t) override {
        enter("FillFormat.PresetTextured", {N(t)});
        if (t < 1 || t > 24) throw Error(errnum::InvalidArgument, "数值超出范围");
        *texture_ = t;
        // Choosing a texture for the page also turns the background on and ends its solid state,
        // so one call is enough to make it show.
        if (background_) {
            d_->m.backgroundVisible = True;
            d_->m.backgroundSolid = False;
        }
        d_->touched();
    }
    long PresetTexture() override {
        enter("FillFormat.PresetTexture");
        return *texture_;
    }
    // The shape is tested first and the background second, as in the other members. The colour
    // object returned writes straight to the chosen field.
    Ptr<ColorFormat> ForeColor() override {
        enter("FillFormat.ForeColor");
        if (shapeId_) return std::make_shared<SimColor>(d_, &shape().fillColour);
        if (!background_) NotAvailable("FillFormat.ForeColor");
        return std::make_shared<SimColor>(d_, &d_->m.backgroundColour);
    }
    long Visible() override {
        enter("FillFormat.Visible");
        if (shapeId_) return shape().fillVisible;
        if (!background_) NotAvailable("FillFormat.Visible");
        return d_->m.backgroundVisible;
    }
    void Visible(long v) override {
        enter("FillFormat.Visible=", {N(v)});
        if (shapeId_) {
            // Whatever non-zero value comes in, the record holds True or False, so a later read
            // gives one of these two.
            shape().fillVisible = v ? True : False;
            d_->touched();
            return;
        }
        if (!background_) NotAvailable("FillFormat.Visible");
        d_->m.backgroundVisible = v ? True : False;
        d_->touched();
    }
    // Solid clears the texture as well as setting the flag. Zero lies outside the 1 to 24 that
    // PresetTextured accepts, so it can stand for no texture.
    void Solid() override {
        enter("FillFormat.Solid");
        if (shapeId_) {
            shape().texture = 0;
            shape().fillSolid = True;
            d_->touched();
            return;
        }
        if (!background_) NotAvailable("FillFormat.Solid");
        *texture_ = 0;
        d_->m.backgroundSolid = True;
        d_->touched();
    }

    float Transparency() override {
        enter("FillFormat.Transparency");
        if (!shapeId_) NotAvailable("FillFormat.Transparency");
        return shape().transparency;
    }
    // Transparency exists for shapes alone, not for the page background. It is a fraction from 0
    // to 1, and a value outside that leaves the record as it was.
    void Transparency(float v) override {
        enter("FillFormat.Transparency=", {F(v)});
        if (!shapeId_) NotAvailable("FillFormat.Transparency");
        if (v < 0 || v > 1) throw Error(errnum::InvalidArgument, "数值超出范围");
        shape().transparency = v;
        d_->touched();
    }

private:
    // Looks the shape up by id on each use. Positions in the list change with ZOrder and Delete,
    // whereas the id stays with the shape; a missing id means the shape was deleted.
    ShapeRec& shape() {
        for (auto& s : d_->m.shapes)
            if (s.id == shapeId_) return s;
        throw Error(5825, "对象已被删除");
    }
    long* texture_;
    bool background_;
    long shapeId_;
};

// Presents the page background as a Shape so that callers can reach its fill in the usual way. It
// overrides Fill and leaves the other members as the base class has them.
class SimBackground : public Shape, Base {
public:
    explicit SimBackground(std::shared_ptr<DocState> d) : Base(std::move(d)) {}
    Ptr<FillFormat> Fill() override {
        enter("Shape.Fill");
        return std::make_shared<SimFill>(d_, &d_->m.backgroundTexture, true);
    }
};

// Text wrapping of one shape. It keeps the id and goes through rec() for each access, so an object
// that outlives its shape throws instead of changing another one.
class SimWrap : public WrapFormat, Base {
public:
    SimWrap(std::shared_ptr<DocState> d, long id) : Base(std::move(d)), id_(id) {}
    long Type() override {
        enter("WrapFormat.Type");
        return rec().wrap;
    }
    void Type(long v) override {
        enter("WrapFormat.Type=", {N(v)});
        rec().wrap = v;
        d_->touched();
    }
    long AllowOverlap() override {
        enter("WrapFormat.AllowOverlap");
        return rec().allowOverlap;
    }
    void AllowOverlap(long v) override {
        enter("WrapFormat.AllowOverlap=", {N(v)});
        rec().allowOverlap = v ? True : False;
        d_->touched();
    }
    long Side() override {
        enter("WrapFormat.Side");
        return rec().side;
    }
    void Side(long v) override {
        enter("WrapFormat.Side=", {N(v)});
        // The check relies on the wrapside constants being ordered, with Both lowest and Largest
        // highest.
        if (v < wrapside::Both || v > wrapside::Largest) throw Error(errnum::InvalidArgument, "数值超出范围");
        rec().side = v;
        d_->touched();
    }

private:
    ShapeRec& rec() {
        for (auto& s : d_->m.shapes)
            if (s.id == id_) return s;
        throw Error(5825, "对象已被删除");
    }
    long id_;
};

// The formats of one shape's record: its text effect, outline and picture corrections.
class SimShapePart : protected Base {
protected:
    // The constructor is protected because this class exists to be derived from. It gives the
    // format classes their id and the lookup that throws once the shape is gone.
    SimShapePart(std::shared_ptr<DocState> d, long id) : Base(std::move(d)), id_(id) {}
    ShapeRec& rec() {
        for (auto& s : d_->m.shapes)
            if (s.id == id_) return s;
        throw Error(5825, "对象已被删除");
    }
    long id_;
};

// Works on the word-art fields of the record. SimShape::TextEffect checks the shape's type before
// making one, so there is no type check here.
class SimTextEffect : public TextEffectFormat, SimShapePart {
public:
    SimTextEffect(std::shared_ptr<DocState> d, long id) : SimShapePart(std::move(d), id) {}
    word::Text Text() override {
        enter("TextEffectFormat.Text");
        return rec().effectText;
    }
    long NormalizedHeight() override {
        enter("TextEffectFormat.NormalizedHeight");
        return rec().normalizedHeight;
    }
    void NormalizedHeight(long v) override {
        enter("TextEffectFormat.NormalizedHeight=", {N(v)});
        rec().normalizedHeight = v ? True : False;
        d_->touched();
    }
};

class SimLine : public LineFormat, SimShapePart {
public:
    SimLine(std::shared_ptr<DocState> d, long id) : SimShapePart(std::move(d), id) {}
    long Visible() override {
        enter("LineFormat.Visible");
        return rec().lineVisible;
    }
    void Visible(long v) override {
        enter("LineFormat.Visible=", {N(v)});
        rec().lineVisible = v ? True : False;
        d_->touched();
    }
};

// Picture corrections, made by SimShape::PictureFormat for picture shapes. Brightness and contrast
// are both fractions from 0 to 1, checked before anything is stored.
class SimPictureFormat : public PictureFormat, SimShapePart {
public:
    SimPictureFormat(std::shared_ptr<DocState> d, long id) : SimShapePart(std::move(d), id) {}
    float Brightness() override {
        enter("PictureFormat.Brightness");
        return rec().brightness;
    }
    void Brightness(float v) override {
        enter("PictureFormat.Brightness=", {F(v)});
        if (v < 0 || v > 1) throw Error(errnum::InvalidArgument, "数值超出范围");
        rec().brightness = v;
        d_->touched();
    }
    float Contrast() override {
        enter("PictureFormat.Contrast");
        return rec().contrast;
    }
    void Contrast(float v) override {
        enter("PictureFormat.Contrast=", {F(v)});
        if (v < 0 || v > 1) throw Error(errnum::InvalidArgument, "数值超出范围");
        rec().contrast = v;
        d_->touched();
    }
};

// A handle to one record in the document's shape list. It stores the id alone, so several handles
// to one shape see the same data, and all of them throw after the shape is deleted.
class SimShape : public Shape, Base {
public:
    SimShape(std::shared_ptr<DocState> d, long id) : Base(std::move(d)), id_(id) {}
    long Type() override {
        enter("Shape.Type");
        return rec().type;
    }
    word::Text Name() override {
        enter("Shape.Name");
        return rec().name;
    }
    Ptr<word::TextFrame> TextFrame() override {
        enter("Shape.TextFrame");
        auto& r = rec();
        // Shapes without a text story have a null frame; of the shapes made by SimShapes, text
        // boxes are given one.
        if (!r.frame) throw Error(errnum::NotAvailable, "此形状没有文本框");
        return std::make_shared<SimTextFrame>(d_, r.frame);
    }
    Ptr<FillFormat> Fill() override {
        enter("Shape.Fill");
        return std::make_shared<SimFill>(d_, &rec().texture, false, id_);
    }
    Ptr<word::WrapFormat> WrapFormat() override {
        enter("Shape.WrapFormat");
        // Called for its check: a deleted shape fails here rather than at the first use of the
        // returned object.
        rec();
        return std::make_shared<SimWrap>(d_, id_);
    }
    // A shape without a text story puts the caret at the start of the story it is anchored in.
    void Select(OptLong Replace) override {
        enter("Shape.Select", {O(Replace)});
        auto& r = rec();
        // Selecting a shape with text puts the selection into its text, where Find works on it.
        if (r.frame)
            d_->select(r.frame, 0, 0);
        else
            d_->select(r.anchor, 0, 0);
    }
    void Delete() override {
        enter("Shape.Delete");
        // Makes a second Delete throw; the erase below would otherwise find nothing and pass
        // silently.
        rec();
        auto& v = d_->m.shapes;
        v.erase(std::remove_if(v.begin(), v.end(), [&](const ShapeRec& s) { return s.id == id_; }), v.end());
        d_->touched();
    }
// Writes the getter and setter for a plain field. The member's name also builds the logged name,
// so SH_FLOAT(Left, left) logs "Shape.Left" when read and "Shape.Left=" when set.
#define SH_FLOAT(Member, field)              \
    float Member() override {                \
        enter("Shape." #Member);             \
        return rec().field;                  \
    }                                        \
    void Member(float v) override {          \
        enter("Shape." #Member "=", {F(v)}); \
        rec().field = v;                     \
        d_->touched();                       \
    }
// The same for long fields. The value is stored as given, without being turned into True or False,
// so Height and Width take any non-zero lockAspect as locked.
#define SH_LONG(Member, field)               \
    long Member() override {                 \
        enter("Shape." #Member);             \
        return rec().field;                  \
    }                                        \
    void Member(long v) override {           \
        enter("Shape." #Member "=", {N(v)}); \
        rec().field = v;                     \
        d_->touched();                       \
    }
    SH_FLOAT(Left, left)
    SH_FLOAT(Top, top)
    SH_LONG(RelativeHorizontalPosition, relH)
    SH_LONG(RelativeVerticalPosition, relV)
    SH_LONG(LockAspectRatio, lockAspect)
#undef SH_FLOAT
#undef SH_LONG
    float Height() override {
        enter("Shape.Height");
        return rec().height;
    }
    void Height(float v) override {
        enter("Shape.Height=", {F(v)});
        auto& r = rec();
        // The width is scaled from the old height, so this must run before the height is
        // overwritten. A locked shape of 200 by 100 set to height 50 becomes 100 wide. A height of
        // 0 gives no ratio, and the width is then left alone.
        if (r.lockAspect && r.height > 0) r.width = r.width * v / r.height;
        r.height = v;
        d_->touched();
    }
    float Width() override {
        enter("Shape.Width");
        return rec().width;
    }
    void Width(float v) override {
        enter("Shape.Width=", {F(v)});
        auto& r = rec();
        // The mirror of Height, again before the old width is lost: 200 by 100 set to width 300
        // becomes 150 high.
        if (r.lockAspect && r.width > 0) r.height = r.height * v / r.width;
        r.width = v;
        d_->touched();
    }
    // The order of the document's shape list is the stacking order, with the backmost shape first.
    // Positions are 1-based and count the shapes of the main text and of headers and footers
    // together.
    long ZOrderPosition() override {
        enter("Shape.ZOrderPosition");
        rec();
        auto& v = d_->m.shapes;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i].id == id_) return static_cast<long>(i) + 1;
        return 0;
    }
    // Takes the record out of the list and puts it back at its new place. Positions refer to the
    // whole list, not just to the shapes of one story.
    void ZOrder(long cmd) override {
        enter("Shape.ZOrder", {N(cmd)});
        // Throws for a deleted shape, which also guarantees that the find_if below has a match to
        // dereference.
        rec();
        auto& v = d_->m.shapes;
        auto it = std::find_if(v.begin(), v.end(), [&](const ShapeRec& s) { return s.id == id_; });
        // A copy is needed, since the erase destroys the element that the iterator refers to.
        ShapeRec r = *it;
        const long pos = it - v.begin();
        v.erase(it);
        long to = pos;
        switch (cmd) {
            case zorder::BringToFront:
            case zorder::BringInFrontOfText:
                // The list is already one shorter here, so its size is the index after the last
                // remaining shape.
                to = static_cast<long>(v.size());
                break;
            case zorder::SendToBack:
            case zorder::SendBehindText:
                to = 0;
                break;
            case zorder::BringForward:
                // Of four shapes, the one at index 1 goes to 2. The one at index 3 gets min(4, 3)
                // = 3 and stays in front.
                to = std::min(pos + 1, static_cast<long>(v.size()));
                break;
            case zorder::SendBackward:
                to = std::max(pos - 1, 0L);
                break;
            default:
                // The record has already been removed, so it must go back to its old place before
                // the error is thrown, or a bad command would delete the shape.
                v.insert(v.begin() + pos, r);
                throw Error(errnum::InvalidArgument, "数值超出范围");
        }
        // Going behind the text is a matter of wrapping as well as order, so the copy is changed
        // before it is put back.
        if (cmd == zorder::SendBehindText) r.wrap = wraptype::Behind;
        v.insert(v.begin() + to, r);
        d_->touched();
    }

    void Name(const word::Text& v) override {
        enter("Shape.Name=", {Q(v)});
        rec().name = v;
        d_->touched();
    }
    Ptr<TextEffectFormat> TextEffect() override {
        enter("Shape.TextEffect");
        // rec() runs first, so a deleted shape reports that it is gone and a live one of another
        // type reports that it is not word art.
        if (rec().type != shape::TextEffect) throw Error(errnum::NotAvailable, "此形状不是艺术字");
        return std::make_shared<SimTextEffect>(d_, id_);
    }
    Ptr<LineFormat> Line() override {
        enter("Shape.Line");
        rec();
        return std::make_shared<SimLine>(d_, id_);
    }
    Ptr<word::PictureFormat> PictureFormat() override {
        enter("Shape.PictureFormat");
        if (rec().type != shape::Picture) throw Error(errnum::NotAvailable, "此形状不是图片");
        return std::make_shared<SimPictureFormat>(d_, id_);
    }
    float Rotation() override {
        enter("Shape.Rotation");
        return rec().rotation;
    }
    void Rotation(float v) override {
        enter("Shape.Rotation=", {F(v)});
        rec().rotation = v;
        d_->touched();
    }
    // The anchor is kept as a story without a position. The range returned is that story's first
    // paragraph without its mark: "ab\rcd\r" gives 0..2. Text with no mark is returned whole.
    Ptr<Range> Anchor() override {
        enter("Shape.Anchor");
        auto st = rec().anchor;
        const auto& t = st->text;
        const auto mark = t.find(u'\r');
        return MakeRange(d_, st, 0, mark == std::u16string::npos ? static_cast<long>(t.size()) : static_cast<long>(mark));
    }
    word::Text AlternativeText() override {
        enter("Shape.AlternativeText");
        return rec().altText;
    }
    void AlternativeText(const word::Text& v) override {
        enter("Shape.AlternativeText=", {Q(v)});
        rec().altText = v;
        d_->touched();
    }
    Ptr<word::Hyperlink> Hyperlink() override {
        enter("Shape.Hyperlink");
        // The linked flag in the record decides whether there is a hyperlink; the object made for
        // it finds the shape by id.
        if (!rec().linked) throw Error(errnum::NotAvailable, "此图形没有超链接");
        return MakePictureLink(d_, id_, nullptr, nullptr);
    }
    // Lets ShapeIdOf read the id without a logged call.
    long id() const { return id_; }

private:
    ShapeRec& rec() {
        for (auto& s : d_->m.shapes)
            if (s.id == id_) return s;
        throw Error(5825, "对象已被删除");
    }
    long id_;
};

// A filtered view of the document's single shape list, plus the methods that add to it. The filter
// is applied anew on each call, so added and deleted shapes show at once.
class SimShapes : public Shapes, Base {
public:
    // headers: the shapes of every header and footer; otherwise those of the main text.
    SimShapes(std::shared_ptr<DocState> d, bool headers, std::shared_ptr<Story> defaultAnchor)
        : Base(std::move(d)), headers_(headers), anchor_(std::move(defaultAnchor)) {}
    long Count() override {
        enter("Shapes.Count");
        return static_cast<long>(ids().size());
    }
    // The index counts within the filtered list, not the document's. If shapes 1 and 3 are in the
    // main text and 2 is in a header, Item(2) of the main text is shape 3.
    Ptr<Shape> Item(long index) override {
        enter("Shapes.Item", {N(index)});
        auto v = ids();
        if (index < 1 || index > static_cast<long>(v.size())) NoItem();
        return MakeShape(d_, v[index - 1]);
    }
    Ptr<Shape> AddTextbox(long Orientation, float Left, float Top, float Width, float Height,
                          Ptr<Range> Anchor) override {
        enter("Shapes.AddTextbox", {N(Orientation), F(Left), F(Top), F(Width), F(Height)});
        ShapeRec s;
        s.id = d_->m.nextShapeId++;
        s.type = shape::TextBox;
        s.name = "文本框 " + std::to_string(s.id);
        s.anchor = anchor_;
        std::shared_ptr<DocState> rd;
        std::shared_ptr<Story> st;
        long a, b;
        // The given range supplies its story as the anchor. Without a range, or when RangeWhere
        // fails, the collection's default anchor stays.
        if (Anchor && RangeWhere(Anchor, rd, st, a, b)) s.anchor = st;
        // A text box needs a story of its own; its presence is what makes SimShape::TextFrame and
        // Select work on the text.
        s.frame = std::make_shared<Story>();
        s.left = Left;
        s.top = Top;
        s.width = Width;
        s.height = Height;
        d_->m.shapes.push_back(s);
        d_->touched();
        return MakeShape(d_, s.id);
    }

    // The effect is sized to its text at the font size: about one em per character.
    Ptr<Shape> AddTextEffect(long Preset, const word::Text& Text, const word::Text& FontName, float FontSize,
                             long FontBold, long FontItalic, float Left, float Top, Ptr<Range> Anchor) override {
        enter("Shapes.AddTextEffect", {N(Preset), Q(Text), Q(FontName), F(FontSize), N(FontBold), N(FontItalic),
                                       F(Left), F(Top)});
        // Checked before NewRec, so a refused call does not use up a shape id.
        if (Preset < 0 || Preset > 29 || FontSize <= 0) throw Error(errnum::InvalidArgument, "数值超出范围");
        ShapeRec s = NewRec(shape::TextEffect, "艺术字 ", Anchor);
        s.effectText = Text;
        s.effectFont = FontName;
        s.effectBold = FontBold ? True : False;
        s.effectItalic = FontItalic ? True : False;
        s.left = Left;
        s.top = Top;
        s.height = FontSize;
        // Four characters at size 20 make a shape 80 wide and 20 high. Empty text counts as one
        // character, which keeps the width above zero. The length is in UTF-16 units, so a
        // character outside the basic plane counts twice.
        s.width = FontSize * static_cast<float>(std::max<std::size_t>(1, U16(Text).size()));
        s.wrap = wraptype::None;
        d_->m.shapes.push_back(s);
        d_->touched();
        return MakeShape(d_, s.id);
    }
    Ptr<Shape> AddPicture(const word::Text& FileName, OptLong Link, OptLong Save, Ptr<Range> Anchor) override {
        enter("Shapes.AddPicture", {Q(FileName), O(Link), O(Save)});
        ShapeRec s = NewRec(shape::Picture, "图片 ", Anchor);
        // PictureSize fills in the width and height. If it fails, the record has not been added
        // yet, so the list stays as it was, though the id is spent.
        if (!PictureSize(FileName, s.width, s.height)) throw Error(errnum::FileError, "无法插入图片：" + FileName);
        s.picture = FileName;
        // A picture starts with neither a fill nor an outline.
        s.fillVisible = False;
        s.lineVisible = False;
        s.wrap = wraptype::None;
        d_->m.shapes.push_back(s);
        d_->touched();
        return MakeShape(d_, s.id);
    }

private:
    // Prepares a record with a new id, a numbered name and an anchor, but does not add it. The
    // caller completes it, pushes it onto the list and calls touched().
    ShapeRec NewRec(long type, const char* name, const Ptr<Range>& Anchor) {
        ShapeRec s;
        s.id = d_->m.nextShapeId++;
        s.type = type;
        s.name = name + std::to_string(s.id);
        s.anchor = anchor_;
        std::shared_ptr<DocState> rd;
        std::shared_ptr<Story> st;
        long a, b;
        if (Anchor && RangeWhere(Anchor, rd, st, a, b)) s.anchor = st;
        return s;
    }
    // Collects ids in stacking order. Ids rather than pointers are returned, because the records
    // can move when the list changes.
    std::vector<long> ids() {
        std::vector<long> out;
        for (auto& s : d_->m.shapes) {
            const bool inHf = d_->m.isHfStory(s.anchor.get());
            // A shape anchored in neither the main text nor a header or footer, such as inside a
            // text box, appears in neither view.
            if (headers_ ? inHf : s.anchor == d_->m.main) out.push_back(s.id);
        }
        return out;
    }
    bool headers_;
    std::shared_ptr<Story> anchor_;
};

}  // namespace

// Returns 0 for a null pointer and for shapes that are not SimShape, such as the page background,
// since the cast then gives null.
long ShapeIdOf(const Ptr<Shape>& s) {
    auto* sim = dynamic_cast<SimShape*>(s.get());
    return sim ? sim->id() : 0;
}

// Makes the handle without looking the id up; a wrong id shows when a member first needs the
// record.
Ptr<Shape> MakeShape(const std::shared_ptr<DocState>& d, long id) {
    return std::make_shared<SimShape>(d, id);
}

Ptr<Shapes> MakeShapes(const std::shared_ptr<DocState>& d, bool headers, const std::shared_ptr<Story>& defaultAnchor) {
    return std::make_shared<SimShapes>(d, headers, defaultAnchor);
}

Ptr<Shape> MakeBackground(const std::shared_ptr<DocState>& d) {
    return std::make_shared<SimBackground>(d);
}

}  // namespace word::sim
