#include "engine/verified_save.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/text.h"
#include "form/settings.h"
#include "word/doc_drawings.h"
#include "word/package_crypto.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

std::string Extension(const std::string& path) { return base::UCase(fs::path(path).extension().string()); }

// A name beside the file that no walk takes for a document (an owner file's "~$"), with the file's own
// extension so that the engine writes the same format.
std::string CopyPath(const std::string& path) {
    const fs::path p(path);
    return (p.parent_path() / ("~$" + p.stem().string() + ".saving" + p.extension().string())).string();
}

// Read here, without the engine: a Word package from its parts (an encrypted one opened with `password`), an .rtf
// from its control words.
word::Inventory LocalInventory(const std::string& path, const std::string& password) {
    const std::string ext = Extension(path);
    if ((ext == ".DOCX" || ext == ".DOCM") && word::IsEncryptedPackage(path))
        return word::ReadEncryptedPackageInventory(path, password);
    if (ext == ".DOCX" || ext == ".DOCM") return word::ReadPackageInventory(path);
    if (ext == ".RTF") return word::ReadRtfInventory(path);
    return {};
}

// A Word 97 file's alternative texts from its own drawing records: the engine reads none from a .doc. A file
// that reader cannot read (an encrypted one) keeps what the engine found. Returns whether the reader read it.
bool DocAltTexts(const std::string& path, word::Inventory& inv) {
    const word::DocDrawings d = word::ReadDocDrawings(path);
    if (d.read) inv.altTexts = d.altTexts;
    return d.read;
}

word::Inventory EngineInventory(word::Application& app, const std::string& path, const word::OpenArgs& args,
                                word::ErrorModes& E) {
    word::OpenArgs own = args;
    own.FileName = path;
    own.Visible = word::False;
    own.ReadOnly = word::True;
    word::Inventory inv;
    E.step([&] { inv = app.Documents()->FileInventory(own); });
    return inv;
}

// The alternative texts of the open document's pictures, as the engine holds them: those the queue set.
std::vector<std::string> HeldAltTexts(word::Document& doc, word::ErrorModes& E) {
    std::vector<std::string> out;
    E.step([&] {
        const auto shapes = doc.Shapes();
        for (long i = 1, n = shapes->Count(); i <= n; ++i) {
            const std::string t = shapes->Item(i)->AlternativeText();
            if (!t.empty()) out.push_back(t);
        }
        const auto inlines = doc.InlineShapes();
        for (long i = 1, n = inlines->Count(); i <= n; ++i) {
            const std::string t = inlines->Item(i)->AlternativeText();
            if (!t.empty()) out.push_back(t);
        }
    });
    return out;
}

// `wanted` less what `found` holds, counted with repeats.
std::vector<std::string> Lacking(const std::vector<std::string>& wanted, std::vector<std::string> found) {
    std::vector<std::string> lacking;
    for (const auto& w : wanted) {
        auto it = std::find(found.begin(), found.end(), w);
        if (it == found.end())
            lacking.push_back(w);
        else
            found.erase(it);
    }
    return lacking;
}

// Where a document's bytes are written: a link's target, so that the link stays a link.
std::string WrittenPath(const std::string& path) {
    std::error_code ec;
    if (!fs::is_symlink(path, ec)) return path;
    const fs::path target = fs::canonical(path, ec);
    return ec ? path : target.string();
}

// The copy takes the original's permissions, then its place (one rename).
VerifiedSave TakeOriginalsPlace(const std::string& path, const std::string& copy, VerifiedSave out) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (!ec) fs::permissions(copy, st.permissions(), ec);
    fs::rename(copy, path, ec);
    if (ec) {
        fs::remove(copy, ec);
        return out;
    }
    out.result = VerifiedSave::Result::Replaced;
    return out;
}

}  // namespace

word::Inventory ReadFileInventory(word::Application& app, const std::string& path, const word::OpenArgs& args,
                                  word::ErrorModes& E, bool throughEngine) {
    word::Inventory inv;
    if (!throughEngine) inv = LocalInventory(path, args.PasswordDocument.value_or(""));
    if (inv.read) return inv;
    inv = EngineInventory(app, path, args, E);
    if (inv.read) DocAltTexts(path, inv);
    return inv;
}

