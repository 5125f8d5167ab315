// Documents and Document on Writer: checked loads, locks, saving in every format, passwords, protection.
#include <sys/file.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/XDocumentPropertiesSupplier.hpp>
#include <com/sun/star/document/XUndoManager.hpp>
#include <com/sun/star/document/XUndoManagerSupplier.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/text/XTextSectionsSupplier.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>

#include "word/compound_file.h"
#include "word/office/office_inventory.h"
#include "word/office/office_model.h"
#include "word/office/office_header_parts.h"
#include "word/office/office_run_parts.h"
#include "word/office/office_rtf_parts.h"
#include "word/office/office_section_parts.h"
#include "word/office/office_package.h"
#include "word/office/office_protection.h"
#include "word/office/office_sections.h"

namespace word::office {

namespace fs = std::filesystem;
using css::uno::Any;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

constexpr long kFormatPdf = 17;

std::string LowerExt(const std::string& path) {
    std::string e = fs::path(path).extension().string();
    for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

bool IsTextFilter(const std::string& f) {
    return f.rfind("Text", 0) == 0;
}
bool IsOoxmlFilter(const std::string& f) {
    return f.rfind("MS Word 2007 XML", 0) == 0 || f == "Office Open XML Text";
}

// Copies this process encrypted with a new open password, by path, with the password and what the file was
// then: encrypting and decrypting cost the engine a long key derivation each, and a copy opened again with
// another password is bound to fail.
struct EncryptedCopy {
    std::string password;
    std::uintmax_t size = 0;
    fs::file_time_type written;
};
std::mutex encryptedCopiesMutex;
std::map<std::string, EncryptedCopy> encryptedCopies;

std::string CopyKey(const std::string& path) {
    return fs::absolute(path).lexically_normal().string();
}
// The file says it is encrypted: an encrypted package, or a Word 97 document whose header says so.
bool FileEncrypted(const std::string& path) {
    const std::optional<word::CompoundFile> cf = word::CompoundFile::OpenFile(path);
    if (!cf) return false;
    if (cf->FindRootStream("EncryptedPackage") >= 0 && cf->FindRootStream("EncryptionInfo") >= 0) return true;
    const int main = cf->FindRootStream("WordDocument");
    std::string flags;
    return main >= 0 && cf->Read(main, 0x0A, 2, flags) && (static_cast<unsigned char>(flags[1]) & 0x01) != 0;
}
void NoteEncryptedCopy(const std::string& path, const std::optional<std::string>& password) {
    std::error_code ec, ec2;
    EncryptedCopy copy{password.value_or(""), fs::file_size(path, ec), fs::last_write_time(path, ec2)};
    const bool encrypted = password && !password->empty() && FileEncrypted(path);
    std::lock_guard<std::mutex> lock(encryptedCopiesMutex);
    if (!encrypted || ec || ec2)
        encryptedCopies.erase(CopyKey(path));
    else
        encryptedCopies[CopyKey(path)] = copy;
}
// The file is still the copy encrypted here with a password other than `password`.
bool EncryptedWithOtherPassword(const std::string& path, const std::string& password) {
    std::lock_guard<std::mutex> lock(encryptedCopiesMutex);
    auto it = encryptedCopies.find(CopyKey(path));
    if (it == encryptedCopies.end()) return false;
    std::error_code ec, ec2;
    const auto size = fs::file_size(path, ec);
    const auto written = fs::last_write_time(path, ec2);
    if (ec || ec2 || size != it->second.size || written != it->second.written) {
        encryptedCopies.erase(it);
        return false;
    }
    return it->second.password != password;
}

// ---- loads checked before the engine sees the file ----

std::string ReadHead(const std::string& path, size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    s.resize(static_cast<size_t>(in.gcount()));
    return s;
}

enum class Kind { Damaged, TooLarge, Text, Package, OpenDocument, Compound, OldWord, Rtf };

// An OpenDocument package opens with its uncompressed "mimetype" member, which names the kind.
bool OpenDocumentHead(const std::string& head) {
    return head.size() >= 72 && head.compare(30, 8, "mimetype") == 0 &&
           head.compare(38, 34, "application/vnd.oasis.opendocument") == 0;
}

// What the bytes are, checked against what the name says; a damaged file gives no document, never a guess.
Kind KindOf(const std::string& path, const std::string& ext) {
    if (ext == ".txt") return Kind::Text;
    const std::string head = ReadHead(path, 72);
    if (head.size() >= 8 && std::memcmp(head.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0) return Kind::Compound;
    if (head.rfind("PK\x03\x04", 0) == 0) {
        if (OpenDocumentHead(head)) return Kind::OpenDocument;
        const ooxml::ReadError fault = PackageFault(path);
        return fault == ooxml::ReadError::None       ? Kind::Package
               : fault == ooxml::ReadError::TooLarge ? Kind::TooLarge
                                                     : Kind::Damaged;
    }
    if (head.rfind("{\\rtf", 0) == 0) return Kind::Rtf;
    // A Word 1 or Word 2 file is no compound file: its own header opens it, and the engine reads it.
    if (head.rfind(std::string("\xDB\xA5\x2D\x00", 4), 0) == 0 || head.rfind(std::string("\x9B\xA5\x21\x00", 4), 0) == 0)
        return Kind::OldWord;
    return Kind::Damaged;
}

// ---- settings of a package as its file holds them ----

// The first element `name` of the XML, "" when there is none.
std::string ElementOf(const std::string& xml, const std::string& name) {
    const size_t at = xml.find("<" + name);
    if (at == std::string::npos) return "";
    const size_t end = xml.find('>', at);
    return xml.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

bool AttrOn(const std::string& element, const std::string& attr) {
    for (const char* v : {"=\"1\"", "=\"true\"", "=\"on\""})
        if (element.find(attr + v) != std::string::npos) return true;
    return false;
}

bool ReadOnlyProtected(const std::string& settings) {
    const std::string e = ElementOf(settings, "w:documentProtection");
    return e.find("w:edit=\"readOnly\"") != std::string::npos && AttrOn(e, "w:enforcement");
}

bool ReadOnlyAsked(const std::string& settings) {
    return AttrOn(ElementOf(settings, "w:writeProtection"), "w:recommended");
}

// A package's extended properties with a document security other than none (or one not read here).
bool AppPropertiesAskReadOnly(const std::string& path) {
    const std::optional<std::string> app = ReadPackageMember(path, "docProps/app.xml");
    if (!app) return false;
    const size_t at = app->find("DocSecurity>");
    if (at == std::string::npos) return false;
    const size_t end = app->find('<', at);
    const std::string value = app->substr(at + 12, end == std::string::npos ? 0 : end - at - 12);
    return value.find_first_not_of(" \t\r\n0") != std::string::npos;
}

// ---- lock files ----

fs::path LockFileOf(const std::string& path) {
    fs::path p(path);
    return p.parent_path() / (".~lock." + p.filename().string() + "#");
}

std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> out(1);
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            out.back() += line[++i];
        } else if (line[i] == ',') {
            out.emplace_back();
        } else if (line[i] == ';') {
            break;
        } else {
            out.back() += line[i];
        }
    }
    return out;
}

// True when a live process other than our engine holds the document; a lock that is ours or whose process
// is gone is removed.
bool LockedByOther(const std::string& path, const std::string& ourProfileUrl, const fs::path& cacheFolder) {
    const fs::path lock = LockFileOf(path);
    std::error_code ec;
    if (!fs::exists(lock, ec)) return false;
    std::ifstream in(lock);
    std::string line;
    std::getline(in, line);
    const auto f = SplitCsv(line);
    const std::string host = f.size() > 2 ? f[2] : "";
    const std::string profile = f.size() > 4 ? f[4] : "";
    char me[256] = {};
    ::gethostname(me, sizeof me - 1);
    bool live;
    if (profile == ourProfileUrl) {
        live = false;  // left behind by our own engine before a restart
    } else if (!host.empty() && host != me) {
        live = true;  // another machine: we cannot tell, so we keep off
    } else {
        const std::string ourSlots = "file://" + cacheFolder.string() + "/lo-profile-";
        if (profile.rfind(ourSlots, 0) == 0) {
            // Another engine of this program: live while its profile slot is held.
            const std::string slotLock = PathOfUrl(FromUtf8(profile)) + ".lock";
            int fd = ::open(slotLock.c_str(), O_RDWR | O_CLOEXEC);
            live = false;
            if (fd >= 0) {
                live = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
                ::close(fd);
            }
        } else {
            const std::string def =
                "file://" + std::string(std::getenv("HOME") ? std::getenv("HOME") : "") + "/.config/libreoffice/4";
            live =
                OfficeRunsWithProfile(profile == def ? "" : profile) || (profile == def && OfficeRunsWithProfile(def));
        }
    }
    if (!live) fs::remove(lock, ec);
    return live;
}

// ---- the change mark of a document loaded read-only ----

// The engine never counts a document it loaded read-only as modified, whatever is done to it: its undo stack
// tells instead whether anything was changed since it was opened or saved.
Reference<css::document::XUndoManager> UndoOfReadOnly(const DocPtr& d) {
    if (!d->loadedReadOnly) return {};
    Reference<css::document::XUndoManagerSupplier> s(d->component, UNO_QUERY);
    return s.is() ? s->getUndoManager() : Reference<css::document::XUndoManager>();
}

bool EditedReadOnly(const DocPtr& d) {
    const Reference<css::document::XUndoManager> u = UndoOfReadOnly(d);
    return u.is() && u->isUndoPossible();
}

void ForgetReadOnlyEdits(const DocPtr& d) {
    try {
        if (const Reference<css::document::XUndoManager> u = UndoOfReadOnly(d); u.is()) u->clear();
    } catch (const css::uno::Exception&) {
        // An undo context still open: the document keeps counting as changed, which only costs a save.
    }
}

// ---- the media descriptors of saving ----

struct SaveFormat {
    SaveFormat(std::string f, std::string o = "", bool e = false)
        : filter(std::move(f)), options(std::move(o)), exportOnly(e) {}
    std::string filter;
    std::string options;
    bool exportOnly;
};

// The engine reads the Word 2, 6 and 95 formats but writes none of them: such a document is saved in the Word 97
// format under its own name, as a current word processor saves it.
std::string WritableFilter(const std::string& filter) {
    if (filter == "MS Word 95" || filter == "MS WinWord 6.0" || filter == "MS WinWord 5") return "MS Word 97";
    if (filter == "MS Word 95 Vorlage") return "MS Word 97 Vorlage";
    return filter;
}

SaveFormat FormatFor(long fileFormat, const std::string& path, const std::string& currentFilter) {
    switch (fileFormat) {
        case format::Document97:
            return {"MS Word 97"};
        case format::Template97:
            return {"MS Word 97 Vorlage"};
        case format::Html:
            return {"HTML (StarWriter)"};
        case format::Xml:
            return {"MS Word 2003 XML"};
        case format::WebArchive:
            // Writer has no writer for single-file web pages.
            Fail(errnum::FormatNotWritable, "Document.SaveAs：文字处理引擎不能保存单个文件网页（.mht）");
        case format::Text:
            return {"Text (encoded)", "UTF8,CRLF"};
        case format::Rtf:
            return {"Rich Text Format"};
        case format::XmlDocument:
            return {"MS Word 2007 XML"};
        case format::XmlDocumentMacroEnabled:
            return {"MS Word 2007 XML VBA"};
        case kFormatPdf:
            return {"writer_pdf_Export", "", true};
        case format::DocumentDefault:
            break;
        default:
            Fail(errnum::InvalidArgument, "Document.SaveAs：不支持的文件格式 " + std::to_string(fileFormat));
    }
    const std::string ext = LowerExt(path);
    if (ext == ".doc") return {"MS Word 97"};
    if (ext == ".docx") return {"MS Word 2007 XML"};
    if (ext == ".docm") return {"MS Word 2007 XML VBA"};
    if (ext == ".rtf") return {"Rich Text Format"};
    if (ext == ".txt") return {"Text (encoded)", "UTF8,CRLF"};
    if (ext == ".pdf") return {"writer_pdf_Export", "", true};
    return {currentFilter.empty() ? "MS Word 2007 XML" : currentFilter};
}

void AddPassword(std::vector<css::beans::PropertyValue>& props, const std::string& filter,
                 const std::string& password) {
    if (IsOoxmlFilter(filter)) {
        Sequence<css::beans::NamedValue> enc;
        if (!password.empty()) {
            enc.realloc(2);
            enc.getArray()[0] = css::beans::NamedValue("OOXPassword", Any(FromUtf8(password)));
            enc.getArray()[1] = css::beans::NamedValue("CryptoType", Any(OUString("Standard")));
        }
        props.emplace_back("EncryptionData", 0, Any(enc), css::beans::PropertyState_DIRECT_VALUE);
    } else if (filter == "MS Word 97") {
        if (!password.empty())
            props.emplace_back("Password", 0, Any(FromUtf8(password)), css::beans::PropertyState_DIRECT_VALUE);
    } else if (!password.empty()) {
        Fail(errnum::NotAvailable, "此文件格式不能设置打开密码：" + filter);
    }
}

class OfficeDocuments;

// The document's settings object, asked for once.
Reference<css::uno::XInterface> SettingsObject(const DocPtr& d) {
    if (!d->settingsObject.is()) {
        Reference<css::lang::XMultiServiceFactory> f(d->component, UNO_QUERY_THROW);
        d->settingsObject = f->createInstance("com.sun.star.text.DocumentSettings");
    }
    return d->settingsObject;
}
Reference<css::beans::XPropertySet> DocSettings(const DocPtr& d) {
    if (!d->settings.is()) d->settings.set(SettingsObject(d), UNO_QUERY_THROW);
    return d->settings;
}
Reference<css::beans::XMultiPropertySet> DocSettingsMulti(const DocPtr& d) {
    if (!d->settingsMulti.is()) d->settingsMulti.set(SettingsObject(d), UNO_QUERY_THROW);
    return d->settingsMulti;
}

Sequence<css::beans::PropertyValue> ToSequence(const HashAttributes& a, bool countAsNumber) {
    Sequence<css::beans::PropertyValue> seq(static_cast<sal_Int32>(a.size()));
    auto* out = seq.getArray();
    for (const auto& [k, v] : a) {
        out->Name = OUString::createFromAscii(k.c_str());
        if (countAsNumber && k == "iteration-count") {
            out->Value <<= static_cast<sal_Int32>(std::atol(v.c_str()));
        } else {
            out->Value <<= FromUtf8(v);
        }
        ++out;
    }
    return seq;
}

HashAttributes FromSequence(const Sequence<css::beans::PropertyValue>& seq) {
    HashAttributes a;
    for (const auto& v : seq) {
        OUString s;
        sal_Int32 n = 0;
        if (v.Value >>= s) {
            a[ToUtf8(v.Name)] = ToUtf8(s);
        } else if (v.Value >>= n) {
            a[ToUtf8(v.Name)] = std::to_string(n);
        }
    }
    return a;
}

class OfficeDocument : public word::Document {
public:
    explicit OfficeDocument(DocPtr d) : d_(std::move(d)) {}

