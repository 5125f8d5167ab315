// The comparison of an original's inventory with its saved copy's, story by story: what the copy lost that the
// allowance does not allow where it stands, named by the class that was really lost.
#include <algorithm>
#include <map>

#include "word/inventory.h"
#include "word/inventory_text.h"

namespace word {

namespace {

using inventory::Fold;

// How many of `before` have no partner in `after` (each partner used once).
int MissingFrom(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    std::map<std::string, int> have;
    for (const auto& a : after) ++have[Fold(a)];
    int missing = 0;
    for (const auto& b : before) {
        const std::string key = Fold(b);
        if (key.empty()) continue;
        auto it = have.find(key);
        if (it != have.end() && it->second > 0) {
            --it->second;
        } else {
            ++missing;
        }
    }
    return missing;
}


// A field result that says its field could not be worked out: a reference whose target is gone, a formula
// that no longer reads.
bool IsErrorResult(const std::string& result) {
    const std::string r = Fold(result);
    return r.rfind("Error", 0) == 0 || r.rfind("错误", 0) == 0 || r.find("** ") != std::string::npos ||
           r.find("Reference source not found") != std::string::npos || r.find("未找到引用源") != std::string::npos;
}

class Comparison {
public:
    explicit Comparison(const Allowance& allowed) : allowed_(allowed) {}

    void Lose(Content what, int count, StoryKind where) {
        for (Loss& l : losses_)
            if (l.what == what && l.where == where) {
                l.count += count;
                return;
            }
        losses_.push_back({what, count, where});
    }

    // `before` against `after`, both one story of kind `where`.
    void Stories(const Story& before, const Story& after, StoryKind where) {
        const ContentSet allow = allowed_.In(where);
        auto fewer = [&](Content what, int b, int a) {
            if (!Has(allow, what) && a < b) Lose(what, b - a, where);
        };
        // The breaks first: a break written as a paragraph's end leaves the text as it was.
        const bool breakLost = (!Has(allow, Content::PageBreaks) && after.pageBreaks < before.pageBreaks) ||
                               (!Has(allow, Content::ColumnBreaks) && after.columnBreaks < before.columnBreaks);
        fewer(Content::PageBreaks, before.pageBreaks, after.pageBreaks);
        fewer(Content::ColumnBreaks, before.columnBreaks, after.columnBreaks);
        if (!Has(allow, Content::MainText)) Text(before, after, where, allow, breakLost);
        if (where == StoryKind::Main && !Has(allow, Content::Paragraphs) &&
            after.paragraphs.size() < before.paragraphs.size())
            Lose(Content::Paragraphs, static_cast<int>(before.paragraphs.size() - after.paragraphs.size()), where);
        fewer(Content::Pictures, before.pictures, after.pictures);
        fewer(Content::Drawings, before.drawings, after.drawings);
        fewer(Content::Tables, before.tables, after.tables);
        fewer(Content::Objects, before.objects, after.objects);
        fewer(Content::Ruby, before.ruby, after.ruby);
        fewer(Content::Bookmarks, before.bookmarks, after.bookmarks);
        fewer(Content::ContentControls, before.contentControls, after.contentControls);
        if (!Has(allow, Content::TextBoxes)) {
            // Where the text may change (a replace reaches the text boxes too), a text box counts, not its text.
            const int changed =
                Has(allow, Content::MainText) ? 0 : MissingFrom(before.textBoxTexts, after.textBoxTexts);
            const int missing = std::max(before.textBoxes - after.textBoxes, changed);
            if (missing > 0) Lose(Content::TextBoxes, missing, where);
        }
        Fields(before, after, where, allow);
        if (!Has(allow, Content::Hyperlinks)) {
            // "http://host" and "http://host/" are one address; an element and a HYPERLINK field are one link.
            auto addresses = [](std::vector<std::string> v) {
                for (auto& a : v)
                    while (a.size() > 1 && a.back() == '/') a.pop_back();
                return v;
            };
            const int missing = MissingFrom(addresses(before.hyperlinks), addresses(after.hyperlinks));
            if (missing > 0) Lose(Content::Hyperlinks, missing, where);
        }
        if (!Has(allow, Content::AltTexts)) {
            const int missing = MissingFrom(before.altTexts, after.altTexts);
            if (missing > 0) Lose(Content::AltTexts, missing, where);
        }
    }

    // Each header and footer that pages show, against the one the copy shows on the same pages of the same
    // section: its own, or the one it follows from an earlier section.
    void HeadersFooters(const Inventory& before, const Inventory& after) {
        for (const Story& b : before.stories) {
            if ((b.kind != StoryKind::Header && b.kind != StoryKind::Footer) || !b.shown) continue;
            const Story* shown = nullptr;
            for (const Story& a : after.stories)
                if (a.kind == b.kind && a.page == b.page && a.shown && a.section <= b.section &&
                    (!shown || a.section > shown->section))
                    shown = &a;
            if (!shown) {
                if (!allowed_.Allows(b.kind, Content::HeadersFooters)) Lose(Content::HeadersFooters, 1, b.kind);
                Stories(b, Story{}, b.kind);
            } else {
                Stories(b, *shown, b.kind);
            }
        }
    }

