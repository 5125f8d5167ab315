#pragma once
// .docx packages written by hand, as other programs write them (parts the office engine never makes
// itself), and their parts read back from a saved package.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace testing_support {

inline std::string ShellOutput(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// One part of a zip package ("" when it has none).
inline std::string PackagePart(const std::string& file, const std::string& part) {
    return ShellOutput("unzip -p '" + file + "' '" + part + "' 2>/dev/null");
}

// The text of a WordprocessingML part: the contents of its w:t elements (not w:delText).
inline std::string PartText(const std::string& xml) {
    std::string out;
    for (std::size_t at = 0; (at = xml.find("<w:t", at)) != std::string::npos;) {
        const std::size_t open = xml.find('>', at);
        if (xml.compare(at, 5, "<w:t>") != 0 && xml.compare(at, 5, "<w:t ") != 0) {
            at = open;
            continue;
        }
        const std::size_t close = xml.find("</w:t>", open);
        out += xml.substr(open + 1, close - open - 1);
        at = close;
    }
    return out;
}

// A paragraph of one run.
inline std::string Para(const std::string& text) {
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

// Writes `path` with `body` as the main text and, when given, `comments` as its comments part.
inline std::string HandMadeDocx(const std::filesystem::path& path, const std::string& body,
                                const std::string& comments = "") {
    namespace fs = std::filesystem;
    const fs::path dir = path.parent_path() / (path.stem().string() + "-parts");
    const std::string ns = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    auto write = [&](const std::string& name, const std::string& text) {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << text;
    };
    const bool withComments = !comments.empty();
    write("[Content_Types].xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
          "content-types\"><Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package."
          "relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/word/"
          "document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+"
          "xml\"/>" +
              std::string(withComments ? "<Override PartName=\"/word/comments.xml\" ContentType=\"application/"
                                         "vnd.openxmlformats-officedocument.wordprocessingml.comments+xml\"/>"
                                       : "") +
              "</Types>");
    write("_rels/.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
          "2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
          "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
    write("word/_rels/document.xml.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
          "2006/relationships\">" +
              std::string(withComments ? "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/"
                                         "officeDocument/2006/relationships/comments\" Target=\"comments.xml\"/>"
                                       : "") +
              "</Relationships>");
    write("word/document.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document " + ns + "><w:body>" + body +
                                   "<w:sectPr/></w:body></w:document>");
    if (withComments)
        write("word/comments.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:comments " + ns + ">" + comments + "</w:comments>");
    ShellOutput("cd '" + dir.string() + "' && zip -q -r '" + path.string() + "' '[Content_Types].xml' _rels word");
    fs::remove_all(dir);
    return path.string();
}

}  // namespace testing_support