VerifiedSave SaveThroughCopy(word::Application& app, word::Document& doc, const std::string& documentPath,
                             const word::Allowance& allowed, const word::OpenArgs& args, word::ErrorModes& E,
                             const std::optional<std::string>& copyPassword) {
    VerifiedSave out;
    // A document that is a link is written where the link points: the link stays a link, and the copy is made
    // beside the file it replaces.
    std::error_code linkError;
    const std::string path = fs::is_symlink(documentPath, linkError)
                                 ? fs::canonical(documentPath, linkError).string()
                                 : documentPath;
    if (linkError) return out;
    const bool text = Extension(path) == ".TXT";
    // Read before anything is written: the original as the user has it, an encrypted one with the run's open
    // password. An original only the engine can read (a .doc) is compared with its copy as the engine reads that
    // too: the package reader and the engine count paragraphs and text apart.
    word::Inventory before;
    bool local = false;
    // A .doc's alternative texts that the engine did not read: no task can have changed them.
    std::vector<std::string> unseen;
    bool docDrawings = false;
    if (!text) {
        before = LocalInventory(path, args.PasswordDocument.value_or(""));
        local = before.read;
        if (!local) {
            before = EngineInventory(app, path, args, E);
            const std::vector<std::string> engineSaw = before.altTexts;
            if (before.read && DocAltTexts(path, before)) {
                docDrawings = true;
                unseen = Lacking(before.altTexts, engineSaw);
            }
        }
    }
    const std::string copy = CopyPath(path);
    std::error_code ec;
    fs::remove(copy, ec);
    // Whatever way this leaves (an exception from a reader among them), no copy stays behind; once renamed
    // there is none to remove.
    struct RemoveCopy {
        const std::string& copy;
        ~RemoveCopy() {
            std::error_code ignored;
            fs::remove(copy, ignored);
        }
    } removeCopy{copy};
    E.clearError();
    if (!E.step([&] { doc.SaveCopy(copy); })) {
        out.error = E.lastError();
        fs::remove(copy, ec);
        return out;
    }
    if (!text && before.read) {
        // The copy opens with the password the queue gave it, where it changed the open password.
        word::OpenArgs copyArgs = args;
        if (copyPassword)
            copyArgs.PasswordDocument =
                copyPassword->empty() ? std::string(form::settings::kDummyOpenPassword) : *copyPassword;
        const word::Inventory after = ReadFileInventory(app, copy, copyArgs, E, !local);
        if (!after.read) {
            // A copy that cannot be opened again is no copy to trust.
            out.copyUnreadable = true;
            return out;
        } else {
            out.losses = word::CompareInventories(before, after, allowed);
            // Where the queue may change alternative texts, the copy must still hold those the document holds
            // now (the ones asked for among them) and those the engine never read; a writer that drops them (the
            // engine's .doc writer) would lose them. Only a file whose drawings are read here can tell.
            if (allowed.Allows(word::StoryKind::Main, word::Content::AltTexts) && docDrawings) {
                std::vector<std::string> wanted = HeldAltTexts(doc, E);
                wanted.insert(wanted.end(), unseen.begin(), unseen.end());
                const word::DocDrawings copied = word::ReadDocDrawings(copy);
                const auto lacking = Lacking(wanted, copied.read ? copied.altTexts : std::vector<std::string>{});
                if (!lacking.empty()) out.losses.push_back({word::Content::AltTexts, static_cast<int>(lacking.size())});
            }
            if (!out.losses.empty()) {
                out.result = VerifiedSave::Result::Lost;
                fs::remove(copy, ec);
                return out;
            }
        }
    }
    return TakeOriginalsPlace(path, copy, out);
}

std::string SaveCopyPath(const std::string& path) { return CopyPath(WrittenPath(path)); }

VerifiedSave ReplaceWithCheckedCopy(const std::string& document, const std::string& copy, const word::Allowance& allowed) {
    VerifiedSave out;
    const std::string path = WrittenPath(document);
    std::error_code ec;
    const word::Inventory before = word::ReadPackageInventory(path);
    const word::Inventory after = word::ReadPackageInventory(copy);
    if (!before.read || !after.read) {
        fs::remove(copy, ec);
        return out;
    }
    out.losses = word::CompareInventories(before, after, allowed);
    if (!out.losses.empty()) {
        out.result = VerifiedSave::Result::Lost;
        fs::remove(copy, ec);
        return out;
    }
    return TakeOriginalsPlace(path, copy, out);
}

std::string LossMessage(const std::vector<word::Loss>& losses) {
    return "   × 文字处理引擎保存此文档会丢失" + word::DescribeLosses(losses) + "，未保存！";
}

}  // namespace engine
