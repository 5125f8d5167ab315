#include "engine/verified_save.h"

#include <filesystem>
#include <system_error>

#include "base/text.h"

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

// Read here, without the engine: a Word package from its parts, an .rtf from its control words.
word::Inventory LocalInventory(const std::string& path) {
    const std::string ext = Extension(path);
    if (ext == ".DOCX" || ext == ".DOCM") return word::ReadPackageInventory(path);
    if (ext == ".RTF") return word::ReadRtfInventory(path);
    return {};
}

}  // namespace

word::Inventory ReadFileInventory(word::Application& app, const std::string& path, const word::OpenArgs& args,
                                  word::ErrorModes& E, bool throughEngine) {
    word::Inventory inv;
    if (!throughEngine) inv = LocalInventory(path);
    if (inv.read) return inv;
    word::OpenArgs own = args;
    own.FileName = path;
    own.Visible = word::False;
    own.ReadOnly = word::True;
    inv.read = false;
    E.step([&] { inv = app.Documents()->FileInventory(own); });
    return inv;
}

VerifiedSave SaveThroughCopy(word::Application& app, word::Document& doc, const std::string& path,
                             word::ContentSet allowed, const word::OpenArgs& args, word::ErrorModes& E) {
    VerifiedSave out;
    const bool text = Extension(path) == ".TXT";
    // Read before anything is written: the original as the user has it. An original only the engine can read (an encrypted package, a .doc) is compared with its copy as the
    // engine reads that too: the package reader and the engine count paragraphs and text apart.
    word::Inventory before;
    bool local = false;
    if (!text) {
        before = LocalInventory(path);
        local = before.read;
        if (!local) before = ReadFileInventory(app, path, args, E, true);
    }
    const std::string copy = CopyPath(path);
    std::error_code ec;
    fs::remove(copy, ec);
    E.clearError();
    if (!E.step([&] { doc.SaveCopy(copy); })) {
        out.error = E.lastError();
        fs::remove(copy, ec);
        return out;
    }
    if (!text && before.read) {
        const word::Inventory after = ReadFileInventory(app, copy, args, E, !local);
        if (!after.read) {
            // A copy no reader can open again is no copy to trust, unless the queue changed its password.
            if (!word::Has(allowed, word::Content::Protection)) {
                fs::remove(copy, ec);
                return out;
            }
        } else {
            out.losses = word::CompareInventories(before, after, allowed);
            if (!out.losses.empty()) {
                out.result = VerifiedSave::Result::Lost;
                fs::remove(copy, ec);
                return out;
            }
        }
    }
    // The copy takes the original's permissions, then its place.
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

std::string LossMessage(const std::vector<word::Loss>& losses) {
    return "   × 文字处理引擎保存此文档会丢失" + word::DescribeLosses(losses) + "，未保存！";
}

}  // namespace engine
