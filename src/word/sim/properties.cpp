// Built-in and custom document properties of the in-memory engine.
#include <cctype>

#include "word/sim/internal.h"

namespace word::sim {

namespace {

// Compares names without regard to case, byte by byte. The casts are needed because std::tolower
// is undefined for negative values, which bytes from 0x80 up can be in a plain char.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A handle that stores the property's name, not a pointer to its record: adding or deleting
// properties moves the records within their vector. Each call therefore looks the record up again.
class SimProperty : public DocumentProperty, Base {
public:
    SimProperty(std::shared_ptr<DocState> d, bool custom, std::string name)
        : Base(std::move(d)), custom_(custom), name_(std::move(name)) {}
    word::Text Name() override {
        enter("DocumentProperty.Name");
        return rec().name;
    }
    word::Text Value() override {
        enter("DocumentProperty.Value");
        return rec().value;
    }
    void Value(const word::Text& v) override {
        enter("DocumentProperty.Value=", {Q(v)});
        // Replaces only the text; the stored type stays as it is.
        rec().value = v;
        d_->touched();
    }
    long Type() override {
        enter("DocumentProperty.Type");
        return rec().type;
    }
    void Delete() override {
        enter("DocumentProperty.Delete");
        // Called only for its error: if the property is already gone, this throws before anything
        // else is tested.
        rec();
        if (!custom_) throw Error(errnum::InvalidArgument, "内置属性不能删除");
        auto& v = d_->m.custom;
        v.erase(std::remove_if(v.begin(), v.end(), [&](const PropRec& p) { return SameName(p.name, name_); }), v.end());
        d_->touched();
    }

private:
    // Finds the record by name in the list that custom_ selects, and throws once it has been
    // deleted. A property added later under the same name is found by old handles too.
    PropRec& rec() {
        for (auto& p : custom_ ? d_->m.custom : d_->m.builtin)
            if (SameName(p.name, name_)) return p;
        throw Error(5825, "对象已被删除");
    }
    bool custom_;
    std::string name_;
};

class SimProperties : public DocumentProperties, Base {
public:
    SimProperties(std::shared_ptr<DocState> d, bool custom) : Base(std::move(d)), custom_(custom) {}
    long Count() override {
        enter("DocumentProperties.Count");
        return static_cast<long>(list().size());
    }
    Ptr<DocumentProperty> Item(const word::Text& name) override {
        enter("DocumentProperties.Item", {Q(name)});
        for (auto& p : list())
            if (SameName(p.name, name)) return std::make_shared<SimProperty>(d_, custom_, p.name);
        throw Error(errnum::InvalidArgument, "无效的属性名：" + name);
    }
    Ptr<DocumentProperty> Item(long index) override {
        enter("DocumentProperties.Item", {N(index)});
        auto& v = list();
        if (index < 1 || index > static_cast<long>(v.size())) NoItem();
        // Positions are one-based for callers. The handle keeps the name found there, so it stays
        // with its property when the positions shift.
        return std::make_shared<SimProperty>(d_, custom_, v[index - 1].name);
    }
    Ptr<DocumentProperty> Add(const word::Text& Name, long Link, long Type, const word::Text& Value) override {
        enter("DocumentProperties.Add", {Q(Name), N(Link), N(Type), Q(Value)});
        if (!custom_) throw Error(errnum::InvalidArgument, "不能添加内置属性");
        if (Name.empty()) throw Error(errnum::InvalidArgument, "属性名为空");
        // Names must be unique regardless of case, since handles and Item find a property by name
        // alone and would only reach the first of two.
        for (auto& p : list())
            if (SameName(p.name, Name)) throw Error(errnum::InvalidArgument, "属性已存在：" + Name);
        // Accepts the types from Number to Float, both included; this relies on the constants
        // having consecutive values.
        if (Type < property::Number || Type > property::Float) throw Error(errnum::InvalidArgument, "无效的属性类型");
        d_->m.custom.push_back(PropRec{Name, Type, Value});
        d_->touched();
        return std::make_shared<SimProperty>(d_, true, Name);
    }

private:
    // Returns the model's own vector by reference, so readers see the current properties without a
    // copy.
    std::vector<PropRec>& list() { return custom_ ? d_->m.custom : d_->m.builtin; }
    bool custom_;
};

}  // namespace

Ptr<DocumentProperties> MakeDocumentProperties(const std::shared_ptr<DocState>& d, bool custom) {
    return std::make_shared<SimProperties>(d, custom);
}

}  // namespace word::sim
