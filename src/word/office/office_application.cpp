#include "word/office/office_application.h"

#include <unistd.h>

#include <cstring>

#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <rtl/uri.hxx>

#include "platform/engine_processes.h"
#include "word/office/office_model.h"

namespace word::office {

using css::uno::Any;
using css::uno::UNO_QUERY;

void Fail(long number, const std::string& text) {
    throw word::Error(number, text);
}

namespace {
const char* const kEngineGoneText = "文档处理引擎已停止响应，本文档未处理完，未保存";
}

OfficeApp::CostScope::CostScope(OfficeApp* app, const char* member) : app_(app), member_(member) {
    if (app_->costDepth_++ > 0) return;
    trips_ = app_->engine_->roundTrips();
    start_ = std::chrono::steady_clock::now();
}

OfficeApp::CostScope::~CostScope() {
    if (--app_->costDepth_ > 0) return;
    MemberCost& c = app_->costs_[member_];
    ++c.calls;
    c.roundTrips += app_->engine_->roundTrips() - trips_;
    c.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

std::vector<OfficeApplication::MemberCost> OfficeApp::MemberCosts() {
    std::vector<MemberCost> out;
    for (const auto& [member, c] : costs_) {
        out.push_back(c);
        out.back().member = member;
    }
    return out;
}

namespace {

// Members that add no text and no drawing anywhere and move no text out of the main text: they read, move the
// selection, replace text where it already stands, save or close.
bool LeavesOutsideTextAlone(const char* member) {
    static const char* const kMembers[] = {
        "Find.Execute",
        "Selection.HomeKey",
        "Selection.EndKey",
        "Selection.MoveLeft",
        "Selection.MoveRight",
        "Selection.Start",
        "Selection.End",
        "Selection.Range",
        "Selection.WholeStory",
        "Document.ProtectionType",
        "Document.ReadOnlyRecommended",
        "Document.Saved",
        "Document.Save",
        "Document.SaveAs",
        "Document.ExportAsFixedFormat",
        "Document.Close",
        "Document.Range",
        "Document.Paragraphs",
        "Documents.Open",
        "Document.WriteReserved",
        // Links read, or given another target: no text comes in.
        "Hyperlinks.Count",
        "Hyperlinks.Item",
        "Hyperlink.Address",
        "Shapes.Count",
        "Shapes.Item",
        "Shape.Type",
        "Shape.Name",
        "Shape.TextFrame",
        "Shape.Select",
        "TextFrame.HasText",
        "TextFrame.TextRange",
        "Range.Select",
        "Range.Sections",
        "Section.Range",
        // The pane sought: a header or footer switched on is still empty.
        "View.SeekView",
        "Range.Cursor",  // a range's cursor made when first needed
        "Range.Characters",
        "Range.Bold",  // a weight, as Font.Bold
        "HeaderFooter.Shapes",
        "Range.ParagraphFormat",
        "Selection.ParagraphFormat",
        "Paragraphs.First",
        "Paragraph.Next",
        "Paragraph.Range",
        "Paragraphs",
        "Range.Text",  // read; the setter marks the document itself
        "Range.Start",
        "Range.End",
        "Range.Delete",
        "Characters.Count",
        "Characters.Item",
        "Fields",
        // Fields and links become their text where they stand: nothing the file said was not there comes in.
        "Fields.Unlink",
    };
    for (const char* m : kMembers)
        if (std::strcmp(m, member) == 0) return true;
    // Formatting changes the look of text where it stands. A page setup sets page style properties: a header it
    // switches on is empty, one it sets apart from another holds what that one held.
    return std::strncmp(member, "ParagraphFormat.", 16) == 0 || std::strncmp(member, "Font.", 5) == 0 ||
           std::strncmp(member, "PageSetup.", 10) == 0;
}

// Members that leave the main text's paragraphs, tables, fields, links and section breaks, and the set of page
// styles and their use, as they are, through their getter and their setter alike: they read, move a range or
// the selection, set fonts, paragraph formats or page style properties, or open a header or footer (switching
// it on). Every other member counts as a change of what is kept (DocState::edits).
bool LeavesMainTextAlone(const char* member) {
    static const char* const kMembers[] = {
        "Paragraphs",
        "Paragraphs.First",
        "Paragraph.Next",
        "Paragraph.Range",
        "Document.Range",
        "Document.Paragraphs",
        "Document.ProtectionType",
        "Document.ReadOnlyRecommended",
        "Range.ParagraphFormat",
        "Range.Text",  // read; the setter counts its change itself
        "Range.Start",
        "Range.End",
        "Range.Select",
        "Range.Bold",
        "Range.Sections",
        "Selection.ParagraphFormat",
        "Selection.Start",
        "Selection.End",
        "Selection.Range",
        "Selection.HeaderFooter",
        "Selection.HomeKey",
        "Selection.EndKey",
        "Selection.MoveLeft",
        "Selection.MoveRight",
        "Selection.WholeStory",
        "Characters.Count",
        "Characters.Item",
        "Fields",
        "Styles.Item",
        "Style.NameLocal",
        "Section.Range",
        "HeaderFooter.Range",
        "HeaderFooter.PageNumbers",
        "HeaderFooter.InlineShapes",
        "PageNumbers.Count",
        "View.SeekView",
        "Hyperlinks.Count",
        "Hyperlinks.Item",
        "Hyperlink.Range",
        "Shapes.Count",
        "Shapes.Item",
        "Shape.Type",
        "Shape.TextFrame",
        "TextFrame.HasText",
        "TextFrame.TextRange",
        "InlineShapes.Count",
        "InlineShapes.Item",
        "Document.InlineShapes",
    };
    for (const char* m : kMembers)
        if (std::strcmp(m, member) == 0) return true;
    for (const char* prefix : {"Font.", "ParagraphFormat.", "PageSetup.", "Border."})
        if (std::strncmp(member, prefix, std::strlen(prefix)) == 0) return true;
    // A floating shape's name, place, size and looks: the shape stays where it is anchored.
    static const char* const kShapeMembers[] = {
        "Shape.Type",
        "Shape.Name",
        "Shape.Select",
        "Shape.Rotation",
        "Shape.Height",
        "Shape.Width",
        "Shape.Left",
        "Shape.Top",
        "Shape.RelativeHorizontalPosition",
        "Shape.RelativeVerticalPosition",
        "TextEffectFormat.NormalizedHeight",
    };
    for (const char* m : kShapeMembers)
        if (std::strcmp(m, member) == 0) return true;
    for (const char* prefix : {"WrapFormat.", "FillFormat.", "LineFormat.", "ColorFormat.", "PictureFormat."})
        if (std::strncmp(member, prefix, std::strlen(prefix)) == 0) return true;
    return false;
}

void Call(const DocPtr& doc, const char* member, const std::function<void()>& f, bool counted);

// Members that change neither any text nor where the selection stands: fonts and paragraph formats.
bool KeepsWholeSelection(const char* member) {
    return std::strcmp(member, "Selection.WholeStory") == 0 || std::strcmp(member, "Selection.ParagraphFormat") == 0 ||
           std::strncmp(member, "Font.", 5) == 0 || std::strncmp(member, "ParagraphFormat.", 16) == 0;
}

// Members of the selection that leave its cursor where it is: they read it or give the selection a new one.
bool LeavesSelectionCursorAlone(const char* member) {
    if (std::strncmp(member, "Selection.", 10) != 0) return true;
    for (const char* m : {"Selection.Start", "Selection.End", "Selection.ParagraphFormat", "Selection.Range"})
        if (std::strcmp(m, member) == 0) return true;
    return false;
}

// Members that set no format of any paragraph: they hand out a format's object, or count their own writes.
bool SetsNoFormat(const char* member) {
    for (const char* m : {"Selection.ParagraphFormat", "Range.ParagraphFormat", "ParagraphFormat.SpaceBeforeAuto",
                          "ParagraphFormat.SpaceAfterAuto"})
        if (std::strcmp(m, member) == 0) return true;
    return false;
}

}  // namespace

Reference<css::text::XText> Body(const DocPtr& doc) {
    if (!doc->body.is()) doc->body = doc->textDoc->getText();
    return doc->body;
}

Reference<css::lang::XMultiServiceFactory> Factory(const DocPtr& doc) {
    if (!doc->factory.is()) doc->factory.set(doc->component, css::uno::UNO_QUERY_THROW);
    return doc->factory;
}

Reference<css::uno::XInterface> DrawingAt(const DocPtr& doc, const Reference<css::container::XIndexAccess>& list,
                                          sal_Int32 index) {
    Reference<css::uno::XInterface> drawing(list->getByIndex(index), css::uno::UNO_QUERY);
    if (drawing.is()) doc->drawingsHeld.emplace(drawing.get(), drawing);
    return drawing;
}

void Invoke(const DocPtr& doc, const char* member, const std::function<void()>& f) {
    Call(doc, member, f, !LeavesMainTextAlone(member));
}

void Read(const DocPtr& doc, const char* member, const std::function<void()>& f) {
    Call(doc, member, f, false);
}

namespace {

void Call(const DocPtr& doc, const char* member, const std::function<void()>& f, bool counted) {
    if (!doc || doc->closed) Fail(errnum::NotAvailable, std::string(member) + "：文档已关闭");
    OfficeApp::CostScope cost(doc->app, member);
    ++doc->calls;
    if (!doc->changedSinceLoad && !LeavesOutsideTextAlone(member)) doc->changedSinceLoad = true;
    if (!LeavesSelectionCursorAlone(member)) ++doc->selMoves;
    if (!SetsNoFormat(member)) ++doc->formatWrites;
    OfficeEngine& engine = doc->app->engine();
    if (doc->generation != engine.generation() || !engine.Connected()) throw word::EngineLost(kEngineGoneText);
    // Counted when it ends (however it ends): what was read while it ran may be changed by its end.
    struct Count {
        DocState* d;
        ~Count() {
            if (d) ++d->edits;
        }
    } count{counted ? doc.get() : nullptr};
    // Whatever else ran, the selection is no longer known to span its whole story; a format set leaves it so.
    struct WholeSelection {
        DocState* d;
        ~WholeSelection() {
            if (d) d->selWholeStory = false;
        }
    } whole{KeepsWholeSelection(member) ? nullptr : doc.get()};
    try {
        engine.Call([&] {
            // A member that may move the main text: cursors not made yet are made where they stand before it.
            if (counted) MakeDeferredCursors(*doc);
            f();
        });
    } catch (const EngineDied& died) {
        // Also a document not yet counted among the open ones (the engine died right after loading it).
        if (!doc->path.empty()) RemoveOwnLockFile(doc->path, engine.process().profileUrl());
        doc->closed = true;
        doc->app->Forget(doc.get());
        throw word::EngineLost(kEngineGoneText, died.unansweredSeconds);
    } catch (const word::Error&) {
        throw;
    } catch (const css::uno::Exception& e) {
        Fail(errnum::NotAvailable, std::string(member) + "：" + ToUtf8(e.Message).substr(0, 200));
    }
}

}  // namespace

css::uno::Sequence<css::beans::PropertyValue> Props(std::initializer_list<std::pair<const char*, Any>> values) {
    css::uno::Sequence<css::beans::PropertyValue> s(static_cast<sal_Int32>(values.size()));
    auto* out = s.getArray();
    for (const auto& [name, value] : values) {
        out->Name = OUString::createFromAscii(name);
        out->Value = value;
        ++out;
    }
    return s;
}

void SetAtOnce(const Reference<css::beans::XMultiPropertySet>& object,
               std::initializer_list<std::pair<const char*, Any>> values) {
    SetAtOnce(object, std::vector<std::pair<const char*, Any>>(values));
}

void SetAtOnce(const Reference<css::beans::XMultiPropertySet>& object,
               const std::vector<std::pair<const char*, Any>>& values) {
    css::uno::Sequence<OUString> names(static_cast<sal_Int32>(values.size()));
    css::uno::Sequence<Any> anys(static_cast<sal_Int32>(values.size()));
    sal_Int32 i = 0;
    for (const auto& [name, value] : values) {
        names.getArray()[i] = OUString::createFromAscii(name);
        anys.getArray()[i++] = value;
    }
    object->setPropertyValues(names, anys);
}

std::string PathOfUrl(const OUString& url) {
    std::string u = ToUtf8(url);
    if (u.rfind("file://", 0) != 0) return "";
    std::string raw = u.substr(7), out;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '%' && i + 2 < raw.size()) {
            out += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += raw[i];
        }
    }
    return out;
}

