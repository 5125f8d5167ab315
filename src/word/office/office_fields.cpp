// Fields of the main text on Writer, and replacing in the field codes it keeps.
#include <vector>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <com/sun/star/beans/UnknownPropertyException.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/XDependentTextField.hpp>
#include <com/sun/star/text/XFormField.hpp>
#include <com/sun/star/text/XTextField.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <com/sun/star/util/XRefreshable.hpp>

#include "word/office/office_model.h"

namespace word::office {

using css::text::XText;
using css::text::XTextCursor;
using css::text::XTextRange;
using css::uno::Any;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// One search of a field's code text: the matches replaced in `text`; the number of matches.
struct CodeSearch {
    FindRegex re;
    std::vector<ReplacementPiece> pieces;
    std::unique_ptr<icu::RegexPattern> pattern;

    long Replace(std::string& text) const {
        UErrorCode st = U_ZERO_ERROR;
        const icu::UnicodeString in = icu::UnicodeString::fromUTF8(text);
        std::unique_ptr<icu::RegexMatcher> m(pattern->matcher(in, st));
        if (U_FAILURE(st)) return 0;
        std::string out;
        int32_t last = 0;
        long here = 0;
        while (m->find()) {
            const int32_t s0 = m->start(st), e0 = m->end(st);
            if (e0 == s0) continue;
            std::string before, matched;
            in.tempSubStringBetween(last, s0).toUTF8String(before);
            in.tempSubStringBetween(s0, e0).toUTF8String(matched);
            out += before + ReplacementFor(pieces, re, matched);
            last = e0;
            ++here;
        }
        if (!here) return 0;
        std::string rest;
        in.tempSubStringBetween(last).toUTF8String(rest);
        text = out + rest;
        return here;
    }
    // A text property of a UNO object: rewritten when the code in it holds a match.
    long ReplaceProperty(const Reference<css::beans::XPropertySet>& p, const char* name) const {
        if (!p.is() || !p->getPropertySetInfo()->hasPropertyByName(OUString::createFromAscii(name))) return 0;
        OUString value;
        if (!(p->getPropertyValue(OUString::createFromAscii(name)) >>= value)) return 0;
        std::string text = ToUtf8(value);
        const long n = Replace(text);
        if (n) p->setPropertyValue(OUString::createFromAscii(name), Any(FromUtf8(text)));
        return n;
    }
};

// What Writer keeps of a Word field's code, by field kind: the properties the code is rebuilt from when the
// document is written again. On the field itself, or (master) on the field master it depends on.
struct CodeProperties {
    const char* kind;
    std::vector<const char*> field;
    std::vector<const char*> master;
};
const CodeProperties kFieldCodes[] = {
    {"GetReference", {"SourceName"}, {}},                                   // REF, PAGEREF, NOTEREF
    {"DocInfo.Custom", {"Name"}, {}},                                       // DOCPROPERTY of a custom property
    {"Input", {"Hint", "Content"}, {}},                                     // FILLIN, ASK
    {"Macro", {"MacroName", "Hint"}, {}},                                   // MACROBUTTON
    {"JumpEdit", {"Hint", "PlaceHolder"}, {}},                              // MACROBUTTON NoMacro placeholders
    {"CombinedCharacters", {"Content"}, {}},                                // EQ \o combined characters
    {"HiddenText", {"Condition", "Content"}, {}},                           // IF
    {"ConditionalText", {"Condition", "TrueContent", "FalseContent"}, {}},  // IF
    {"HiddenParagraph", {"Condition"}, {}},
    {"SetExpression", {"Content"}, {}},  // SET, SEQ
    {"GetExpression", {"Content"}, {}},  // = formulas
    {"TableFormula", {"Content"}, {}},
    {"DropDown", {"Name", "Help", "Hint"}, {}},  // FORMDROPDOWN
    {"URL", {"URL"}, {}},
    {"Database", {}, {"DataColumnName"}},  // MERGEFIELD
    {"User", {}, {"Content"}},             // DOCVARIABLE
};

// A date or time field's code is its picture (the \@ switch), which Writer keeps as the field's number format.
long ReplaceInDateFormat(const DocPtr& doc, const Reference<css::beans::XPropertySet>& p, const CodeSearch& search) {
    sal_Int32 key = 0;
    if (!(p->getPropertyValue("NumberFormat") >>= key)) return 0;
    Reference<css::util::XNumberFormatsSupplier> sup(doc->component, UNO_QUERY_THROW);
    Reference<css::util::XNumberFormats> formats = sup->getNumberFormats();
    Reference<css::beans::XPropertySet> fmt = formats->getByKey(key);
    OUString code;
    css::lang::Locale locale;
    fmt->getPropertyValue("FormatString") >>= code;
    fmt->getPropertyValue("Locale") >>= locale;
    // The engine escapes literal characters ("YYYY\/MM\/DD"); the picture is searched as Word shows it.
    std::string text;
    const std::string raw = ToUtf8(code);
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
        text += raw[i];
    }
    const long n = search.Replace(text);
    if (!n) return 0;
    const OUString changed = FromUtf8(text);
    sal_Int32 now = formats->queryKey(changed, locale, false);
    if (now < 0) now = formats->addNew(changed, locale);  // a picture the engine cannot read fails the call
    p->setPropertyValue("NumberFormat", Any(now));
    return n;
}

