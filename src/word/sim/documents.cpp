// Documents of the in-memory engine: the document object and the collection of open documents.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "word/sim/internal.h"

namespace word::sim {

namespace {

// Writes the model as this engine's writer does (which may keep less than the model holds).
void WriteModel(const DocState& d, const std::string& path, long fileFormat) {
    // The shapes are removed from a copy, so the open document keeps them and only the written
    // file goes without. Copying the whole model is left to this case; otherwise it is written
    // directly.
    if (AppOf(d).engine.saveDropsShapes && !d.m.shapes.empty()) {
        DocModel kept = d.m;
        kept.shapes.clear();
        SaveFile(kept, path, fileFormat);
        return;
    }
    SaveFile(d.m, path, fileFormat);
}

// What a model holds, in the classes the saved-copy check compares.
word::Inventory InventoryOf(const DocModel& m) {
    // Collects counts and texts in two passes over the sections, because one section with oddEven
    // set decides for the whole document which headers and footers are shown. The main story fills
    // the inventory itself; each header or footer gets a story of its own through inv.Add.
    word::Inventory inv;
    inv.read = true;
    // Gives a story as one text: \x01 and \f are dropped and trailing \r are cut, while a \r
    // between paragraphs stays. A story holding nothing but paragraph ends therefore comes out
    // empty, which the header loop below relies on to add no text.
    auto storyText = [](const Story& st) {
        std::u16string t;
        for (char16_t c : st.text)
            if (c != u'\x01' && c != u'\f') t += c;
        while (!t.empty() && t.back() == u'\r') t.pop_back();
        return U8(t);
    };
    std::u16string para;
    // A paragraph is pushed when its \r or \f is met, so "a\r\rb\f" gives "a", "" and "b". Empty
    // paragraphs count, and \x01 leaves no trace in the text.
    for (char16_t c : m.main->text) {
        if (c == u'\r' || c == u'\f') {
            inv.paragraphs.push_back(U8(para));
            para.clear();
        } else if (c != u'\x01') {
            para += c;
        }
    }
    // Must come before the shape loop, which adds the floating pictures to this number.
    inv.pictures = static_cast<int>(m.main->inlines.size());
    // What stands in one of the model's stories, into the inventory's story `to`.
    auto addStory = [&](const Story& st, word::Story& to) {
        for (const auto& f : st.fields) {
            const std::string code = U8(f.code);
            const word::FieldKind kind = word::FieldKindOf(code);
            to.fields.push_back({kind, U8(f.result)});
            if (kind == word::FieldKind::Hyperlink) {
                // The target is the text between the first two quotes. In HYPERLINK "x" the quotes
                // stand at 10 and 12, so substr(11, 1) gives x. With no quote, or only one, e is
                // npos and no hyperlink is added.
                const size_t q = code.find('"');
                const size_t e = q == std::string::npos ? q : code.find('"', q + 1);
                if (e != std::string::npos) to.hyperlinks.push_back(code.substr(q + 1, e - q - 1));
            }
        }
        for (const auto& p : st.inlines) {
            if (p.linked) to.hyperlinks.push_back(p.link);
            if (!p.altText.empty()) to.altTexts.push_back(p.altText);
        }
    };
    addStory(*m.main, inv);
    for (const auto& sh : m.shapes) {
        // The order of the tests decides the class: a shape with a frame counts as a text box even
        // if it also holds a picture, and a shape of another type still counts as a picture when
        // it has picture data.
        if (sh.frame) {
            ++inv.textBoxes;
            inv.textBoxTexts.push_back(storyText(*sh.frame));
        } else if (sh.type == shape::Picture || !sh.picture.empty()) {
            ++inv.pictures;
        } else {
            ++inv.drawings;
        }
        if (sh.linked) inv.hyperlinks.push_back(sh.link);
        if (!sh.altText.empty()) inv.altTexts.push_back(sh.altText);
    }
    inv.sections = static_cast<int>(m.sections.size());
    for (size_t k = 0; k < m.sections.size(); ++k) {
        const auto& sec = m.sections[k];
        if (sec.ps.differentFirst) ++inv.firstPageSections;
        if (sec.ps.oddEven) inv.oddEvenHeaders = true;
    }
    // Read only after the loop above has seen every section, since the last section alone may have
    // turned it on.
    const bool oddEven = inv.oddEvenHeaders;
    for (size_t k = 0; k < m.sections.size(); ++k) {
        const auto& sec = m.sections[k];
        // Slots 0 to 2 are headers and 3 to 5 footers, each in the order odd, first, even. Slot 4
        // gives 4 % 3 = 1 and is not below 3, so it is the first-page footer.
        for (int slot = 0; slot < 6; ++slot) {
            const auto& hf = sec.hf[slot];
            // The link is ignored in section 0, which has no section before it to take a story
            // from.
            if (k > 0 && hf.link) continue;  // the previous section's story
            const word::PageKind page = slot % 3 == 1 ? word::PageKind::First
                                        : slot % 3 == 2 ? word::PageKind::Even
                                                        : word::PageKind::Odd;
            word::Story& to = inv.Add(slot < 3 ? word::StoryKind::Header : word::StoryKind::Footer,
                                      static_cast<int>(k) + 1, page);
            // A story can exist without being shown: a first-page story needs differentFirst in
            // its own section, an even-page story needs oddEven in any section. It is listed
            // either way, with this flag telling the two apart.
            to.shown = page == word::PageKind::First ? sec.ps.differentFirst != 0
                       : page == word::PageKind::Even ? oddEven
                                                      : true;
            const std::string text = storyText(*hf.story);
            // The whole story goes in as one entry, inner paragraph ends included, unlike the main
            // text, which is split.
            if (!text.empty()) to.paragraphs.push_back(text);
            to.pictures = static_cast<int>(hf.story->inlines.size());
            addStory(*hf.story, to);
        }
    }
    inv.protection = m.protection != protection::None;
    inv.openPassword = !m.openPasswordHash.empty();
    inv.modifyPassword = !m.writePasswordHash.empty();
    return inv;
}

// A handle on a document that holds no data of its own: everything lives in the shared DocState,
// so several handles on one document see the same changes. Each interface member calls enter
// before anything else, so that the call is announced even if it then fails. Members that change
// the model call touched() or set the saved flag where the change matters to Save and Close.
class SimDocument : public Document, Base {
public:
    explicit SimDocument(std::shared_ptr<DocState> d) : Base(std::move(d)) {}

