/*
 * Keeps the record of member calls, raises the planned faults, and holds the state shared by
 * documents, selection and application. Members reach it through Enter, which tests for an engine
 * that has quit, then journals and checks the faults, and last tests whether the document is
 * closed. Text changes go through DocState::edit or editMany, which check protection first and
 * mark the document as changed afterwards.
 */
#include "word/sim/engine.h"

#include <cstdio>
#include <new>

#include "word/sim/internal.h"

namespace word::sim {

std::string Call::str() const {
    std::string s = member;
    // A property set reads as an assignment: Font.Bold= with the argument 1 gives Font.Bold=1.
    if (member.back() == '=') return s + (args.empty() ? "" : args[0]);
    if (args.empty()) return s;
    s += "(";
    for (size_t i = 0; i < args.size(); ++i) s += (i ? ", " : "") + args[i];
    return s + ")";
}

std::vector<std::string> Engine::calls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& c : journal_)
        if (c.member.compare(0, prefix.size(), prefix) == 0) out.push_back(c.str());
    return out;
}

void Engine::failCall(const std::string& member, int nth, long number, const std::string& text) {
    faults_.push_back(Fault{member, nth, 0, number, text});
}

void Engine::hangCall(const std::string& member, int nth, int seconds) {
    // The values are positional: member, nth, calls seen, error number, text, seconds. A new field
    // in Fault must keep this order.
    faults_.push_back(Fault{member, nth, 0, 0, "文档引擎没有响应", seconds});
}

void Engine::exhaustMemoryAt(const std::string& member, int nth) {
    Fault f{member, nth, 0, 0, ""};
    f.outOfMemory = true;
    faults_.push_back(f);
}

void Engine::enter(const std::string& member, std::vector<std::string> args) {
    if (lost_) throw EngineLost("文档引擎已不可用");
    if (journaling) journal_.push_back(Call{member, std::move(args)});
    for (auto& f : faults_) {
        // A fault named without "=" also matches the set: for "Font.Bold=" the first 9 characters
        // are compared with "Font.Bold". Only the sign may differ, so "Font.BoldBi" is no match.
        const bool hit = f.member == member || (f.member.back() != '=' && member.back() == '=' &&
                                                member.compare(0, member.size() - 1, f.member) == 0);
        if (!hit) continue;
        // Every matching call counts, also those let through: with nth = 3 two calls pass and the
        // third throws. A throw ends the loop, so faults later in the list do not count that call.
        ++f.seen;
        if (f.nth != 0 && f.seen != f.nth) continue;
        if (f.outOfMemory) throw std::bad_alloc();
        if (f.hangSeconds > 0) {
            // Set before the throw, so that each later call fails at the first line of enter.
            lost_ = true;
            throw EngineLost(f.text, f.hangSeconds);
        }
        throw Error(f.number, f.text);
    }
}

void Enter(AppState& app, const DocState* doc, const std::string& member, std::vector<std::string> args) {
    if (app.engine.quit) throw EngineLost("文档引擎已退出");
    app.engine.enter(member, std::move(args));
    if (doc && doc->closed) throw Error(5825, "对象已被删除");
}

std::string Q(const std::string& s) {
    return "\"" + s + "\"";
}
std::string N(long v) {
    return std::to_string(v);
}
std::string F(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
std::string O(const std::optional<long>& v) {
    return v ? N(*v) : "-";
}
std::string O(const std::optional<std::string>& v) {
    return v ? Q(*v) : "-";
}

bool FontCriteria::matches(const CharFmt& f) const {
    if (name && *name != f.name.str()) return false;
    if (size && *size != f.size) return false;
    // Compared as yes or no, so any nonzero value matches any other; underline below is compared
    // by its exact value.
    if (bold && (*bold != 0) != (f.bold != 0)) return false;
    if (italic && (*italic != 0) != (f.italic != 0)) return false;
    if (underline && *underline != f.underline) return false;
    if (color && *color != f.color) return false;
    return true;
}

void DocState::select(const std::shared_ptr<Story>& st, long s, long e) {
    // The remembered header or footer place belongs to the old story and would mislead hfOwner.
    if (st != selStory) hfSection = -1;
    selStory = st;
    sel = st->track(s, e);
}

bool DocState::hfOwner(long& k, int& slot) const {
    // The remembered place is preferred while it still leads to the selected story, since linked
    // sections can share one story and a search by story alone cannot tell them apart.
    if (hfSection >= 0 && hfSection < m.sectionCount() &&
        const_cast<DocModel&>(m).hfStory(hfSection, hfSlot) == selStory) {
        k = hfSection;
        slot = hfSlot;
        return true;
    }
    return m.isHfStory(selStory.get(), &k, &slot);
}

void DocState::checkEditable(const Story* st) const {
    if (readOnlyProtected(st)) throw Error(errnum::Protected, "文档受保护，不能进行此项修改");
}

void DocState::edit(Story& st, long s, long e, const std::u16string& ins, const CharFmt* fmt) {
    checkEditable(&st);
    st.replace(s, e, ins, fmt);
    if (&st == m.main.get()) m.dropDeadSections();
    touched();
}

void DocState::editMany(Story& st, std::vector<Story::Edit> edits) {
    checkEditable(&st);
    st.replaceMany(std::move(edits));
    if (&st == m.main.get()) m.dropDeadSections();
    touched();
}

std::string DocState::name() const {
    if (fullName.empty()) return untitledName;
    // Only "/" separates: /tmp/a.docx gives a.docx.
    const auto p = fullName.find_last_of('/');
    return p == std::string::npos ? fullName : fullName.substr(p + 1);
}

std::shared_ptr<DocState> AppState::activeDoc() {
    auto d = active.lock();
    if (!d || d->closed) {
        d.reset();
        // Falls back to the open document added last, without making it active.
        for (auto it = docs.rbegin(); it != docs.rend(); ++it)
            if (!(*it)->closed) {
                d = *it;
                break;
            }
    }
    if (!d) throw Error(4248, "没有打开的文档，此命令无效");
    return d;
}

}  // namespace word::sim
