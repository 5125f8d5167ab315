// Styles of the in-memory engine.
#include "word/sim/internal.h"

namespace word::sim {

namespace {

// The name as given wins when the document has such a style, and the alias is tried after that.
// With "页眉" stored and no "Header", asking for "Header" returns "页眉"; a Chinese name is not mapped
// back to its English one. The last line relies on NoItem() not returning.
std::string StyleKey(const DocModel& m, const std::string& name) {
    static const std::map<std::string, std::string> aliases = {
        {"Normal", "正文"}, {"Header", "页眉"}, {"Footer", "页脚"}, {"Heading 1", "标题 1"}};
    if (m.styles.count(name)) return name;
    auto it = aliases.find(name);
    if (it != aliases.end() && m.styles.count(it->second)) return it->second;
    NoItem();
}

class SimStyle : public Style, Base {
public:
    SimStyle(std::shared_ptr<DocState> d, std::string key) : Base(std::move(d)), key_(std::move(key)) {}
    word::Text NameLocal() override {
        enter("Style.NameLocal");
        return key_;
    }
    Ptr<word::ParagraphFormat> ParagraphFormat() override {
        enter("Style.ParagraphFormat");
        return MakeStyleParagraphFormat(d_, key_);
    }
    Ptr<word::Font> Font() override {
        enter("Style.Font");
        return MakeStyleFont(d_, key_);
    }

private:
    // The style's key in DocModel::styles, already resolved by StyleKey, so it can differ from the
    // name the caller asked for.
    std::string key_;
};

class SimStyles : public Styles, Base {
public:
    explicit SimStyles(std::shared_ptr<DocState> d) : Base(std::move(d)) {}
    Ptr<Style> Item(const word::Text& name) override {
        enter("Styles.Item", {Q(name)});
        return std::make_shared<SimStyle>(d_, StyleKey(d_->m, name));
    }
    Ptr<Style> Item(long builtin) override {
        enter("Styles.Item", {N(builtin)});
        // Built-in numbers go through the same English names as the text overload and so get the
        // same fallback to the Chinese keys; a number without a case ends in NoItem().
        switch (builtin) {
            case style::Normal:
                return std::make_shared<SimStyle>(d_, StyleKey(d_->m, "Normal"));
            case style::Header:
                return std::make_shared<SimStyle>(d_, StyleKey(d_->m, "Header"));
            case style::Footer:
                return std::make_shared<SimStyle>(d_, StyleKey(d_->m, "Footer"));
            default:
                NoItem();
        }
    }
};

}  // namespace

Ptr<Styles> MakeStyles(const std::shared_ptr<DocState>& d) {
    return std::make_shared<SimStyles>(d);
}

}  // namespace word::sim
