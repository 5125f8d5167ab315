// Fields of the in-memory engine.
#include "word/sim/internal.h"

namespace word::sim {

namespace {

// Types without a keyword give an empty text, and the field's code is then just the Text argument
// of Add.
std::u16string FieldKeyword(long type) {
    switch (type) {
        case fieldtype::Page:
            return u"PAGE";
        case fieldtype::Hyperlink:
            return u"HYPERLINK";
        case fieldtype::Date:
            return u"DATE";
        default:
            return u"";
    }
}

// A handle on one field, known by its span pointer instead of an index or a reference, because the
// records move inside st.fields when others are added or erased. rec() looks the record up anew at
// each use and throws once the field has been unlinked.
class SimField : public Field {
public:
    SimField(std::shared_ptr<DocState> d, std::shared_ptr<Story> st, std::shared_ptr<Span> id)
        : d_(std::move(d)), st_(std::move(st)), id_(std::move(id)) {}
    long Type() override {
        Enter(AppOf(*d_), d_.get(), "Field.Type");
        return rec().type;
    }
    Ptr<word::Range> Code() override {
        Enter(AppOf(*d_), d_.get(), "Field.Code");
        // The code is handed out as a copy in a story of its own, since the document's text holds
        // it only while codes are shown. Changing that range does not change the field.
        auto detached = std::make_shared<Story>();
        detached->replace(0, 0, rec().code);
        return MakeRange(d_, detached, 0, static_cast<long>(rec().code.size()));
    }
    Ptr<word::Range> Result() override {
        Enter(AppOf(*d_), d_.get(), "Field.Result");
        return MakeRange(d_, st_, rec().span->start, rec().span->end);
    }
    void Unlink() override {
        Enter(AppOf(*d_), d_.get(), "Field.Unlink");
        UnlinkField(*d_, *st_, rec());
    }
    // Swaps the field's text in the story between code and result. The text now standing there is
    // saved first, then replaced by the other one: a page field showing 1 at 5 to 6 becomes PAGE
    // at 5 to 9.
    static void Show(DocState& d, Story& st, FieldRec& f, bool code) {
        if (f.showingCode == code) return;
        const long s = f.span->start;
        const std::u16string shown = st.text.substr(s, f.span->end - s);
        std::u16string next;
        if (code) {
            f.result = shown;
            next = f.code;
        } else {
            f.code = shown;  // a code edited while shown is kept
            next = f.result;
        }
        f.showingCode = code;
        d.edit(st, s, f.span->end, next);
        // The span is set by hand to cover exactly the new text, so it does not depend on how the
        // edit moved it.
        f.span->start = s;
        f.span->end = s + static_cast<long>(next.size());
    }
    static void UnlinkField(DocState& d, Story& st, FieldRec& f) {
        // The result is brought back first, so what remains as plain text is the result and not
        // the code.
        Show(d, st, f, false);
        // f refers into the vector being erased from; the copied pointer keeps the identity valid
        // during the removal.
        auto sp = f.span;
        st.fields.erase(
            std::remove_if(st.fields.begin(), st.fields.end(), [&](const FieldRec& r) { return r.span == sp; }),
            st.fields.end());
        d.touched();
    }

private:
    FieldRec& rec() {
        for (auto& f : st_->fields)
            if (f.span == id_) return f;
        throw Error(5825, "对象已被删除");
    }
    std::shared_ptr<DocState> d_;
    std::shared_ptr<Story> st_;
    std::shared_ptr<Span> id_;
};

class SimFields : public Fields {
public:
    // The scope is a tracked span, made from st_ because the parameter st has been moved from by
    // then. This needs st_ to be declared before sp_.
    SimFields(std::shared_ptr<DocState> d, std::shared_ptr<Story> st, long s, long e)
        : d_(std::move(d)), st_(std::move(st)), sp_(st_->track(s, e)) {}
    long Count() override {
        enter("Fields.Count");
        return static_cast<long>(inScope().size());
    }
    Ptr<Field> Item(long index) override {
        enter("Fields.Item", {N(index)});
        auto v = inScope();
        if (index < 1 || index > static_cast<long>(v.size())) throw Error(errnum::NoSuchItem, "集合中所需的成员不存在");
        return std::make_shared<SimField>(d_, st_, v[index - 1]);
    }
    Ptr<Field> Add(Ptr<word::Range> R, OptLong Type, OptText Text, OptLong Preserve) override {
        enter("Fields.Add", {O(Type), O(Text), O(Preserve)});
        const long type = Type.value_or(fieldtype::Empty);
        std::u16string code = FieldKeyword(type);
        // The keyword and Text are joined by a space only when both are there: type Page with Text
        // "x" gives PAGE x.
        if (Text) code += (code.empty() ? u"" : u" ") + U16(*Text);
        long s = sp_->start, e = sp_->start;
        Within(R, st_, s, e);
        // Text already in the range becomes the field's result. A page field always shows 1, and
        // an empty result shows the code, so a date field added at a bare position covers the 4
        // characters of DATE and its span is not empty.
        std::u16string result = st_->text.substr(s, e - s);
        if (type == fieldtype::Page) result = u"1";
        if (result.empty()) result = code;
        d_->edit(*st_, s, e, result);
        FieldRec f;
        f.type = type;
        f.code = code;
        // Tracked only after the edit, when the positions of the inserted text are final.
        f.span = st_->track(s, s + static_cast<long>(result.size()));
        st_->fields.push_back(f);
        return std::make_shared<SimField>(d_, st_, f.span);
    }
    long ToggleShowCodes() override {
        enter("Fields.ToggleShowCodes");
        // Each field is turned over by itself, so a mix of codes and results stays a mix. The list
        // of spans is taken beforehand, as every swap shifts the text behind it.
        for (auto& id : inScope()) {
            for (auto& f : st_->fields)
                if (f.span == id) SimField::Show(*d_, *st_, f, !f.showingCode);
        }
        return 0;
    }
    void Unlink() override {
        enter("Fields.Unlink");
        for (auto& id : inScope()) {
            for (auto& f : st_->fields)
                if (f.span == id) {
                    SimField::UnlinkField(*d_, *st_, f);
                    // The erase has invalidated this loop's references, so it must stop here; the
                    // outer loop goes on over its own list of spans.
                    break;
                }
        }
    }
    long Update() override {
        enter("Fields.Update");
        // Nothing is recalculated; the results stay as they are.
        return 0;
    }

private:
    void enter(const std::string& m, std::vector<std::string> a = {}) { Enter(AppOf(*d_), d_.get(), m, std::move(a)); }
    // Fields that overlap the scope, in text order. Scope 5 to 10 takes a field at 8 to 12 but not
    // one at 10 to 12. A bare position at 5 takes a field starting there, thanks to the added 1,
    // but not one at 2 to 5, which only ends there.
    std::vector<std::shared_ptr<Span>> inScope() {
        std::vector<std::shared_ptr<Span>> out;
        for (auto& f : st_->fields)
            if (f.span->start < sp_->end + (sp_->start == sp_->end ? 1 : 0) && f.span->end >= sp_->start &&
                (f.span->start >= sp_->start || f.span->end > sp_->start))
                out.push_back(f.span);
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->start < b->start; });
        return out;
    }
    std::shared_ptr<DocState> d_;
    std::shared_ptr<Story> st_;
    std::shared_ptr<Span> sp_;
};

}  // namespace

Ptr<Fields> MakeFields(const std::shared_ptr<DocState>& d, const std::shared_ptr<Story>& st, long s, long e) {
    return std::make_shared<SimFields>(d, st, s, e);
}

}  // namespace word::sim
