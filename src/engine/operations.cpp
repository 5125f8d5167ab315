#include "engine/operations.h"

#include "engine/content_replace.h"
#include "engine/convert.h"
#include "engine/document_road.h"
#include "engine/format_task.h"
#include "engine/insert_document.h"
#include "engine/merge_documents.h"
#include "engine/page_setup.h"
#include "engine/passwords.h"
#include "engine/print_document.h"
#include "engine/properties.h"
#include "engine/renames.h"
#include "engine/run_state.h"
#include "engine/verified_save.h"
#include "form/main_window.h"
#include "form/settings.h"
#include "ui/standard_controls.h"
#include "word/constants.h"

namespace engine {

OperationTable BuiltOperations() {
    OperationTable table;
    // Each operation enters here as it is built.
    table[TaskKind::ContentReplace] = ContentReplace;
    table[TaskKind::Format] = FormatTask;
    for (TaskKind k : {TaskKind::SetOpenPassword, TaskKind::SetModifyPassword, TaskKind::SetProtectionPassword,
                       TaskKind::ClearOpenPassword, TaskKind::ClearModifyPassword, TaskKind::ClearProtectionPassword})
        table[k] = PasswordOperation;
    for (TaskKind k : {TaskKind::RenameReplaceText, TaskKind::RenameChangeCase, TaskKind::RenameInsertText,
                       TaskKind::RenameDeleteText})
        table[k] = RenameOperation;
    table[TaskKind::PageSetup] = PageSetupTask;
    table[TaskKind::Properties] = PropertiesTask;
    table[TaskKind::Print] = PrintOperation();
    table[TaskKind::ConvertType] = ConvertType;
    table[TaskKind::TraditionalSimplified] = ChineseConvert;
    table[TaskKind::InsertDocument] = InsertDocument;
    table[TaskKind::MergeDocuments] = MergeDocuments;
    return table;
}

namespace {

using word::Allowance;
using word::Content;
using word::ContentSet;
using word::StoryKind;

// Everything a header or footer story holds: a header task writes, clears or replaces the stories it works in
// whole, their page numbers and pictures with them.
constexpr ContentSet kWholeStory = word::kEverything;
// What a pass over the text changes in each story it reaches.
constexpr ContentSet kText = Content::MainText | Content::Paragraphs;

Allowance InStory(StoryKind kind, ContentSet set) { return Allowance().Allow(kind, set); }
Allowance InDocument(ContentSet set) { return Allowance().AllowDocument(set); }

// What each kind may change, story by story; formatting is never compared. A kind that finds it changes more
// in a document (fields turned into text, a page layout switched) widens its context's allowance there.
const std::map<TaskKind, Allowance>& ChangesTable() {
    static const std::map<TaskKind, Allowance> table = [] {
        std::map<TaskKind, Allowance> t;
        // The text and the text boxes of the main story; a pair on field codes adds the fields.
        t[TaskKind::ContentReplace] = InStory(StoryKind::Main, kText);
        // Spacing, blanks, empty paragraphs of the main text; page numbers in the headers or footers.
        // An empty paragraph that holds only a page break goes with the empty ones.
        t[TaskKind::Format] = InStory(StoryKind::Main, Content::Paragraphs | Content::WhiteSpace | Content::PageBreaks)
                                  .Allow(StoryKind::Header, kText | Content::PageFields)
                                  .Allow(StoryKind::Footer, kText | Content::PageFields);
        // Page values; a layout switched on or off widens to the sections and their headers and footers.
        t[TaskKind::PageSetup] = InDocument(static_cast<ContentSet>(Content::PageSetup));
        t[TaskKind::Properties] = InDocument(static_cast<ContentSet>(Content::Properties));
        // The main story's pictures and drawings: replaced, resized, given an alternative text or a link.
        t[TaskKind::Pictures] =
            InStory(StoryKind::Main, Content::Pictures | Content::Drawings | Content::AltTexts | Content::Hyperlinks);
        // The main story's links, HYPERLINK fields among them; a link deleted with its text takes the text.
        t[TaskKind::Hyperlinks] = InStory(StoryKind::Main, Content::Hyperlinks | Content::MainText);
        for (TaskKind k : {TaskKind::TextHeader, TaskKind::PictureHeader, TaskKind::ClearHeader})
            t[k] = InStory(StoryKind::Header, kWholeStory).AllowDocument(static_cast<ContentSet>(Content::PageSetup));
        for (TaskKind k : {TaskKind::TextFooter, TaskKind::PictureFooter, TaskKind::ClearFooter})
            t[k] = InStory(StoryKind::Footer, kWholeStory).AllowDocument(static_cast<ContentSet>(Content::PageSetup));
        // A watermark stands in the headers: its shape, picture or text box, and a header made to hold it.
        for (TaskKind k : {TaskKind::TextWatermark, TaskKind::PictureWatermark, TaskKind::ClearWatermark})
            t[k] = InStory(StoryKind::Header, Content::Drawings | Content::Pictures | Content::TextBoxes |
                                                  Content::AltTexts | Content::Paragraphs | Content::HeadersFooters);
        // The inserted document's text and paragraphs come into the main story.
        t[TaskKind::InsertDocument] = InStory(StoryKind::Main, kText);
        // The characters of every story and the alternative texts; phonetic guides and fields stay.
        t[TaskKind::TraditionalSimplified] = Allowance(Content::MainText | Content::AltTexts);
        for (TaskKind k : {TaskKind::SetOpenPassword, TaskKind::SetModifyPassword, TaskKind::SetProtectionPassword,
                           TaskKind::ClearOpenPassword, TaskKind::ClearModifyPassword,
                           TaskKind::ClearProtectionPassword})
            t[k] = InDocument(static_cast<ContentSet>(Content::Protection));
        // Kinds that leave the document's content as it is: pictures of its pages, print, the merge (whose
        // target is saved by the merge itself), a copy in another format, the renames.
        for (TaskKind k : {TaskKind::PageImages, TaskKind::Print, TaskKind::MergeDocuments, TaskKind::ConvertType,
                           TaskKind::RenameReplaceText, TaskKind::RenameChangeCase, TaskKind::RenameInsertText,
                           TaskKind::RenameDeleteText})
            t[k] = Allowance();
        // The engine's inventory of a file only it reads (a .doc) counts the headers' shapes and tables with the
        // text's.
        constexpr ContentSet kShapes =
            Content::Pictures | Content::Drawings | Content::TextBoxes | Content::AltTexts | Content::Tables;
        for (TaskKind k : {TaskKind::TextHeader, TaskKind::PictureHeader, TaskKind::ClearHeader, TaskKind::TextFooter,
                           TaskKind::PictureFooter, TaskKind::ClearFooter, TaskKind::TextWatermark,
                           TaskKind::PictureWatermark, TaskKind::ClearWatermark})
            t[k].Allow(StoryKind::Main, kShapes);
        for (auto& [kind, allowance] : t) allowance |= Allowance(static_cast<ContentSet>(Content::Formatting));
        return t;
    }();
    return table;
}

}  // namespace

word::Allowance ChangesOf(TaskKind kind) {
    const auto& table = ChangesTable();
    auto it = table.find(kind);
    return it != table.end() ? it->second : word::Allowance(static_cast<word::ContentSet>(word::Content::Formatting));
}

std::string SaveOwnFile(TaskContext& c) {
    word::ErrorModes& E = c.E;
    const word::ErrorMode mode = E.mode();
    E.set(word::ErrorMode::Ignore);
    std::string message;
    if (E.value(word::False, [&] { return c.doc->Saved(); }) != word::True) {
        const VerifiedSave saved =
            SaveThroughCopy(c.app, *c.doc, c.file.Path, c.allowed, RunOpenArgs(c.mw, c.file.Path), E, c.openPassword);
        if (saved.result == VerifiedSave::Result::Replaced) {
            // The file holds the document now: the closing save has nothing more to write.
            E.step([&] { c.doc->Saved(word::True); });
        } else if (saved.result == VerifiedSave::Result::Lost) {
            message = LossMessage(saved.losses);
        } else {
            message = saved.copyUnreadable                                 ? msg::kCopyUnreadable
                      : saved.error == word::errnum::ProtectionNotKept ? msg::kProtectionNotKept
                                                                       : msg::kSaveFailed;
        }
    }
    E.set(mode);
    return message;
}

word::OpenArgs RunOpenArgs(const form::MainWindow& mw, const std::string& path) {
    auto password = [&](int index) {
        const std::string& t = mw.get<ui::TextBox>("txtOpenPwd", index).Text();
        return t.empty() ? std::string(form::settings::kDummyOpenPassword) : t;
    };
    word::OpenArgs args;
    args.FileName = path;
    args.ReadOnly = word::False;
    args.PasswordDocument = password(0);
    args.Revert = word::True;
    args.WritePasswordDocument = password(1);
    args.Visible = word::False;
    return args;
}

}  // namespace engine