    void Activate() override {
        Alive("Document.Activate");
        d_->app->SetActive(d_);
    }
    Ptr<word::Application> Application() override { return d_->app->shared_from_this(); }
    Text FullName() override {
        Alive("Document.FullName");
        return d_->path.empty() ? Name() : d_->path;
    }
    Text Name() override {
        Alive("Document.Name");
        return d_->path.empty() ? "文档1" : fs::path(d_->path).filename().string();
    }
    Text Path() override {
        Alive("Document.Path");
        return d_->path.empty() ? "" : fs::path(d_->path).parent_path().string();
    }
    Ptr<word::Range> Range(OptLong Start, OptLong End) override {
        Ptr<word::Range> whole;
        Invoke(d_, "Document.Range", [&] { whole = MakeBodyRange(d_); });
        if (Start || End) {
            if (Start) whole->Start(*Start);
            if (End) whole->End(*End);
        }
        return whole;
    }
    Ptr<word::Paragraphs> Paragraphs() override {
        Ptr<word::Paragraphs> p;
        Invoke(d_, "Document.Paragraphs", [&] {
            Reference<css::text::XText> body = Body(d_);
            p = MakeParagraphs(d_, body, Reference<css::text::XTextRange>(body, UNO_QUERY));
        });
        return p;
    }
    Ptr<word::Shapes> Shapes() override {
        Alive("Document.Shapes");
        return MakeShapes(d_);
    }
    // The pictures in line with the main text.
    Ptr<word::InlineShapes> InlineShapes() override {
        Alive("Document.InlineShapes");
        Ptr<word::InlineShapes> r;
        Invoke(d_, "Document.InlineShapes", [&] { r = MakeBodyInlineShapes(d_); });
        return r;
    }
    Ptr<word::Fields> Fields() override {
        Alive("Document.Fields");
        return MakeFields(d_);
    }
    Ptr<word::Sections> Sections() override { return MakeSections(d_, Body(d_), nullptr); }
    Ptr<word::Styles> Styles() override { return MakeStyles(d_); }
    Ptr<word::Hyperlinks> Hyperlinks() override {
        Alive("Document.Hyperlinks");
        return MakeHyperlinks(d_);
    }
    Ptr<word::PageSetup> PageSetup() override {
        Alive("Document.PageSetup");
        return MakePageSetup(d_);
    }
    Ptr<word::Shape> Background() override {
        Alive("Document.Background");
        return MakeBackground(d_);
    }
    Ptr<word::Window> ActiveWindow() override {
        Alive("Document.ActiveWindow");
        return MakeWindow(d_);
    }
    Ptr<word::DocumentProperties> BuiltInDocumentProperties() override {
        Alive("Document.BuiltInDocumentProperties");
        return MakeDocumentProperties(d_, false);
    }
    Ptr<word::DocumentProperties> CustomDocumentProperties() override {
        Alive("Document.CustomDocumentProperties");
        return MakeDocumentProperties(d_, true);
    }
    Text AttachedTemplate() override { return AttachedTemplateOf(d_); }
    void AttachedTemplate(const Text& path) override { AttachTemplate(d_, path); }