std::string StoryText(const Reference<css::text::XTextRange>& range) {
    // Writer joins paragraphs with a line feed; the object model ends each with "\r".
    std::string s = ToUtf8(range->getString());
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
        out += s[i] == '\n' ? '\r' : s[i];
    }
    return out;
}

void SetStoryText(const Reference<css::text::XText>& text, const Reference<css::text::XTextRange>& range,
                  const std::string& value) {
    if (value.find_first_of("\r\v\f") == std::string::npos) {
        range->setString(FromUtf8(value));
        return;
    }
    Reference<css::text::XTextCursor> cur = text->createTextCursorByRange(range);
    cur->setString(OUString());
    std::string piece;
    auto flush = [&] {
        if (!piece.empty()) text->insertString(Rg(cur), FromUtf8(piece), false);
        piece.clear();
    };
    for (char c : value) {
        if (c == '\r' || c == '\v' || c == '\f') {
            flush();
            text->insertControlCharacter(
                Rg(cur),
                c == '\v' ? css::text::ControlCharacter::LINE_BREAK : css::text::ControlCharacter::PARAGRAPH_BREAK,
                false);
        } else {
            piece += c;
        }
    }
    flush();
}

// ---- application ----

namespace {

class OfficeOptions : public word::Options {
public:
    explicit OfficeOptions(std::shared_ptr<OfficeApp> app) : app_(std::move(app)) {}
    // The engine is private and headless: these are kept for the run to save and restore.
    long CheckSpellingAsYouType() override { return app_->spelling; }
    void CheckSpellingAsYouType(long v) override { app_->spelling = v ? word::True : word::False; }
    long CheckGrammarAsYouType() override { return app_->grammar; }
    void CheckGrammarAsYouType(long v) override { app_->grammar = v ? word::True : word::False; }
    long SaveInterval() override { return app_->saveInterval; }
    void SaveInterval(long v) override {
        if (v < 0 || v > 120) Fail(errnum::InvalidArgument, "Options.SaveInterval：值超出范围");
        app_->saveInterval = v;
    }

private:
    std::shared_ptr<OfficeApp> app_;
};

}  // namespace

