// Hyperlinks of the in-memory engine: hyperlink fields of the main text.
#include "word/sim/internal.h"

namespace word::sim {

namespace {

std::string AddressOf(const std::u16string& code) {
    const std::string c = U8(code);
    const auto a = c.find('"');
    if (a == std::string::npos) return "";
    const auto b = c.find('"', a + 1);
    return c.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
}

class SimHyperlink : public Hyperlink, Base {
public:
    SimHyperlink(std::shared_ptr<DocState> d, std::shared_ptr<Story> st, std::shared_ptr<Span> id)
        : Base(std::move(d)), st_(std::move(st)), id_(std::move(id)) {}
    word::Text Address() override {
        enter("Hyperlink.Address");
        auto& f = rec();
        return AddressOf(f.showingCode ? st_->text.substr(f.span->start, f.span->end - f.span->start) : f.code);
    }
    void Address(const word::Text& v) override {
        enter("Hyperlink.Address=", {Q(v)});
        auto& f = rec();
        if (f.showingCode) throw Error(errnum::NotAvailable, "域代码显示时不能修改超链接");
        f.code = u"HYPERLINK \"" + U16(v) + u"\"";
        d_->touched();
    }
    Ptr<word::Range> Range() override {
        enter("Hyperlink.Range");
        return MakeRange(d_, st_, rec().span->start, rec().span->end);
    }
    void Delete() override {
        enter("Hyperlink.Delete");
        FieldRec& f = rec();
        // Keeps the text shown, drops the link.
        if (f.showingCode) throw Error(errnum::NotAvailable, "域代码显示时不能删除超链接");
        auto sp = f.span;
        st_->fields.erase(
            std::remove_if(st_->fields.begin(), st_->fields.end(), [&](const FieldRec& r) { return r.span == sp; }),
            st_->fields.end());
        d_->touched();
    }

private:
    FieldRec& rec() {
        for (auto& f : st_->fields)
            if (f.span == id_) return f;
        throw Error(5825, "对象已被删除");
    }
    std::shared_ptr<Story> st_;
    std::shared_ptr<Span> id_;
};

class SimHyperlinks : public Hyperlinks, Base {
public:
    explicit SimHyperlinks(std::shared_ptr<DocState> d) : Base(std::move(d)) {}
    long Count() override {
        enter("Hyperlinks.Count");
        return static_cast<long>(list().size());
    }
    Ptr<Hyperlink> Item(long index) override {
        enter("Hyperlinks.Item", {N(index)});
        auto v = list();
        if (index < 1 || index > static_cast<long>(v.size())) NoItem();
        return std::make_shared<SimHyperlink>(d_, v[index - 1].first, v[index - 1].second);
    }
    Ptr<Hyperlink> Add(Ptr<Range> Anchor, OptText Address, OptText SubAddress, OptText ScreenTip,
                       OptText TextToDisplay) override {
        enter("Hyperlinks.Add", {O(Address), O(SubAddress), O(ScreenTip), O(TextToDisplay)});
        std::shared_ptr<DocState> rd;
        std::shared_ptr<Story> st;
        long s, e;
        if (!Anchor || !RangeWhere(Anchor, rd, st, s, e) || rd != d_)
            throw Error(errnum::InvalidArgument, "无效的锚点");
        std::u16string shown = st->text.substr(s, e - s);
        if (TextToDisplay) shown = U16(*TextToDisplay);
        if (shown.empty()) shown = U16(Address.value_or(""));
        d_->edit(*st, s, e, shown);
        FieldRec f;
        f.type = fieldtype::Hyperlink;
        f.code = u"HYPERLINK \"" + U16(Address.value_or("")) + u"\"";
        if (SubAddress && !SubAddress->empty()) f.code += u" \\l \"" + U16(*SubAddress) + u"\"";
        f.span = st->track(s, s + static_cast<long>(shown.size()));
        st->fields.push_back(f);
        return std::make_shared<SimHyperlink>(d_, st, f.span);
    }

private:
    std::vector<std::pair<std::shared_ptr<Story>, std::shared_ptr<Span>>> list() {
        std::vector<std::pair<std::shared_ptr<Story>, std::shared_ptr<Span>>> out;
        for (auto& f : d_->m.main->fields)
            if (f.type == fieldtype::Hyperlink) out.push_back({d_->m.main, f.span});
        std::sort(out.begin(), out.end(),
                  [](const auto& a, const auto& b) { return a.second->start < b.second->start; });
        return out;
    }
};

}  // namespace

Ptr<Hyperlinks> MakeHyperlinks(const std::shared_ptr<DocState>& d) {
    return std::make_shared<SimHyperlinks>(d);
}

}  // namespace word::sim
