// Document properties and the attached template on Writer. Writer's document properties hold the title,
// subject, author, keywords and comments themselves; the category, manager, company and hyperlink base of a
// Word file it keeps among its user-defined properties under names of its own, which its Word filters write
// back to their built-in places. Those names belong to the built-in properties here: the custom properties
// are the other user-defined ones, and only those are counted, listed and deleted.
#include <array>
#include <string_view>

#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/XPropertyContainer.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/document/XDocumentProperties.hpp>
#include <com/sun/star/document/XDocumentPropertiesSupplier.hpp>

#include "word/constants.h"
#include "word/office/office_model.h"

namespace word::office {

using css::beans::XPropertySet;
using css::document::XDocumentProperties;
using css::uno::Any;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// The built-in properties by their number (wdBuiltInProperty) and name; `user` names the user-defined
// property Writer keeps it in, "" for one of its own fields.
struct BuiltIn {
    // Item(long) matches this number, which is not a position in the table: 18 finds Category, the
    // seventh entry, while 7 finds nothing.
    long number;
    std::string_view name;
    // Never null: the code tests its first character to choose between a user-defined property and
    // a field of the document properties.
    const char* user;
};
// A row with an empty third field also needs its own case in both switches of
// OfficeBuiltInProperty; a number without one falls to the default, which is the template name.
constexpr std::array<BuiltIn, 10> kBuiltIns{{
    {1, "Title", ""},
    {2, "Subject", ""},
    {3, "Author", ""},
    {4, "Keywords", ""},
    {5, "Comments", ""},
    {6, "Template", ""},
    {18, "Category", "OOXMLCorePropertyCategory"},
    {20, "Manager", "Manager"},
    {21, "Company", "Company"},
    {29, "Hyperlink base", "HyperlinkBase"},
}};

// Compares byte by byte, so lengths must match first. The cast to unsigned char is needed because
// std::tolower is undefined for negative values, which the bytes of non-ASCII UTF-8 text can be.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// User-defined properties Writer keeps for itself or for a built-in property; never custom ones.
bool Reserved(const OUString& name) {
    // Rows with an empty `user` are skipped, else an empty name would count as reserved. The match
    // is exact in case: "Manager" is reserved, "manager" is not.
    for (const BuiltIn& b : kBuiltIns)
        if (*b.user && name.equalsAscii(b.user)) return true;
    for (const char* own :
         {"OOXMLCorePropertyContentStatus", "OOXMLCorePropertyContentType", "OOXMLCorePropertyIdentifier",
          "OOXMLCorePropertyVersion", "OOXMLCorePropertyLastPrinted", "AppVersion", "DocSecurity"})
        if (name.equalsAscii(own)) return true;
    return false;
}

// Fetched once and kept in the document's own record, so all property objects of one document
// share it. The query throws when the component does not offer the interface, so callers run this
// inside Invoke or InvokeR.
Reference<XDocumentProperties> Properties(const DocPtr& d) {
    if (!d->documentProperties.is()) {
        Reference<css::document::XDocumentPropertiesSupplier> s(d->component, UNO_QUERY_THROW);
        d->documentProperties = s->getDocumentProperties();
    }
    return d->documentProperties;
}

// Cached like Properties, which it calls first. The same object is queried for XPropertyContainer
// where a property has to be added or removed.
Reference<XPropertySet> UserProperties(const DocPtr& d) {
    if (!d->userProperties.is()) d->userProperties.set(Properties(d)->getUserDefinedProperties(), UNO_QUERY_THROW);
    return d->userProperties;
}

std::string AnyText(const Any& v) {
    OUString s;
    if (v >>= s) return ToUtf8(s);
    double number = 0;
    if (v >>= number) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.15g", number);
        return buf;
    }
    bool flag = false;
    if (v >>= flag) return flag ? "True" : "False";
    return "";
}

// The custom properties in Writer's order: user-defined ones that are not reserved.
std::vector<OUString> CustomNames(const DocPtr& d) {
    // Built anew at each call, so positions shift as soon as a custom property is added or
    // removed.
    const Reference<XPropertySet> user = UserProperties(d);
    std::vector<OUString> names;
    for (const auto& p : user->getPropertySetInfo()->getProperties())
        if (!Reserved(p.Name)) names.push_back(p.Name);
    return names;
}

