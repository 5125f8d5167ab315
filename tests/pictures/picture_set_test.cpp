// The picture operation on the in-memory word processor: the layout filter, the feature match, and
// replace, delete and re-set, in the list run and the folder run.
#include "pictures/picture_set.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "controls/check_box.h"
#include "engine/link_address.h"
#include "picture_fixture.h"

namespace {

using namespace pictures_testing;

// There are 72 points and 2.54 cm to an inch, so Pt(2.54) is 72 and Pt(4) about 113.39. The float
// result is seldom a round number, hence the comparisons within 0.01 further down.
float Pt(double cm) {
    return static_cast<float>(cm * 72.0 / 2.54);
}

// Six floating pictures, one per wrap type, and two inline pictures.
std::string LayoutDoc(Fixture& f) {
    return f.Doc("版式.docx", [&](Document& d) {
        AddFloating(d, f.picture, wraptype::Square, "四周");
        AddFloating(d, f.picture, wraptype::Tight, "紧密");
        AddFloating(d, f.picture, wraptype::Through, "穿越");
        AddFloating(d, f.picture, wraptype::Behind, "衬于下方");
        AddFloating(d, f.picture, wraptype::None, "浮于上方");
        AddFloating(d, f.picture, wraptype::TopBottom, "上下");
        AddInline(d, f.picture, 1);
        AddInline(d, f.picture, 2);
    });
}

// The rows fix what each index of the layout list means: 0 takes every floating picture, 1 to 6
// one wrap type each, 7 the inline pictures alone and 8 both kinds. Each row builds its own
// fixture and document, since the run deletes from what it is given.
TEST(PictureSelection, EachLayoutItemDeletesTheLayoutsItNames) {
    using Names = std::vector<std::string>;
    // The names stand in the order LayoutDoc adds the pictures. ShapeNames is compared as a
    // vector, so a row must list its survivors in that order too.
    const Names all{"四周", "紧密", "穿越", "衬于下方", "浮于上方", "上下"};
    struct Row {
        int item;
        Names left;
        long inlineLeft;
    } const rows[] = {
        {0, {}, 2},
        {1, {"紧密", "穿越", "衬于下方", "浮于上方", "上下"}, 2},
        {2, {"四周", "穿越", "衬于下方", "浮于上方", "上下"}, 2},
        {3, {"四周", "紧密", "衬于下方", "浮于上方", "上下"}, 2},
        // Behind and in front of the text are told apart.
        {4, {"四周", "紧密", "穿越", "浮于上方", "上下"}, 2},
        {5, {"四周", "紧密", "穿越", "衬于下方", "上下"}, 2},
        {6, {"四周", "紧密", "穿越", "衬于下方", "浮于上方"}, 2},
        {7, all, 0},
        {8, {}, 0},
        {-1, {}, 2},  // no item counts as "非嵌入型"
    };
    for (bool folder : {false, true}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message() << "item " << r.item << (folder ? " folder" : " list"));
            Fixture f(folder);
            const std::string path = LayoutDoc(f);
            f.Layout("cmbOpt", r.item);
            // Option 3 is the delete action. Nothing is chosen about features, so the layout item
            // alone decides what goes.
            f.Choose(3);
            f.Run(path, kPictures);
            auto d = f.Reopen(path);
            EXPECT_EQ(ShapeNames(d), r.left);
            EXPECT_EQ(d->InlineShapes()->Count(), r.inlineLeft);
            // A run without problems may leave no lines at all or a single empty one; both count
            // as nothing reported.
            EXPECT_TRUE(f.ErrLines().empty() || f.ErrLines() == std::vector<std::string>{""});
        }
    }
}

// The layout list is left as the panel starts. The text box is a shape but no picture, so a shape
// count of 0 shows that this choice deletes more than pictures.
TEST(PictureSelection, DeletingEverythingTakesTextBoxesTooAndAnEmptyDocumentStaysAsItIs) {
    Fixture f;
    const std::string path = f.Doc("全部.docx", [&](Document& d) {
        d.Shapes()->AddTextbox(textorientation::Horizontal, 0, 0, 50, 20)->Name("文本框");
        AddFloating(d, f.picture, wraptype::Square, "图");
        AddInline(d, f.picture, 3);
    });
    // "Empty" means without shapes or pictures: the document still has the three paragraphs
    // compared below.
    const std::string empty = f.Doc("空.docx", {});
    f.Choose(3);
    f.Run(path, kPictures);
    f.Run(empty, kPictures);
    EXPECT_EQ(f.Reopen(path)->Shapes()->Count(), 0);
    EXPECT_EQ(f.Reopen(path)->InlineShapes()->Count(), 0);
    EXPECT_EQ(f.DocText(empty), "第一段\r第二段\r第三段\r");
}