    void Activate() override {
        enter("Document.Activate");
        AppOf(*d_).active = d_;
    }
    Ptr<word::Application> Application() override {
        enter("Document.Application");
        // The document refers to its application weakly, since the application owns the documents
        // in its list; a strong pointer back would keep both alive for good.
        return MakeApplicationFor(d_->app.lock());
    }
    word::Text FullName() override {
        enter("Document.FullName");
        // fullName stays empty until the document has a file, and that emptiness is the test for
        // "never saved" throughout this class.
        return d_->fullName.empty() ? d_->untitledName : d_->fullName;
    }
    word::Text Name() override {
        enter("Document.Name");
        return d_->name();
    }
    word::Text Path() override {
        enter("Document.Path");
        return d_->fullName.empty() ? "" : std::filesystem::path(d_->fullName).parent_path().string();
    }
    Ptr<word::Range> Range(OptLong Start, OptLong End) override {
        enter("Document.Range", {O(Start), O(End)});
        const long n = d_->m.main->length();
        // Omitted ends mean the whole main story. An End past the text is cut back to its length:
        // Start 2 and End 99 in a story of 10 characters give 2 to 10.
        const long s = Start.value_or(0), e = End.value_or(n);
        if (s < 0 || e < s) throw Error(errnum::InvalidArgument, "数值超出范围");
        return MakeRange(d_, d_->m.main, s, std::min(e, n));
    }
    Ptr<word::Paragraphs> Paragraphs() override {
        enter("Document.Paragraphs");
        return MakeParagraphs(d_, d_->m.main, 0, d_->m.main->length());
    }
    Ptr<word::Sections> Sections() override {
        enter("Document.Sections");
        return MakeSectionsOf(d_, 0, d_->m.main->length());
    }
    Ptr<word::Shapes> Shapes() override {
        enter("Document.Shapes");
        return MakeShapes(d_, false, d_->m.main);
    }
    Ptr<word::InlineShapes> InlineShapes() override {
        enter("Document.InlineShapes");
        return MakeInlineShapes(d_, d_->m.main, 0, d_->m.main->length());
    }
    Ptr<word::Fields> Fields() override {
        enter("Document.Fields");
        return MakeFields(d_, d_->m.main, 0, d_->m.main->length());
    }
    Ptr<word::Hyperlinks> Hyperlinks() override {
        enter("Document.Hyperlinks");
        return MakeHyperlinks(d_);
    }
    Ptr<word::Styles> Styles() override {
        enter("Document.Styles");
        return MakeStyles(d_);
    }
    Ptr<word::PageSetup> PageSetup() override {
        enter("Document.PageSetup");
        return MakePageSetup(d_, -1);
    }
    Ptr<Shape> Background() override {
        enter("Document.Background");
        return MakeBackground(d_);
    }
    Ptr<Window> ActiveWindow() override {
        enter("Document.ActiveWindow");
        return MakeWindow(d_);
    }

