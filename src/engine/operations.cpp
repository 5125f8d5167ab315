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

word::ContentSet ChangesOf(TaskKind kind) {
    using word::Content;
    // A header or footer not kept goes whole, its tables with it. The sections and their layouts (distinct
    // first page, odd and even pages) are not the task's: a writer that drops one loses it.
    constexpr word::ContentSet kHeaderFooter = Content::HeadersFooters | Content::PageSetup |
                                               Content::Pictures | Content::Drawings | Content::TextBoxes |
                                               Content::Fields | Content::AltTexts | Content::Tables |
                                               Content::Formatting;
    constexpr word::ContentSet kPasswords = Content::Protection | Content::Formatting;
    switch (kind) {
        case TaskKind::ContentReplace:
            return Content::MainText | Content::Paragraphs | Content::Formatting;
        case TaskKind::Format:
            // Spacing, empty paragraphs, fonts and paragraph formats; page numbers and header rules.
            return Content::Formatting | Content::Paragraphs | Content::WhiteSpace | Content::Fields |
                   Content::HeadersFooters | Content::PageSetup;
        case TaskKind::PageSetup:
            // A distinct first page or odd and even pages turned on or off adds or drops header and footer stories.
            return Content::PageSetup | Content::Sections | Content::Formatting | Content::HeadersFooters;
        case TaskKind::Properties:
            return Content::Properties | Content::Formatting;
        case TaskKind::Pictures:
            return Content::Pictures | Content::AltTexts | Content::Drawings | Content::Formatting;
        case TaskKind::Hyperlinks:
            return Content::Hyperlinks | Content::Fields | Content::MainText | Content::Formatting;
        case TaskKind::TextHeader:
        case TaskKind::PictureHeader:
        case TaskKind::ClearHeader:
        case TaskKind::TextFooter:
        case TaskKind::PictureFooter:
        case TaskKind::ClearFooter:
            return kHeaderFooter;
        case TaskKind::TextWatermark:
        case TaskKind::PictureWatermark:
        case TaskKind::ClearWatermark:
            return Content::Drawings | Content::Pictures | Content::TextBoxes | Content::HeadersFooters |
                   Content::Formatting;
        case TaskKind::InsertDocument:
            return Content::MainText | Content::Paragraphs | Content::Formatting;
        case TaskKind::TraditionalSimplified:
            return Content::MainText | Content::HeadersFooters | Content::TextBoxes | Content::AltTexts |
                   Content::Formatting;
        case TaskKind::SetOpenPassword:
        case TaskKind::SetModifyPassword:
        case TaskKind::SetProtectionPassword:
        case TaskKind::ClearOpenPassword:
        case TaskKind::ClearModifyPassword:
        case TaskKind::ClearProtectionPassword:
            return kPasswords;
        case TaskKind::PageImages:
        case TaskKind::Print:
        case TaskKind::MergeDocuments:
        case TaskKind::ConvertType:
        case TaskKind::RenameReplaceText:
        case TaskKind::RenameChangeCase:
        case TaskKind::RenameInsertText:
        case TaskKind::RenameDeleteText:
            return static_cast<word::ContentSet>(Content::Formatting);
    }
    return static_cast<word::ContentSet>(Content::Formatting);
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
