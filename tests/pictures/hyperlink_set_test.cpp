// The hyperlink operation on the in-memory word processor: which links each range picks, new
// addresses by the link rule, clearing with and without the text, links in text boxes, both runs.
#include "pictures/hyperlink_set.h"

#include <gtest/gtest.h>

#include <map>

#include "controls/check_box.h"
#include "engine/link_address.h"
#include "picture_fixture.h"

namespace {

using namespace pictures_testing;
using Links = std::map<std::string, std::string>;  // what the link sits on -> its address

// Two text links, a linked inline picture, a linked square and a linked behind-text picture, and a
// text box whose text holds a link.
std::string LinkDoc(Fixture& f) {
    // Doc writes three paragraphs before it calls this lambda, then saves and closes the file, so
    // the steps below can count on paragraphs 1 to 3.
    return f.Doc("链接.docx", [&](Document& d) {
        auto para = [&](long i) {
            auto r = d.Paragraphs()->Item(i)->Range();
            // The end moves back by one to leave the paragraph mark out. The link then covers
            // "第一段" alone, which is the key Read files it under, and deleting the linked text
            // leaves the paragraph mark standing.
            r->End(r->End() - 1);
            return r;
        };
        d.Hyperlinks()->Add(para(1), std::string("http://t1.com"), std::string());
        d.Hyperlinks()->Add(para(2), std::string("http://t2.com"), std::string());
        // Paragraph 3 gets no text link, so its words survive a clearing with the text; the
        // picture goes in just before its mark.
        d.Hyperlinks()->Add(AddInline(d, f.picture, 3), std::string("http://i.com"), std::string());
        d.Hyperlinks()->Add(AddFloating(d, f.picture, wraptype::Square, "四周"), std::string("http://s.com"),
                            std::string());
        d.Hyperlinks()->Add(AddFloating(d, f.picture, wraptype::Behind, "衬于下方"), std::string("http://b.com"),
                            std::string());
        auto box = d.Shapes()->AddTextbox(textorientation::Horizontal, 0, 0, 80, 30);
        box->Name("文本框");
        box->TextFrame()->TextRange()->Text("框内");
        auto inBox = box->TextFrame()->TextRange();
        // Trimmed like the paragraphs above, so the key comes out as "框:框内" with no mark at its
        // end.
        inBox->End(inBox->End() - 1);
        d.Hyperlinks()->Add(inBox, std::string("http://x.com"), std::string());
    });
}

// Turns a document's links into a map, so that one comparison catches a missing, added or changed
// link. Two links on equal text or equal names would fall together in it, so each link in LinkDoc
// needs a text or name of its own.
Links Read(const Ptr<Document>& d) {
    Links out;
    auto links = d->Hyperlinks();
    for (long i = 1; i <= links->Count(); ++i) {
        auto h = links->Item(i);
        std::string on;
        switch (h->Type()) {
            case hyperlinktype::Range:
                on = h->Range()->Text();
                break;
            case hyperlinktype::InlineShape:
                // One fixed key is enough because LinkDoc adds a single inline picture; a second
                // linked one would overwrite the first.
                on = "嵌入图片";
                break;
            default:
                on = h->Shape()->Name();
        }
        out[on] = h->Address();
    }
    // Links inside text boxes are read from each box's own range. If the document's collection
    // listed them as well, an extra "框内" key would make the comparison fail.
    for (long i = 1; i <= d->Shapes()->Count(); ++i) {
        auto s = d->Shapes()->Item(i);
        if (s->Type() != shape::TextBox) continue;
        auto inner = s->TextFrame()->TextRange()->Hyperlinks();
        for (long j = 1; j <= inner->Count(); ++j) out["框:" + inner->Item(j)->Range()->Text()] = inner->Item(j)->Address();
    }
    return out;
}

// What Read gives for an untouched LinkDoc. The expected maps start from it, so a link added to
// LinkDoc needs its entry here too.
const Links kBefore{{"第一段", "http://t1.com"}, {"第二段", "http://t2.com"}, {"嵌入图片", "http://i.com"},
                    {"四周", "http://s.com"},    {"衬于下方", "http://b.com"}, {"框:框内", "http://x.com"}};

// Works on a copy, so kBefore stays whole. An address sets the entry and a null pointer removes
// it: erasing "四周" from kBefore leaves five of six links.
Links With(Links l, std::initializer_list<std::pair<const char*, const char*>> changes) {
    for (const auto& [on, address] : changes) {
        if (address)
            l[on] = address;
        else
            l.erase(on);
    }
    return l;
}

// Box 6 picks the picture links and box 7 the text links, text boxes included. The layout narrows
// the pictures and the address of box 8 narrows both kinds, so box 8 without 6 or 7 changes
// nothing.
TEST(Hyperlinks, EachRangeAndFilterChangesTheLinksItNames) {
    struct Row {
        const char* name;
        bool pictures, text;
        // List index in cmbPicType: 8 takes every layout, 7 the inline pictures, 0 the floating
        // ones, 1 square, 4 behind the text, 5 in front of it.
        int layout;
        const char* address;  // chkBtn(8) with txtMatch(9) when given
        Links after;
    };
    const char* n = "http://new.com";
    const std::vector<Row> rows = {
        {"nothing ticked", false, false, 8, nullptr, kBefore},
        {"pictures, all layouts", true, false, 8, nullptr,
         With(kBefore, {{"嵌入图片", n}, {"四周", n}, {"衬于下方", n}})},
        {"pictures, inline", true, false, 7, nullptr, With(kBefore, {{"嵌入图片", n}})},
        {"pictures, not inline", true, false, 0, nullptr, With(kBefore, {{"四周", n}, {"衬于下方", n}})},
        {"pictures, square", true, false, 1, nullptr, With(kBefore, {{"四周", n}})},
        {"pictures, behind the text", true, false, 4, nullptr, With(kBefore, {{"衬于下方", n}})},
        {"pictures, in front of the text", true, false, 5, nullptr, kBefore},
        {"text", false, true, 8, nullptr, With(kBefore, {{"第一段", n}, {"第二段", n}, {"框:框内", n}})},
        {"by address, trimmed", true, true, 8, "  http://t2.com ", With(kBefore, {{"第二段", n}})},
        {"by address, case counts", true, true, 8, "HTTP://t2.com", kBefore},
        {"by address alone picks no kind", false, false, 8, "http://t2.com", kBefore},
    };
    for (bool folder : {false, true}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message() << r.name << (folder ? " folder" : " list"));
            // A fresh fixture for each row and each kind of run, because a run changes the saved
            // document.
            Fixture f(folder);
            const std::string path = LinkDoc(f);
            f.Tick("chkBtn", 6, r.pictures ? 1 : 0);
            f.Tick("chkBtn", 7, r.text ? 1 : 0);
            f.Layout("cmbPicType", r.layout);
            if (r.address) {
                f.Tick("chkBtn", 8);
                f.SetText("txtMatch", 9, r.address);
            }
            f.Choose(6);
            f.SetText("txtMatch", 10, "new.com");
            f.Run(path, kHyperlinks);
            // Reopen loads the file in a new application, so the comparison sees what the run
            // saved, not objects left in memory.
            EXPECT_EQ(Read(f.Reopen(path)), r.after);
        }
    }
}