// One row of kBuiltIns bound to a document. It holds no value: each read and write goes to the
// document, so two objects for the same property agree.
class OfficeBuiltInProperty : public word::DocumentProperty {
public:
    OfficeBuiltInProperty(DocPtr d, const BuiltIn& b) : d_(std::move(d)), b_(b) {}
    word::Text Name() override { return std::string(b_.name); }
    // Reported as text whatever is stored, in line with Value, which turns a user-defined number
    // or boolean into text.
    long Type() override { return property::String; }
    word::Text Value() override {
        return InvokeR<std::string>(d_, "DocumentProperty.Value", [&]() -> std::string {
            auto p = Properties(d_);
            // The properties kept as user-defined ones all return from this branch, so the switch
            // below sees only numbers 1 to 6.
            if (*b_.user) {
                const Reference<XPropertySet> user = UserProperties(d_);
                // Asking for the value of an unknown property throws, so one the document does not
                // have is read as empty text.
                if (!user->getPropertySetInfo()->hasPropertyByName(OUString::createFromAscii(b_.user))) return "";
                return AnyText(user->getPropertyValue(OUString::createFromAscii(b_.user)));
            }
            switch (b_.number) {
                case 1:
                    return ToUtf8(p->getTitle());
                case 2:
                    return ToUtf8(p->getSubject());
                case 3:
                    return ToUtf8(p->getAuthor());
                case 4: {
                    std::string all;
                    // The keywords "a" and "b" give "a,b". The comma depends on the text gathered
                    // so far, so empty keywords at the start leave none.
                    for (const OUString& k : p->getKeywords()) all += (all.empty() ? "" : ",") + ToUtf8(k);
                    return all;
                }
                case 5:
                    return ToUtf8(p->getDescription());
                default:
                    return ToUtf8(p->getTemplateName());
            }
        });
    }
    void Value(const word::Text& v) override {
        Invoke(d_, "DocumentProperty.Value", [&] {
            MarkUncountedChange(d_);
            auto p = Properties(d_);
            const OUString value = FromUtf8(v);
            if (*b_.user) {
                const Reference<XPropertySet> user = UserProperties(d_);
                const OUString name = OUString::createFromAscii(b_.user);
                // Setting a missing property throws, and so does adding an existing one, so the
                // set of names decides which call is made.
                if (user->getPropertySetInfo()->hasPropertyByName(name))
                    user->setPropertyValue(name, Any(value));
                else
                    Reference<css::beans::XPropertyContainer>(user, UNO_QUERY_THROW)
                        ->addProperty(name, css::beans::PropertyAttribute::REMOVABLE, Any(value));
                return;
            }
            switch (b_.number) {
                case 1:
                    p->setTitle(value);
                    break;
                case 2:
                    p->setSubject(value);
                    break;
                case 3:
                    p->setAuthor(value);
                    break;
                case 4:
                    // The text is stored as one keyword and not split at commas: "a,b" becomes a
                    // single entry and is read back as "a,b". Empty text clears the list instead
                    // of storing one empty keyword.
                    p->setKeywords(v.empty() ? Sequence<OUString>() : Sequence<OUString>(&value, 1));
                    break;
                case 5:
                    p->setDescription(value);
                    break;
                // Only number 6, the template name, gets here. The template's URL is left as it
                // is.
                default:
                    p->setTemplateName(value);
                    break;
            }
        });
    }
    void Delete() override { Fail(errnum::InvalidArgument, "DocumentProperty.Delete：内置属性不能删除"); }

private:
    DocPtr d_;
    BuiltIn b_;
};

// Refers to a user-defined property by name and looks it up at each call. Once the property is
// deleted, the object stays but its lookups no longer find anything.
class OfficeCustomProperty : public word::DocumentProperty {
public:
    OfficeCustomProperty(DocPtr d, OUString name) : d_(std::move(d)), name_(std::move(name)) {}
    word::Text Name() override { return ToUtf8(name_); }
    word::Text Value() override {
        return InvokeR<std::string>(d_, "DocumentProperty.Value",
                                    [&] { return AnyText(User()->getPropertyValue(name_)); });
    }
    void Value(const word::Text& v) override {
        Invoke(d_, "DocumentProperty.Value", [&] {
            MarkUncountedChange(d_);
            User()->setPropertyValue(name_, Any(FromUtf8(v)));
        });
    }
    long Type() override {
        return InvokeR<long>(d_, "DocumentProperty.Type", [&] {
            // The type comes from the stored value, not from what Add was given: a property added
            // as Number holds a double and reports Float. Other kinds of value report String, as
            // AnyText gives text for them too.
            const Any v = User()->getPropertyValue(name_);
            if (v.getValueTypeClass() == css::uno::TypeClass_DOUBLE) return property::Float;
            if (v.getValueTypeClass() == css::uno::TypeClass_BOOLEAN) return property::Boolean;
            return property::String;
        });
    }
    void Delete() override {
        Invoke(d_, "DocumentProperty.Delete", [&] {
            MarkUncountedChange(d_);
            Reference<css::beans::XPropertyContainer>(User(), UNO_QUERY_THROW)->removeProperty(name_);
        });
    }

private:
    // Call it only inside Invoke or InvokeR, as it may have to query the document.
    Reference<XPropertySet> User() { return UserProperties(d_); }
    DocPtr d_;
    OUString name_;
};