    // The notes and the comments: one story of each kind on each side.
    void Others(const Inventory& before, const Inventory& after) {
        for (StoryKind kind : {StoryKind::Footnotes, StoryKind::Endnotes, StoryKind::Comments}) {
            auto find = [kind](const Inventory& inv) {
                Story all;
                for (const Story& s : inv.stories)
                    if (s.kind == kind) {
                        all.paragraphs.insert(all.paragraphs.end(), s.paragraphs.begin(), s.paragraphs.end());
                        all.pictures += s.pictures;
                        all.drawings += s.drawings;
                        all.textBoxes += s.textBoxes;
                        all.textBoxTexts.insert(all.textBoxTexts.end(), s.textBoxTexts.begin(), s.textBoxTexts.end());
                        all.tables += s.tables;
                        all.objects += s.objects;
                        all.ruby += s.ruby;
                        all.bookmarks += s.bookmarks;
                        all.contentControls += s.contentControls;
                        all.pageBreaks += s.pageBreaks;
                        all.columnBreaks += s.columnBreaks;
                        all.fields.insert(all.fields.end(), s.fields.begin(), s.fields.end());
                        all.hyperlinks.insert(all.hyperlinks.end(), s.hyperlinks.begin(), s.hyperlinks.end());
                        all.altTexts.insert(all.altTexts.end(), s.altTexts.begin(), s.altTexts.end());
                    }
                return all;
            };
            Stories(find(before), find(after), kind);
        }
        if (!allowed_.Allows(StoryKind::Comments, Content::Comments) && after.comments < before.comments)
            Lose(Content::Comments, before.comments - after.comments, StoryKind::Comments);
        const int notesBefore = before.footnotes + before.endnotes, notesAfter = after.footnotes + after.endnotes;
        if (!allowed_.Allows(StoryKind::Footnotes, Content::Notes) && notesAfter < notesBefore)
            Lose(Content::Notes, notesBefore - notesAfter, StoryKind::Footnotes);
    }

    void Document(const Inventory& before, const Inventory& after) {
        if (!allowed_.AllowsDocument(Content::Sections)) {
            if (after.sections < before.sections) {
                Lose(Content::Sections, before.sections - after.sections, StoryKind::Main);
            } else if (after.firstPageSections < before.firstPageSections ||
                       (before.oddEvenHeaders && !after.oddEvenHeaders)) {
                Lose(Content::Sections, 0, StoryKind::Main);
            }
        }
        if (!allowed_.AllowsDocument(Content::Protection) &&
            ((before.protection && !after.protection) || (before.openPassword && !after.openPassword) ||
             (before.modifyPassword && !after.modifyPassword)))
            Lose(Content::Protection, 0, StoryKind::Main);
    }

    std::vector<Loss> Losses() && { return std::move(losses_); }

private:
    // The text, paragraph by paragraph, with white space folded; where breaks may move (paragraphs allowed), the
    // text as a whole. Where white space may change, it is left out of the comparison altogether.
    void Text(const Story& before, const Story& after, StoryKind where, ContentSet allow, bool breakLost) {
        if (where == StoryKind::Footnotes || where == StoryKind::Endnotes || where == StoryKind::Comments) {
            // Notes and comments added (a merge brings its sources') are no loss: each paragraph must stay.
            const int missing = MissingFrom(before.paragraphs, after.paragraphs);
            if (missing > 0) Lose(Content::MainText, missing, where);
            return;
        }
        const bool spaces = Has(allow, Content::WhiteSpace);
        auto key = [spaces](const std::string& p) {
            std::string f = Fold(p);
            if (spaces) f.erase(std::remove(f.begin(), f.end(), ' '), f.end());
            return f;
        };
        std::vector<std::string> b, a;
        for (const auto& p : before.paragraphs)
            if (!key(p).empty()) b.push_back(key(p));
        for (const auto& p : after.paragraphs)
            if (!key(p).empty()) a.push_back(key(p));
        auto joined = [&](const std::vector<std::string>& ps) {
            std::string all;
            for (const auto& p : ps) {
                if (!all.empty() && !spaces) all += ' ';
                all += p;
            }
            return all;
        };
        const int count = where == StoryKind::Main ? 0 : 1;
        // A page or column break the copy writes as the end of a paragraph (the next one starting a page) splits
        // one paragraph in two and leaves the characters as they were.
        const size_t breaks = static_cast<size_t>(before.pageBreaks + before.columnBreaks);
        const bool breaksSplit = a.size() > b.size() && a.size() - b.size() <= breaks;
        if (joined(b) != joined(a)) {
            Lose(Content::MainText, count, where);
        } else if (a != b && !Has(allow, Content::Paragraphs) && !breakLost && !breaksSplit) {
            // The same characters, broken into paragraphs elsewhere: the paragraphs are what changed.
            Lose(Content::Paragraphs, 0, where);
        }
    }