// Only box 7 is ticked, so the picture links stay in every row. A blank address under option 6
// clears the links, but box 9 counts under option 7 only: the blank row ticks it and still keeps
// the text.
TEST(Hyperlinks, ClearingKeepsTheTextUnlessAskedAndABlankNewAddressClears) {
    struct Row {
        const char* name;
        int option;
        bool withText;
        const char* newAddress;
        Links after;
        std::string text;
    };
    // \x01 stands for the inline picture before the last paragraph mark. Clearing with the text
    // removes "第一段" and "第二段" but not their marks, which gives "\r\r第三段\x01\r".
    const std::string kept = "第一段\r第二段\r第三段\x01\r";
    const std::vector<Row> rows = {
        {"clear", 7, false, "", With(kBefore, {{"第一段", nullptr}, {"第二段", nullptr}, {"框:框内", nullptr}}), kept},
        {"clear with the text", 7, true, "",
         With(kBefore, {{"第一段", nullptr}, {"第二段", nullptr}, {"框:框内", nullptr}}), "\r\r第三段\x01\r"},
        {"blank new address", 6, true, "   ",
         With(kBefore, {{"第一段", nullptr}, {"第二段", nullptr}, {"框:框内", nullptr}}), kept},
        {"www gets http", 6, false, " www.a.com ",
         With(kBefore, {{"第一段", "http://www.a.com"}, {"第二段", "http://www.a.com"}, {"框:框内", "http://www.a.com"}}),
         kept},
        {"ftp kept", 6, false, "ftp://f.com/x",
         With(kBefore, {{"第一段", "ftp://f.com/x"}, {"第二段", "ftp://f.com/x"}, {"框:框内", "ftp://f.com/x"}}), kept},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Fixture f;
        const std::string path = LinkDoc(f);
        f.Tick("chkBtn", 7);
        f.Choose(r.option);
        f.Tick("chkBtn", 9, r.withText ? 1 : 0);
        f.SetText("txtMatch", 10, r.newAddress);
        f.Run(path, kHyperlinks);
        EXPECT_EQ(Read(f.Reopen(path)), r.after);
        EXPECT_EQ(f.DocText(path), r.text);
        EXPECT_TRUE(f.ErrLines().empty());
    }
}