// Each case marks the pictures it picks with a new alternative text.
TEST(PictureSelection, FeaturesPickBySizeAlternativeTextAndLink) {
    struct Row {
        const char* name;
        std::function<void(Fixture&)> panel;
        std::set<std::string> picked;  // names of floating pictures, "#n" for the n-th inline picture
    };
    // Gives back a panel step that turns on picking by features (option 5) and sets all three
    // ticks outright, so no row depends on how the panel starts. Ticks 0, 1 and 2 are size,
    // alternative text and link.
    auto features = [](bool size, bool alt, bool link) {
        return [=](Fixture& f) {
            f.Choose(5);
            f.Tick("chkBtn", 0, size ? 1 : 0);
            f.Tick("chkBtn", 1, alt ? 1 : 0);
            f.Tick("chkBtn", 2, link ? 1 : 0);
        };
    };
    // Joins two panel steps, the ticks first and then the boxes. Both are captured by value
    // because the returned function is called long after these parameters are gone.
    auto then = [](std::function<void(Fixture&)> a, std::function<void(Fixture&)> b) {
        return [=](Fixture& f) {
            a(f);
            b(f);
        };
    };
    // Takes the height first, although the height goes in box 1 and the width in box 0. boxes("5",
    // "8", "L") therefore looks for 5 cm high and 8 cm wide; the row with the sides swapped would
    // pick F if the two were mixed up.
    auto boxes = [](const char* h, const char* w, const char* alt = "", const char* link = "") {
        return [=](Fixture& f) {
            f.SetText("txtMatch", 1, h);
            f.SetText("txtMatch", 0, w);
            f.SetText("txtMatch", 5, alt);
            f.SetText("txtMatch", 6, link);
        };
    };
    const std::vector<Row> rows = {
        {"any feature", [](Fixture& f) { f.Choose(4); }, {"A", "B", "C", "D", "E", "F", "#1", "#2"}},
        {"neither option chosen",
         [](Fixture& f) {
             // With options 4 and 5 both off the result has to be the same as with option 4: every
             // picture is picked.
             f.get<controls::OptionButton>("optBtn", 4).setValue(false);
             f.get<controls::OptionButton>("optBtn", 5).setValue(false);
         },
         {"A", "B", "C", "D", "E", "F", "#1", "#2"}},
        {"features chosen, none ticked", features(false, false, false), {}},
        // Floating: within 0.01 after rounding to the typed decimals (3.46 -> 3.5; 10.004 at 2 places).
        {"size 3.5 x 10", then(features(true, false, false), boxes("3.5", "10")), {"A"}},
        // Inline: exactly, after rounding.
        {"size 3.53 x 2", then(features(true, false, false), boxes("3.53", "2")), {"#1"}},
        {"alternative text", then(features(false, true, false), boxes("", "", "Logo")), {"D"}},
        {"link", then(features(false, false, true), boxes("", "", "", "http://a.com/")), {"E", "#2"}},
        {"size and alternative text", then(features(true, true, false), boxes("5", "8", "L")), {"F"}},
        {"size and alternative text, sides swapped", then(features(true, true, false), boxes("8", "5", "L")), {}},
        {"alternative text and link",
         then(features(false, true, true), boxes("", "", "Logo", "http://a.com/")),
         {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Fixture f;
        const std::string path = f.Doc("特征.docx", [&](Document& d) {
            // Returns the shape so that a caller can go on to give it an alternative text or a
            // link.
            auto sized = [&](const char* name, double h, double w) {
                auto s = AddFloating(d, f.picture, wraptype::Square, name);
                s->Height(Pt(h));
                s->Width(Pt(w));
                return s;
            };
            // Against 3.5 x 10, A rounds to 3.5 and 10.00 and matches. B fails on the height alone
            // (3.44 gives 3.4) and C on the width alone (10.3), so a match on one side is not
            // enough.
            sized("A", 3.46, 10.004);
            sized("B", 3.44, 10.004);
            sized("C", 3.46, 10.3);
            sized("D", 1, 1)->AlternativeText("Logo");
            auto e = sized("E", 1, 1);
            // Differs from D only in case, and the second inline picture below only by a trailing
            // space. Neither is picked for "Logo", so the comparison is exact. Both carry the
            // link, which D lacks, so asking for text and link together picks nothing.
            e->AlternativeText("logo");
            d.Hyperlinks()->Add(e, std::string("http://a.com/"), std::string());
            sized("F", 5, 8)->AlternativeText("L");
            auto i1 = AddInline(d, f.picture, 1);
            i1->Height(Pt(3.53));
            i1->Width(Pt(2));
            auto i2 = AddInline(d, f.picture, 2);
            i2->Height(Pt(3.54));
            i2->Width(Pt(2));
            i2->AlternativeText("Logo ");
            d.Hyperlinks()->Add(i2, std::string("http://a.com/"), std::string());
        });
        // Item 8 lets floating and inline pictures through, so that the features alone decide what
        // is picked.
        f.Layout("cmbOpt", 8);
        r.panel(f);
        // Action 2 changes pictures in place. Writing a new alternative text marks the picked ones
        // without removing any, so the inline numbers "#1" and "#2" still hold afterwards. The
        // choice between options 4 and 5 made by the panel step stays in force.
        f.Choose(2);
        f.Tick("chkBtn", 3);
        f.SetText("txtMatch", 7, "已选");
        f.Run(path, kPictures);
        auto d = f.Reopen(path);
        std::set<std::string> picked;
        for (long i = 1; i <= d->Shapes()->Count(); ++i)
            if (d->Shapes()->Item(i)->AlternativeText() == "已选") picked.insert(d->Shapes()->Item(i)->Name());
        for (long i = 1; i <= d->InlineShapes()->Count(); ++i)
            if (d->InlineShapes()->Item(i)->AlternativeText() == "已选") picked.insert("#" + std::to_string(i));
        EXPECT_EQ(picked, r.picked);
    }
}

// The last argument selects the rule: a floating picture may be off by 0.01 after rounding, an
// inline one must be equal. Text that is not a number counts as 0, so a size of 0 matches "abc".
TEST(PictureSelection, SizeRules) {
    struct Row {
        double cm;
        const char* typed;
        bool floating, match;
    } const rows[] = {
        {3.46, "3.5", true, true},   {3.44, "3.5", true, false}, {10.004, "10", true, true},
        {10.3, "10", true, false},   {3.53, "3.53", false, true}, {3.54, "3.53", false, false},
        // Halves go to the even digit: 0.125 -> 0.12, 0.625 -> 0.62.
        {0.125, "0.12", false, true}, {0.625, "0.63", false, false}, {0.625, "0.62", false, true},
        {0.0, "", true, true},       {0.0, "abc", false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.cm << " " << r.typed);
        EXPECT_EQ(pictures::SizeMatches(r.cm, r.typed, r.floating), r.match);
    }
    // Trailing zeros do not count, so "3.50" has one place. Without a decimal point the digits are
    // counted instead: "10" gives 2, which is why 10.004 is rounded to 10.00 and matches it. Empty
    // text still gives 1.
    EXPECT_EQ(pictures::TypedPrecision("3.50"), 1);
    EXPECT_EQ(pictures::TypedPrecision("0.125"), 3);
    EXPECT_EQ(pictures::TypedPrecision("10"), 2);
    EXPECT_EQ(pictures::TypedPrecision("7"), 1);
    EXPECT_EQ(pictures::TypedPrecision(""), 1);
}

// Three floating pictures stacked; the middle one is replaced.
std::string StackDoc(Fixture& f) {
    return f.Doc("替换.docx", [&](Document& d) {
        AddFloating(d, f.picture, wraptype::Square, "底");
        // 33 and 44 are the left and top offsets that the replacement must take over.
        auto mid = AddFloating(d, f.picture, wraptype::Behind, "中", 33, 44);
        mid->AlternativeText("换");
        AddFloating(d, f.picture, wraptype::TopBottom, "顶");
        // Marked with the same text as the middle picture, so that one run replaces a floating and
        // an inline picture.
        AddInline(d, f.picture, 2)->AlternativeText("换");
    });
}

// Sets only which pictures are picked; the caller still has to choose the action and fill in its
// boxes.
void PickAltText(Fixture& f, const char* alt) {
    f.Choose(5);
    f.Tick("chkBtn", 1);
    f.SetText("txtMatch", 5, alt);
}

TEST(PictureActions, ReplacingKeepsPlaceWrapAndStackingAndTakesTheNewPicturesSize) {
    for (bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "folder" : "list");
        Fixture f(folder);
        const std::string path = StackDoc(f);
        PickAltText(f, "换");
        f.Choose(0);
        f.SetText("txtMatch", 4, f.newPicture);
        f.Run(path, kPictures);
        auto d = f.Reopen(path);
        ASSERT_EQ(d->Shapes()->Count(), 3);
        EXPECT_EQ(d->Shapes()->Item(1)->Name(), "底");
        EXPECT_EQ(d->Shapes()->Item(3)->Name(), "顶");
        auto s = d->Shapes()->Item(2);
        // The old name is gone because the replacement is a new shape, not the old one with other
        // contents.
        EXPECT_NE(s->Name(), "中");
        EXPECT_EQ(s->WrapFormat()->Type(), wraptype::Behind);
        // The offsets below mean the same place only when they are measured from the same origin,
        // so both origins are checked along with them.
        EXPECT_EQ(s->RelativeHorizontalPosition(), relh::Margin);
        EXPECT_EQ(s->RelativeVerticalPosition(), relv::Paragraph);
        EXPECT_FLOAT_EQ(s->Left(), 33);
        EXPECT_FLOAT_EQ(s->Top(), 44);
        // At 96 pixels to the inch a pixel is 0.75 points, so 64 x 32 pixels become 48 x 24
        // points.
        EXPECT_FLOAT_EQ(s->Width(), 48);  // 64 x 32 pixels
        EXPECT_FLOAT_EQ(s->Height(), 24);
        ASSERT_EQ(d->InlineShapes()->Count(), 1);
        EXPECT_FLOAT_EQ(d->InlineShapes()->Item(1)->Width(), 48);
        // The \x01 stands for the inline picture. Exactly one, still at the end of the second
        // paragraph, shows that the new picture took the old one's place and that nothing was left
        // beside it.
        EXPECT_EQ(d->Paragraphs()->Item(2)->Range()->Text(), "第二段\x01\r");
    }
}

// Whichever of four stacked pictures is replaced, from the bottom to the top, the new one takes its place in the
// stack and every other keeps its own.
TEST(PictureActions, AReplacedPictureTakesTheOldOnesPlaceInTheStack) {
    const char* names[] = {"一", "二", "三", "四"};
    for (int marked = 0; marked < 4; ++marked) {
        SCOPED_TRACE(marked);
        Fixture f;
        const std::string path = f.Doc("叠放.docx", [&](Document& d) {
            for (int i = 0; i < 4; ++i) {
                // Pictures in front of the text and behind it alternate, so a replacement is tried
                // in both layers, with neighbours of the other kind.
                auto s = AddFloating(d, f.picture, i % 2 ? wraptype::Behind : wraptype::None, names[i]);
                if (i == marked) s->AlternativeText("换");
            }
        });
        PickAltText(f, "换");
        f.Choose(0);
        f.SetText("txtMatch", 4, f.newPicture);
        f.Run(path, kPictures);
        auto d = f.Reopen(path);
        ASSERT_EQ(d->Shapes()->Count(), 4);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            // Items count from 1 and follow the stack from the bottom, so names[i] belongs to item
            // i + 1.
            auto s = d->Shapes()->Item(i + 1);
            if (i == marked)
                EXPECT_NE(s->Name(), names[i]);
            else
                EXPECT_EQ(s->Name(), names[i]);
            EXPECT_EQ(s->WrapFormat()->Type(), i % 2 ? wraptype::Behind : wraptype::None);
        }
    }
}