    long ReadOnlyRecommended() override {
        return InvokeR<long>(d_, "Document.ReadOnlyRecommended",
                             [&] { return Protection().loadReadonly ? word::True : word::False; });
    }
    void ReadOnlyRecommended(long v) override {
        Invoke(d_, "Document.ReadOnlyRecommended", [&] {
            d_->protection.reset();
            d_->settingsWithoutProtection = false;
            Settings()->setPropertyValue("LoadReadonly", Any(v != word::False));
            d_->markedChanged = true;
        });
    }

    long ProtectionType() override;
    void Protect(const ProtectArgs& a) override;
    void Unprotect(OptText Password) override;
    // Writer has no lock that restricts a document to its styles: there is never one to read or to lift, and
    // asking for one is refused.
    long EnforceStyle() override { return word::False; }
    void EnforceStyle(long v) override {
        if (v != word::False) Fail(errnum::NotAvailable, "Document.EnforceStyle：此引擎不支持格式限制");
    }

    long HasPassword() override {
        Alive("Document.HasPassword");
        if (d_->newPassword) return d_->newPassword->empty() ? word::False : word::True;
        return d_->hadOpenPassword ? word::True : word::False;
    }
    void Password(const Text& p) override {
        Alive("Document.Password");
        if (!p.empty() && !CanEncrypt(WritableFilter(d_->filterName)))
            Fail(errnum::NotAvailable, "Document.Password：此文件格式不能设置打开密码");
        // The modify password is written into the package after the save, which an encrypted package does not allow.
        if (!p.empty() && !d_->writeProtection.empty())
            Fail(errnum::NotAvailable, "Document.Password：设有修改密码的 Word 文件不能再设置打开密码");
        d_->newPassword = p;
        d_->markedChanged = true;
    }
    long WriteReserved() override {
        Alive("Document.WriteReserved");
        if (!d_->writeProtection.empty()) return word::True;
        return InvokeR<long>(d_, "Document.WriteReserved",
                             [&] { return ModifyInfo().empty() ? word::False : word::True; });
    }
    // The engine's Word writers drop a modify password: in a Word package it is written into the settings after
    // the save (the hash Word keeps in w:writeProtection); the Word 97 and the other formats cannot keep one, so it
    // is refused rather than silently dropped. Clearing one is always possible.
    void WritePassword(const Text& p) override {
        Alive("Document.WritePassword");
        if (!p.empty() && !IsOoxmlFilter(d_->filterName))
            Fail(errnum::NotAvailable, "Document.WritePassword：此文件格式不能保存修改密码");
        if (!p.empty() && SavedEncrypted())
            Fail(errnum::NotAvailable, "Document.WritePassword：设有打开密码的 Word 文件不能再保存修改密码");
        Invoke(d_, "Document.WritePassword", [&] {
            Settings()->setPropertyValue("ModifyPasswordInfo", Any(Sequence<css::beans::PropertyValue>()));
            d_->writeProtection = ProtectionPasswordHash(p);
            d_->newWritePassword = p;
            d_->modifyAllowed = true;
            d_->markedChanged = true;
        });
    }

    long Type() override { return doctype::Document; }
    long Saved() override {
        return InvokeR<long>(d_, "Document.Saved", [&] {
            if (d_->markedChanged || EditedReadOnly(d_)) return word::False;
            Reference<css::util::XModifiable> m(d_->component, UNO_QUERY_THROW);
            return m->isModified() ? word::False : word::True;
        });
    }
    void Saved(long v) override {
        if (v == word::False) {
            // A save in place writes whether or not the engine counts the document changed: the mark is kept here.
            Alive("Document.Saved");
            d_->markedChanged = true;
            return;
        }
        Invoke(d_, "Document.Saved", [&] {
            Reference<css::util::XModifiable> m(d_->component, UNO_QUERY_THROW);
            m->setModified(false);
            d_->markedChanged = false;
            ForgetReadOnlyEdits(d_);
        });
    }
    // No effect on this engine: the Word files it writes never carry linguistic data (no speech or handwriting
    // data, no language-detection state), so there is nothing to leave out.
    long EmbedLinguisticData() override { return word::False; }
    void EmbedLinguisticData(long) override {}