// Word fields Writer keeps only as marks around their result carry their code as a parameter.
long ReplaceInFieldmarks(const Reference<XText>& body, const CodeSearch& search) {
    static const OUString kCode("vnd.oasis.opendocument.field.code");
    long count = 0;
    WalkParagraphs(body, [&](const Reference<css::container::XEnumerationAccess>& para, const Reference<XText>&) {
        Reference<css::container::XEnumeration> portions = para->createEnumeration();
        while (portions->hasMoreElements()) {
            Reference<css::beans::XPropertySet> pp(portions->nextElement(), UNO_QUERY);
            if (!pp.is()) continue;
            OUString type;
            pp->getPropertyValue("TextPortionType") >>= type;
            if (type != "TextFieldStart") continue;
            Reference<css::text::XFormField> mark(pp->getPropertyValue("Bookmark"), UNO_QUERY);
            if (!mark.is()) continue;
            Reference<css::container::XNameContainer> params = mark->getParameters();
            OUString code;
            if (!params.is() || !params->hasByName(kCode) || !(params->getByName(kCode) >>= code)) continue;
            std::string text = ToUtf8(code);
            const long n = search.Replace(text);
            if (!n) continue;
            params->replaceByName(kCode, Any(FromUtf8(text)));
            count += n;
        }
    });
    return count;
}

}  // namespace

// Field codes shown: a replace-all over the main text also reaches the codes of its fields, as far as Writer
// keeps them (the table above, date pictures, the codes of fields kept as marks, and link targets).
long ReplaceInFieldCodes(const DocPtr& doc, const FindSpec& query, const std::string& replacement) {
    if (query.text.empty()) return 0;
    CodeSearch search{TranslateFind(query), TranslateReplacement(replacement, query.matchWildcards), nullptr};
    UErrorCode st = U_ZERO_ERROR;
    search.pattern.reset(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(search.re.pattern),
                                                    search.re.caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, st));
    if (U_FAILURE(st)) Fail(errnum::BadPattern, "Find.Execute：查找内容无效");
    long count = 0;
    Reference<XText> body = Body(doc);
    Reference<css::text::XTextFieldsSupplier> fs(doc->component, UNO_QUERY_THROW);
    Reference<css::container::XEnumeration> en = fs->getTextFields()->createEnumeration();
    std::vector<Reference<css::text::XTextField>> fields;
    while (en->hasMoreElements()) {
        Reference<css::text::XTextField> f(en->nextElement(), UNO_QUERY);
        if (f.is() && InStoryOrItsTables(body, f->getAnchor())) fields.push_back(f);
    }
    for (const auto& f : fields) {
        Reference<css::lang::XServiceInfo> si(f, UNO_QUERY_THROW);
        Reference<css::beans::XPropertySet> p(f, UNO_QUERY_THROW);
        if (si->supportsService("com.sun.star.text.textfield.DateTime")) {
            count += ReplaceInDateFormat(doc, p, search);
            continue;
        }
        for (const auto& kind : kFieldCodes) {
            if (!si->supportsService("com.sun.star.text.textfield." + OUString::createFromAscii(kind.kind))) continue;
            for (const char* name : kind.field) count += search.ReplaceProperty(p, name);
            if (!kind.master.empty()) {
                Reference<css::text::XDependentTextField> dep(f, UNO_QUERY);
                Reference<css::beans::XPropertySet> master = dep.is() ? dep->getTextFieldMaster() : nullptr;
                for (const char* name : kind.master) count += search.ReplaceProperty(master, name);
            }
            break;
        }
    }
    count += ReplaceInFieldmarks(body, search);
    // Hyperlinks are kept as link targets on the text itself.
    for (const auto& span : LinkSpans(body)) {
        std::string url = ToUtf8(span.url);
        const long n = search.Replace(url);
        if (!n) continue;
        Reference<css::beans::XPropertySet> p(SpanCursor(span), UNO_QUERY_THROW);
        p->setPropertyValue("HyperLinkURL", Any(FromUtf8(url)));
        count += n;
    }
    return count;
}

