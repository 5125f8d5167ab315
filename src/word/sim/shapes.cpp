// Shapes of the in-memory engine, their text frames, fills and wrapping; the document's background.
#include "word/sim/internal.h"

namespace word::sim {

namespace {

class SimTextFrame : public TextFrame, Base {
public:
    SimTextFrame(std::shared_ptr<DocState> d, std::shared_ptr<Story> st) : Base(std::move(d)), st_(std::move(st)) {}
    long HasText() override {
        enter("TextFrame.HasText");
        return st_->length() > 1 ? True : False;
    }
    Ptr<Range> TextRange() override {
        enter("TextFrame.TextRange");
        return MakeRange(d_, st_, 0, st_->length());
    }

private:
    std::shared_ptr<Story> st_;
};

class SimColor : public ColorFormat, Base {
public:
    SimColor(std::shared_ptr<DocState> d, long* colour) : Base(std::move(d)), colour_(colour) {}
    long RGB() override {
        enter("ColorFormat.RGB");
        return *colour_;
    }
    void RGB(long v) override {
        enter("ColorFormat.RGB=", {N(v)});
        if (v < 0 || v > 0xFFFFFF) throw Error(errnum::InvalidArgument, "数值超出范围");
        *colour_ = v;
        d_->touched();
    }

private:
    long* colour_;
};

// A shape's fill knows only its texture; the page background's also its colour and visibility.
class SimFill : public FillFormat, Base {
public:
    SimFill(std::shared_ptr<DocState> d, long* texture, bool background = false)
        : Base(std::move(d)), texture_(texture), background_(background) {}
    void PresetTextured(long t) override {
        enter("FillFormat.PresetTextured", {N(t)});
        if (t < 1 || t > 24) throw Error(errnum::InvalidArgument, "数值超出范围");
        *texture_ = t;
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
    Ptr<ColorFormat> ForeColor() override {
        enter("FillFormat.ForeColor");
        if (!background_) NotAvailable("FillFormat.ForeColor");
        return std::make_shared<SimColor>(d_, &d_->m.backgroundColour);
    }
    long Visible() override {
        enter("FillFormat.Visible");
        if (!background_) NotAvailable("FillFormat.Visible");
        return d_->m.backgroundVisible;
    }
    void Visible(long v) override {
        enter("FillFormat.Visible=", {N(v)});
        if (!background_) NotAvailable("FillFormat.Visible");
        d_->m.backgroundVisible = v ? True : False;
        d_->touched();
    }
    void Solid() override {
        enter("FillFormat.Solid");
        if (!background_) NotAvailable("FillFormat.Solid");
        *texture_ = 0;
        d_->m.backgroundSolid = True;
        d_->touched();
    }

private:
    long* texture_;
    bool background_;
};

class SimBackground : public Shape, Base {
public:
    explicit SimBackground(std::shared_ptr<DocState> d) : Base(std::move(d)) {}
    Ptr<FillFormat> Fill() override {
        enter("Shape.Fill");
        return std::make_shared<SimFill>(d_, &d_->m.backgroundTexture, true);
    }
};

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

private:
    ShapeRec& rec() {
        for (auto& s : d_->m.shapes)
            if (s.id == id_) return s;
        throw Error(5825, "对象已被删除");
    }
    long id_;
};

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
        if (!r.frame) throw Error(errnum::NotAvailable, "此形状没有文本框");
        return std::make_shared<SimTextFrame>(d_, r.frame);
    }
    Ptr<FillFormat> Fill() override {
        enter("Shape.Fill");
        return std::make_shared<SimFill>(d_, &rec().texture);
    }
    Ptr<word::WrapFormat> WrapFormat() override {
        enter("Shape.WrapFormat");
        rec();
        return std::make_shared<SimWrap>(d_, id_);
    }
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
        rec();
        auto& v = d_->m.shapes;
        v.erase(std::remove_if(v.begin(), v.end(), [&](const ShapeRec& s) { return s.id == id_; }), v.end());
        d_->touched();
    }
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
        if (r.lockAspect && r.width > 0) r.height = r.height * v / r.width;
        r.width = v;
        d_->touched();
    }
    long ZOrderPosition() override {
        enter("Shape.ZOrderPosition");
        rec();
        auto& v = d_->m.shapes;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i].id == id_) return static_cast<long>(i) + 1;
        return 0;
    }
    void ZOrder(long cmd) override {
        enter("Shape.ZOrder", {N(cmd)});
        rec();
        auto& v = d_->m.shapes;
        auto it = std::find_if(v.begin(), v.end(), [&](const ShapeRec& s) { return s.id == id_; });
        ShapeRec r = *it;
        const long pos = it - v.begin();
        v.erase(it);
        long to = pos;
        switch (cmd) {
            case zorder::BringToFront:
            case zorder::BringInFrontOfText:
                to = static_cast<long>(v.size());
                break;
            case zorder::SendToBack:
            case zorder::SendBehindText:
                to = 0;
                break;
            case zorder::BringForward:
                to = std::min(pos + 1, static_cast<long>(v.size()));
                break;
            case zorder::SendBackward:
                to = std::max(pos - 1, 0L);
                break;
            default:
                v.insert(v.begin() + pos, r);
                throw Error(errnum::InvalidArgument, "数值超出范围");
        }
        if (cmd == zorder::SendBehindText) r.wrap = wraptype::Behind;
        v.insert(v.begin() + to, r);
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

class SimShapes : public Shapes, Base {
public:
    // headers: the shapes of every header and footer; otherwise those of the main text.
    SimShapes(std::shared_ptr<DocState> d, bool headers, std::shared_ptr<Story> defaultAnchor)
        : Base(std::move(d)), headers_(headers), anchor_(std::move(defaultAnchor)) {}
    long Count() override {
        enter("Shapes.Count");
        return static_cast<long>(ids().size());
    }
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
        if (Anchor && RangeWhere(Anchor, rd, st, a, b)) s.anchor = st;
        s.frame = std::make_shared<Story>();
        s.left = Left;
        s.top = Top;
        s.width = Width;
        s.height = Height;
        d_->m.shapes.push_back(s);
        d_->touched();
        return MakeShape(d_, s.id);
    }

private:
    std::vector<long> ids() {
        std::vector<long> out;
        for (auto& s : d_->m.shapes) {
            const bool inHf = d_->m.isHfStory(s.anchor.get());
            if (headers_ ? inHf : s.anchor == d_->m.main) out.push_back(s.id);
        }
        return out;
    }
    bool headers_;
    std::shared_ptr<Story> anchor_;
};

}  // namespace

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