TEST(PictureActions, ANewSizeGoesOnTheReplacementAndOnPicturesReSet) {
    Fixture f;
    const std::string path = StackDoc(f);
    PickAltText(f, "换");
    f.Choose(0);
    f.SetText("txtMatch", 4, f.newPicture);
    f.Tick("chkBtn", 5);
    f.SetText("txtMatch", 2, "4");  // width
    f.SetText("txtMatch", 3, "1");  // height
    f.Run(path, kPictures);
    auto d = f.Reopen(path);
    auto s = d->Shapes()->Item(2);
    // 4 x 1 cm is not the 2:1 shape of the new picture. If an aspect lock acted while one side was
    // being set, the other side would come out wrong.
    EXPECT_NEAR(s->Width(), Pt(4), 0.01);
    EXPECT_NEAR(s->Height(), Pt(1), 0.01);
    auto i = d->InlineShapes()->Item(1);
    EXPECT_NEAR(i->Width(), Pt(4), 0.01);
    EXPECT_NEAR(i->Height(), Pt(1), 0.01);
    // An inline picture's aspect lock is kept; a floating one stays unlocked.
    EXPECT_EQ(i->LockAspectRatio(), True);
    EXPECT_EQ(s->LockAspectRatio(), False);
}

TEST(PictureActions, AnUnusablePictureFileLeavesTheDocumentAsItWasWithAProblemLine) {
    for (const char* which : {"missing", "not a picture"}) {
        SCOPED_TRACE(which);
        Fixture f;
        const std::string path = StackDoc(f);
        std::string file = (f.folder / "无.png").string();
        // The name still ends in .png, so only the contents can show that the file is no picture.
        // In the other case the file is never created.
        if (std::string(which) == "not a picture") std::ofstream(file) << "不是图片";
        f.Choose(0);
        f.SetText("txtMatch", 4, file);
        f.Run(path, kPictures);
        auto d = f.Reopen(path);
        EXPECT_EQ(ShapeNames(d), (std::vector<std::string>{"底", "中", "顶"}));
        EXPECT_EQ(d->InlineShapes()->Count(), 1);
        EXPECT_FLOAT_EQ(d->InlineShapes()->Item(1)->Width(), 30);
        const auto lines = f.ErrLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines[0].find(pictures::kPictureFileUnusable), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("图片替换与设置"), std::string::npos) << lines[0];
    }
}

