#pragma once
// The files the PDF print queue (cups-pdf, set up by scripts/cups-start) writes: where they go and
// how many pages they have (pdfinfo).
#include <cups/cups.h>
#include <pwd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace testing_support {

// The "Out" line of the queue's configuration, ${HOME} and ${USER} being those of the user the
// jobs are printed as.
inline std::filesystem::path PdfOutputFolder() {
    std::string out = "/var/spool/cups-pdf/${USER}";
    std::ifstream conf("/etc/cups/cups-pdf.conf");
    for (std::string line; std::getline(conf, line);)
        if (line.rfind("Out ", 0) == 0) out = line.substr(4);
    const passwd* pw = getpwnam(cupsUser());
    const std::string home = pw ? pw->pw_dir : "";
    for (const auto& [name, value] : std::map<std::string, std::string>{{"${HOME}", home}, {"${USER}", cupsUser()}})
        for (std::size_t at; (at = out.find(name)) != std::string::npos;) out.replace(at, name.size(), value);
    return out;
}

// The page count pdfinfo reads, -1 when it reads none.
inline int PdfPages(const std::filesystem::path& pdf) {
    std::string info;
    if (FILE* p = popen(("pdfinfo '" + pdf.string() + "' 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) info.append(buf, n);
        pclose(p);
    }
    std::smatch m;
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

// The PDFs whose names hold `token`: the queue names its files after the job's title.
inline std::vector<std::filesystem::path> PdfsFor(const std::filesystem::path& folder, const std::string& token) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().filename().string().find(token) != std::string::npos && e.path().extension() == ".pdf")
            found.push_back(e.path());
    return found;
}

}  // namespace testing_support