// One class serves both collections: `custom_` selects the fixed table or the document's
// user-defined properties that are not reserved.
class OfficeProperties : public word::DocumentProperties {
public:
    OfficeProperties(DocPtr d, bool custom) : d_(std::move(d)), custom_(custom) {}
    long Count() override {
        // The size of the table, whether or not the document has values for these properties.
        if (!custom_) return static_cast<long>(kBuiltIns.size());
        return InvokeR<long>(d_, "DocumentProperties.Count", [&] { return static_cast<long>(CustomNames(d_).size()); });
    }
    Ptr<word::DocumentProperty> Item(const word::Text& name) override {
        if (!custom_) {
            for (const BuiltIn& b : kBuiltIns)
                if (SameName(b.name, name)) return std::make_shared<OfficeBuiltInProperty>(d_, b);
            Fail(errnum::InvalidArgument, "DocumentProperties.Item：无效的属性名：" + name);
        }
        Ptr<word::DocumentProperty> found;
        Invoke(d_, "DocumentProperties.Item", [&] {
            // The search does not stop at a match: of names that differ only in case, the last in
            // Writer's order is returned.
            for (const OUString& n : CustomNames(d_))
                if (SameName(ToUtf8(n), name)) found = std::make_shared<OfficeCustomProperty>(d_, n);
        });
        if (!found) Fail(errnum::InvalidArgument, "DocumentProperties.Item：无效的属性名：" + name);
        return found;
    }
    Ptr<word::DocumentProperty> Item(long index) override {
        if (!custom_) {
            // For built-in properties the index is the number in the table, unlike the position
            // used for custom ones below.
            for (const BuiltIn& b : kBuiltIns)
                if (b.number == index) return std::make_shared<OfficeBuiltInProperty>(d_, b);
            Fail(errnum::InvalidArgument, "DocumentProperties.Item：此引擎不提供该内置属性");
        }
        Ptr<word::DocumentProperty> found;
        Invoke(d_, "DocumentProperties.Item", [&] {
            const auto names = CustomNames(d_);
            // Positions start at 1: with three names, 1 to 3 are valid and 3 reads names[2]. Any
            // other index leaves `found` empty and ends in the error below.
            if (index >= 1 && index <= static_cast<long>(names.size()))
                found = std::make_shared<OfficeCustomProperty>(d_, names[index - 1]);
        });
        if (!found) Fail(errnum::NoSuchItem, "DocumentProperties.Item：集合中不存在所要求的成员");
        return found;
    }
    // The second argument is ignored: the value given is what gets stored.
    Ptr<word::DocumentProperty> Add(const word::Text& Name, long, long Type, const word::Text& Value) override {
        if (!custom_) Fail(errnum::InvalidArgument, "DocumentProperties.Add：不能添加内置属性");
        // Without the reserved check, adding "Company" here would write the built-in property, and
        // the result would not appear among the custom ones.
        if (Name.empty() || Reserved(FromUtf8(Name)))
            Fail(errnum::InvalidArgument, "DocumentProperties.Add：无效的属性名");
        Invoke(d_, "DocumentProperties.Add", [&] {
            MarkUncountedChange(d_);
            Any value(FromUtf8(Value));
            // Text that does not start with a number becomes 0, and "12abc" becomes 12; neither is
            // an error.
            if (Type == property::Number || Type == property::Float) value <<= std::strtod(Value.c_str(), nullptr);
            // Only the exact texts "True" and "-1" give true; anything else, "true" and "1"
            // included, is stored as false.
            if (Type == property::Boolean) value <<= (Value == "True" || Value == "-1");
            // An existing name makes addProperty throw, so Add never overwrites a value. REMOVABLE
            // is what lets Delete take the property out again.
            Reference<css::beans::XPropertyContainer>(UserProperties(d_), UNO_QUERY_THROW)
                ->addProperty(FromUtf8(Name), css::beans::PropertyAttribute::REMOVABLE, value);
        });
        return std::make_shared<OfficeCustomProperty>(d_, FromUtf8(Name));
    }

private:
    DocPtr d_;
    bool custom_;
};

}  // namespace

// Makes no call to the document; the properties are fetched when a member first needs them.
Ptr<word::DocumentProperties> MakeDocumentProperties(const DocPtr& doc, bool custom) {
    return std::make_shared<OfficeProperties>(doc, custom);
}

// The template a document names: Writer's template name, or the default template when it names none.
std::string AttachedTemplateOf(const DocPtr& doc) {
    return InvokeR<std::string>(doc, "Document.AttachedTemplate", [&] {
        const std::string name = ToUtf8(Properties(doc)->getTemplateName());
        return name.empty() ? std::string("Normal.dotm") : name;
    });
}

// The empty text attaches the default template: the document names none of its own.
void AttachTemplate(const DocPtr& doc, const std::string& path) {
    // Refused before Invoke, so a path leaves the document unchanged and not marked as changed.
    if (!path.empty()) Fail(errnum::NotAvailable, "Document.AttachedTemplate：此引擎只能改用默认模板");
    Invoke(doc, "Document.AttachedTemplate", [&] {
        MarkUncountedChange(doc);
        auto p = Properties(doc);
        // The name and the URL are cleared together, so no link to the earlier template remains.
        // AttachedTemplateOf then finds an empty name and answers "Normal.dotm".
        p->setTemplateName(OUString());
        p->setTemplateURL(OUString());
    });
}

}  // namespace word::office