    void Save() override;
    void SaveCopy(const Text& FileName) override;
    void SaveAs(const SaveAsArgs& a) override;
    void ExportAsFixedFormat(const Text& OutputFileName, long ExportFormat) override;
    void Close(OptLong SaveChanges, OptLong, OptLong) override;

private:
    void Alive(const char* member) {
        if (d_->closed) Fail(errnum::NotAvailable, std::string(member) + "：文档已关闭");
        if (d_->generation != d_->app->engine().generation())
            throw word::EngineLost("文档处理引擎已停止响应，本文档未处理完，未保存");
    }
    Reference<css::beans::XPropertySet> Settings() { return DocSettings(d_); }
    // The protection members' values, read together the first time one is asked.
    const DocState::ProtectionSnapshot& Protection();
    HashAttributes ModifyInfo() {
        Sequence<css::beans::PropertyValue> info;
        Settings()->getPropertyValue("ModifyPasswordInfo") >>= info;
        return FromSequence(info);
    }
    static bool CanEncrypt(const std::string& filter) { return IsOoxmlFilter(filter) || filter == "MS Word 97"; }
    void Store(const std::string& path, const SaveFormat& fmt, bool asDocument);
    void SaveText(const std::string& target, bool asDocument);
    void StoreBeside(const SaveFormat& fmt);
    // What a save must add so that the document's protection survives in `filter`; fails before anything is
    // written when the format cannot hold it.
    struct KeptProtection {
        long type = protection::None;
        HashAttributes attrs;
        bool intoPackage = false;  // written into the saved package's settings after the engine's own writer
    };
    KeptProtection ProtectionToKeep(const std::string& filter, bool encrypted);
    static void WriteProtection(const std::string& path, const KeptProtection& kept);
    // The modify password into a saved package (or out of it), when the package has one to keep or to lose.
    void WriteModifyPassword(const std::string& path, const std::string& filter);
    // A saved file made whole after the engine's writers: in a Word package each header and footer part given
    // the shape types its drawings refer to (office_header_parts.h), every run's properties made valid
    // (office_run_parts.h) and every section given its page's gutter; in an RTF file the watermarks written bare
    // and each section given the document's gutter (office_rtf_parts.h), and every section marked with the
    // distinct first page the document shows; in both, the header and footer distances set on the document,
    // else each section's own from `own` (office_section_parts.h).
    void CompleteSavedFile(const std::string& path, const std::string& filter, const std::vector<EdgeDistances>& own) {
        if (filter == "Rich Text Format") {
            if (!UnwrapWatermarkShapeFields(path))
                Fail(errnum::FileError, "Document.Save：文档已保存，但未能写入页眉中的图形，请检查此文档");
            if (const auto gutter = CommonGutterTwips(d_); gutter && !CompleteRtfSectionGutters(path, *gutter))
                Fail(errnum::FileError, "Document.Save：文档已保存，但未能写入各节的装订线，请检查此文档");
            if (EveryPageStyleHasOwnFirstPage(d_) && !CompleteTitlePages(path))
                Fail(errnum::FileError, "Document.Save：文档已保存，但未能写入首页不同的设置，请检查此文档");
            if (!CompleteRtfEdgeDistances(path, SetDistances(), own))
                Fail(errnum::FileError, "Document.Save：文档已保存，但未能写入页眉页脚的边距，请检查此文档");
            return;
        }
        if (!IsOoxmlFilter(filter) || SavedEncrypted()) return;
        if (!CompleteHeaderShapeTypes(path))
            Fail(errnum::FileError, "Document.Save：文档已保存，但未能写入页眉中的图形，请检查此文档");
        if (!CompleteRunProperties(path))
            Fail(errnum::FileError, "Document.Save：文档已保存，但未能写入修订中的字符格式，请检查此文档");
        if (!CompleteSectionGutters(path))
            Fail(errnum::FileError, "Document.Save：文档已保存，但未能写入各节的装订线，请检查此文档");
        if (!CompleteEdgeDistances(path, SetDistances(), own))
            Fail(errnum::FileError, "Document.Save：文档已保存，但未能写入页眉页脚的边距，请检查此文档");
    }
    // The header and footer distances the page setup gave the document, in twips.
    EdgeDistances SetDistances() const {
        auto twips = [](const std::optional<float>& pt) -> std::optional<long> {
            if (!pt) return std::nullopt;
            return std::lround(*pt * 20.0f);
        };
        return {twips(d_->headerDistance), twips(d_->footerDistance)};
    }
    // The distances each section of the document's own file has, read before a save writes over it: the
    // engine keeps none for a page without a header (footer), and its writers would put 0 or nothing there.
    std::vector<EdgeDistances> OwnDistances(const std::string& filter) const {
        const EdgeDistances set = SetDistances();
        if ((set.header && set.footer) || d_->path.empty()) return {};
        if (filter != "Rich Text Format" && !IsOoxmlFilter(filter)) return {};
        return FileEdgeDistances(d_->path);
    }
    bool SavedEncrypted() const { return d_->newPassword ? !d_->newPassword->empty() : d_->hadOpenPassword; }
    Sequence<css::beans::PropertyValue> GrabBag();
    void SetGrabBagProtection(const Sequence<css::beans::PropertyValue>& protection);

