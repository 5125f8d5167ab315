// Font of a range on Writer: Western and East Asian names are set together, as one name in the object model.
#include <com/sun/star/awt/FontSlant.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>

#include "word/office/office_model.h"

namespace word::office {

using css::text::XText;
using css::text::XTextCursor;
using css::text::XTextRange;
using css::uno::Any;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

class OfficeFont : public word::Font {
public:
    OfficeFont(DocPtr doc, Reference<XTextRange> range) : doc_(std::move(doc)), range_(std::move(range)) {}
    word::Text Name() override {
        return InvokeR<std::string>(doc_, "Font.Name", [&] {
            OUString n;
            // A range of mixed scripts reports its East Asian font when it holds Chinese text.
            Any v = P()->getPropertyValue("CharFontNameAsian");
            if (!(v >>= n) || n.isEmpty()) P()->getPropertyValue("CharFontName") >>= n;
            return ToUtf8(n);
        });
    }
    void Name(const word::Text& n) override {
        Invoke(doc_, "Font.Name", [&] {
            P()->setPropertyValue("CharFontName", Any(FromUtf8(n)));
            P()->setPropertyValue("CharFontNameAsian", Any(FromUtf8(n)));
        });
    }
    float Size() override {
        return InvokeR<float>(doc_, "Font.Size", [&] {
            float h = 0;
            if (!(P()->getPropertyValue("CharHeight") >>= h)) return static_cast<float>(word::Undefined);
            return h;
        });
    }
    void Size(float v) override {
        Invoke(doc_, "Font.Size", [&] {
            P()->setPropertyValue("CharHeight", Any(v));
            P()->setPropertyValue("CharHeightAsian", Any(v));
        });
    }
    long Bold() override {
        return InvokeR<long>(doc_, "Font.Bold", [&] {
            float w = 100;
            if (!(P()->getPropertyValue("CharWeight") >>= w)) return word::Undefined;
            return w > 100 ? word::True : word::False;
        });
    }
    void Bold(long v) override {
        Invoke(doc_, "Font.Bold", [&] {
            const float w = v != word::False ? 150.0f : 100.0f;
            P()->setPropertyValue("CharWeight", Any(w));
            P()->setPropertyValue("CharWeightAsian", Any(w));
        });
    }
    long Italic() override {
        return InvokeR<long>(doc_, "Font.Italic", [&] {
            css::awt::FontSlant s = css::awt::FontSlant_NONE;
            if (!(P()->getPropertyValue("CharPosture") >>= s)) return word::Undefined;
            return s == css::awt::FontSlant_NONE ? word::False : word::True;
        });
    }
    void Italic(long v) override {
        Invoke(doc_, "Font.Italic", [&] {
            const auto s = v != word::False ? css::awt::FontSlant_ITALIC : css::awt::FontSlant_NONE;
            P()->setPropertyValue("CharPosture", Any(s));
            P()->setPropertyValue("CharPostureAsian", Any(s));
        });
    }
    long Color() override {
        return InvokeR<long>(doc_, "Font.Color", [&] {
            sal_Int32 c = -1;
            if (!(P()->getPropertyValue("CharColor") >>= c)) return word::Undefined;
            if (c < 0) return -16777216L;  // automatic
            // Writer keeps 0xRRGGBB; the object model 0x00BBGGRR.
            return static_cast<long>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
        });
    }
    void Color(long v) override {
        Invoke(doc_, "Font.Color", [&] {
            const sal_Int32 c =
                v < 0 ? -1 : static_cast<sal_Int32>(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF));
            P()->setPropertyValue("CharColor", Any(c));
        });
    }

private:
    Reference<css::beans::XPropertySet> P() { return Reference<css::beans::XPropertySet>(range_, UNO_QUERY_THROW); }
    DocPtr doc_;
    Reference<XTextRange> range_;
};

}  // namespace

Ptr<word::Font> MakeFont(const DocPtr& doc, const Reference<XTextRange>& range) {
    return std::make_shared<OfficeFont>(doc, range);
}

}  // namespace word::office
