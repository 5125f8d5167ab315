// The in-memory engine's fixed-layout file: a small real PDF that PDF readers open and rasterise. It lays
// the main text out as the engine models it, without fonts: every paragraph is one bar a line high whose
// length follows its text, pages break when the text area is full and at every section break, and each
// page has the page size of its section. The header and footer the page shows (primary, first page or even
// page, following LinkToPrevious) stand as bars at the header and footer distance, each variant in its own
// colour: grey for the primary, red for the first page, blue for even pages. A visible page background
// fills the page. The main text follows as a comment, so a reader can tell which document it was.
#include <cstdio>
#include <sstream>

#include "word/sim/internal.h"

namespace word::sim {

namespace {

constexpr float kLine = 15;  // points per paragraph
constexpr float kBar = 10;   // height of a paragraph's bar

struct Bar {
    float x, y, w, h;  // from the page's top-left corner
    float r, g, b;
};

struct Page {
    PageSetupRec ps;
    std::vector<Bar> bars;
};

bool HasText(const Story& st) {
    for (char16_t c : st.text)
        if (c != u'\r' && c != u' ') return true;
    return false;
}

std::string Num(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", static_cast<double>(v));
    return b;
}

std::vector<Page> Layout(DocModel& m) {
    std::vector<Page> pages;
    const Story& st = *m.main;
    for (long k = 0; k < m.sectionCount(); ++k) {
        long s, e;
        m.sectionBounds(k, s, e);
        const PageSetupRec& ps = m.sections[static_cast<size_t>(k)].ps;
        const float bodyTop = ps.top, bodyBottom = ps.height - ps.bottom;
        const float textWidth = std::max(ps.width - ps.left - ps.right, 1.0f);
        long inSection = 0;
        auto newPage = [&] {
            Page p;
            p.ps = ps;
            const long number = static_cast<long>(pages.size()) + 1;
            long item = 1;  // primary
            if (ps.differentFirst == True && inSection == 0) item = 2;
            else if (ps.oddEven == True && number % 2 == 0) item = 3;
            const float r = item == 2 ? 1.f : item == 3 ? 0.f : .5f;
            const float g = item == 1 ? .5f : 0.f;
            const float b = item == 3 ? 1.f : item == 1 ? .5f : 0.f;
            if (HasText(*m.hfStory(k, HfSlot(true, item))))
                p.bars.push_back({ps.left, ps.headerDistance, textWidth, kBar, r, g, b});
            if (HasText(*m.hfStory(k, HfSlot(false, item))))
                p.bars.push_back({ps.left, ps.height - ps.footerDistance - kBar, textWidth, kBar, r, g, b});
            pages.push_back(std::move(p));
            ++inSection;
        };
        newPage();
        float y = bodyTop;
        long paraStart = s;
        for (long i = s; i < e; ++i) {
            const char16_t c = st.text[static_cast<size_t>(i)];
            const bool pageBreak = c == u'\f' && !st.cf[static_cast<size_t>(i)].sectionBreak;
            if (c != u'\r' && !pageBreak) continue;
            if (y + kLine > bodyBottom && y > bodyTop) {
                newPage();
                y = bodyTop;
            }
            const float length = std::min(textWidth, 6.0f * static_cast<float>(i - paraStart));
            if (length > 0) pages.back().bars.push_back({ps.left, y, length, kBar, 0, 0, 0});
            y += kLine;
            paraStart = i + 1;
            if (pageBreak) {
                newPage();
                y = bodyTop;
            }
        }
    }
    return pages;
}

}  // namespace

std::string FixedLayoutPdf(DocModel& m) {
    const std::vector<Page> pages = Layout(m);
    std::vector<std::string> objects;  // object n is objects[n - 1]
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("");  // the page tree, once the pages are numbered
    std::string kids;
    for (const Page& p : pages) {
        std::ostringstream content;
        if (m.backgroundVisible == True) {
            const long c = m.backgroundColour;
            content << Num((c & 0xFF) / 255.f) << ' ' << Num(((c >> 8) & 0xFF) / 255.f) << ' '
                    << Num(((c >> 16) & 0xFF) / 255.f) << " rg 0 0 " << Num(p.ps.width) << ' ' << Num(p.ps.height)
                    << " re f\n";
        }
        for (const Bar& b : p.bars)
            content << Num(b.r) << ' ' << Num(b.g) << ' ' << Num(b.b) << " rg " << Num(b.x) << ' '
                    << Num(p.ps.height - b.y - b.h) << ' ' << Num(b.w) << ' ' << Num(b.h) << " re f\n";
        const std::string stream = content.str();
        const size_t pageObject = objects.size() + 1;
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Num(p.ps.width) + " " + Num(p.ps.height) +
                          "] /Contents " + std::to_string(pageObject + 1) + " 0 R /Resources << >> >>");
        objects.push_back("<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "endstream");
        kids += std::to_string(pageObject) + " 0 R ";
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";

    std::string text = U8(m.main->text);
    for (char& ch : text)
        if (ch == '\r' || ch == '\n' || ch == '\f') ch = ' ';
    std::string out = "%PDF-1.4\n% stand-in: " + text + "\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t o : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

}  // namespace word::sim
