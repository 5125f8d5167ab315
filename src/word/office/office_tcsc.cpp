// Traditional/simplified conversion on Writer: the text of each paragraph converted with the shared tables
// (word/chinese_text.h) and written back portion by portion, so that every run of text keeps its format.
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XTextTable.hpp>

#include <vector>

#include "word/chinese_text.h"
#include "word/office/office_model.h"

namespace word::office {

using css::container::XEnumeration;
using css::container::XEnumerationAccess;
using css::text::XText;
using css::text::XTextCursor;
using css::text::XTextRange;
using css::uno::Reference;
using css::uno::UNO_QUERY;

namespace {

struct Conversion {
    long direction;
    bool commonTerms, useVariants;
    OUString operator()(const OUString& s) const {
        return FromUtf8(ConvertChineseText(ToUtf8(s), direction, commonTerms, useVariants));
    }
};

struct Portion {
    Reference<XTextRange> range;
    OUString text;
};

// Inserted after the old text, the new text continues the old text's run and takes its format; then the old
// text goes. (A text set over the range itself would take the format of the run before it.)
void ReplaceKeepingFormat(const Reference<XText>& text, const Portion& p, const OUString& newText) {
    Reference<XTextCursor> c = text->createTextCursorByRange(p.range->getStart());
    text->insertString(p.range->getEnd(), newText, false);
    sal_Int32 index = 0, count = 0;
    while (index < p.text.getLength()) {
        p.text.iterateCodePoints(&index);
        ++count;
    }
    c->goRight(static_cast<sal_Int16>(count), true);
    c->setString(OUString());
}

// `text`: the text the paragraph stands in.
void ConvertParagraph(const Reference<XText>& text, const Reference<XEnumerationAccess>& paragraph,
                      const Conversion& convert) {
    std::vector<Portion> portions;
    OUString joined;
    Reference<XEnumeration> e = paragraph->createEnumeration();
    for (css::uno::Any element; NextElement(e, element);) {
        Reference<XTextRange> r(element, UNO_QUERY);
        Reference<css::beans::XPropertySet> props(r, UNO_QUERY);
        if (!r.is() || !props.is()) continue;
        OUString type;
        props->getPropertyValue("TextPortionType") >>= type;
        if (type != "Text") continue;
        Portion p{r, r->getString()};
        if (p.text.isEmpty()) continue;
        joined += p.text;
        portions.push_back(std::move(p));
    }
    if (portions.empty()) return;
    const OUString converted = convert(joined);
    if (converted == joined) return;
    // A conversion of the same length is spread over the portions as they stand, so that a phrase across two
    // runs converts as a phrase; otherwise each portion converts on its own.
    const bool sameLength = converted.getLength() == joined.getLength();
    std::vector<OUString> results(portions.size());
    sal_Int32 at = 0;
    for (std::size_t i = 0; i < portions.size(); ++i) {
        results[i] = sameLength ? converted.copy(at, portions[i].text.getLength()) : convert(portions[i].text);
        at += portions[i].text.getLength();
    }
    // From the end, so that nothing still to do moves.
    for (std::size_t i = portions.size(); i-- > 0;)
        if (results[i] != portions[i].text) ReplaceKeepingFormat(text, portions[i], results[i]);
}

// `paragraphs`: of `text` or of a stretch of it.
void ConvertText(const Reference<XText>& text, const Reference<XEnumerationAccess>& paragraphs,
                 const Conversion& convert) {
    Reference<XEnumeration> e = paragraphs->createEnumeration();
    for (css::uno::Any element; NextElement(e, element);) {
        Reference<css::text::XTextTable> table(element, UNO_QUERY);
        if (table.is()) {
            for (const OUString& name : table->getCellNames()) {
                Reference<XText> cellText(table->getCellByName(name), UNO_QUERY);
                Reference<XEnumerationAccess> cell(cellText, UNO_QUERY);
                if (cellText.is() && cell.is()) ConvertText(cellText, cell, convert);
            }
            continue;
        }
        Reference<XEnumerationAccess> paragraph(element, UNO_QUERY);
        if (paragraph.is()) ConvertParagraph(text, paragraph, convert);
    }
}

}  // namespace

void ConvertChineseRange(const DocPtr& doc, const Reference<XText>& story, const Reference<XTextCursor>& cur,
                         long direction, bool commonTerms, bool useVariants) {
    Invoke(doc, "Range.TCSCConverter", [&] {
        // The whole text in one call: what no table entry can match is left without a walk over its portions.
        // A table's cells are walked too, so the test needs a document without tables to see all they hold.
        const std::string all = StoryText(cur->isCollapsed() ? Rg(story) : Rg(cur));
        if (direction == tcsc::Auto) direction = ChineseDirectionOf(all);
        if (TablesIn(doc) == 0 && !ChineseTextMayChange(all, direction, commonTerms, useVariants)) return;
        const Conversion convert{direction, commonTerms, useVariants};
        // A caret converts its whole story, as the object model does.
        Reference<XEnumerationAccess> text(cur->isCollapsed() ? Reference<css::uno::XInterface>(story)
                                                             : Reference<css::uno::XInterface>(cur),
                                           UNO_QUERY);
        if (!text.is()) Fail(errnum::NotAvailable, "Range.TCSCConverter：此处的文字不能转换");
        ConvertText(story, text, convert);
    });
}

}  // namespace word::office
