// Headers, footers and watermarks on documents of several sections whose layouts other word
// processors write: odd and even pages, first-page headers with and without a distinct first page,
// tables in headers, watermarks in even-page headers. The documents are made by hand as packages
// (and turned into .doc and .rtf by an engine of the test's own); the program runs as main()
// composes it; the results are read from the saved packages and from the pages an office process
// of the test's own renders, never back through the program's engine.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "header_packages.h"
#include "headfoot/header_footer.h"
#include "engine/insert_document.h"
#include "office_run.h"
#include "word/office/office_header_parts.h"
#include "test_png.h"

namespace {

using namespace headfoot_testing;
using testing_support::PackagePart;
using testing_support::PartText;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct LayoutRun : HeaderRun {
    // Two sections of three pages, odd and even pages differing; section 1 has a first-page header
    // reference but no distinct first page, its primary header holds a table; section 2 has a
    // distinct first page and headers and footers of its own.
    std::string TwoSections(const std::string& name) {
        using hand::Para;
        hand::Section one{Para("第一节正文"),
                          {{true, "default", hand::Table("旧表格页眉") + Para("旧奇数页眉一")},
                           {true, "even", Para("旧偶数页眉一")},
                           {true, "first", Para("旧首页页眉一")},
                           {false, "default", Para("旧页脚一")},
                           {false, "even", Para("旧偶数页脚一")}},
                          false,
                          3};
        hand::Section two{Para("第二节正文"),
                          {{true, "default", Para("旧奇数页眉二")},
                           {true, "even", Para("旧偶数页眉二")},
                           {true, "first", Para("旧首页页眉二")},
                           {false, "default", Para("旧页脚二")},
                           {false, "even", Para("旧偶数页脚二")},
                           {false, "first", Para("旧首页页脚二")}},
                          true,
                          3};
        return hand::Docx(docs / name, {one, two}, true);
    }
    // The same sections as an .rtf written by hand (the engine's .rtf writer keeps no odd and even pages).
    std::string TwoSectionsRtf(const std::string& name) {
        return hand::Rtf(docs / name,
                         {{"第一节正文",
                           {{true, "default", "旧奇数页眉一"},
                            {true, "even", "旧偶数页眉一"},
                            {true, "first", "旧首页页眉一"},
                            {false, "default", "旧页脚一"},
                            {false, "even", "旧偶数页脚一"}},
                           false,
                           3},
                          {"第二节正文",
                           {{true, "default", "旧奇数页眉二"},
                            {true, "even", "旧偶数页眉二"},
                            {true, "first", "旧首页页眉二"},
                            {false, "default", "旧页脚二"},
                            {false, "even", "旧偶数页脚二"},
                            {false, "first", "旧首页页脚二"}},
                           true,
                           3}},
                         true);
    }
    // The same document in another format, through the maker's engine.
    std::string Converted(const std::string& docx, const std::string& name, long format) {
        auto d = Open(docx);
        word::SaveAsArgs a;
        a.FileName = (docs / name).string();
        a.FileFormat = format;
        d->SaveAs(a);
        d->Close(word::savechanges::DoNotSave);
        return *a.FileName;
    }
    // Every header (or footer) text the sections show, through the maker's engine.
    Strings HeaderTexts(const std::string& path, bool header) {
        Strings out;
        auto d = Open(path);
        if (!d) return {"<not opened>"};
        for (long s = 1; s <= d->Sections()->Count(); ++s)
            for (long item : {1L, 2L, 3L}) out.push_back(Shown(d, s, header, item));
        d->Close(word::savechanges::DoNotSave);
        return out;
    }
    void Queue(const char* entry, int addButton) {
        list("lstPatchOpt", 1).Clear();
        list("lstFilePath").Clear();
        Choose(entry);
        Click("cmdTxtTihuan", addButton);
        ASSERT_EQ(list("lstPatchOpt", 1).items(), Strings{entry});
    }
};

TEST(HeaderLayoutsOffice, AFileThatCannotBeUsedLeavesEveryHeaderAsItWasWithOneLine) {
    struct Case {
        const char* name;
        const char* entry;
        int addButton;
        std::function<void(LayoutRun&)> panel;
        const char* taskWord;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"picture header, a text file", "9、页眉--设置图片页眉", 13,
         [](LayoutRun& f) {
             const std::string notPicture = (f.folder / "不是图片.png").string();
             std::ofstream(notPicture) << "这不是图片";
             f.get<ui::TextBox>("txtPage", 1).setText(notPicture);
         },
         "图片页眉", headfoot::kHeaderPictureUnusable},
        {"picture footer, a missing file", "12、页脚--设置图片页脚", 15,
         [](LayoutRun& f) { f.get<ui::TextBox>("txtPage", 3).setText((f.folder / "没有.png").string()); },
         "图片页脚", headfoot::kFooterPictureUnusable},
        {"text header inserting a damaged document", "8、页眉--设置文字页眉", 12,
         [](LayoutRun& f) {
             const std::string damaged = (f.folder / "损坏.docx").string();
             std::ofstream(damaged) << "PK\x03\x04 damaged";
             f.get<controls::CheckBox>("chkInsertHeaderOrFooter", 0).userClick();
             f.get<ui::TextBox>("txtInsertHeaderOrFooter", 0).setText(damaged);
         },
         "文字页眉", engine::msg::kInsertUnreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutRun f;
        const std::string docx = f.TwoSections("两节.docx");
        const Strings all{docx, f.Converted(docx, "两节.doc", word::format::Document97),
                          f.TwoSectionsRtf("两节.rtf")};
        // The headers and footers as the documents hold them, through the maker's engine and in the package.
        std::map<std::string, Strings> before;
        for (const auto& p : all) before[p] = f.HeaderTexts(p, true), before[p + " footers"] = f.HeaderTexts(p, false);
        std::map<std::string, std::string> parts;
        for (const auto& [name, xml] : ShownParts(docx, "")) parts[name] = PartText(xml);
        f.Choose(c.entry);
        c.panel(f);
        f.Click("cmdTxtTihuan", c.addButton);
        ASSERT_EQ(f.list("lstPatchOpt", 1).items(), Strings{c.entry});
        f.RunOn(all);
        Strings expected;
        for (const auto& p : all) expected.push_back(p + "\t" + c.taskWord + c.line);
        EXPECT_EQ(f.list("lstLog").items(), expected);
        for (const auto& p : all) {
            EXPECT_EQ(f.HeaderTexts(p, true), before[p]) << p;
            EXPECT_EQ(f.HeaderTexts(p, false), before[p + " footers"]) << p;
        }
        for (const auto& [name, xml] : ShownParts(docx, "")) EXPECT_EQ(PartText(xml), parts[name]) << name;
        EXPECT_EQ(ShownParts(docx, "").size(), parts.size());
    }
}

TEST(HeaderLayoutsOffice, TextHeaderReachesEveryHeaderOfTwoSectionsWithOddEvenAndFirstPages) {
    LayoutRun f;
    const std::string docx = f.TwoSections("两节.docx");
    const std::string rtf = f.TwoSectionsRtf("两节.rtf");
    const std::string rtfBefore = ReadFile(rtf);
    const Strings all{docx, f.Converted(docx, "两节.doc", word::format::Document97), rtf};
    f.Choose("8、页眉--设置文字页眉");
    f.get<ui::TextBox>("txtPage", 0).userType("奥凡达页眉");
    f.get<ui::TextBox>("txtPage", 4).userType("www.orvanta.test");
    f.Click("cmdTxtTihuan", 12);
    f.RunOn(all);
    // The engine's .rtf writer keeps neither odd and even pages nor every section break: the save's check
    // refuses the .rtf with its line and leaves it byte for byte as it was.
    const Strings log = f.list("lstLog").items();
    ASSERT_EQ(log.size(), 1u) << ::testing::PrintToString(log);
    EXPECT_EQ(log[0].rfind(rtf + "\t", 0), 0u) << log[0];
    EXPECT_NE(log[0].find("   × 文字处理引擎保存此文档会丢失"), std::string::npos) << log[0];
    EXPECT_EQ(ReadFile(rtf), rtfBefore);

    // In the package: every header part a section shows holds the new text, no old text and no table,
    // and carries the link; the layout is as it was.
    const auto headers = ShownParts(docx, "header");
    EXPECT_GE(headers.size(), 5u);
    for (const auto& [name, xml] : headers) {
        SCOPED_TRACE(name);
        EXPECT_NE(PartText(xml).find("奥凡达页眉"), std::string::npos) << PartText(xml);
        EXPECT_EQ(PartText(xml).find("旧"), std::string::npos) << PartText(xml);
        EXPECT_EQ(xml.find("<w:tbl>"), std::string::npos);
        EXPECT_NE(xml.find("<w:hyperlink"), std::string::npos);
    }
    EXPECT_NE(PackageText(docx, R"(word/_rels/header\d+\.xml\.rels)").find("http://www.orvanta.test"),
              std::string::npos);
    EXPECT_TRUE(EvenAndOdd(docx));
    const auto sections = PartsBySection(docx);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_TRUE(sections[1].titlePage);
    // The footers are not the task's.
    for (const auto& [name, xml] : ShownParts(docx, "footer")) EXPECT_NE(PartText(xml).find("旧"), std::string::npos) << name;

    // Rendered: every page shows the new header, none an old one.
    for (const auto& path : all) {
        if (path == rtf) continue;
        SCOPED_TRACE(path);
        const auto pages = RenderPages(path, f.folder / "pages");
        ASSERT_GE(pages.size(), 5u);
        for (std::size_t p = 0; p < pages.size(); ++p) {
            EXPECT_NE(pages[p].text.find("奥凡达页眉"), std::string::npos) << "page " << p + 1 << "\n" << pages[p].text;
            EXPECT_EQ(pages[p].text.find("页眉一"), std::string::npos) << "page " << p + 1 << "\n" << pages[p].text;
            EXPECT_EQ(pages[p].text.find("页眉二"), std::string::npos) << "page " << p + 1 << "\n" << pages[p].text;
            EXPECT_EQ(pages[p].text.find("旧表格"), std::string::npos) << "page " << p + 1 << "\n" << pages[p].text;
        }
    }
}

TEST(HeaderLayoutsOffice, PageNumbersOnEveryPageOfOddEvenSections) {
    LayoutRun f;
    using hand::Para;
    // Two sections, odd and even pages differing, no footers at all.
    const std::string bare = hand::Docx(f.docs / "无页脚.docx",
                                        {{Para("甲节"), {{true, "default", Para("页眉甲")}}, false, 3},
                                         {Para("乙节"), {{true, "default", Para("页眉乙")}}, false, 3}},
                                        true);
    // The same with a page number in each primary footer already.
    const std::string field =
        "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> PAGE </w:instrText></w:r><w:r>"
        "<w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>1</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/>"
        "</w:r></w:p>";
    const std::string numbered = hand::Docx(
        f.docs / "有页码.docx",
        {{Para("甲节"), {{true, "default", Para("页眉甲")}, {false, "default", field}}, false, 3},
         {Para("乙节"), {{true, "default", Para("页眉乙")}, {false, "default", field}}, false, 3}},
        true);
    f.Choose("11、页脚--设置文字页脚");
    f.get<ui::TextBox>("txtPage", 2).userType("机密文件");
    f.get<controls::CheckBox>("chkPage", 4).setValue(0);  // keep what the footers hold
    f.get<controls::CheckBox>("chkTitle", 9).userClick();
    f.Click("cmdTxtTihuan", 14);
    f.RunOn({bare, numbered});
    EXPECT_EQ(f.list("lstLog").items(), Strings{});
    for (const auto& path : {bare, numbered}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(EvenAndOdd(path));
        const auto footers = ShownParts(path, "footer");
        EXPECT_GE(footers.size(), 2u);
        for (const auto& [name, xml] : footers) {
            EXPECT_NE(PartText(xml).find("机密文件"), std::string::npos) << name;
            EXPECT_NE(xml.find("PAGE"), std::string::npos) << name << "\n" << xml;
        }
        bool even = false;
        for (const auto& [name, xml] : footers) even = even || name.find("even") != std::string::npos;
        EXPECT_TRUE(even);
        const auto pages = RenderPages(path, f.folder / "pages");
        ASSERT_EQ(pages.size(), 6u);
        for (std::size_t p = 0; p < pages.size(); ++p) {
            // The footer's line: the number, and the text before or after it (a number already there
            // keeps its paragraph, and the text goes on at the end of it).
            const std::regex number("(^|\\n)\\s*(机密文件)?\\s*" + std::to_string(p + 1) + "\\s*(机密文件)?\\s*(\\n|$)");
            EXPECT_TRUE(std::regex_search(pages[p].text, number)) << "page " << p + 1 << "\n" << pages[p].text;
        }
    }
}

TEST(HeaderLayoutsOffice, TextWatermarkOnEveryPageAndEveryHeaderPartCompleteByItself) {
    LayoutRun f;
    const std::string docx = f.TwoSections("两节.docx");
    const std::string doc = f.Converted(docx, "两节.doc", word::format::Document97);
    f.Choose("14、水印--设置文字水印");
    f.get<ui::TextBox>("txtShuiY", 0).userType("奥凡达机密");
    f.dialogs.answerColor(0xFF0000);  // blue
    f.Click("cmdColor", 0);
    f.Click("cmdTxtTihuan", 16);
    f.RunOn({docx, doc});
    EXPECT_EQ(f.list("lstLog").items(), Strings{});
    // Each header part that holds a watermark defines the shape type it refers to.
    int marked = 0;
    for (const auto& [name, xml] : ShownParts(docx, "header")) {
        if (xml.find("PowerPlusWaterMarkObject") == std::string::npos) continue;
        ++marked;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(xml, m, std::regex(R"re(<v:shape [^>]*type="#(_x0000_t\d+)")re"))) << name << "\n" << xml;
        EXPECT_NE(xml.find("<v:shapetype id=\"" + m[1].str() + "\""), std::string::npos) << name << "\n" << xml;
    }
    EXPECT_GE(marked, 5);
    for (const auto& path : {docx, doc}) {
        SCOPED_TRACE(path);
        const auto pages = RenderPages(path, f.folder / "pages");
        ASSERT_GE(pages.size(), 6u);
        for (std::size_t p = 0; p < pages.size(); ++p) EXPECT_GT(pages[p].Bluish(), 100) << "page " << p + 1;
    }
}

TEST(HeaderLayoutsOffice, TextHeaderAndFooterKeepTheLayoutOfEverySection) {
    LayoutRun f;
    using hand::Para;
    // A distinct first page in section 2 only, no odd and even pages, a table in the first header; and a
    // .doc of two sections with odd and even pages, the second with a distinct first page.
    const std::string docx = hand::Docx(
        f.docs / "首页不同.docx",
        {{Para("甲节"), {{true, "default", hand::Table("旧表格") + Para("页眉甲")}}, false, 2},
         {Para("乙节"), {{true, "default", Para("页眉乙")}, {true, "first", Para("首页乙")}}, true, 2}}, false);
    const std::string doc = f.Converted(f.TwoSections("奇偶.docx"), "奇偶.doc", word::format::Document97);
    // Each section's layout, through the maker's engine.
    auto layouts = [&](const std::string& path) {
        std::vector<std::pair<long, long>> out;
        auto d = f.Open(path);
        for (long s = 1; s <= d->Sections()->Count(); ++s) {
            auto setup = d->Sections()->Item(s)->PageSetup();
            out.emplace_back(setup->OddAndEvenPagesHeaderFooter(), setup->DifferentFirstPageHeaderFooter());
        }
        d->Close(word::savechanges::DoNotSave);
        return out;
    };
    const auto docBefore = layouts(doc);
    ASSERT_EQ(docBefore, (std::vector<std::pair<long, long>>{{word::True, word::False}, {word::True, word::True}}));
    f.Choose("8、页眉--设置文字页眉");
    f.get<ui::TextBox>("txtPage", 0).userType("新页眉");
    f.Click("cmdTxtTihuan", 12);
    f.Choose("11、页脚--设置文字页脚");
    f.get<ui::TextBox>("txtPage", 2).userType("新页脚");
    f.Click("cmdTxtTihuan", 14);
    f.RunOn({docx, doc});
    EXPECT_EQ(f.list("lstLog").items(), Strings{});
    const auto sections = PartsBySection(docx);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_FALSE(sections[0].titlePage);
    EXPECT_TRUE(sections[1].titlePage);
    EXPECT_FALSE(EvenAndOdd(docx));
    // The headers hold the new text only: the table of the first went with its old text.
    for (const auto& [name, xml] : ShownParts(docx, "header")) {
        EXPECT_EQ(PartText(xml), "新页眉") << name;
        EXPECT_EQ(xml.find("<w:tbl>"), std::string::npos) << name;
    }
    for (const auto& [name, xml] : ShownParts(docx, "footer")) EXPECT_EQ(PartText(xml), "新页脚") << name;
    EXPECT_EQ(layouts(doc), docBefore);
}

// A watermark in an even-page header that the pages do not show (odd and even pages alike) is cleared
// too; the header's other content, the layout and every page stay as they were.
TEST(HeaderLayoutsOffice, ClearingReachesAWatermarkInAnEvenHeaderThePagesDoNotShow) {
    LayoutRun f;
    using hand::Para;
    const std::string one = hand::Docx(
        f.docs / "隐藏偶数页眉.docx",
        {{Para("正文"),
          {{true, "default", Para("奇数页眉甲")}, {true, "even", Para("偶数页眉其他") + hand::Watermark("隐藏水印")}},
          false,
          3}},
        false);
    const std::string two = hand::Docx(
        f.docs / "两节隐藏偶数页眉.docx",
        {{Para("甲节"),
          {{true, "default", Para("奇数页眉甲")}, {true, "even", Para("偶数页眉其他") + hand::Watermark("隐藏水印", 1)}},
          false,
          2},
         {Para("乙节"),
          {{true, "default", Para("奇数页眉乙") + hand::Watermark("可见水印", 2)},
           {true, "even", Para("偶数页眉其他乙") + hand::Watermark("隐藏水印乙", 3)}},
          false,
          2}},
        false);
    const Strings all{one, two};
    // The header line of every page, as an office process of the test's own renders it.
    auto headerLines = [&](const std::string& path) {
        Strings out;
        for (const Page& page : RenderPages(path, f.folder / "pages")) {
            std::istringstream lines(page.text);
            std::string line;
            while (std::getline(lines, line) && line.find_first_not_of(" \f") == std::string::npos) {
            }
            out.push_back(line.substr(std::min(line.size(), line.find_first_not_of(' '))));
        }
        return out;
    };
    std::map<std::string, Strings> before;
    for (const auto& path : all) {
        before[path] = headerLines(path);
        ASSERT_FALSE(EvenAndOdd(path));
        ASSERT_NE(PackageText(path, R"(word/header\d+\.xml)").find("PowerPlusWaterMarkObject"), std::string::npos);
    }
    EXPECT_EQ(before[one], (Strings{"奇数页眉甲", "奇数页眉甲", "奇数页眉甲"}));
    EXPECT_EQ(before[two], (Strings{"奇数页眉甲", "奇数页眉甲", "奇数页眉乙", "奇数页眉乙"}));

    f.Choose("16、水印--清除水印");
    ASSERT_EQ(f.list("lstPatchOpt", 1).items(), Strings{"16、水印--清除水印"});
    f.RunOn(all);
    EXPECT_EQ(f.list("lstLog").items(), Strings{});

    for (const auto& path : all) {
        SCOPED_TRACE(path);
        // From the package: no watermark in any header part, odd and even pages still alike, every
        // section's even-page header still there with its other text, no distinct first page.
        const std::string headers = PackageText(path, R"(word/header\d+\.xml)");
        EXPECT_EQ(headers.find("WaterMark"), std::string::npos) << headers;
        EXPECT_EQ(headers.find("<v:shape "), std::string::npos) << headers;
        EXPECT_EQ(headers.find("<wps:wsp"), std::string::npos) << headers;
        EXPECT_FALSE(EvenAndOdd(path));
        const auto sections = PartsBySection(path);
        ASSERT_EQ(sections.size(), path == one ? 1u : 2u);
        for (std::size_t s = 0; s < sections.size(); ++s) {
            EXPECT_FALSE(sections[s].titlePage) << "section " << s + 1;
            ASSERT_EQ(sections[s].parts.count("header even"), 1u) << "section " << s + 1;
            EXPECT_NE(PartText(sections[s].parts.at("header even")).find(s == 0 ? "偶数页眉其他" : "偶数页眉其他乙"),
                      std::string::npos)
                << PartText(sections[s].parts.at("header even"));
            EXPECT_NE(PartText(sections[s].parts.at("header default")).find(s == 0 ? "奇数页眉甲" : "奇数页眉乙"),
                      std::string::npos);
        }
        // Rendered: as many pages, each with the header it had.
        EXPECT_EQ(headerLines(path), before[path]);
    }
}

// An .rtf whose odd and even pages differ: the engine's .rtf writer keeps no such setting, so the save's
// check refuses the document with its line (a header task may not change the sections' layouts) and the
// file stays byte for byte as it was.
TEST(HeaderLayoutsOffice, AnRtfWhoseOddEvenSettingTheEngineCannotWriteStaysWithALine) {
    LayoutRun f;
    const std::string rtf =
        hand::Rtf(f.docs / "奇偶.rtf",
                  {{"正文", {{true, "default", "旧奇数页眉"}, {true, "even", "旧偶数页眉"}}, false, 3}}, true);
    const std::string before = ReadFile(rtf);
    ASSERT_NE(before.find("\\facingp"), std::string::npos);
    f.Choose("8、页眉--设置文字页眉");
    f.get<ui::TextBox>("txtPage", 0).userType("新页眉");
    f.Click("cmdTxtTihuan", 12);
    f.RunOn({rtf});
    const Strings log = f.list("lstLog").items();
    ASSERT_EQ(log.size(), 1u) << ::testing::PrintToString(log);
    EXPECT_EQ(log[0].rfind(rtf + "\t   × 文字处理引擎保存此文档会丢失", 0), 0u) << log[0];
    EXPECT_NE(log[0].find("分节设置"), std::string::npos) << log[0];
    EXPECT_EQ(ReadFile(rtf), before);
}

// A header's picture gives way to the panel's picture of its own kind: a floating one to one floating where it
// stood, one in line with the text to one in the line.
TEST(HeaderLayoutsOffice, PictureReplacementKeepsEachHeaderPictureOfItsKind) {
    for (const bool floating : {true, false}) {
        SCOPED_TRACE(floating ? "floating" : "in line");
        LayoutRun f;
        const std::string before = (f.folder / "旧标志.png").string();
        const std::string after = (f.folder / "新标志.png").string();
        testing_support::WritePng(before, 80, 40);
        testing_support::WritePng(after, 61, 61);
        const std::string path = (f.docs / "页眉图片.docx").string();
        {
            auto d = f.maker->Documents()->Add();
            d->Range()->InsertAfter("正文");
            auto header = d->Sections()->Item(1)->Headers()->Item(1);
            header->Range()->Text("页眉");
            if (floating) {
                auto shape = header->Shapes()->AddPicture(before, word::False, word::True);
                shape->RelativeHorizontalPosition(word::relh::Page);
                shape->Left(200);
            } else {
                header->Range()->InlineShapes()->AddPicture(before, word::False, word::True);
            }
            word::SaveAsArgs a;
            a.FileName = path;
            a.FileFormat = word::format::XmlDocument;
            d->SaveAs(a);
            d->Close(word::savechanges::DoNotSave);
        }
        f.Choose("9、页眉--设置图片页眉");
        f.get<controls::CheckBox>("chkPage", 1).setValue(0);
        f.get<controls::CheckBox>("chkTitle", 23).userClick();
        f.get<ui::TextBox>("txtPage", 1).setText(after);
        f.Click("cmdTxtTihuan", 13);
        f.RunOn({path});
        EXPECT_EQ(f.list("lstLog").items(), Strings{});
        const std::string header = PackageText(path, R"(word/header\d*\.xml)");
        EXPECT_NE(PartText(header).find("页眉"), std::string::npos);
        EXPECT_EQ(Count(header, "<wp:anchor"), floating ? 1u : 0u) << header;
        EXPECT_EQ(Count(header, "<wp:inline"), floating ? 0u : 1u) << header;
        // The one picture in the package is the new one: 61 pixels wide.
        const std::string rels = PackageText(path, R"(word/_rels/header\d*\.xml\.rels)");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(rels, m, std::regex(R"re(Target="(media/[^"]+)")re"))) << rels;
        const std::string png = PackagePart(path, "word/" + m[1].str());
        ASSERT_GE(png.size(), 24u);
        const unsigned width = (static_cast<unsigned char>(png[16]) << 24) |
                               (static_cast<unsigned char>(png[17]) << 16) |
                               (static_cast<unsigned char>(png[18]) << 8) | static_cast<unsigned char>(png[19]);
        EXPECT_EQ(width, 61u);
    }
}

// A header part that refers to a shape type it lacks gets the definition from the part that has it,
// before its first shape of that type; a reference written without its "#" gets one; a part that
// has the definition, or refers to no known type, stays as it is.
TEST(HeaderPartsCompletion, ShapeTypesGoWhereTheyAreReferred) {
    const std::string type = "<v:shapetype id=\"_x0000_t136\" o:spt=\"136\"><v:path/></v:shapetype>";
    struct Case {
        const char* name;
        std::string part, expected;
    };
    const Case cases[] = {
        {"lacks the type, reference without #",
         "<w:p><w:r><w:pict><v:shape id=\"a\" type=\"_x0000_t136\"/></w:pict></w:r></w:p>",
         "<w:p><w:r><w:pict>" + type + "<v:shape id=\"a\" type=\"#_x0000_t136\"/></w:pict></w:r></w:p>"},
        {"two shapes: one definition, before the first",
         "<v:shape id=\"a\" type=\"#_x0000_t136\"/><v:shape id=\"b\" type=\"_x0000_t136\"/>",
         type + "<v:shape id=\"a\" type=\"#_x0000_t136\"/><v:shape id=\"b\" type=\"#_x0000_t136\"/>"},
        {"has it already", type + "<v:shape id=\"a\" type=\"#_x0000_t136\"/>",
         type + "<v:shape id=\"a\" type=\"#_x0000_t136\"/>"},
        {"an unknown type is left", "<v:shape id=\"a\" type=\"#_x0000_t75\"/>",
         "<v:shape id=\"a\" type=\"#_x0000_t75\"/>"},
        {"no shapes", "<w:p><w:r><w:t>页眉</w:t></w:r></w:p>", "<w:p><w:r><w:t>页眉</w:t></w:r></w:p>"},
    };
    const std::vector<std::string> sources{testing_support::WordPart("w:hdr", type)};
    for (const Case& c : cases) {
        EXPECT_EQ(testing_support::RepairedInPart(
                      "w:hdr", c.part, [&](const std::string& part) { return word::office::WithShapeTypes(part, sources); }),
                  c.expected)
            << c.name;
    }
}

}  // namespace