Ptr<word::Documents> MakeDocuments(const std::shared_ptr<OfficeApp>& app);

OfficeApp::OfficeApp(const OfficeConfig& config) {
    EngineOptions o;
    if (!config.programDir.empty()) o.programDir = config.programDir;
    o.cacheFolder = config.cacheFolder;
    o.callTimeout = config.callTimeout;
    o.startIdleLimit = config.startIdleLimit;
    o.recycleAfter = config.recycleAfter;
    o.memoryLimit = config.memoryLimit;
    o.registry = config.registry;
    if (!o.registry) {
        ownRegistry_ = std::make_unique<platform::EngineRegistry>();
        o.registry = ownRegistry_.get();
    }
    engine_ = std::make_unique<OfficeEngine>(o);
    // A dead engine leaves its lock files beside the documents it had open.
    engine_->SetOnLost([this] {
        for (const DocPtr& d : docs_)
            if (!d->path.empty()) RemoveOwnLockFile(d->path, engine_->process().profileUrl());
    });
}

OfficeApp::~OfficeApp() {
    engine_.reset();  // ends the engine before the registry goes
}

void OfficeApp::EnsureEngine() {
    try {
        engine_->EnsureRunning();
    } catch (const EngineDied& e) {
        throw word::EngineLost("文档处理引擎无法启动：" + e.what);
    } catch (const std::exception& e) {
        throw word::EngineLost(std::string("文档处理引擎无法启动：") + e.what());
    } catch (const css::uno::Exception& e) {
        throw word::EngineLost("文档处理引擎无法启动：" + ToUtf8(e.Message));
    } catch (...) {
        throw word::EngineLost("文档处理引擎无法启动");
    }
}