std::vector<LinkSpan> BodyLinkSpans(const DocPtr& doc) {
    return *KeptOrRead(doc, doc->bodyLinks, [&] { return ReadBodyLinkSpans(doc); });
}

namespace {

// ---- Fields ----

class OfficeField : public word::Field {
public:
    OfficeField(DocPtr doc, Reference<css::text::XTextField> f) : doc_(std::move(doc)), f_(std::move(f)) {}
    long Type() override {
        return InvokeR<long>(doc_, "Field.Type", [&]() -> long {
            Reference<css::lang::XServiceInfo> si(f_, UNO_QUERY_THROW);
            if (si->supportsService("com.sun.star.text.textfield.PageNumber")) return fieldtype::Page;
            if (si->supportsService("com.sun.star.text.textfield.DateTime")) return fieldtype::Date;
            if (si->supportsService("com.sun.star.text.textfield.URL")) return fieldtype::Hyperlink;
            return fieldtype::Empty;
        });
    }
    Ptr<word::Range> Result() override {
        Ptr<word::Range> r;
        Invoke(doc_, "Field.Result", [&] {
            Reference<XTextRange> anchor = f_->getAnchor();
            r = MakeRange(doc_, anchor->getText(), anchor);
        });
        return r;
    }
    // The field becomes its result as plain text.
    void Unlink() override {
        Invoke(doc_, "Field.Unlink", [&] {
            Reference<XTextRange> anchor = f_->getAnchor();
            anchor->getText()->insertString(anchor, f_->getPresentation(false), true);
        });
    }

private:
    DocPtr doc_;
    Reference<css::text::XTextField> f_;
};

class OfficeLinkField : public word::Field {
public:
    OfficeLinkField(DocPtr doc, Reference<XText> story, LinkSpan span)
        : doc_(std::move(doc)), story_(std::move(story)), span_(std::move(span)) {}
    long Type() override { return fieldtype::Hyperlink; }
    Ptr<word::Range> Result() override {
        if (IsBody()) return SpanRange(doc_, span_, "Field.Result");
        Ptr<word::Range> r;
        Invoke(doc_, "Field.Result", [&] { r = MakeRange(doc_, span_.story, Rg(SpanCursor(span_))); });
        return r;
    }
    void Unlink() override {
        if (IsBody()) return SetSpanTarget(doc_, span_, OUString(), "Field.Unlink");
        Invoke(doc_, "Field.Unlink", [&] {
            RemoveLink(SpanCursor(span_));
        });
    }

private:
    bool IsBody() { return !story_.is() || story_.get() == Body(doc_).get(); }
    DocPtr doc_;
    Reference<XText> story_;
    LinkSpan span_;
};

// The fields of one story (the main text unless said otherwise): Writer's own text fields, and its hyperlinks
// (hyperlink fields in the Word formats).
class OfficeFields : public word::Fields {
public:
    OfficeFields(DocPtr doc, Reference<XText> story) : doc_(std::move(doc)), story_(std::move(story)) {}
    long Count() override {
        Load();
        return static_cast<long>(fields_.size() + links_.size());
    }
    Ptr<word::Field> Item(long index) override {
        Load();
        const long n = static_cast<long>(fields_.size());
        if (index < 1 || index > n + static_cast<long>(links_.size()))
            Fail(errnum::NoSuchItem, "Fields.Item：集合中没有此成员");
        if (index <= n) return std::make_shared<OfficeField>(doc_, fields_[static_cast<size_t>(index - 1)]);
        return std::make_shared<OfficeLinkField>(doc_, story_, links_[static_cast<size_t>(index - n - 1)]);
    }
    // Field codes shown: a replace-all over the main text then also reaches the commands that Writer keeps.
    long ToggleShowCodes() override {
        if (doc_->closed) Fail(errnum::NotAvailable, "Fields.ToggleShowCodes：文档已关闭");
        doc_->fieldCodesShown = !doc_->fieldCodesShown;
        return doc_->fieldCodesShown ? word::True : word::False;
    }
    // Every field becomes its result as plain text. The results are all read before the first field goes:
    // a number sequence (a caption's SEQ) counts the fields before it, and would count again without them.
    void Unlink() override {
        Load();
        // Links only: their targets go and their text stays as it stands.
        const bool linksOnly = fields_.empty();
        const std::uint64_t before = doc_->edits;
        Invoke(doc_, "Fields.Unlink", [&] {
            std::vector<OUString> shown;
            shown.reserve(fields_.size());
            for (const auto& f : fields_) shown.push_back(f->getPresentation(false));
            for (std::size_t i = 0; i < fields_.size(); ++i) {
                Reference<XTextRange> anchor = fields_[i]->getAnchor();
                anchor->getText()->insertString(anchor, shown[i], true);
            }
            for (const auto& l : links_) RemoveLink(SpanCursor(l));
        });
        if (linksOnly) KeepParagraphsAcross(doc_, before);
        fields_.clear();
        links_.clear();
    }
    long Update() override {
        Invoke(doc_, "Fields.Update", [&] {
            Reference<css::text::XTextFieldsSupplier> fs(doc_->component, UNO_QUERY_THROW);
            Reference<css::util::XRefreshable> r(fs->getTextFields(), UNO_QUERY_THROW);
            r->refresh();
        });
        return 0;
    }

private:
    void Load() {
        if (loaded_) return;
        Invoke(doc_, "Fields", [&] {
            if (!story_.is() || story_.get() == Body(doc_).get()) {
                // The main text's: read once and kept while the document is unchanged.
                fields_ = *KeptOrRead(doc_, doc_->bodyFields, [&] { return StoryFields(Body(doc_)); });
                // Links only: their unlinking keeps the main text's paragraphs, so its layout read now (where it
                // anchors nothing and holds no table) serves the members after it, and the links are found on it.
                if (fields_.empty() && !AnchorsInBody(doc_) && TablesIn(doc_) == 0) MainTextLayout(doc_);
                links_ = BodyLinkSpans(doc_);
                return;
            }
            fields_ = StoryFields(story_);
            try {
                links_ = LinkSpans(story_);
            } catch (const css::beans::UnknownPropertyException&) {
                // The text of a drawing shape keeps no link targets.
            }
        });
        loaded_ = true;
    }
    std::vector<Reference<css::text::XTextField>> StoryFields(const Reference<XText>& story) {
        std::vector<Reference<css::text::XTextField>> out;
        Reference<css::text::XTextFieldsSupplier> fs(doc_->component, UNO_QUERY_THROW);
        Reference<css::container::XEnumeration> en = fs->getTextFields()->createEnumeration();
        while (en->hasMoreElements()) {
            Reference<css::text::XTextField> f(en->nextElement(), UNO_QUERY);
            if (!f.is()) continue;
            // A field of a drawing shape's text has no anchor in any story of the text document.
            try {
                if (InStoryOrItsTables(story, f->getAnchor())) out.push_back(f);
            } catch (const css::uno::RuntimeException&) {
            }
        }
        return out;
    }
    DocPtr doc_;
    Reference<XText> story_;
    std::vector<Reference<css::text::XTextField>> fields_;
    std::vector<LinkSpan> links_;
    bool loaded_ = false;
};

}  // namespace

Ptr<word::Fields> MakeFields(const DocPtr& doc, const Reference<XText>& story) {
    return std::make_shared<OfficeFields>(doc, story);
}

}  // namespace word::office