    DocPtr d_;
};

// ---- saving ----

void OfficeDocument::Store(const std::string& path, const SaveFormat& fmt, bool asDocument) {
    std::vector<css::beans::PropertyValue> props;
    props.emplace_back("FilterName", 0, Any(FromUtf8(fmt.filter)), css::beans::PropertyState_DIRECT_VALUE);
    if (!fmt.options.empty())
        props.emplace_back("FilterOptions", 0, Any(FromUtf8(fmt.options)), css::beans::PropertyState_DIRECT_VALUE);
    props.emplace_back("Overwrite", 0, Any(true), css::beans::PropertyState_DIRECT_VALUE);
    if (!fmt.exportOnly) {
        // The password in force: a new one set on the document, else the one it was opened with (kept by the
        // engine's medium), which an explicit empty one removes.
        if (d_->newPassword) AddPassword(props, fmt.filter, *d_->newPassword);
    }
    Reference<css::frame::XStorable> st(d_->component, UNO_QUERY_THROW);
    const OUString url = FromUtf8(FileUrlOf(path));
    Sequence<css::beans::PropertyValue> seq(props.data(), static_cast<sal_Int32>(props.size()));
    if (asDocument && !fmt.exportOnly) {
        st->storeAsURL(url, seq);
        d_->markedChanged = false;
        ForgetReadOnlyEdits(d_);
        d_->path = fs::absolute(path).lexically_normal().string();
        d_->filterName = fmt.filter;
        d_->filterOptions = fmt.options;
        if (d_->newPassword) d_->hadOpenPassword = !d_->newPassword->empty();
        d_->newPassword.reset();
    } else {
        st->storeToURL(url, seq);
    }
}

// The engine holds a file it loaded read-only open for reading: the document is written beside it and put
// in its place.
void OfficeDocument::StoreBeside(const SaveFormat& fmt) {
    const fs::path target(d_->path);
    const fs::path written =
        target.parent_path() / (".~orvanta." + target.stem().string() + ".tmp" + target.extension().string());
    std::error_code ec;
    fs::remove(written, ec);
    Store(written.string(), fmt, false);
    fs::permissions(written, fs::status(target, ec).permissions(), ec);
    fs::rename(written, target, ec);
    if (ec) {
        fs::remove(written, ec);
        Fail(errnum::FileError, "Document.Save：无法写入文件：" + d_->path);
    }
}

void OfficeDocument::Save() {
    Alive("Document.Save");
    OfficeApp::CostScope cost(d_->app, "Document.Save");
    if (d_->path.empty()) Fail(errnum::FileError, "Document.Save：新文档没有文件名，请用 SaveAs");
    if (d_->writeReserved && !d_->modifyAllowed)
        Fail(errnum::FileError, "Document.Save：文档设有修改密码，未给出正确的修改密码，只能以只读方式打开");
    const std::string filter = WritableFilter(d_->filterName);
    const KeptProtection kept = ProtectionToKeep(filter, SavedEncrypted());
    if (d_->textForm && IsTextFilter(d_->filterName)) {
        SaveText(d_->path, true);
        return;
    }
    const std::vector<EdgeDistances> own = OwnDistances(filter);
    Invoke(d_, "Document.Save", [&] {
        if (d_->loadedReadOnly) {
            StoreBeside(SaveFormat{filter});
            d_->filterName = filter;
        } else if (filter == d_->filterName && !d_->newPassword && !IsTextFilter(filter) && !d_->writeReserved) {
            Reference<css::frame::XStorable> st(d_->component, UNO_QUERY_THROW);
            st->store();
            d_->markedChanged = false;
            ForgetReadOnlyEdits(d_);
        } else {
            SaveFormat fmt{filter, IsTextFilter(filter) ? "UTF8,CRLF" : ""};
            if (IsTextFilter(filter)) fmt.filter = "Text (encoded)";
            Store(d_->path, fmt, true);
        }
    });
    WriteProtection(d_->path, kept);
    WriteModifyPassword(d_->path, d_->filterName);
    CompleteSavedFile(d_->path, d_->filterName, own);
}

// What Save writes, written to another file: the same filter, password, protection and text encoding; the
// document keeps its file, its filter and its change mark.
void OfficeDocument::SaveCopy(const Text& FileName) {
    Alive("Document.SaveCopy");
    OfficeApp::CostScope cost(d_->app, "Document.SaveCopy");
    if (d_->path.empty()) Fail(errnum::FileError, "Document.SaveCopy：新文档没有文件名，请用 SaveAs");
    if (d_->writeReserved && !d_->modifyAllowed)
        Fail(errnum::FileError, "Document.SaveCopy：文档设有修改密码，未给出正确的修改密码，只能以只读方式打开");
    const std::string filter = WritableFilter(d_->filterName);
    const KeptProtection kept = ProtectionToKeep(filter, SavedEncrypted());
    if (d_->textForm && IsTextFilter(filter)) {
        SaveText(FileName, false);
        return;
    }
    const std::vector<EdgeDistances> own = OwnDistances(filter);
    Invoke(d_, "Document.SaveCopy", [&] {
        SaveFormat fmt{filter, IsTextFilter(filter) ? "UTF8,CRLF" : ""};
        if (IsTextFilter(filter)) fmt.filter = "Text (encoded)";
        Store(FileName, fmt, false);
    });
    WriteProtection(FileName, kept);
    WriteModifyPassword(FileName, filter);
    CompleteSavedFile(FileName, filter, own);
    NoteEncryptedCopy(FileName, CanEncrypt(filter) ? d_->newPassword : std::nullopt);
}

// A text file goes back in the form it was read in: the engine writes UTF-8 with LF line ends to its own
// temporary folder, and the bytes are made here. Text that the file's encoding cannot hold is not saved.
void OfficeDocument::SaveText(const std::string& target, bool asDocument) {
    static unsigned serial = 0;
    const fs::path temp = d_->app->engine().process().tempDir() / ("save-" + std::to_string(++serial) + ".txt");
    Invoke(d_, "Document.Save", [&] {
        Reference<css::frame::XStorable> st(d_->component, UNO_QUERY_THROW);
        st->storeToURL(FromUtf8(FileUrlOf(temp.string())), Props({{"FilterName", Any(OUString("Text (encoded)"))},
                                                                  {"FilterOptions", Any(OUString("UTF8,LF"))},
                                                                  {"Overwrite", Any(true)}}));
    });
    std::ifstream in(temp, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::error_code ec;
    fs::remove(temp, ec);
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    const std::optional<std::string> bytes = EncodeTextFile(text, *d_->textForm);
    if (!bytes) Fail(errnum::FileError, "Document.Save：文本中有此文件的编码不能表示的字符，未保存");
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    out.close();
    if (!out) Fail(errnum::FileError, "Document.Save：无法写入文件：" + target);
    if (!asDocument) return;
    Invoke(d_, "Document.Save", [&] {
        Reference<css::util::XModifiable> m(d_->component, UNO_QUERY);
        if (m.is()) m->setModified(false);
        d_->markedChanged = false;
        ForgetReadOnlyEdits(d_);
    });
}

void OfficeDocument::SaveAs(const SaveAsArgs& a) {
    Alive("Document.SaveAs");
    OfficeApp::CostScope cost(d_->app, "Document.SaveAs");
    std::string path = a.FileName ? *a.FileName : d_->path;
    if (path.empty()) Fail(errnum::FileError, "Document.SaveAs：没有文件名");
    if (fs::path(path).is_relative() && !d_->path.empty()) path = (fs::path(d_->path).parent_path() / path).string();
    const SaveFormat fmt = FormatFor(a.FileFormat.value_or(format::DocumentDefault), path, d_->filterName);
    if (a.Password) {
        if (!a.Password->empty() && !CanEncrypt(fmt.filter))
            Fail(errnum::NotAvailable, "Document.SaveAs：此文件格式不能设置打开密码");
        d_->newPassword = *a.Password;
    }
    if (a.WritePassword) {
        if (!a.WritePassword->empty() && !IsOoxmlFilter(fmt.filter))
            Fail(errnum::NotAvailable, "Document.SaveAs：此文件格式不能保存修改密码");
        if (!a.WritePassword->empty() && SavedEncrypted())
            Fail(errnum::NotAvailable, "Document.SaveAs：设有打开密码的 Word 文件不能再保存修改密码");
        Invoke(d_, "Document.SaveAs", [&] {
            Settings()->setPropertyValue("ModifyPasswordInfo", Any(Sequence<css::beans::PropertyValue>()));
            d_->writeProtection = ProtectionPasswordHash(*a.WritePassword);
            d_->newWritePassword = *a.WritePassword;
            d_->modifyAllowed = true;
        });
    }
    if (!fmt.exportOnly && !d_->writeProtection.empty() && !IsOoxmlFilter(fmt.filter))
        Fail(errnum::ProtectionNotKept, "Document.SaveAs：此文件格式不能保存文档的修改密码，文档未保存");
    if (a.ReadOnlyRecommended) ReadOnlyRecommended(*a.ReadOnlyRecommended);
    const KeptProtection kept = fmt.exportOnly ? KeptProtection{} : ProtectionToKeep(fmt.filter, SavedEncrypted());
    const std::vector<EdgeDistances> own = fmt.exportOnly ? std::vector<EdgeDistances>{} : OwnDistances(fmt.filter);
    Invoke(d_, "Document.SaveAs", [&] {
        if (d_->loadedReadOnly && !fmt.exportOnly && fs::absolute(path).lexically_normal() == fs::path(d_->path)) {
            StoreBeside(fmt);
            d_->filterName = fmt.filter;
            d_->filterOptions = fmt.options;
        } else {
            Store(path, fmt, true);
        }
    });
    if (!fmt.exportOnly) {
        WriteProtection(d_->path, kept);
        WriteModifyPassword(d_->path, fmt.filter);
        CompleteSavedFile(d_->path, fmt.filter, own);
    }
}

// Written through the engine's PDF export; the document keeps its own file and filter.
void OfficeDocument::ExportAsFixedFormat(const Text& OutputFileName, long ExportFormat) {
    Alive("Document.ExportAsFixedFormat");
    if (ExportFormat != exportformat::Pdf)
        Fail(errnum::InvalidArgument, "Document.ExportAsFixedFormat：不支持的导出格式 " + std::to_string(ExportFormat));
    if (OutputFileName.empty()) Fail(errnum::FileError, "Document.ExportAsFixedFormat：没有文件名");
    Invoke(d_, "Document.ExportAsFixedFormat",
           [&] { Store(OutputFileName, SaveFormat("writer_pdf_Export", "", true), false); });
}

void OfficeDocument::Close(OptLong SaveChanges, OptLong, OptLong) {
    if (d_->closed) return;
    if (d_->generation != d_->app->engine().generation()) {
        // The engine that held it is gone: nothing is left to close (and nothing was saved).
        d_->closed = true;
        d_->app->Forget(d_.get());
        return;
    }
    OfficeApp::CostScope cost(d_->app, "Document.Close");
    if (SaveChanges && *SaveChanges == savechanges::Save && !d_->path.empty()) Save();
    Invoke(d_, "Document.Close", [&] {
        Reference<css::util::XCloseable> c(d_->component, UNO_QUERY);
        if (c.is()) {
            c->close(true);
        } else {
            d_->component->dispose();
        }
    });
    d_->closed = true;
    d_->app->engine().NoteClosed();
    d_->app->Forget(d_.get());
    if (d_->app->active() == d_) {
        d_->app->SetActive(d_->app->docs().empty() ? nullptr : d_->app->docs().back());
    }
}

// ---- protection: kept as the document's own protection settings, which the Word filters read and write ----

Sequence<css::beans::PropertyValue> OfficeDocument::GrabBag() {
    Reference<css::beans::XPropertySet> p(d_->component, UNO_QUERY_THROW);
    Sequence<css::beans::PropertyValue> bag;
    p->getPropertyValue("InteropGrabBag") >>= bag;
    return bag;
}

void OfficeDocument::SetGrabBagProtection(const Sequence<css::beans::PropertyValue>& protection) {
    Sequence<css::beans::PropertyValue> bag = GrabBag();
    std::vector<css::beans::PropertyValue> out;
    for (const auto& v : bag)
        if (v.Name != "DocumentProtection") out.push_back(v);
    if (protection.hasElements())
        out.emplace_back("DocumentProtection", 0, Any(protection), css::beans::PropertyState_DIRECT_VALUE);
    Reference<css::beans::XPropertySet> p(d_->component, UNO_QUERY_THROW);
    p->setPropertyValue("InteropGrabBag",
                        Any(Sequence<css::beans::PropertyValue>(out.data(), static_cast<sal_Int32>(out.size()))));
}

namespace {
std::string ProtectionValue(const Sequence<css::beans::PropertyValue>& prot, const char* name) {
    for (const auto& v : prot)
        if (v.Name.equalsAscii(name)) {
            OUString s;
            v.Value >>= s;
            return ToUtf8(s);
        }
    return "";
}
Sequence<css::beans::PropertyValue> FindProtection(const Sequence<css::beans::PropertyValue>& bag) {
    for (const auto& v : bag)
        if (v.Name == "DocumentProtection") {
            Sequence<css::beans::PropertyValue> prot;
            v.Value >>= prot;
            return prot;
        }
    return {};
}
}  // namespace

const DocState::ProtectionSnapshot& OfficeDocument::Protection() {
    // Known from the package: the engine's reader takes both values from these two elements alone.
    if (!d_->protection && d_->settingsWithoutProtection) d_->protection = DocState::ProtectionSnapshot{protection::None, false};
    if (!d_->protection) {
        DocState::ProtectionSnapshot p;
        const auto prot = d_->noProtectionInFile ? Sequence<css::beans::PropertyValue>() : FindProtection(GrabBag());
        const Reference<css::beans::XMultiPropertySet> settings = DocSettingsMulti(d_);
        Sequence<OUString> names(2);
        names.getArray()[0] = "ProtectForm";
        names.getArray()[1] = "LoadReadonly";
        const Sequence<Any> values = settings->getPropertyValues(names);
        bool forms = false;
        if (values.getLength() == 2) {
            values[0] >>= forms;
            values[1] >>= p.loadReadonly;
        }
        p.type = forms ? protection::AllowOnlyFormFields : protection::None;
        const std::string enforcement = ProtectionValue(prot, "enforcement");
        if (enforcement == "1" || enforcement == "true" || enforcement == "on") {
            const std::string edit = ProtectionValue(prot, "edit");
            if (edit == "readOnly") p.type = protection::AllowOnlyReading;
            if (edit == "comments") p.type = protection::AllowOnlyComments;
            if (edit == "trackedChanges") p.type = protection::AllowOnlyRevisions;
            if (edit == "forms") p.type = protection::AllowOnlyFormFields;
        }
        d_->protection = p;
    }
    return *d_->protection;
}

long OfficeDocument::ProtectionType() {
    return InvokeR<long>(d_, "Document.ProtectionType", [&]() -> long { return Protection().type; });
}

void OfficeDocument::Protect(const ProtectArgs& a) {
    static const char* const kEdit[] = {"trackedChanges", "comments", "forms", "readOnly"};
    if (a.Type != protection::None && (a.Type < 0 || a.Type > 3))
        Fail(errnum::InvalidArgument, "Document.Protect：保护类型无效");
    if (ProtectionType() != protection::None) Fail(errnum::Protected, "Document.Protect：文档已有保护");
    // Writer has no lock that restricts a document to its styles (see EnforceStyle): refused, never dropped.
    if (a.EnforceStyleLock && *a.EnforceStyleLock != word::False)
        Fail(errnum::NotAvailable, "Document.Protect：此引擎不支持格式保护");
    if (a.Type == protection::None) return;
    Invoke(d_, "Document.Protect", [&] {
        d_->protection.reset();
        d_->settingsWithoutProtection = false;
        d_->noProtectionInFile = false;
        HashAttributes attrs = ProtectionPasswordHash(a.Password.value_or(""));
        attrs["edit"] = kEdit[a.Type];
        attrs["enforcement"] = "1";
        SetGrabBagProtection(ToSequence(attrs, false));
        if (a.Type == protection::AllowOnlyFormFields) Settings()->setPropertyValue("ProtectForm", Any(true));
        d_->markedChanged = true;  // kept in the document's settings, which the engine does not count as a change
    });
}

void OfficeDocument::Unprotect(OptText Password) {
    Invoke(d_, "Document.Unprotect", [&] {
        d_->protection.reset();
        d_->settingsWithoutProtection = false;
        d_->noProtectionInFile = false;
        const HashAttributes prot = FromSequence(FindProtection(GrabBag()));
        auto has = [&](const char* k) {
            auto it = prot.find(k);
            return it != prot.end() && !it->second.empty();
        };
        const bool hashed = has("hash") || has("hashValue");
        if (hashed && !ProtectionPasswordMatches(prot, Password.value_or(""))) {
            // A wrong password, or a hash form we cannot check: the protection stays.
            Fail(errnum::BadPassword, "Document.Unprotect：密码不正确");
        }
        SetGrabBagProtection(Sequence<css::beans::PropertyValue>());
        Settings()->setPropertyValue("ProtectForm", Any(false));
        // A Word 97 file's form protection comes in as protected sections as well.
        Reference<css::text::XTextSectionsSupplier> ss(d_->component, UNO_QUERY);
        if (ss.is()) {
            Reference<css::container::XNameAccess> sections = ss->getTextSections();
            for (const OUString& name : sections->getElementNames()) {
                Reference<css::beans::XPropertySet> section(sections->getByName(name), UNO_QUERY);
                if (section.is()) section->setPropertyValue("IsProtected", Any(false));
            }
        }
        d_->markedChanged = true;
    });
}

// The engine's writers keep less protection than the formats can hold: the Word 2007 writer drops read-only and
// revisions-only protection, the Word 97 writer keeps only form protection and never its password, and the RTF
// and text writers keep none. What the package writer drops is written into the package afterwards; what cannot
// be written at all refuses the save, so that no file loses its protection behind the user's back.
OfficeDocument::KeptProtection OfficeDocument::ProtectionToKeep(const std::string& filter, bool encrypted) {
    KeptProtection kept;
    kept.type = ProtectionType();
    if (kept.type == protection::None) return kept;
    Invoke(d_, "Document.Save", [&] { kept.attrs = FromSequence(FindProtection(GrabBag())); });
    const bool hashed = kept.attrs.count("hash") || kept.attrs.count("hashValue");
    static const char* const kNames[] = {"修订", "批注", "填写窗体", "只读"};
    auto refuse = [&](const std::string& why) {
        Fail(errnum::ProtectionNotKept,
             "Document.Save：" + why + "不能保存文档的“" + kNames[kept.type] + "”保护，文档未保存");
    };
    if (IsOoxmlFilter(filter)) {
        if (kept.type == protection::AllowOnlyReading || kept.type == protection::AllowOnlyRevisions) {
            if (encrypted) refuse("设有打开密码的 Word 文件");
            kept.intoPackage = true;
        }
        return kept;
    }
    if (filter == "MS Word 97" && kept.type == protection::AllowOnlyFormFields && !hashed) return kept;
    refuse(filter == "MS Word 97" ? "Word 97-2003 文件（.doc）" : IsTextFilter(filter) ? "纯文本文件" : "RTF 文件");
    return kept;
}


void OfficeDocument::WriteProtection(const std::string& path, const KeptProtection& kept) {
    if (!kept.intoPackage) return;
    const char* const member = "word/settings.xml";
    std::optional<std::string> xml = ReadPackageMember(path, member);
    const size_t close = xml ? xml->rfind("</w:settings>") : std::string::npos;
    if (close == std::string::npos)
        Fail(errnum::FileError, "Document.Save：文档已保存，但未能写入文档保护，请检查此文档");
    // One element in the order the package writer uses; any other it wrote is replaced.
    std::string element = "<w:documentProtection";
    for (const char* name : {"edit", "enforcement", "formatting", "cryptProviderType", "cryptAlgorithmClass",
                             "cryptAlgorithmType", "cryptAlgorithmSid", "cryptSpinCount", "hash", "salt"}) {
        auto it = kept.attrs.find(name);
        if (it != kept.attrs.end() && !it->second.empty())
            element += std::string(" w:") + name + "=\"" + XmlAttr(it->second) + "\"";
    }
    element += "/>";
    std::string out = xml->substr(0, close);
    for (size_t at; (at = out.find("<w:documentProtection")) != std::string::npos;) {
        const size_t end = out.find("/>", at);
        if (end == std::string::npos) break;
        out.erase(at, end + 2 - at);
    }
    out += element + xml->substr(close);
    if (!ReplacePackageMember(path, member, out))
        Fail(errnum::FileError, "Document.Save：文档已保存，但未能写入文档保护，请检查此文档");
}

void OfficeDocument::WriteModifyPassword(const std::string& path, const std::string& filter) {
    if (!IsOoxmlFilter(filter)) return;
    const char* const member = "word/settings.xml";
    std::optional<std::string> xml = ReadPackageMember(path, member);
    if (!xml) {
        if (d_->writeProtection.empty()) return;  // encrypted or no settings: nothing of ours to carry
        Fail(errnum::FileError, "Document.Save：文档已保存，但未能写入修改密码，请检查此文档");
    }
    const auto there = ElementAttributes(*xml, "w:writeProtection");
    if (d_->writeProtection.empty() && !there.count("w:hash") && !there.count("w:hashValue")) return;
    const std::optional<std::string> out = WithWriteProtection(*xml, d_->writeProtection);
    if (!out || !ReplacePackageMember(path, member, *out))
        Fail(errnum::FileError, "Document.Save：文档已保存，但未能写入修改密码，请检查此文档");
}

class OfficeDocuments : public word::Documents {
public:
    explicit OfficeDocuments(std::shared_ptr<OfficeApp> app) : app_(std::move(app)) {}

    Ptr<word::Document> Open(const OpenArgs& a) override;
    Ptr<word::Document> Add() override;
    // A load of its own, closed again at once; the active document stays the active one.
    word::Inventory FileInventory(const OpenArgs& a) override {
        // What the engine would read: nothing.
        if (EncryptedWithOtherPassword(a.FileName, a.PasswordDocument.value_or(""))) return {};
        const DocPtr active = app_->active();
        OpenArgs own = a;
        own.Visible = word::False;
        Ptr<word::Document> doc = Open(own);
        if (!doc) return {};
        DocPtr d = app_->docs().back();
        word::Inventory inv = EngineInventory(d);
        doc->Close(savechanges::DoNotSave);
        if (active && !active->closed) app_->SetActive(active);
        return inv;
    }
    long Count() override {
        app_->Forget(nullptr);
        return static_cast<long>(app_->docs().size());
    }
    Ptr<word::Document> Item(long index) override {
        app_->Forget(nullptr);
        if (index < 1 || index > static_cast<long>(app_->docs().size()))
            Fail(errnum::NoSuchItem, "Documents.Item：集合中没有此成员");
        return MakeDocument(app_->docs()[static_cast<size_t>(index - 1)]);
    }

private:
    DocPtr Load(const std::string& url, Sequence<css::beans::PropertyValue> props, const std::string& knownFilter = "");
    // A load during which the engine died is tried once more on a new engine: the engine may have fallen over
    // for reasons of its own; a file that takes it down again gives no document.
    // A load that hung is not tried again: the file costs the call timeout each time.
    DocPtr LoadTwice(const std::string& url, const Sequence<css::beans::PropertyValue>& props,
                     const std::string& knownFilter = "") {
        engineDiedInLoad_ = engineHungInLoad_ = engineSpentInLoad_ = false;
        DocPtr d = Load(url, props, knownFilter);
        if (!d && engineDiedInLoad_ && !engineHungInLoad_) {
            engineDiedInLoad_ = engineSpentInLoad_ = false;
            d = Load(url, props, knownFilter);
        }
        return d;
    }
    bool engineDiedInLoad_ = false;
    bool engineHungInLoad_ = false;
    bool engineSpentInLoad_ = false;  // the engine's memory ran out during the load
    // The line of a load that cost the engine.
    std::string EngineGoneText(const std::string& path) const {
        return (engineSpentInLoad_ ? "Documents.Open：打开此文档时文档处理引擎内存耗尽："
                                   : "Documents.Open：打开此文档时文档处理引擎意外退出：") +
               path;
    }
    int hungSeconds_ = 0;
    std::shared_ptr<OfficeApp> app_;
};

DocPtr OfficeDocuments::Load(const std::string& url, Sequence<css::beans::PropertyValue> props,
                             const std::string& knownFilter) {
    OfficeEngine& engine = app_->engine();
    engine.RecycleIfDue();
    app_->EnsureEngine();
    auto d = std::make_shared<DocState>();
    d->app = app_.get();
    d->generation = engine.generation();
    // A load that gave nothing in an engine near its address-space ceiling failed for want of memory (its readers
    // then say the file is unreadable): that engine is spent (its next loads would fail alike) and the file is
    // tried once more on a fresh one.
    auto failed = [&]() -> DocPtr {
        if (!engine.NearMemoryCeiling()) return nullptr;
        engine.Lose("the engine ran out of memory");
        engineDiedInLoad_ = engineSpentInLoad_ = true;
        if (url.rfind("file://", 0) == 0) RemoveOwnLockFile(PathOfUrl(FromUtf8(url)), engine.process().profileUrl());
        return nullptr;
    };
    try {
        // The desktop is a component loader: taken as one without asking the engine.
        Reference<css::frame::XComponentLoader> loader(engine.desktop().get());
        if (!loader.is()) return nullptr;
        Reference<css::lang::XComponent> comp =
            engine.Call([&] { return loader->loadComponentFromURL(FromUtf8(url), "_blank", 0, props); });
        if (!comp.is()) return failed();
        engine.NoteOpened();
        Reference<css::text::XTextDocument> td(comp, UNO_QUERY);
        if (!td.is()) {
            engine.Call([&] {
                Reference<css::util::XCloseable> c(comp, UNO_QUERY);
                if (c.is()) c->close(true);
            });
            engine.NoteClosed();
            return nullptr;
        }
        d->component = comp;
        d->textDoc = td;
        d->filterName = knownFilter;
        if (knownFilter.empty())
            engine.Call([&] {
                Reference<css::frame::XModel> m(comp, UNO_QUERY_THROW);
                for (const auto& arg : m->getArgs()) {
                    OUString s;
                    if (arg.Name == "FilterName" && (arg.Value >>= s)) d->filterName = ToUtf8(s);
                    if (arg.Name == "FilterOptions" && (arg.Value >>= s)) d->filterOptions = ToUtf8(s);
                }
            });
    } catch (const EngineDied& e) {
        // The file in hand took the engine down (or it hung): no document; the next one gets a new engine.
        engineDiedInLoad_ = true;
        engineHungInLoad_ = e.unansweredSeconds > 0;
        hungSeconds_ = e.unansweredSeconds;
        if (url.rfind("file://", 0) == 0) RemoveOwnLockFile(PathOfUrl(FromUtf8(url)), engine.process().profileUrl());
        return nullptr;
    } catch (const css::uno::Exception&) {
        // Wrong password, unreadable file, type detection failed; or a spent engine.
        return failed();
    }
    return d;
}

Ptr<word::Document> OfficeDocuments::Open(const OpenArgs& a) {
    OfficeApp::CostScope cost(app_.get(), "Documents.Open");
    const std::string path = fs::absolute(a.FileName).lexically_normal().string();
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || ::access(path.c_str(), R_OK) != 0)
        Fail(errnum::FileError, "Documents.Open：找不到文件或无法读取：" + path);
    const std::string ext = LowerExt(path);
    const Kind kind = KindOf(path, ext);
    if (kind == Kind::Damaged) return nullptr;
    // A member over the read caps (claimed or read) is never handed to the engine nor read here.
    if (kind == Kind::TooLarge) Fail(errnum::TooLargeToRead, "Documents.Open：文档已损坏或过大：" + path);
    // The engine would read it, but its save would write a Word file in its place: the user is told what it is.
    if (kind == Kind::OpenDocument)
        Fail(errnum::OpenDocumentInside, "Documents.Open：此文档实为OpenDocument文档，与其扩展名不符：" + path);
    app_->EnsureEngine();
    const fs::path cache = app_->engine().process().profileUrl().empty()
                               ? fs::path()
                               : fs::path(PathOfUrl(FromUtf8(app_->engine().process().profileUrl()))).parent_path();
    if (LockedByOther(path, app_->engine().process().profileUrl(), cache))
        Fail(errnum::FileInUse, "Documents.Open：文档正被另一个程序使用：" + path);

    std::vector<css::beans::PropertyValue> props = {
        {"Hidden", 0, Any(true), css::beans::PropertyState_DIRECT_VALUE},
        {"ReadOnly", 0, Any(a.ReadOnly.value_or(word::False) != word::False), css::beans::PropertyState_DIRECT_VALUE},
        // Never run a document's macros, never fetch its links.
        {"MacroExecutionMode", 0, Any(sal_Int16(0)), css::beans::PropertyState_DIRECT_VALUE},
        {"UpdateDocMode", 0, Any(sal_Int16(0)), css::beans::PropertyState_DIRECT_VALUE},
    };
    const bool withPassword = a.PasswordDocument && !a.PasswordDocument->empty();
    // The bytes already say which filter reads a package or an RTF file: naming it spares the engine its own
    // detection. A compound file may be a Word 97 document or an encrypted package: the engine tells.
    std::string knownFilter;
    if (kind == Kind::Package) knownFilter = ext == ".docm" ? "MS Word 2007 XML VBA" : "MS Word 2007 XML";
    if (kind == Kind::Rtf) knownFilter = "Rich Text Format";
    if (!knownFilter.empty())
        props.push_back({"FilterName", 0, Any(FromUtf8(knownFilter)), css::beans::PropertyState_DIRECT_VALUE});
    std::string url = FileUrlOf(path);
    std::optional<TextForm> textForm;
    fs::path decoded;
    if (ext == ".txt") {
        // The engine reads the text as UTF-8 with LF line ends from a copy in its own temporary folder; the file
        // itself is read here, in whatever form it has, and written back in that form.
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        TextForm form;
        const std::optional<std::string> text = DecodeTextFile(bytes, form);
        if (!text) Fail(errnum::TextNotLossless, "Documents.Open：无法无损读取此文本文件的编码：" + path);
        textForm = form;
        static unsigned serial = 0;
        decoded = app_->engine().process().tempDir() / ("text-" + std::to_string(++serial) + ".txt");
        std::ofstream out(decoded, std::ios::binary | std::ios::trunc);
        out.write(text->data(), static_cast<std::streamsize>(text->size()));
        out.close();
        if (!out) Fail(errnum::FileError, "Documents.Open：无法读取文本文件：" + path);
        url = FileUrlOf(decoded.string());
        props.push_back({"FilterName", 0, Any(OUString("Text (encoded)")), css::beans::PropertyState_DIRECT_VALUE});
        props.push_back({"FilterOptions", 0, Any(OUString("UTF8,LF")), css::beans::PropertyState_DIRECT_VALUE});
    }
    // A password given for a document that has none must not stick to it (the engine would then fail to save
    // it): the document is first opened without, and only an encrypted one is opened again with the password.
    DocPtr d = LoadTwice(url, Sequence<css::beans::PropertyValue>(props.data(), static_cast<sal_Int32>(props.size())),
                         knownFilter);
    if (!decoded.empty()) fs::remove(decoded, ec);
    // A load that had no answer is a slow engine, not a broken document: the run says so on the document's line.
    if (!d && engineHungInLoad_)
        throw word::EngineLost("Documents.Open：打开此文档时文档处理引擎没有响应：" + path, hungSeconds_);
    // A load that took the engine down is not tried with other passwords: the document is lost to the engine.
    if (!d && engineDiedInLoad_) Fail(kEngineGoneNumber, EngineGoneText(path));
    bool usedPassword = false;
    if (!d && withPassword && ext != ".txt") {
        props.push_back({"Password", 0, Any(FromUtf8(*a.PasswordDocument)), css::beans::PropertyState_DIRECT_VALUE});
        d = LoadTwice(url, Sequence<css::beans::PropertyValue>(props.data(), static_cast<sal_Int32>(props.size())),
                      knownFilter);
        usedPassword = true;
        if (!d && engineHungInLoad_)
            throw word::EngineLost("Documents.Open：打开此文档时文档处理引擎没有响应：" + path, hungSeconds_);
        if (!d && engineDiedInLoad_)
            Fail(kEngineGoneNumber, EngineGoneText(path));
    }
    if (!d) return nullptr;
    d->textForm = textForm;
    if (ext != ".txt" && IsTextFilter(d->filterName)) {
        // Read as plain text: not the document its name says.
        MakeDocument(d)->Close(savechanges::DoNotSave);
        return nullptr;
    }
    d->path = path;
    // A package's settings as its file holds them (the engine is not asked what they already say).
    const std::optional<std::string> settings =
        kind == Kind::Package ? ReadPackageMember(path, "word/settings.xml") : std::nullopt;
    // The engine keeps a package's document protection as the file has it.
    d->noProtectionInFile = settings && settings->find("documentProtection") == std::string::npos;
    // The engine's reader also takes "open read-only" from the package's document security and from its
    // mark as final.
    d->settingsWithoutProtection = d->noProtectionInFile && settings->find("writeProtection") == std::string::npos &&
                                   !AppPropertiesAskReadOnly(path) &&
                                   ReadPackageMember(path, "docProps/custom.xml")
                                           .value_or(std::string())
                                           .find("MarkAsFinal") == std::string::npos;
    {
        HashAttributes info;
        // A package's modify password comes from its write protection: without one there is none to ask about.
        const bool mayHaveModifyPassword = !(settings && settings->find("writeProtection") == std::string::npos);
        // Read only: what is kept of the main text from here on holds as it was loaded.
        if (mayHaveModifyPassword)
            Read(d, "Documents.Open", [&] {
                Sequence<css::beans::PropertyValue> seq;
                DocSettings(d)->getPropertyValue("ModifyPasswordInfo") >>= seq;
                info = FromSequence(seq);
            });
        d->writeReserved = !info.empty();
        d->modifyAllowed =
            !d->writeReserved || (a.WritePasswordDocument && ModifyPasswordMatches(info, *a.WritePasswordDocument));
    }
    if (kind == Kind::Package) {
        // The engine's reader leaves a Word package's modify password out: it is read here.
        if (settings) {
            HashAttributes hash;
            for (const auto& [name, value] : ElementAttributes(*settings, "w:writeProtection"))
                if (name.rfind("w:", 0) == 0 && name != "w:recommended") hash[name.substr(2)] = value;
            if (hash.count("hash") || hash.count("hashValue")) {
                d->writeProtection = hash;
                d->writeReserved = true;
                d->modifyAllowed = a.WritePasswordDocument && ProtectionPasswordMatches(hash, *a.WritePasswordDocument);
                // The engine loads such a package read-only, as if the user had asked for it: saved beside and put in
                // its place, and read-only only when the file itself recommends it.
                d->loadedReadOnly = true;
                if (!ReadOnlyAsked(*settings))
                    Invoke(d, "Documents.Open", [&] { DocSettings(d)->setPropertyValue("LoadReadonly", Any(false)); });
            }
        }
    }
    if (kind == Kind::Package) {
        // The engine's reader takes read-only protection for "open read-only": the document would count as
        // read-only recommended and refuse a save in place. Only a package that asks for that itself keeps it.
        if (settings && ReadOnlyProtected(*settings) && !ReadOnlyAsked(*settings)) {
            Invoke(d, "Documents.Open", [&] { DocSettings(d)->setPropertyValue("LoadReadonly", Any(false)); });
            d->loadedReadOnly = true;
        }
    }
    if (usedPassword) {
        // Saved again with the same password unless it is changed.
        d->hadOpenPassword = true;
        d->newPassword = *a.PasswordDocument;
    }
    app_->docs().push_back(d);
    app_->SetActive(d);
    return MakeDocument(d);
}

Ptr<word::Document> OfficeDocuments::Add() {
    app_->EnsureEngine();
    OfficeApp::CostScope cost(app_.get(), "Documents.Add");
    DocPtr d = LoadTwice("private:factory/swriter", Props({{"Hidden", Any(true)}}));
    if (!d) Fail(errnum::NotAvailable, "Documents.Add：无法新建文档");
    d->filterName = "MS Word 2007 XML";
    app_->docs().push_back(d);
    app_->SetActive(d);
    return MakeDocument(d);
}

}  // namespace

void RemoveOwnLockFile(const std::string& path, const std::string& profileUrl) {
    const fs::path lock = LockFileOf(path);
    std::error_code ec;
    if (profileUrl.empty() || !fs::exists(lock, ec)) return;
    std::ifstream in(lock);
    std::string line;
    std::getline(in, line);
    in.close();
    const auto f = SplitCsv(line);
    char me[256] = {};
    ::gethostname(me, sizeof me - 1);
    if (f.size() > 4 && f[4] == profileUrl && (f[2].empty() || f[2] == me)) fs::remove(lock, ec);
}

Ptr<word::Documents> MakeDocuments(const std::shared_ptr<OfficeApp>& app) {
    return std::make_shared<OfficeDocuments>(app);
}

Ptr<word::Document> MakeDocument(const DocPtr& doc) {
    return std::make_shared<OfficeDocument>(doc);
}

}  // namespace word::office
