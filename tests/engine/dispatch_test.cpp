// The dispatch by the one catalogue: every catalogue text reaches its operation with its task word,
// in queue order (renames first, on the closed file), and an operation not provided gives one line.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/dispatch.h"
#include "engine_fixture.h"
#include "engine/operations.h"
#include "form/catalogue.h"

namespace {

using engine::TaskFamily;
using engine::TaskKind;
using testing_support::EngineFixture;

// Saves in the journal ("Document.Saved=" shares the prefix).
// The closing save writes through a copy beside the file.
long Saves(EngineFixture& f) {
    return static_cast<long>(f.journal().calls("Document.SaveCopy").size());
}

struct Expect {
    int number;
    TaskKind kind;
    const char* taskWord;
    TaskFamily family;
};

const Expect kCatalogue[] = {
    {1, TaskKind::ContentReplace, "内容批量替换", TaskFamily::Regular},
    {2, TaskKind::Format, "格式设置", TaskFamily::Regular},
    {3, TaskKind::PageSetup, "页面设置", TaskFamily::Regular},
    {4, TaskKind::Properties, "属性设置", TaskFamily::Regular},
    {5, TaskKind::Pictures, "图片替换与设置", TaskFamily::Regular},
    {6, TaskKind::Hyperlinks, "超链接替换与清除", TaskFamily::Regular},
    {7, TaskKind::PageImages, "word转图片", TaskFamily::Regular},
    {8, TaskKind::TextHeader, "文字页眉", TaskFamily::Regular},
    {9, TaskKind::PictureHeader, "图片页眉", TaskFamily::Regular},
    {10, TaskKind::ClearHeader, "清除页眉", TaskFamily::Regular},
    {11, TaskKind::TextFooter, "文字页脚", TaskFamily::Regular},
    {12, TaskKind::PictureFooter, "图片页脚", TaskFamily::Regular},
    {13, TaskKind::ClearFooter, "清除页脚", TaskFamily::Regular},
    {14, TaskKind::TextWatermark, "文字水印", TaskFamily::Regular},
    {15, TaskKind::PictureWatermark, "图片水印", TaskFamily::Regular},
    {16, TaskKind::ClearWatermark, "清除水印", TaskFamily::Regular},
    {17, TaskKind::Print, "打印", TaskFamily::Regular},
    {18, TaskKind::InsertDocument, "插入文档", TaskFamily::Regular},
    {19, TaskKind::MergeDocuments, "合并文档", TaskFamily::Regular},
    {20, TaskKind::ConvertType, "转换类型", TaskFamily::Regular},
    {21, TaskKind::TraditionalSimplified, "繁简转换", TaskFamily::Regular},
    {22, TaskKind::SetOpenPassword, "设置打开密码", TaskFamily::Password},
    {23, TaskKind::SetModifyPassword, "设置修改密码", TaskFamily::Password},
    {24, TaskKind::SetProtectionPassword, "设置内容保护密码", TaskFamily::Regular},
    {25, TaskKind::ClearOpenPassword, "清除打开密码", TaskFamily::Password},
    {26, TaskKind::ClearModifyPassword, "清除修改密码", TaskFamily::Password},
    {27, TaskKind::ClearProtectionPassword, "清除内容保护密码", TaskFamily::Regular},
    {28, TaskKind::RenameReplaceText, "替换文字", TaskFamily::Rename},
    {29, TaskKind::RenameChangeCase, "更改大小写", TaskFamily::Rename},
    {30, TaskKind::RenameInsertText, "插入文字", TaskFamily::Rename},
    {31, TaskKind::RenameDeleteText, "删除文字", TaskFamily::Rename},
};

TEST(Dispatch, EveryCatalogueTextFindsItsOperationAndTaskWord) {
    for (const Expect& x : kCatalogue) {
        const auto& item = form::Catalogue()[x.number - 1];
        SCOPED_TRACE(std::string(item.text));
        const engine::TaskEntry* e = engine::FindTask(item.text);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->kind, x.kind);
        EXPECT_EQ(e->taskWord, x.taskWord);
        EXPECT_EQ(e->family(), x.family);
        // Keyed by kind: the kind leads back to the same row.
        EXPECT_EQ(form::ItemFor(x.kind).number, x.number);
    }
    EXPECT_EQ(engine::FindTask("未知的任务"), nullptr);
    // An entry that is not a catalogue text (an older list) is known by its kind word.
    EXPECT_EQ(engine::FindTask("2、格式设置（旧）")->kind, TaskKind::Format);
    EXPECT_EQ(engine::FindTask("权限--设置修改密码")->family(), TaskFamily::Password);
}