    long ReadOnlyRecommended() override {
        enter("Document.ReadOnlyRecommended");
        return d_->m.readOnlyRecommended;
    }
    void ReadOnlyRecommended(long v) override {
        enter("Document.ReadOnlyRecommended=", {N(v)});
        d_->m.readOnlyRecommended = v ? True : False;
        d_->touched();
    }
    long ProtectionType() override {
        enter("Document.ProtectionType");
        return d_->m.protection;
    }
    void Protect(const ProtectArgs& a) override {
        enter("Document.Protect", {N(a.Type), O(a.NoReset), O(a.Password), O(a.UseIRM), O(a.EnforceStyleLock)});
        // Protection is not replaced in place: a protected document must go through Unprotect
        // first, which asks for the password.
        if (d_->m.protection != protection::None) throw Error(4605, "此文档已受保护");
        if (a.Type < protection::None || a.Type > protection::AllowOnlyReading)
            throw Error(errnum::InvalidArgument, "无效的保护类型");
        if (a.EnforceStyleLock) d_->m.enforceStyle = *a.EnforceStyleLock ? True : False;
        // Type None passes the range check and leaves the document unprotected, so such a call can
        // change nothing but the style lock. NoReset and UseIRM are only passed to enter.
        if (a.Type != protection::None) {
            d_->m.protection = a.Type;
            d_->m.protectionPasswordHash = PasswordHash(a.Password.value_or(""));
        }
        d_->touched();
    }
    void Unprotect(OptText Password) override {
        enter("Document.Unprotect", {O(Password)});
        if (d_->m.protection == protection::None) throw Error(4605, "文档未受保护，Unprotect 无效");
        // An omitted password is hashed as the empty text, just as Protect does, so the two calls
        // agree. The comparison comes before any change, and a wrong password leaves the
        // protection as it was.
        if (!d_->m.protectionPasswordHash.empty() &&
            PasswordHash(Password.value_or("")) != d_->m.protectionPasswordHash)
            throw Error(errnum::BadPassword, "密码不正确");
        d_->m.protection = protection::None;
        d_->m.protectionPasswordHash.clear();
        d_->touched();
    }
    long EnforceStyle() override {
        enter("Document.EnforceStyle");
        return d_->m.enforceStyle;
    }
    void EnforceStyle(long v) override {
        enter("Document.EnforceStyle=", {N(v)});
        d_->m.enforceStyle = v ? True : False;
        d_->touched();
    }
    long HasPassword() override {
        enter("Document.HasPassword");
        // Only the hash is kept in the model, so a caller can learn that a password exists but not
        // read it back.
        return d_->m.openPasswordHash.empty() ? False : True;
    }
    void Password(const word::Text& v) override {
        enter("Document.Password=", {Q(v)});
        // The protection of the main story is tested before the hash is replaced, so a protected
        // document keeps its old password when this throws.
        d_->checkEditable(d_->m.main.get());
        d_->m.openPasswordHash = PasswordHash(v);
        d_->touched();
    }
    long WriteReserved() override {
        enter("Document.WriteReserved");
        return d_->m.writePasswordHash.empty() ? False : True;
    }
    void WritePassword(const word::Text& v) override {
        enter("Document.WritePassword=", {Q(v)});
        d_->checkEditable(d_->m.main.get());
        d_->m.writePasswordHash = PasswordHash(v);
        d_->touched();
    }
    Ptr<DocumentProperties> BuiltInDocumentProperties() override {
        enter("Document.BuiltInDocumentProperties");
        return MakeDocumentProperties(d_, false);
    }
    Ptr<DocumentProperties> CustomDocumentProperties() override {
        enter("Document.CustomDocumentProperties");
        return MakeDocumentProperties(d_, true);
    }
    word::Text AttachedTemplate() override {
        enter("Document.AttachedTemplate");
        return d_->m.attachedTemplate;
    }
    void AttachedTemplate(const word::Text& v) override {
        enter("Document.AttachedTemplate=", {Q(v)});
        if (v.empty()) {
            d_->m.attachedTemplate = "Normal.dotm";  // the empty text attaches the default template
        } else {
            // A missing template throws before the assignment, and the document keeps the one it
            // had.
            if (!std::filesystem::exists(v)) throw Error(errnum::FileError, "找不到模板：" + v);
            d_->m.attachedTemplate = v;
        }
        d_->touched();
    }
    long Type() override {
        enter("Document.Type");
        return d_->m.docType;
    }
    long Saved() override {
        enter("Document.Saved");
        return d_->saved;
    }
    void Saved(long v) override {
        enter("Document.Saved=", {N(v)});
        // Callers may set this flag themselves. With True, Save skips the write for a document
        // that has a file, and Close with Save drops the changes without writing.
        d_->saved = v ? True : False;
    }
    long EmbedLinguisticData() override {
        enter("Document.EmbedLinguisticData");
        return d_->m.embedLinguisticData;
    }
    void EmbedLinguisticData(long v) override {
        enter("Document.EmbedLinguisticData=", {N(v)});
        d_->m.embedLinguisticData = v ? True : False;
    }
    // As the word processor does: a document with no change since it was opened or saved is not written again.
    void Save() override {
        enter("Document.Save");
        // A document without a file is never skipped, even when marked as saved; it goes on to
        // save(), which throws and asks for SaveAs.
        if (d_->saved == True && !d_->fullName.empty()) return;
        save();
    }
    void SaveCopy(const word::Text& FileName) override {
        enter("Document.SaveCopy", {Q(FileName)});
        if (d_->fullName.empty()) throw Error(errnum::FileError, "文档尚未保存过，请先另存为");
        // Writes the model as it is in memory, unsaved changes included. The document's name,
        // format and saved flag stay untouched, so those changes still count as unsaved.
        WriteModel(*d_, FileName, d_->fileFormat);
    }
    void SaveAs(const SaveAsArgs& a) override {
        enter("Document.SaveAs", {O(a.FileName), O(a.FileFormat), O(a.LockComments), O(a.Password),
                                  O(a.AddToRecentFiles), O(a.WritePassword), O(a.ReadOnlyRecommended)});
        std::string name = a.FileName.value_or(d_->fullName.empty() ? d_->untitledName : d_->fullName);
        std::error_code ec;
        // The stored name is absolute and normalized because Open finds an already open document
        // by comparing these strings: /tmp/a/../b.docx becomes /tmp/b.docx. If the path cannot be
        // made absolute, the name is used as given.
        const auto abs = std::filesystem::absolute(name, ec);
        if (!ec) name = abs.lexically_normal().string();
        // Passwords and the read-only recommendation go into the model before WriteModel, as the
        // file is written from the model. An omitted argument keeps the present value.
        if (a.Password) d_->m.openPasswordHash = PasswordHash(*a.Password);
        if (a.WritePassword) d_->m.writePasswordHash = PasswordHash(*a.WritePassword);
        if (a.ReadOnlyRecommended) d_->m.readOnlyRecommended = *a.ReadOnlyRecommended ? True : False;
        // An omitted format means the default format, not the one the document has now.
        const long fmt = a.FileFormat.value_or(format::DocumentDefault);
        // As on the real engine, which has no writer for single-file web pages.
        if (fmt == format::WebArchive) throw Error(errnum::FormatNotWritable, "不能保存单个文件网页（.mht）");
        WriteModel(*d_, name, fmt);
        // These follow the write, so a write that throws leaves the document tied to its former
        // file. Clearing readOnly lets a document that was opened read-only be saved under its new
        // name from here on.
        d_->fullName = name;
        d_->fileFormat = fmt;
        d_->readOnly = false;
        d_->saved = True;
    }
    // The fixed-layout file: a small real PDF of the document's pages (fixed_layout.cpp). The document
    // keeps its name and its saved state.
    void ExportAsFixedFormat(const word::Text& OutputFileName, long ExportFormat) override {
        enter("Document.ExportAsFixedFormat", {Q(OutputFileName), N(ExportFormat)});
        if (ExportFormat != exportformat::Pdf) throw Error(errnum::InvalidArgument, "不支持的导出格式");
        const std::string pdf = FixedLayoutPdf(d_->m);
        std::ofstream out(OutputFileName, std::ios::binary | std::ios::trunc);
        out << pdf;
        // Closing flushes the buffer, so the test after it catches a full disk as well as a file
        // that could not be opened.
        out.close();
        if (!out) throw Error(errnum::FileError, "无法写入文件：" + OutputFileName);
    }
    void Close(OptLong SaveChanges, OptLong OriginalFormat, OptLong RouteDocument) override {
        enter("Document.Close", {O(SaveChanges), O(OriginalFormat), O(RouteDocument)});
        // Omitting SaveChanges discards the changes. If save() throws, for instance because there
        // is no file yet, CloseDoc is not reached and the document stays open.
        if (SaveChanges.value_or(savechanges::DoNotSave) == savechanges::Save && !d_->saved) save();
        CloseDoc(*d_);
    }

