/*
 * Fills one inventory record from an open Writer document by reading it and setting nothing in it.
 * The main text is walked element by element for its lines, while tables, shapes, notes and fields
 * come from the document's own collections, so a table or field outside the main text is counted
 * although its text is not listed. Each of those collections is asked for through an interface
 * query, and one that is not offered leaves its part of the record as it was. All the reading runs
 * inside a single Invoke call, which fills the record by reference.
 */
#include "word/office/office_inventory.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/XEndnotesSupplier.hpp>
#include <com/sun/star/text/XFootnotesSupplier.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>

#include "word/office/office_engine.h"

namespace word::office {

using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// The loop runs one step past the last character so that the final line is pushed without a break
// after it. Empty text thus gives one empty line, "a\nb" gives two, and "a\r\nb" gives three, the
// middle one empty, since each break character ends a line by itself.
void SplitInto(const std::string& text, std::vector<std::string>& out) {
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
            out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
}

// Empty when the object is null, lacks the property or holds something other than a string there.
// The property is looked up first because getPropertyValue throws on an unknown name.
std::string StringProperty(const Reference<css::beans::XPropertySet>& p, const char* name) {
    OUString v;
    if (p.is() && p->getPropertySetInfo()->hasPropertyByName(OUString::createFromAscii(name)))
        p->getPropertyValue(OUString::createFromAscii(name)) >>= v;
    return ToUtf8(v);
}

// A field's kind from the engine's service for it: the engine does not keep the instruction of every field.
word::FieldKind FieldKindOfService(const Reference<css::lang::XServiceInfo>& f) {
    auto is = [&](const char* name) { return f->supportsService(OUString::createFromAscii(name)); };
    if (is("com.sun.star.text.textfield.PageNumber") || is("com.sun.star.text.textfield.PageCount"))
        return word::FieldKind::Page;
    if (is("com.sun.star.text.textfield.DateTime")) return word::FieldKind::Date;
    if (is("com.sun.star.text.textfield.GetReference")) return word::FieldKind::Ref;
    return word::FieldKind::Other;
}

}  // namespace

word::Inventory EngineInventory(const DocPtr& d) {
    word::Inventory inv;
    Invoke(d, "Documents.FileInventory", [&] {
        // Main text: paragraphs in order, a table's cells each as their text's lines.
        Reference<css::container::XEnumerationAccess> body(d->textDoc->getText(), UNO_QUERY_THROW);
        Reference<css::container::XEnumeration> e = body->createEnumeration();
        while (e->hasMoreElements()) {
            Reference<css::lang::XServiceInfo> info(e->nextElement(), UNO_QUERY);
            if (!info.is()) continue;
            // Tables are taken out before the text range query below: a table is no text range, so
            // it would be dropped there without its cells being read.
            if (info->supportsService("com.sun.star.text.TextTable")) {
                Reference<css::text::XTextTable> table(info, UNO_QUERY);
                if (!table.is()) continue;
                for (const OUString& name : table->getCellNames()) {
                    Reference<css::text::XText> cell(table->getCellByName(name), UNO_QUERY);
                    // An empty cell still adds one empty entry, and a cell of two paragraphs adds
                    // two.
                    if (cell.is()) SplitInto(ToUtf8(cell->getString()), inv.paragraphs);
                }
                continue;
            }
            Reference<css::text::XTextRange> para(info, UNO_QUERY);
            // Pushed unsplit, unlike a cell's text: a line break inside the paragraph stays within
            // its one entry.
            if (para.is()) inv.paragraphs.push_back(ToUtf8(para->getString()));
        }
        Reference<css::text::XTextTablesSupplier> tables(d->component, UNO_QUERY);
        if (tables.is()) inv.tables = tables->getTextTables()->getElementNames().getLength();
        // Shapes of every story: pictures with their alternative texts, text frames with their text, the rest.
        Reference<css::drawing::XDrawPageSupplier> dps(d->component, UNO_QUERY);
        if (dps.is()) {
            Reference<css::container::XIndexAccess> page(dps->getDrawPage(), UNO_QUERY);
            for (sal_Int32 i = 0; page.is() && i < page->getCount(); ++i) {
                Reference<css::lang::XServiceInfo> shape(DrawingAt(d, page, i), UNO_QUERY);
                if (!shape.is()) continue;
                Reference<css::beans::XPropertySet> props(shape, UNO_QUERY);
                const std::string alt = StringProperty(props, "Description");
                // Taken from a shape of any kind, before the kinds are told apart, and skipped
                // when empty; so these texts do not match the pictures by index or number.
                if (!alt.empty()) inv.altTexts.push_back(alt);
                if (shape->supportsService("com.sun.star.text.TextGraphicObject") ||
                    shape->supportsService("com.sun.star.drawing.GraphicObjectShape")) {
                    ++inv.pictures;
                } else if (shape->supportsService("com.sun.star.text.TextFrame")) {
                    ++inv.textBoxes;
                    Reference<css::text::XText> text(shape, UNO_QUERY);
                    // An empty string stands in for a frame without text access, which keeps one
                    // entry for each text box counted.
                    inv.textBoxTexts.push_back(text.is() ? ToUtf8(text->getString()) : std::string());
                } else {
                    ++inv.drawings;
                }
            }
        }
        Reference<css::text::XFootnotesSupplier> fn(d->component, UNO_QUERY);
        if (fn.is()) inv.footnotes = fn->getFootnotes()->getCount();
        Reference<css::text::XEndnotesSupplier> en(d->component, UNO_QUERY);
        if (en.is()) inv.endnotes = en->getEndnotes()->getCount();
        // Fields: comments are fields of this model.
        Reference<css::text::XTextFieldsSupplier> fs(d->component, UNO_QUERY);
        if (fs.is()) {
            Reference<css::container::XEnumeration> f = fs->getTextFields()->createEnumeration();
            while (f->hasMoreElements()) {
                Reference<css::lang::XServiceInfo> field(f->nextElement(), UNO_QUERY);
                if (!field.is()) continue;
                // Told apart first, so that a comment is counted only as a comment and does not
                // also appear among the fields as Other.
                if (field->supportsService("com.sun.star.text.textfield.Annotation")) {
                    ++inv.comments;
                } else {
                    inv.fields.push_back({FieldKindOfService(field), ""});
                }
            }
        }
        inv.sections = 1;
        // Set last: a step that throws before this leaves it unset, so a partly filled record is
        // not marked as read.
        inv.read = true;
    });
    return inv;
}

}  // namespace word::office