Ptr<word::Options> OfficeApp::Options() {
    return std::make_shared<OfficeOptions>(shared_from_this());
}
Ptr<word::Documents> OfficeApp::Documents() {
    return MakeDocuments(shared_from_this());
}

Ptr<word::Document> OfficeApp::ActiveDocument() {
    DocPtr d = active();
    if (!d || d->closed) Fail(errnum::NotAvailable, "Application.ActiveDocument：没有打开的文档");
    return MakeDocument(d);
}

Ptr<word::Selection> OfficeApp::Selection() {
    DocPtr d = active();
    if (!d || d->closed) Fail(errnum::NotAvailable, "Application.Selection：没有打开的文档");
    return MakeSelection(d);
}

void OfficeApp::Forget(const DocState* doc) {
    std::erase_if(docs_, [&](const DocPtr& d) { return d.get() == doc || d->closed; });
}

void OfficeApp::Quit(OptLong SaveChanges) {
    for (auto d : std::vector<DocPtr>(docs_)) {
        if (d->closed) continue;
        try {
            MakeDocument(d)->Close(SaveChanges);
        } catch (const word::Error&) {}
    }
    docs_.clear();
    engine_->Shutdown();
}

std::shared_ptr<OfficeApplication> OfficeApplication::Create(const OfficeConfig& config) {
    auto app = std::make_shared<OfficeApp>(config);
    app->EnsureEngine();
    return app;
}

bool OfficeInstalled(const std::filesystem::path& programDir) {
    const std::filesystem::path dir = programDir.empty() ? std::filesystem::path(ORVANTA_LO_PROGRAM_DIR) : programDir;
    return ::access((dir / "soffice.bin").c_str(), X_OK) == 0 && std::filesystem::exists(dir / "types.rdb") &&
           std::filesystem::exists(dir / "types" / "offapi.rdb");
}

}  // namespace word::office
