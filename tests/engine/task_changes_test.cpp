// What each task kind may change, story by story: a saved copy that lost something in a story the task does not
// work in, or of a kind it does not change, is refused; what the task does change where it works is not.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/operations.h"
#include "support/hand_made_docx.h"
#include "support/temp_folder.h"
#include "word/inventory.h"

namespace {

using engine::TaskKind;
using testing_support::HandMadePackage;
using testing_support::ComplexField;
using testing_support::PackageParts;
using testing_support::Para;
using testing_support::Rel;
using testing_support::WordPart;

// One side of a case: a package, or an .rtf's body when `rtf` is set.
struct File {
    // Used only while `rtf` is empty; the reader in the test picks the format by that alone.
    PackageParts docx;
    std::string rtf;
};

// `document` is the content of the body including its closing w:sectPr, which the callers write
// themselves. Each id used in it needs its entry in `rels`, and each internal target there its
// part in `parts`.
File Docx(const std::string& document, const std::string& rels = "",
          std::vector<std::pair<std::string, std::string>> parts = {}) {
    File f;
    f.docx.document = document;
    f.docx.rels = rels;
    f.docx.parts = std::move(parts);
    return f;
}

// The wrapper keeps `rtf` from being empty even for an empty body, so such a file is still read as
// .rtf.
File Rtf(const std::string& body) {
    File f;
    f.rtf = "{\\rtf1\\ansi\\ansicpg936" + body + "}";
    return f;
}

// An equation in the body, as the engine's writers lose it: an empty fill-in field in its place.
const std::string kEquation = "<w:p><w:r><w:t>反应</w:t></w:r>" + ComplexField(" EQ \\o(\\s\\up8(催化剂),\\s\\do0(△)) ", "催化剂△") +
                              "</w:p><w:sectPr/>";
// Same paragraph and text as kEquation, so the one difference is the field. The FILLIN field that
// appears in its place must not make up for the lost equation.
const std::string kFillIn = "<w:p><w:r><w:t>反应</w:t></w:r>" + ComplexField(" FILLIN ", "") + "</w:p><w:sectPr/>";

// Two sections, each with a distinct first page and a first-page footer; `second` false: the copy's second
// section has neither.
File FirstPageFooters(bool second) {
    // The first section keeps its properties in the last paragraph of that section, the second at
    // the end of the body, as the format demands. `id` goes unused when `first` is false.
    auto sect = [](const std::string& id, bool first) {
        return first ? "<w:sectPr><w:footerReference w:type=\"first\" r:id=\"" + id + "\"/><w:titlePg/></w:sectPr>"
                     : std::string("<w:sectPr/>");
    };
    // Both footer parts and their relationships stay in the package even when the second section
    // no longer refers to them. The loss must therefore be found by following the section's
    // reference, not by counting parts.
    return Docx(Para("甲") + "<w:p><w:pPr>" + sect("rF1", true) + "</w:pPr></w:p>" + Para("乙") + sect("rF2", second),
                Rel("rF1", "footer", "footer1.xml") + Rel("rF2", "footer", "footer2.xml"),
                {{"word/footer1.xml", WordPart("w:ftr", Para("首页一"))},
                 {"word/footer2.xml", WordPart("w:ftr", Para("首页二"))}});
}

// An empty `text` still leaves the comment with its author and an empty paragraph, so what is
// reported is the lost text and not a missing comment.
File Comment(const std::string& text, const std::string& body = Para("正文") + "<w:sectPr/>") {
    return Docx(body, Rel("rC", "comments", "comments.xml"),
                {{"word/comments.xml",
                  WordPart("w:comments", "<w:comment w:id=\"0\" w:author=\"甲\">" + Para(text) + "</w:comment>")}});
}

// The reading and the plain character after the ruby are fixed and only the base varies. A
// conversion from 漢 to 汉 thus keeps the ruby, while Para("汉字") has the same converted text without
// it.
std::string Ruby(const std::string& base) {
    return "<w:p><w:r><w:ruby><w:rubyPr/><w:rt><w:r><w:t>hàn</w:t></w:r></w:rt><w:rubyBase><w:r><w:t>" + base +
           "</w:t></w:r></w:rubyBase></w:ruby></w:r><w:r><w:t>字</w:t></w:r></w:p><w:sectPr/>";
}

// An .rtf with odd and even pages and a header for each; `facing` false: written back without them.
File OddEven(bool facing) {
    // The odd header is in both forms, so the differences are the even header and the \facingp
    // switch alone.
    return Rtf(std::string(facing ? "\\facingp" : "") + "\\sectd{\\headerr\\pard odd\\par}" +
               (facing ? "{\\headerl\\pard even\\par}" : "") + "\\pard body\\par");
}

// `inner` is one or more whole paragraphs. The body and the footer reference are the same for each
// call, so two of these files differ only inside the footer.
File Footer(const std::string& inner) {
    return Docx(Para("正文") + "<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rF\"/></w:sectPr>",
                Rel("rF", "footer", "footer1.xml"), {{"word/footer1.xml", WordPart("w:ftr", inner)}});
}

TEST(TaskChanges, EachTaskMayChangeOnlyTheStoriesAndKindsItWorksIn) {
    // Three separate losses: the even header's definition, its content and the odd/even setting.
    // The text header task may change headers, so of the three it reports only the last; page
    // setup and the text footer task report them all. The cases keep a pointer into this string,
    // so it has to outlive them.
    const std::string kEvenLost = "页眉页脚定义1个、页眉页脚内容1处、分节设置";
    struct Case {
        const char* name;
        TaskKind kind;
        File before, after;
        const char* losses;
    };
    // `losses` is the full text expected, and "" means the copy is accepted. The cases come in
    // contrasts: a page number gained in a footer is no loss, but one lost there is, unless the
    // footer is what the task writes. A link counts as kept whether it is a field or an element,
    // while a cross-reference whose result became an error counts as lost although its field code
    // is unchanged.
    const std::vector<Case> cases = {
        {"equation in the body, format task", TaskKind::Format, Docx(kEquation), Docx(kFillIn), "公式域1个"},
        {"equation in the body, text header task", TaskKind::TextHeader, Docx(kEquation), Docx(kFillIn), "公式域1个"},
        {"equation in the body, text footer task", TaskKind::TextFooter, Docx(kEquation), Docx(kFillIn), "公式域1个"},
        {"page number written into a footer, format task", TaskKind::Format, Footer(Para("页脚")),
         Footer("<w:p><w:r><w:t>第</w:t></w:r>" + ComplexField(" PAGE ", "1") + "<w:r><w:t>页</w:t></w:r></w:p>"), ""},
        {"a footer's page number lost, text header task", TaskKind::TextHeader,
         Footer("<w:p>" + ComplexField(" PAGE ", "1") + "</w:p>"), Footer(Para("")), "页眉页脚中的页码域1个"},
        {"a footer rewritten, text footer task", TaskKind::TextFooter, Footer("<w:p>" + ComplexField(" PAGE ", "1") + "</w:p>"),
         Footer(Para("新页脚")), ""},
        {"first-page footer dropped, hyperlink replace", TaskKind::Hyperlinks, FirstPageFooters(true),
         FirstPageFooters(false), "页眉页脚内容1处、分节设置"},
        {"first-page footer dropped, inserting a document", TaskKind::InsertDocument, FirstPageFooters(true),
         FirstPageFooters(false), "页眉页脚内容1处、分节设置"},
        {"comment text emptied, hyperlink replace", TaskKind::Hyperlinks, Comment("意见"), Comment(""), "批注文字1处"},
        {"comment text emptied, content replace", TaskKind::ContentReplace, Comment("意见"), Comment(""),
         "批注文字1处"},
        {"cross-reference result turned into an error, hyperlink replace", TaskKind::Hyperlinks,
         Docx("<w:p>" + ComplexField(" REF _Ref1 \\h ", "第一章") + "</w:p><w:sectPr/>"),
         Docx("<w:p>" + ComplexField(" REF _Ref1 \\h ", "Error! Reference source not found.") + "</w:p><w:sectPr/>"),
         "交叉引用域1个"},
        {"link address replaced, hyperlink replace", TaskKind::Hyperlinks,
         Docx("<w:p>" + ComplexField(" HYPERLINK \"http://old.example/\" ", "链接") + "</w:p><w:sectPr/>"),
         Docx("<w:p><w:hyperlink r:id=\"rL\"><w:r><w:t>链接</w:t></w:r></w:hyperlink></w:p><w:sectPr/>",
              Rel("rL", "hyperlink", "http://new.example/", true)),
         ""},
        {"link written as an element, content replace", TaskKind::ContentReplace,
         Docx("<w:p>" + ComplexField(" HYPERLINK \"http://a.example/\" ", "链接") + "</w:p><w:sectPr/>"),
         Docx("<w:p><w:hyperlink r:id=\"rL\"><w:r><w:t>链接</w:t></w:r></w:hyperlink></w:p><w:sectPr/>",
              Rel("rL", "hyperlink", "http://a.example/", true)),
         ""},
        {"ruby lost, traditional to simplified", TaskKind::TraditionalSimplified, Docx(Ruby("漢")),
         Docx(Para("汉字") + "<w:sectPr/>"), "拼音指南1处"},
        {"ruby kept, its base converted", TaskKind::TraditionalSimplified, Docx(Ruby("漢")), Docx(Ruby("汉")), ""},
        {"comment text converted, traditional to simplified", TaskKind::TraditionalSimplified, Comment("意見"),
         Comment("意见"), ""},
        {"even headers and odd/even pages dropped from an .rtf, page setup", TaskKind::PageSetup, OddEven(true),
         OddEven(false), kEvenLost.c_str()},
        {"the same, text header task", TaskKind::TextHeader, OddEven(true), OddEven(false), "分节设置"},
        {"the same, text footer task", TaskKind::TextFooter, OddEven(true), OddEven(false), kEvenLost.c_str()},
    };
    testing_support::TempFolder dir;
    // Each case writes over the files of the one before, which is fine because an inventory is
    // taken before the next write. The stream is a temporary, closed at the end of its statement,
    // so the .rtf is complete on disk when it is read.
    auto read = [&](const File& f, const std::string& name) {
        if (!f.rtf.empty()) {
            const std::string path = (dir.path() / (name + ".rtf")).string();
            std::ofstream(path, std::ios::binary) << f.rtf;
            return word::ReadRtfInventory(path);
        }
        return word::ReadPackageInventory(HandMadePackage(dir / (name + ".docx"), f.docx));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const word::Inventory before = read(c.before, "before"), after = read(c.after, "after");
        // Two inventories that could not be read might compare as equal, and a case expecting ""
        // would then pass without having checked a thing.
        ASSERT_TRUE(before.read && after.read);
        // The allowance of the kind is applied during the comparison, so only what the task may
        // not change reaches the description.
        EXPECT_EQ(word::DescribeLosses(word::CompareInventories(before, after, engine::ChangesOf(c.kind))), c.losses);
    }
}

// Every kind has its entry, and none allows what no task changes: the protection of a document is the
// password tasks' alone, the sections' layout no task's unless it switches one.
TEST(TaskChanges, EveryKindHasItsAllowance) {
    // Walks the enumeration by number, so it relies on values without gaps from 0 and on
    // RenameDeleteText being the last. A kind added after it needs this bound moved.
    for (int k = 0; k <= static_cast<int>(TaskKind::RenameDeleteText); ++k) {
        const auto kind = static_cast<TaskKind>(k);
        SCOPED_TRACE(k);
        const word::Allowance a = engine::ChangesOf(kind);
        EXPECT_TRUE(a.Allows(word::StoryKind::Main, word::Content::Formatting));
        EXPECT_FALSE(a.AllowsDocument(word::Content::Sections));
        // Taken as a range: the password kinds have to stay next to each other in the enumeration,
        // and a kind put between these two would be expected to allow changes to the protection.
        const bool password = kind >= TaskKind::SetOpenPassword && kind <= TaskKind::ClearProtectionPassword;
        EXPECT_EQ(a.AllowsDocument(word::Content::Protection), password);
    }
}

}  // namespace