// Every catalogue text queued: the renames run first on the closed file, then each other entry
// on the open document in queue order, selected in the queue while it runs.
TEST(Dispatch, WalkHandsEachQueuedEntryToItsOperation) {
    EngineFixture f;
    f.RecordEveryOperation();
    std::vector<std::string> queue;
    for (const auto& item : form::Catalogue()) queue.emplace_back(item.text);
    f.Queue(queue);
    const std::string doc = f.MakeDoc("甲.docx");
    f.Documents({doc});
    f.Walk();

    std::vector<std::string> expected;
    for (const Expect& x : kCatalogue)
        if (x.family == TaskFamily::Rename)
            expected.push_back(std::string(x.taskWord) + "|" + "|甲.docx");  // closed file: nothing selected yet
    for (const Expect& x : kCatalogue)
        if (x.family != TaskFamily::Rename)
            expected.push_back(std::string(x.taskWord) + "|" + std::string(form::Catalogue()[x.number - 1].text) +
                               "|甲.docx");
    EXPECT_EQ(f.handed, expected);
    EXPECT_TRUE(f.ErrLines().empty());
    EXPECT_EQ(f.state.ProcessedCount, 1);
    // Saved and closed at the end.
    EXPECT_EQ(Saves(f), 1);
}

// Nothing provided yet: one line per queued entry, naming its task, never a silent pass; nothing
// changed the document, so it is not written.
TEST(Dispatch, OperationsNotProvidedGiveOneLineEach) {
    EngineFixture f;
    f.services.operations.clear();
    f.Queue({"8、页眉--设置文字页眉", "30、更名--插入文字", "22、权限--设置打开密码", "19、合并文档"});
    const std::string doc = f.MakeDoc("乙.doc");
    f.Documents({doc});
    f.Walk();
    const std::string tail = "   × 此操作在本版本中尚未提供，未处理！";
    EXPECT_EQ(f.ErrLines(), (std::vector<std::string>{doc + "\t插入文字" + tail, doc + "\t文字页眉" + tail,
                                                      doc + "\t设置打开密码" + tail, doc + "\t合并文档" + tail}));
    EXPECT_EQ(Saves(f), 0);
}

// A document no entry changed is closed unsaved: saving it would rewrite the user's file for nothing. An
// entry that may change it but did not (here each only passes the dispatch) brings no save; one that
// changed it does.
TEST(Dispatch, ADocumentNoEntryChangesIsClosedUnsaved) {
    const struct {
        std::vector<std::string> queue;
        long saves;
        bool propertiesChange = false;
    } cases[] = {
        {{"17、打印"}, 0},
        {{"7、word转图片或PDF"}, 0},
        {{"17、打印", "7、word转图片或PDF", "19、合并文档"}, 0},
        {{"7、word转图片或PDF", "8、页眉--设置文字页眉"}, 0},
        {{"4、属性设置", "17、打印"}, 0},
        {{"4、属性设置", "17、打印"}, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queue.front() + " +" + std::to_string(c.queue.size() - 1));
        EngineFixture f;
        f.services.operations.clear();  // each entry then only passes the dispatch
        if (c.propertiesChange) f.services.operations[engine::TaskKind::Properties] = f.Recorder();
        f.Queue(c.queue);
        const std::string doc = f.MakeDoc("甲.docx");
        f.Documents({doc});
        f.Walk();
        EXPECT_EQ(Saves(f), c.saves);
        EXPECT_FALSE(f.journal().calls("Document.Close").empty());
    }
}

}  // namespace