TEST(Hyperlinks, PictureLinksClearedLeaveThePicturesInPlace) {
    Fixture f;
    const std::string path = LinkDoc(f);
    f.Tick("chkBtn", 6);
    f.Choose(7);
    // Box 9 asks for the linked text to go as well; the counts below hold that this does not reach
    // linked pictures.
    f.Tick("chkBtn", 9);
    f.Run(path, kHyperlinks);
    auto d = f.Reopen(path);
    EXPECT_EQ(Read(d), With(kBefore, {{"嵌入图片", nullptr}, {"四周", nullptr}, {"衬于下方", nullptr}}));
    EXPECT_EQ(d->InlineShapes()->Count(), 1);
    // The square picture, the behind-text picture and the text box.
    EXPECT_EQ(d->Shapes()->Count(), 3);
}

TEST(Hyperlinks, ARefusedNewAddressLeavesTheDocumentAsItWas) {
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "c:\\x.exe"}) {
        SCOPED_TRACE(address);
        Fixture f;
        const std::string path = LinkDoc(f);
        f.Tick("chkBtn", 6);
        f.Tick("chkBtn", 7);
        f.Choose(6);
        f.SetText("txtMatch", 10, address);
        f.Run(path, kHyperlinks);
        // Both kinds are ticked and no filter is set, so any link could have changed; equality
        // shows that none did in the saved file.
        EXPECT_EQ(Read(f.Reopen(path)), kBefore);
        const auto lines = f.ErrLines();
        // Stops the test here when the count is wrong, because lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(engine::kLinkRefused), std::string::npos);
        EXPECT_NE(lines[0].find("超链接替换与清除"), std::string::npos);
    }
}

TEST(Hyperlinks, ADocumentWithoutLinksIsLeftAsItIs) {
    Fixture f;
    // The empty braces make an empty std::function, which Doc skips, so the document holds just
    // its three paragraphs.
    const std::string path = f.Doc("无.docx", {});
    f.Tick("chkBtn", 6);
    f.Tick("chkBtn", 7);
    f.Choose(7);
    f.Run(path, kHyperlinks);
    EXPECT_EQ(f.DocText(path), "第一段\r第二段\r第三段\r");
    EXPECT_TRUE(f.ErrLines().empty());
}

}  // namespace
