// Hyperlinks of the main text on Writer: runs that carry a link target.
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

class OfficeHyperlink : public word::Hyperlink {
public:
    OfficeHyperlink(DocPtr doc, LinkSpan span) : doc_(std::move(doc)), span_(std::move(span)) {}
    Text Address() override { return ToUtf8(span_.url); }
    void Address(const Text& a) override {
        SetSpanTarget(doc_, span_, FromUtf8(a), "Hyperlink.Address");
        span_.url = FromUtf8(a);
    }
    Ptr<word::Range> Range() override { return SpanRange(doc_, span_, "Hyperlink.Range"); }
    void Delete() override { SetSpanTarget(doc_, span_, OUString(), "Hyperlink.Delete"); }

private:
    DocPtr doc_;
    LinkSpan span_;
};

class OfficeHyperlinks : public word::Hyperlinks {
public:
    explicit OfficeHyperlinks(DocPtr doc) : doc_(std::move(doc)) {}
    long Count() override {
        return InvokeR<long>(doc_, "Hyperlinks.Count",
                             [&] { return static_cast<long>(LinkSpans(doc_->textDoc->getText()).size()); });
    }
    Ptr<word::Hyperlink> Item(long index) override {
        Ptr<word::Hyperlink> h;
        Invoke(doc_, "Hyperlinks.Item", [&] {
            auto spans = LinkSpans(doc_->textDoc->getText());
            if (index < 1 || index > static_cast<long>(spans.size()))
                Fail(errnum::NoSuchItem, "Hyperlinks.Item：集合中没有此成员");
            h = std::make_shared<OfficeHyperlink>(doc_, spans[static_cast<size_t>(index - 1)]);
        });
        return h;
    }
    Ptr<word::Hyperlink> Add(Ptr<word::Range> Anchor, OptText Address, OptText SubAddress, OptText ScreenTip,
                             OptText TextToDisplay) override;

private:
    DocPtr doc_;
};

Ptr<word::Hyperlink> OfficeHyperlinks::Add(Ptr<word::Range> Anchor, OptText Address, OptText SubAddress, OptText,
                                           OptText TextToDisplay) {
    const Reference<XTextCursor>* cur = RangeCursor(Anchor);
    if (!cur) Fail(errnum::InvalidArgument, "Hyperlinks.Add：锚点无效");
    std::string url = Address.value_or("");
    if (SubAddress && !SubAddress->empty()) url += "#" + *SubAddress;
    if (TextToDisplay) Anchor->Text(*TextToDisplay);
    Invoke(doc_, "Hyperlinks.Add", [&] {
        Reference<css::beans::XPropertySet> p(*cur, UNO_QUERY_THROW);
        p->setPropertyValue("HyperLinkURL", Any(FromUtf8(url)));
    });
    LinkSpan span;
    Invoke(doc_, "Hyperlinks.Add", [&] { span = {Rg((*cur)->getStart()), Rg((*cur)->getEnd()), FromUtf8(url)}; });
    return std::make_shared<OfficeHyperlink>(doc_, span);
}

}  // namespace

Ptr<word::Hyperlinks> MakeHyperlinks(const DocPtr& doc) {
    return std::make_shared<OfficeHyperlinks>(doc);
}

}  // namespace word::office