TEST(PictureActions, AlternativeTextAndLinkFollowTheirBoxes) {
    struct Row {
        const char* alt;
        const char* link;
        const char* altAfter;
        bool linked;
        const char* address;
    } const rows[] = {
        {"   ", "   ", "", false, ""},
        {" 标 题 ", "www.a.com", " 标 题 ", true, "http://www.a.com"},
        {"x", " https://b.com/p ", "x", true, "https://b.com/p"},
        {"x", "mailto:a@b.com", "x", true, "mailto:a@b.com"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.link);
        Fixture f;
        const std::string path = f.Doc("设置.docx", [&](Document& d) {
            auto s = AddFloating(d, f.picture, wraptype::Square, "图");
            s->AlternativeText("旧");
            d.Hyperlinks()->Add(s, std::string("http://old.com"), std::string());
            d.Hyperlinks()->Add(AddInline(d, f.picture, 1), std::string("http://old.com"), std::string());
        });
        f.Choose(2);
        f.Tick("chkBtn", 3);
        f.SetText("txtMatch", 7, r.alt);
        f.Tick("chkBtn", 4);
        f.SetText("txtMatch", 8, r.link);
        f.Run(path, kPictures);
        auto d = f.Reopen(path);
        auto s = d->Shapes()->Item(1);
        auto i = d->InlineShapes()->Item(1);
        EXPECT_EQ(s->AlternativeText(), r.altAfter);
        EXPECT_EQ(i->AlternativeText(), r.altAfter);
        // Both pictures start with a link, so 2 means that the old links were replaced and not
        // added to.
        EXPECT_EQ(d->Hyperlinks()->Count(), r.linked ? 2 : 0);
        if (r.linked) {
            EXPECT_EQ(s->Hyperlink()->Address(), r.address);
            EXPECT_EQ(i->Hyperlink()->Address(), r.address);
        }
    }
}

// The new alternative text is valid by itself, yet it must not be set either: a refused address
// stops the whole operation for the document, not just the link.
TEST(PictureActions, ARefusedLinkAddressLeavesTheDocumentAsItWas) {
    Fixture f;
    const std::string path = f.Doc("拒绝.docx", [&](Document& d) { AddFloating(d, f.picture, wraptype::Square, "图"); });
    f.Choose(2);
    f.Tick("chkBtn", 3);
    f.SetText("txtMatch", 7, "新");
    f.Tick("chkBtn", 4);
    f.SetText("txtMatch", 8, "javascript:alert(1)");
    f.Run(path, kPictures);
    auto d = f.Reopen(path);
    EXPECT_EQ(d->Shapes()->Item(1)->AlternativeText(), "");
    EXPECT_EQ(d->Hyperlinks()->Count(), 0);
    const auto lines = f.ErrLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find(engine::kLinkRefused), std::string::npos);
}

}  // namespace