    // Fields by kind: a kind the copy holds fewer of, and a result that turned into an error. A HYPERLINK field
    // counts with the links; the results an engine's refresh rewrites (dates, page numbers) are not compared.
    void Fields(const Story& before, const Story& after, StoryKind where, ContentSet allow) {
        std::map<FieldKind, int> count, errors, sound;
        for (const StoryField& f : before.fields) {
            ++count[f.kind];
            if (IsErrorResult(f.result)) --errors[f.kind];
            else ++sound[f.kind];
        }
        for (const StoryField& f : after.fields) {
            --count[f.kind];
            if (IsErrorResult(f.result)) ++errors[f.kind];
        }
        for (const auto& [kind, n] : count) {
            const Content c = ContentOf(kind);
            if (kind == FieldKind::Hyperlink || Has(allow, c)) continue;
            int lost = std::max(0, n);
            // Only a field the document held with a sound result can have turned into an error: one that came
            // in with the task (a merged or inserted document's) is not the document's loss.
            if (kind != FieldKind::Page && kind != FieldKind::Date)
                lost += std::min(std::max(0, errors[kind]), sound[kind]);
            if (lost > 0) Lose(c, lost, where);
        }
    }

    const Allowance& allowed_;
    std::vector<Loss> losses_;
};

}  // namespace

std::vector<Loss> CompareInventories(const Inventory& before, const Inventory& after, const Allowance& allowed) {
    Comparison c(allowed);
    c.Stories(before, after, StoryKind::Main);
    c.HeadersFooters(before, after);
    c.Others(before, after);
    c.Document(before, after);
    return std::move(c).Losses();
}

std::string DescribeLosses(const std::vector<Loss>& losses) {
    std::string out;
    for (const auto& l : losses) {
        const bool header = l.where == StoryKind::Header || l.where == StoryKind::Footer;
        const bool notes = l.where == StoryKind::Footnotes || l.where == StoryKind::Endnotes;
        const char* name = "";
        const char* unit = "个";
        // Where it stood, for what stands in every story.
        const char* in = header                               ? "页眉页脚中的"
                         : notes                              ? "脚注尾注中的"
                         : l.where == StoryKind::Comments ? "批注中的"
                                                              : "";
        switch (l.what) {
            case Content::MainText:
                name = header ? "页眉页脚内容" : notes ? "脚注尾注文字" : l.where == StoryKind::Comments ? "批注文字" : "正文文字";
                unit = "处";
                in = "";
                break;
            case Content::Paragraphs: name = "段落"; break;
            case Content::Formatting: name = "格式"; break;
            case Content::Pictures: name = "图片"; break;
            case Content::Drawings: name = "图形"; break;
            case Content::TextBoxes: name = "文本框"; break;
            case Content::Tables: name = "表格"; break;
            case Content::Sections: name = l.count > 0 ? "分节" : "分节设置"; unit = "处"; break;
            case Content::PageSetup: name = "页面设置"; break;
            case Content::HeadersFooters: name = "页眉页脚定义"; in = ""; break;
            case Content::Comments: name = "批注"; in = ""; break;
            case Content::Notes: name = "脚注尾注"; in = ""; break;
            case Content::Fields: name = "域"; break;
            case Content::Hyperlinks: name = "超链接"; break;
            case Content::AltTexts: name = "替代文字"; unit = "处"; break;
            case Content::Protection: name = "文档保护或密码"; break;
            case Content::Properties: name = "文档属性"; break;
            case Content::WhiteSpace: name = "空白字符"; break;
            case Content::PageFields: name = "页码域"; break;
            case Content::RefFields: name = "交叉引用域"; break;
            case Content::EqFields: name = "公式域"; break;
            case Content::SeqFields: name = "题注编号域"; break;
            case Content::TocFields: name = "目录域"; break;
            case Content::DateFields: name = "日期时间域"; break;
            case Content::Ruby: name = "拼音指南"; unit = "处"; break;
            case Content::Bookmarks: name = "书签"; break;
            case Content::ContentControls: name = "内容控件"; break;
            case Content::PageBreaks: name = "分页符"; break;
            case Content::ColumnBreaks: name = "分栏符"; break;
            case Content::Objects: name = "嵌入对象"; break;
        }
        if (!out.empty()) out += "、";
        out += in;
        out += name;
        if (l.count > 0) out += std::to_string(l.count) + unit;
    }
    return out;
}

}  // namespace word
