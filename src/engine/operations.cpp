#include "engine/operations.h"

#include "engine/content_replace.h"
#include "engine/convert.h"
#include "engine/format_task.h"
#include "engine/insert_document.h"
#include "engine/merge_documents.h"
#include "engine/page_setup.h"
#include "engine/passwords.h"
#include "engine/print_document.h"
#include "engine/properties.h"
#include "engine/renames.h"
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
