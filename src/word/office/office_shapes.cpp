// Shapes of the document on Writer and the text in them.
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/XTextContent.hpp>

#include "word/office/office_model.h"

namespace word::office {

using css::text::XText;
using css::text::XTextCursor;
using css::text::XTextRange;
using css::uno::Any;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// Finds the text that a shape carries: the content of an attached text box comes first, then the
// shape's own text. The result is an empty reference when there is neither, so callers have to
// test it before use. It makes bare UNO calls that can throw, which is why TextFrame and Select
// run it inside Invoke.
Reference<XText> ShapeText(const Reference<css::uno::XInterface>& shape) {
    Reference<css::beans::XPropertySet> p(shape, UNO_QUERY);
    if (p.is()) {
        Reference<css::beans::XPropertySetInfo> info = p->getPropertySetInfo();
        bool hasBox = false;
        // The name is looked up before the value is read, because getPropertyValue throws for a
        // property the shape does not have. hasBox stays false when the value is not a boolean,
        // and the shape's own text is then used.
        if (info->hasPropertyByName("TextBox") && (p->getPropertyValue("TextBox") >>= hasBox) && hasBox &&
            info->hasPropertyByName("TextBoxContent")) {
            Reference<XText> frame(p->getPropertyValue("TextBoxContent"), UNO_QUERY);
            if (frame.is()) return frame;
        }
    }
    // UNO_QUERY gives an empty reference instead of throwing when the shape has no text interface.
    // A Writer text frame is itself an XText, so this line also serves the frames that AddTextbox
    // makes.
    return Reference<XText>(shape, UNO_QUERY);
}

// Wraps a text that may be an empty reference, so that a shape without text can still hand out a
// text frame object. HasText answers False in that case, while TextRange fails with NotAvailable.
class OfficeTextFrame : public word::TextFrame {
public:
    OfficeTextFrame(DocPtr doc, Reference<XText> text) : doc_(std::move(doc)), text_(std::move(text)) {}
    long HasText() override {
        if (!text_.is()) return word::False;
        // Any character counts as text: a single space already gives True.
        return InvokeR<long>(doc_, "TextFrame.HasText",
                             [&] { return text_->getString().isEmpty() ? word::False : word::True; });
    }
    Ptr<word::Range> TextRange() override {
        if (!text_.is()) Fail(errnum::NotAvailable, "TextFrame.TextRange：此图形没有文字");
        Ptr<word::Range> r;
        Invoke(doc_, "TextFrame.TextRange",
               [&] { r = MakeRange(doc_, text_, Reference<XTextRange>(text_, UNO_QUERY)); });
        return r;
    }

private:
    DocPtr doc_;
    Reference<XText> text_;
};

// A shape of the main text: its text as the text objects see it; its size, place, wrapping, stacking,
// formats, alternative text and link as every floating shape has them.
class OfficeShape : public word::Shape, public UnoBacked {
public:
    // The parameters are moved from by the time floating_ is built, so MakeFloatingShape is given
    // the members doc_ and shape_, not the parameters. This relies on floating_ being declared
    // after both, since members are initialised in order of declaration.
    OfficeShape(DocPtr doc, Reference<css::uno::XInterface> shape)
        : doc_(std::move(doc)), shape_(std::move(shape)), floating_(MakeFloatingShape(doc_, shape_)) {}
    Reference<css::uno::XInterface> unoObject() const override { return shape_; }
    Ptr<word::WrapFormat> WrapFormat() override { return floating_->WrapFormat(); }
    Ptr<FillFormat> Fill() override { return floating_->Fill(); }
    Ptr<word::LineFormat> Line() override { return floating_->Line(); }
    Ptr<word::PictureFormat> PictureFormat() override { return floating_->PictureFormat(); }
    void Delete() override { floating_->Delete(); }
    float Height() override { return floating_->Height(); }
    void Height(float v) override { floating_->Height(v); }
    float Width() override { return floating_->Width(); }
    void Width(float v) override { floating_->Width(v); }
    float Left() override { return floating_->Left(); }
    void Left(float v) override { floating_->Left(v); }
    float Top() override { return floating_->Top(); }
    void Top(float v) override { floating_->Top(v); }
    long RelativeHorizontalPosition() override { return floating_->RelativeHorizontalPosition(); }
    void RelativeHorizontalPosition(long v) override { floating_->RelativeHorizontalPosition(v); }
    long RelativeVerticalPosition() override { return floating_->RelativeVerticalPosition(); }
    void RelativeVerticalPosition(long v) override { floating_->RelativeVerticalPosition(v); }
    long ZOrderPosition() override { return floating_->ZOrderPosition(); }
    void ZOrder(long cmd) override { floating_->ZOrder(cmd); }
    long LockAspectRatio() override { return floating_->LockAspectRatio(); }
    void LockAspectRatio(long v) override { floating_->LockAspectRatio(v); }
    void Name(const Text& v) override { floating_->Name(v); }
    float Rotation() override { return floating_->Rotation(); }
    void Rotation(float v) override { floating_->Rotation(v); }
    Ptr<word::Range> Anchor() override { return floating_->Anchor(); }
    Text AlternativeText() override { return floating_->AlternativeText(); }
    void AlternativeText(const Text& v) override { floating_->AlternativeText(v); }
    Ptr<word::Hyperlink> Hyperlink() override { return floating_->Hyperlink(); }
    // The tests run in order and the first match wins. A freeform that also has a text box is
    // therefore reported as Freeform, while a rectangle with a text box passes the first three
    // tests and becomes TextBox. Whatever matches nothing is an AutoShape.
    long Type() override {
        return InvokeR<long>(doc_, "Shape.Type", [&]() -> long {
            Reference<css::lang::XServiceInfo> si(shape_, UNO_QUERY_THROW);
            if (si->supportsService("com.sun.star.text.TextFrame")) return shape::TextBox;
            if (si->supportsService("com.sun.star.drawing.GraphicObjectShape") ||
                si->supportsService("com.sun.star.text.TextGraphicObject"))
                return shape::Picture;
            if (si->supportsService("com.sun.star.drawing.PolyPolygonShape") ||
                si->supportsService("com.sun.star.drawing.PolyPolygonBezierShape"))
                return shape::Freeform;
            // A shape without properties is no error here: p is empty, the test is skipped and the
            // type falls through to AutoShape.
            Reference<css::beans::XPropertySet> p(shape_, UNO_QUERY);
            bool box = false;
            if (p.is() && p->getPropertySetInfo()->hasPropertyByName("TextBox") &&
                (p->getPropertyValue("TextBox") >>= box) && box)
                return shape::TextBox;
            return shape::AutoShape;
        });
    }
    // Read straight from the UNO property, while the setter goes through floating_. A shape
    // without a property set raises an error inside InvokeR, and a value that is not a string
    // leaves the name empty.
    Text Name() override {
        return InvokeR<std::string>(doc_, "Shape.Name", [&] {
            Reference<css::beans::XPropertySet> p(shape_, UNO_QUERY_THROW);
            OUString n;
            p->getPropertyValue("Name") >>= n;
            return ToUtf8(n);
        });
    }
    // The text is looked up once, at the call. A shape without text still yields an object, and
    // the caller learns of the lack through HasText.
    Ptr<word::TextFrame> TextFrame() override {
        Reference<XText> t;
        Invoke(doc_, "Shape.TextFrame", [&] { t = ShapeText(shape_); });
        return std::make_shared<OfficeTextFrame>(doc_, t);
    }
    // Makes the whole text of the shape the document's selection by replacing selText and
    // selCursor together, so that the cursor belongs to the selected text. The argument is
    // ignored.
    void Select(OptLong) override {
        Invoke(doc_, "Shape.Select", [&] {
            Reference<XText> t = ShapeText(shape_);
            // Tested before the document state is touched, so a shape without text leaves the
            // earlier selection as it was.
            if (!t.is()) Fail(errnum::NotAvailable, "Shape.Select：此图形不能放入文字");
            doc_->selText = t;
            doc_->selCursor = t->createTextCursor();
            // Passing false moves the cursor without selecting, and passing true extends it from
            // there, so it ends up spanning the text from start to end.
            doc_->selCursor->gotoStart(false);
            doc_->selCursor->gotoEnd(true);
        });
    }

private:
    DocPtr doc_;
    Reference<css::uno::XInterface> shape_;
    Ptr<word::Shape> floating_;
};

// Keeps no list of shapes: Item walks the draw page again on each call, and so does Count when the
// main text has drawings. An index is therefore good only until shapes are added or removed.
class OfficeShapes : public word::Shapes {
public:
    explicit OfficeShapes(DocPtr doc) : doc_(std::move(doc)) {}
    // A text frame anchored at the start of the anchor's paragraph (the main text's start when none is given).
    Ptr<word::Shape> AddTextbox(long Orientation, float Left, float Top, float Width, float Height,
                                Ptr<word::Range> Anchor) override {
        // Refused before anything is created, so the document stays unchanged.
        if (Orientation != textorientation::Horizontal)
            Fail(errnum::NotAvailable, "Shapes.AddTextbox：此引擎只支持横排文本框");
        Ptr<word::Shape> result;
        const Reference<XTextCursor>* anchorCur = RangeCursor(Anchor);
        Invoke(doc_, "Shapes.AddTextbox", [&] {
            Reference<css::lang::XMultiServiceFactory> f(doc_->component, UNO_QUERY_THROW);
            Reference<css::text::XTextContent> frame(f->createInstance("com.sun.star.text.TextFrame"), UNO_QUERY_THROW);
            Reference<css::drawing::XShape> shape(frame, UNO_QUERY_THROW);
            // Points to hundredths of a millimetre: 72 pt gives 2540, and 10 pt gives 352.8, which
            // the cast cuts to 352. Fractions are dropped toward zero, also for negative offsets.
            auto hmm = [](float pt) { return static_cast<sal_Int32>(pt * 2540.0f / 72.0f); };
            shape->setSize(css::awt::Size(hmm(Width), hmm(Height)));
            Reference<css::beans::XPropertySet> p(frame, UNO_QUERY_THROW);
            p->setPropertyValue("AnchorType", Any(css::text::TextContentAnchorType_AT_PARAGRAPH));
            p->setPropertyValue("HoriOrient", Any(sal_Int16(0)));
            p->setPropertyValue("VertOrient", Any(sal_Int16(0)));
            p->setPropertyValue("HoriOrientPosition", Any(hmm(Left)));
            p->setPropertyValue("VertOrientPosition", Any(hmm(Top)));
            Reference<XText> body = Body(doc_);
            Reference<XTextRange> at = anchorCur ? Rg((*anchorCur)->getStart()) : body->getStart();
            // The frame goes in through the text that owns the position, which may be a table cell
            // instead of the main text; a text does not accept a range that belongs to another
            // one. The false argument keeps the content at that position from being replaced.
            at->getText()->insertTextContent(at, frame, false);
            result = std::make_shared<OfficeShape>(doc_, Reference<css::uno::XInterface>(frame, UNO_QUERY));
        });
        return result;
    }
    // A floating picture at the start of the anchor's paragraph (of the main text's start when none is given).
    Ptr<word::Shape> AddPicture(const Text& FileName, OptLong LinkToFile, OptLong, Ptr<word::Range> Anchor) override {
        // An omitted argument and an explicit False both pass; any other value is refused before
        // the document is touched.
        if (LinkToFile && *LinkToFile != word::False) Fail(errnum::NotAvailable, "Shapes.AddPicture：此引擎不支持链接图片");
        const Reference<XTextCursor>* cur = RangeCursor(Anchor);
        Reference<XTextRange> at;
        Invoke(doc_, "Shapes.AddPicture", [&] { at = cur ? Rg((*cur)->getStart()) : Body(doc_)->getStart(); });
        Ptr<word::Shape> added = AddFloatingPicture(doc_, FileName, at, "Shapes.AddPicture");
        // The picture is wrapped anew around its UNO object, so the caller gets the same kind of
        // shape as from Item. The cast is to a reference and throws std::bad_cast if the added
        // shape is not UnoBacked.
        return std::make_shared<OfficeShape>(doc_, dynamic_cast<UnoBacked&>(*added).unoObject());
    }
    long Count() override {
        // A main text that anchors no drawing has none to count: the engine is not asked.
        return InvokeR<long>(doc_, "Shapes.Count",
                             [&] { return DrawingsInBody(doc_) ? static_cast<long>(BodyShapes().size()) : 0L; });
    }
    Ptr<word::Shape> Item(long index) override {
        Ptr<word::Shape> s;
        Invoke(doc_, "Shapes.Item", [&] {
            const auto shapes = BodyShapes();
            // Indexes start at 1: with three shapes, 1 to 3 are valid and map to elements 0 to 2,
            // while 0 and 4 fail. Testing for less than 1 first also keeps negative values away
            // from the cast to size_t.
            if (index < 1 || index > static_cast<long>(shapes.size()))
                Fail(errnum::NoSuchItem, "Shapes.Item：集合中没有此成员");
            s = std::make_shared<OfficeShape>(doc_, shapes[static_cast<size_t>(index - 1)]);
        });
        return s;
    }

private:
    // Writer's draw page holds the shapes of the whole document; the document's own collection holds those of
    // the main text (and of the page), as the headers' and footers' shapes belong to their own collection.
    std::vector<Reference<css::uno::XInterface>> BodyShapes() {
        Reference<css::drawing::XDrawPageSupplier> dps(doc_->component, UNO_QUERY_THROW);
        Reference<css::container::XIndexAccess> page(dps->getDrawPage(), UNO_QUERY_THROW);
        std::vector<Reference<css::uno::XInterface>> out;
        // The result keeps the order of the draw page, and Item's numbering follows it with the
        // skipped shapes left out.
        const sal_Int32 n = page->getCount();
        for (sal_Int32 i = 0; i < n; ++i) {
            Reference<css::uno::XInterface> shape = DrawingAt(doc_, page, i);
            // A picture in line with the text is one of the inline shapes (asked first: it costs less).
            Reference<css::beans::XPropertySet> p(shape, UNO_QUERY);
            // The starting value is anything but AS_CHARACTER, so a shape without a readable
            // anchor type is kept.
            css::text::TextContentAnchorType type = css::text::TextContentAnchorType_AT_PARAGRAPH;
            if (p.is() && p->getPropertySetInfo()->hasPropertyByName("AnchorType") &&
                (p->getPropertyValue("AnchorType") >>= type) && type == css::text::TextContentAnchorType_AS_CHARACTER)
                continue;
            Reference<css::text::XTextContent> content(shape, UNO_QUERY);
            // A shape without an anchor range is passed on as an empty reference, for which
            // InHeaderOrFooter answers false, so it stays in the list.
            Reference<XTextRange> anchor = content.is() ? content->getAnchor() : Reference<XTextRange>();
            if (InHeaderOrFooter(anchor)) continue;
            out.push_back(shape);
        }
        return out;
    }
    // Whether a text position lies in a header or footer: directly, or in a table or frame that one holds.
    static bool InHeaderOrFooter(const Reference<XTextRange>& at, int depth = 0) {
        // The depth limit ends the recursion on deeply nested holders: depths 0 to 8 are examined,
        // and anything deeper counts as outside headers and footers.
        if (!at.is() || depth > 8) return false;
        Reference<css::lang::XServiceInfo> text(at->getText(), UNO_QUERY);
        if (!text.is()) return false;
        // The two implementation names settle the answer at once. Any other text, such as that of
        // a cell or frame, is traced outward through its holder.
        const OUString impl = text->getImplementationName();
        if (impl == "SwXHeadFootText") return true;
        if (impl == "SwXBodyText") return false;
        Reference<css::beans::XPropertySet> p(at, UNO_QUERY);
        if (!p.is()) return false;
        Reference<css::beans::XPropertySetInfo> info = p->getPropertySetInfo();
        // The first holder found decides. For a table inside a frame in a header, the cell leads
        // to the table's anchor at depth 1, that leads to the frame's anchor at depth 2, and the
        // header text there gives true.
        for (const char* holder : {"TextTable", "TextFrame"}) {
            if (!info->hasPropertyByName(OUString::createFromAscii(holder))) continue;
            Reference<css::text::XTextContent> outer(p->getPropertyValue(OUString::createFromAscii(holder)), UNO_QUERY);
            if (outer.is()) return InHeaderOrFooter(outer->getAnchor(), depth + 1);
        }
        return false;
    }
    DocPtr doc_;
};

}  // namespace

// Makes no UNO call: the document is first asked when a method of the collection is used.
Ptr<word::Shapes> MakeShapes(const DocPtr& doc) {
    return std::make_shared<OfficeShapes>(doc);
}

}  // namespace word::office
