// Contract: the PDF export is a real PDF of the document's pages, a new section on a new page, in the page
// size set; the document keeps its text and sections. The pages are read by pdfinfo.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "contract_fixture.h"

namespace word_contract {
namespace {

using namespace word;

std::string PdfInfo(const std::filesystem::path& pdf) {
    std::string out;
    const std::string command = "pdfinfo -f 1 -l 9 '" + pdf.string() + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(command.c_str(), "r"), pclose);
    if (!p) return out;
    std::array<char, 256> buf{};
    while (fgets(buf.data(), buf.size(), p.get())) out += buf.data();
    return out;
}

// "W x H" of page n, in whole points.
std::string PageSize(const std::string& info, int n) {
    const std::string key = "Page" + std::string(n < 10 ? "    " : "   ") + std::to_string(n) + " size:";
    const auto at = info.find(key);
    if (at == std::string::npos) return "";
    double w = 0, h = 0;
    if (std::sscanf(info.c_str() + at + key.size(), " %lf x %lf", &w, &h) != 2) return "";
    return std::to_string(static_cast<int>(w + 0.5)) + " x " + std::to_string(static_cast<int>(h + 0.5));
}

TEST_P(WordContract, PdfExportHasAPageForEachSectionInThePageSize) {
    auto doc = NewDocument({"第一节正文"});
    doc->Sections()->Item(1)->PageSetup()->PageWidth(595);
    doc->Sections()->Item(1)->PageSetup()->PageHeight(842);
    doc->Activate();
    auto sel = app->Selection();
    sel->EndKey(unit::Story);
    sel->InsertBreak(brk::SectionNextPage);
    sel->TypeText("第二节正文");
    const std::filesystem::path pdf = dir / "页面.pdf";
    doc->ExportAsFixedFormat(pdf.string(), exportformat::Pdf);

    const std::string info = PdfInfo(pdf);
    const auto pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    EXPECT_EQ(std::atoi(info.c_str() + pages + 6), 2) << info;
    EXPECT_EQ(PageSize(info, 1), "595 x 842") << info;
    EXPECT_EQ(PageSize(info, 2), "595 x 842") << info;
    EXPECT_EQ(MainText(doc).rfind("第一节正文", 0), 0u);
    EXPECT_EQ(doc->Sections()->Count(), 2);
}

}  // namespace
}  // namespace word_contract
