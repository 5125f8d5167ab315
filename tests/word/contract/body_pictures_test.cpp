// Contract: pictures of the main text — floating ones with their place, wrapping, stacking, alternative
// text and link, inline ones with theirs — and the document's links over text and pictures, through a save.
#include <fstream>
#include <functional>

#include "contract_fixture.h"

namespace word_contract {
namespace {

using namespace word;

// A 40 by 20 picture: a BMP of 24 bits, which every backend reads.
std::string BodyBitmap(const std::filesystem::path& path) {
    const int w = 40, h = 20, row = w * 3, size = 54 + row * h;
    std::string b(static_cast<std::size_t>(size), '\0');
    auto put = [&](int at, int v, int n) {
        for (int i = 0; i < n; ++i) b[static_cast<std::size_t>(at + i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, w, 4);
    put(22, h, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int i = 54; i < size; i += 3) put(i, 0x30C080, 3);
    std::ofstream(path, std::ios::binary) << b;
    return path.string();
}

TEST_P(WordContract, PicturesOfTheMainTextWithTheirTextsLinksAndStacking) {
    const std::string bmp = BodyBitmap(dir / "图.bmp");
    auto doc = NewDocument({"第一段", "第二段"});
    auto p2 = doc->Paragraphs()->Item(2)->Range();
    p2->End(p2->Start());
    auto in = p2->InlineShapes()->AddPicture(bmp, False, True);
    in->AlternativeText("嵌入");
    EXPECT_THROW(in->Hyperlink(), Error);  // no link yet
    doc->Hyperlinks()->Add(in, std::string("http://inline.orvanta.test/p"), std::string());

    auto anchor = doc->Paragraphs()->Item(1)->Range();
    auto low = doc->Shapes()->AddPicture(bmp, False, True, anchor);
    // Both in front of the text: a word processor may keep pictures behind the text below all others.
    low->WrapFormat()->Type(wraptype::TopBottom);
    low->AlternativeText("下");
    auto high = doc->Shapes()->AddPicture(bmp, False, True, anchor);
    high->WrapFormat()->Type(wraptype::Square);
    high->AlternativeText("上");
    doc->Hyperlinks()->Add(high, std::string("http://shape.orvanta.test/p"), std::string());
    EXPECT_NEAR(high->Width(), 30.0f, 0.5f);
    EXPECT_LT(low->ZOrderPosition(), high->ZOrderPosition());
    // (Moving a picture in the stacking order is not asserted here: Writer does not apply it to pictures.)

    auto text = doc->Paragraphs()->Item(1)->Range();
    text->End(text->End() - 1);
    doc->Hyperlinks()->Add(text, std::string("http://text.orvanta.test/p"), std::string());
    // The inline picture is no member of the floating shapes.
    EXPECT_EQ(doc->Shapes()->Count(), 2);
    EXPECT_EQ(doc->InlineShapes()->Count(), 1);

    const std::string path = SaveAndClose(doc, "正文图片");
    auto d = Open(path);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->Shapes()->Count(), 2);
    ASSERT_EQ(d->InlineShapes()->Count(), 1);
    EXPECT_EQ(d->InlineShapes()->Item(1)->AlternativeText(), "嵌入");
    EXPECT_EQ(d->InlineShapes()->Item(1)->Hyperlink()->Address(), "http://inline.orvanta.test/p");
    int topBottom = 0, square = 0;
    for (long i = 1; i <= 2; ++i) {
        auto s = d->Shapes()->Item(i);
        if (s->AlternativeText() == "下") {
            ++topBottom;
            EXPECT_EQ(s->WrapFormat()->Type(), wraptype::TopBottom);
            EXPECT_THROW(s->Hyperlink(), Error);
        } else {
            ++square;
            EXPECT_EQ(s->AlternativeText(), "上");
            EXPECT_EQ(s->WrapFormat()->Type(), wraptype::Square);
            EXPECT_EQ(s->Hyperlink()->Address(), "http://shape.orvanta.test/p");
        }
    }
    EXPECT_EQ(topBottom, 1);
    EXPECT_EQ(square, 1);

    // Text links first, then inline pictures', then floating ones'.
    auto links = d->Hyperlinks();
    ASSERT_EQ(links->Count(), 3);
    EXPECT_EQ(links->Item(1)->Type(), hyperlinktype::Range);
    EXPECT_EQ(links->Item(1)->Address(), "http://text.orvanta.test/p");
    EXPECT_EQ(links->Item(2)->Type(), hyperlinktype::InlineShape);
    EXPECT_EQ(links->Item(3)->Type(), hyperlinktype::Shape);
    EXPECT_EQ(links->Item(3)->Shape()->AlternativeText(), "上");
    EXPECT_THROW(links->Item(1)->Shape(), Error);
    links->Item(3)->Address("http://changed.orvanta.test/p");
    links->Item(2)->Delete();
    ASSERT_EQ(d->Hyperlinks()->Count(), 2);
    EXPECT_EQ(d->Hyperlinks()->Item(2)->Address(), "http://changed.orvanta.test/p");
    EXPECT_EQ(d->InlineShapes()->Count(), 1);  // the picture stays without its link
    EXPECT_THROW(d->InlineShapes()->Item(1)->Hyperlink(), Error);
    d->Close(savechanges::DoNotSave);
}

// The lists of links and of pictures in the line, once read, follow every change made after: through a range,
// a picture, a link or another collection. The collections are held from before the change and asked again.
TEST_P(WordContract, LinksAndPicturesReadAgainAfterEveryChange) {
    const std::string bmp = BodyBitmap(dir / "变.bmp");
    struct Case {
        const char* change;
        std::function<void(const Ptr<Document>&)> make;
        long links, pictures;  // counted afterwards
    };
    const Case cases[] = {
        {"the linked text deleted", [](const Ptr<Document>& d) { d->Paragraphs()->Item(1)->Range()->Delete(); }, 1, 1},
        {"a link added to text",
         [](const Ptr<Document>& d) {
             auto r = d->Paragraphs()->Item(3)->Range();
             r->End(r->End() - 1);
             d->Hyperlinks()->Add(r, std::string("http://third.orvanta.test/"));
         },
         3, 1},
        {"a text link deleted", [](const Ptr<Document>& d) { d->Hyperlinks()->Item(1)->Delete(); }, 1, 1},
        {"the picture's link deleted", [](const Ptr<Document>& d) { d->Hyperlinks()->Item(2)->Delete(); }, 1, 1},
        {"the picture deleted", [](const Ptr<Document>& d) { d->InlineShapes()->Item(1)->Delete(); }, 1, 0},
        {"a picture added through a range",
         [&bmp](const Ptr<Document>& d) {
             auto r = d->Paragraphs()->Item(3)->Range();
             r->End(r->Start());
             r->InlineShapes()->AddPicture(bmp, False, True);
         },
         2, 2},
        {"a link added to a new picture",
         [&bmp](const Ptr<Document>& d) {
             auto r = d->Paragraphs()->Item(3)->Range();
             r->End(r->Start());
             auto in = r->InlineShapes()->AddPicture(bmp, False, True);
             d->Hyperlinks()->Add(in, std::string("http://new.orvanta.test/"), std::string());
         },
         3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        auto doc = NewDocument({"第一段", "第二段", "第三段"});
        auto first = doc->Paragraphs()->Item(1)->Range();
        first->End(first->End() - 1);
        doc->Hyperlinks()->Add(first, std::string("http://first.orvanta.test/"));
        auto at = doc->Paragraphs()->Item(2)->Range();
        at->End(at->Start());
        auto in = at->InlineShapes()->AddPicture(bmp, False, True);
        doc->Hyperlinks()->Add(in, std::string("http://picture.orvanta.test/"), std::string());
        auto links = doc->Hyperlinks();
        auto pictures = doc->InlineShapes();
        ASSERT_EQ(links->Count(), 2);
        ASSERT_EQ(pictures->Count(), 1);
        ASSERT_EQ(links->Item(2)->Type(), hyperlinktype::InlineShape);
        c.make(doc);
        EXPECT_EQ(links->Count(), c.links);
        EXPECT_EQ(doc->Hyperlinks()->Count(), c.links);
        EXPECT_EQ(pictures->Count(), c.pictures);
        EXPECT_EQ(doc->InlineShapes()->Count(), c.pictures);
        if (c.pictures > 0) EXPECT_NO_THROW(pictures->Item(c.pictures)->AlternativeText());
        EXPECT_THROW(pictures->Item(c.pictures + 1), Error);
        doc->Close(savechanges::DoNotSave);
    }
}

// Text links wherever they stand in the paragraphs, found in text order with their own text, and found again
// after a change through a range, a link or the selection.
TEST_P(WordContract, TextLinksAreFoundWhereverTheyStandAndAfterEveryChange) {
    const std::vector<std::string> paras = {"开头链接在此", "", "中间有链接的段", "两个甲和乙链接", "末尾是链接", "",
                                            "最后一段全是链接"};
    struct Link {
        long start, end;
        const char* url;
    };
    // Offsets: 0 开头链接在此 6 | 7 (empty) | 8 中间有链接的段 15 | 16 两个甲和乙链接 23 | 24 末尾是链接 29 | 30 | 31 最后… 39
    const std::vector<Link> links = {{0, 2, "http://a.orvanta.test/"},  {11, 14, "http://b.orvanta.test/"},
                                     {18, 19, "http://c.orvanta.test/"}, {20, 21, "http://d.orvanta.test/"},
                                     {27, 29, "http://e.orvanta.test/"}, {31, 39, "http://f.orvanta.test/"}};
    struct Seen {
        std::string address, text;
        bool operator==(const Seen& o) const { return address == o.address && text == o.text; }
    };
    auto seen = [](const Ptr<Document>& d) {
        std::vector<Seen> out;
        auto l = d->Hyperlinks();
        for (long i = 1; i <= l->Count(); ++i) out.push_back({l->Item(i)->Address(), l->Item(i)->Range()->Text()});
        return out;
    };
    const std::vector<Seen> placed = {{"http://a.orvanta.test/", "开头"},   {"http://b.orvanta.test/", "链接的"},
                                      {"http://c.orvanta.test/", "甲"},     {"http://d.orvanta.test/", "乙"},
                                      {"http://e.orvanta.test/", "链接"},   {"http://f.orvanta.test/", "最后一段全是链接"}};
    {
        auto plain = NewDocument(paras);
        EXPECT_EQ(plain->Hyperlinks()->Count(), 0);
        plain->Close(savechanges::DoNotSave);
    }
    struct Case {
        const char* change;
        std::function<void(const Ptr<Document>&)> make;
        std::vector<Seen> expected;
    };
    auto without = [&](size_t i) {
        std::vector<Seen> v = placed;
        v.erase(v.begin() + static_cast<long>(i));
        return v;
    };
    auto with = [&](size_t i, Seen x) {
        std::vector<Seen> v = placed;
        v[i] = std::move(x);
        return v;
    };
    const Case cases[] = {
        {"nothing", [](const Ptr<Document>&) {}, placed},
        {"text put into an empty paragraph through a range", [](const Ptr<Document>& d) { d->Range(7, 7)->InsertAfter("新"); },
         placed},
        {"a link removed", [](const Ptr<Document>& d) { d->Hyperlinks()->Item(4)->Delete(); }, without(3)},
        {"a link's text deleted", [](const Ptr<Document>& d) { d->Range(11, 14)->Delete(); }, without(1)},
        {"a link added behind another in its paragraph",
         [](const Ptr<Document>& d) { d->Hyperlinks()->Add(d->Range(3, 4), std::string("http://g.orvanta.test/")); },
         [&] {
             std::vector<Seen> v = placed;
             v.insert(v.begin() + 1, Seen{"http://g.orvanta.test/", "接"});
             return v;
         }()},
        {"a link's address changed",
         [](const Ptr<Document>& d) { d->Hyperlinks()->Item(6)->Address("http://h.orvanta.test/"); },
         with(5, {"http://h.orvanta.test/", "最后一段全是链接"})},
        {"typed into an empty paragraph at the selection",
         [&](const Ptr<Document>& d) {
             d->Range(30, 30)->Select();
             app->Selection()->TypeText("新字");
         },
         placed},
        {"a linked paragraph deleted whole", [](const Ptr<Document>& d) { d->Paragraphs()->Item(5)->Range()->Delete(); },
         without(4)},
    };
    // Made once and saved: each case starts from the file as loaded, which is read as a whole first.
    std::string saved;
    {
        auto made = NewDocument(paras);
        for (const Link& l : links) made->Hyperlinks()->Add(made->Range(l.start, l.end), std::string(l.url));
        saved = SaveAndClose(made, "链接位置");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        auto doc = Open(saved);
        ASSERT_TRUE(doc);
        const std::vector<Seen> before = seen(doc);
        ASSERT_EQ(before.size(), placed.size());
        for (size_t i = 0; i < placed.size(); ++i) ASSERT_TRUE(before[i] == placed[i]) << i << " " << before[i].text;
        auto held = doc->Hyperlinks();
        ASSERT_EQ(held->Count(), static_cast<long>(placed.size()));
        c.make(doc);
        const std::vector<Seen> now = seen(doc);
        EXPECT_EQ(held->Count(), static_cast<long>(c.expected.size()));
        ASSERT_EQ(now.size(), c.expected.size());
        for (size_t i = 0; i < now.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(now[i].address, c.expected[i].address);
            EXPECT_EQ(now[i].text, c.expected[i].text);
        }
        doc->Close(savechanges::DoNotSave);
    }
}

// A picture in the line is one character of its paragraph, "\x01" in its text, counted as one by offsets and
// characters alike; the text beside it keeps its place.
TEST_P(WordContract, PictureInTheLineIsOneCharacterOfItsParagraph) {
    const std::string bmp = BodyBitmap(dir / "字.bmp");
    struct Case {
        long paragraph, at;  // where the picture goes: the paragraph, characters from its start
        std::string text;    // that paragraph's text afterwards
    };
    const Case cases[] = {{1, 0, "\x01第一段\r"}, {2, 2, "第二\x01段\r"}, {3, 3, "第三段\x01\r"}};
    auto doc = NewDocument({"第一段", "第二段", "第三段", "末段"});
    for (const Case& c : cases) {
        auto r = doc->Paragraphs()->Item(c.paragraph)->Range();
        const long at = r->Start() + c.at;
        r->Start(at);
        r->End(at);
        r->InlineShapes()->AddPicture(bmp, False, True);
    }
    auto check = [&](const Ptr<Document>& d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.paragraph);
            auto r = d->Paragraphs()->Item(c.paragraph)->Range();
            EXPECT_EQ(r->Text(), c.text);
            EXPECT_EQ(r->End() - r->Start(), 5);
            EXPECT_EQ(r->Characters()->Count(), 5);
        }
        EXPECT_EQ(d->Paragraphs()->Item(4)->Range()->Text(), "末段\r");
        EXPECT_EQ(d->Paragraphs()->Item(4)->Range()->Start(), 15);
    };
    check(doc);
    const std::string path = SaveAndClose(doc, "行内图片");
    auto d = Open(path);
    ASSERT_TRUE(d);
    check(d);
    d->Close(savechanges::DoNotSave);
}

}  // namespace
}  // namespace word_contract