    // Marks the document before taking it off the list, because handles elsewhere may keep the
    // state alive and Enter refuses a closed document. The list may hold the last owner, so d must
    // not be used once the erase is done. Nothing is saved here.
    static void CloseDoc(DocState& d) {
        d.closed = true;
        if (auto a = d.app.lock()) {
            auto& v = a->docs;
            v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& p) { return p.get() == &d; }), v.end());
        }
    }

private:
    // The write shared by Save and Close, without an enter of its own, so one call by the user is
    // not announced twice. The saved flag is set only after the write has returned.
    void save() {
        if (d_->fullName.empty()) throw Error(errnum::FileError, "文档尚未保存过，请先另存为");
        if (d_->readOnly) throw Error(errnum::FileError, "文档以只读方式打开，不能保存");
        WriteModel(*d_, d_->fullName, d_->fileFormat);
        d_->saved = True;
    }
};

// The list of open documents, kept in AppState::docs as the owner of each DocState. Open and Add
// both build a state, place its selection, append it to the list and make it active.
class SimDocuments : public Documents {
public:
    explicit SimDocuments(std::shared_ptr<AppState> a) : a_(std::move(a)) {}
    Ptr<Document> Open(const OpenArgs& o) override {
        Enter(*a_, nullptr, "Documents.Open",
              {Q(o.FileName), O(o.ConfirmConversions), O(o.ReadOnly), O(o.AddToRecentFiles), O(o.PasswordDocument),
               O(o.PasswordTemplate), O(o.Revert), O(o.WritePasswordDocument), O(o.WritePasswordTemplate), O(o.Format),
               O(o.Encoding), O(o.Visible)});
        // The error_code forms report a bad path as "not a regular file" instead of throwing a
        // filesystem exception, so the caller gets the engine's own error.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(o.FileName, ec))
            throw Error(errnum::FileError, "找不到文件：" + o.FileName);
        std::string name = std::filesystem::absolute(o.FileName, ec).lexically_normal().string();
        // Both sides are normalized the same way, so the list may hold relative paths. This comes
        // before the search of the open documents, so a locked name is refused even if it is open
        // here.
        for (const auto& held : a_->engine.lockedByOther)
            if (std::filesystem::absolute(held, ec).lexically_normal().string() == name)
                throw Error(errnum::FileInUse, "文档正被另一个程序使用：" + name);
        // Opening a file twice gives a second handle on the same state, with its unsaved changes;
        // the password and read-only arguments are not looked at then. With Revert the open one is
        // closed unsaved and the file is loaded afresh.
        for (auto& d : a_->docs)
            if (d->fullName == name) {
                if (o.Revert.value_or(False) == False) {
                    a_->active = d;
                    return MakeDocument(d);
                }
                // CloseDoc erases from the very list this loop walks, so the loop has to end right
                // after it.
                SimDocument::CloseDoc(*d);
                break;
            }
        auto m = LoadFile(name);
        if (!m) return nullptr;  // not a document, or damaged
        if (!m->openPasswordHash.empty() && PasswordHash(o.PasswordDocument.value_or("")) != m->openPasswordHash)
            return nullptr;
        auto d = std::make_shared<DocState>();
        d->m = std::move(*m);
        d->app = a_;
        d->fullName = name;
        d->fileFormat = d->m.sourceFormat;
        // A wrong or missing modify password does not refuse the file, unlike the open password
        // above. The document opens read-only, and save() then throws until SaveAs gives it
        // another file.
        d->readOnly = o.ReadOnly.value_or(False) != 0 ||
                      (!d->m.writePasswordHash.empty() &&
                       PasswordHash(o.WritePasswordDocument.value_or("")) != d->m.writePasswordHash);
        // Gives the new state a selection at the start of the main story; a find on the selection
        // dereferences it without a test.
        d->select(d->m.main, 0, 0);
        a_->docs.push_back(d);
        a_->active = d;
        return MakeDocument(d);
    }
    Ptr<Document> Add() override {
        Enter(*a_, nullptr, "Documents.Add");
        auto d = std::make_shared<DocState>();
        d->app = a_;
        // The counter only goes up, so closing an untitled document does not free its number.
        d->untitledName = "文档" + std::to_string(++a_->untitled);
        d->select(d->m.main, 0, 0);
        a_->docs.push_back(d);
        a_->active = d;
        return MakeDocument(d);
    }
    // Reads the file apart from the open documents: nothing is added to the list and the active
    // document stays. A file that cannot be loaded, or whose open password does not match, gives
    // an inventory without the read mark that InventoryOf sets.
    word::Inventory FileInventory(const OpenArgs& o) override {
        Enter(*a_, nullptr, "Documents.FileInventory", {Q(o.FileName)});
        word::Inventory inv;
        auto m = LoadFile(o.FileName);
        if (!m || (!m->openPasswordHash.empty() &&
                   PasswordHash(o.PasswordDocument.value_or("")) != m->openPasswordHash))
            return inv;
        return InventoryOf(*m);
    }
    long Count() override {
        Enter(*a_, nullptr, "Documents.Count");
        return static_cast<long>(a_->docs.size());
    }
    Ptr<Document> Item(long index) override {
        Enter(*a_, nullptr, "Documents.Item", {N(index)});
        // Indexes count from 1, so index 1 is docs[0]. The numbers follow the order of opening and
        // move down when an earlier document closes.
        if (index < 1 || index > static_cast<long>(a_->docs.size())) NoItem();
        return MakeDocument(a_->docs[index - 1]);
    }

private:
    std::shared_ptr<AppState> a_;
};

}  // namespace

// Makes a new handle on each call; two handles on one document are different objects over the same
// state.
Ptr<Document> MakeDocument(const std::shared_ptr<DocState>& d) {
    return std::make_shared<SimDocument>(d);
}

Ptr<Documents> MakeDocuments(const std::shared_ptr<AppState>& a) {
    return std::make_shared<SimDocuments>(a);
}

}  // namespace word::sim
