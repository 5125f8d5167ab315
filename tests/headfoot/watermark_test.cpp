// The watermark engine on the in-memory word processor, through the list run and the folder run:
// which headers each section layout and link state gives a watermark, the text effect and picture
// as set up, adding twice, clearing, the shapes that are no watermark, and the failures.
#include "headfoot/watermark.h"

#include <gtest/gtest.h>

#include <map>

#include "section_fixture.h"

namespace {

using namespace headfoot_testing;
using namespace word;

// Run takes these strings to choose the task. The tests also tell cases apart with entry == kText,
// which compares pointers and not text, so a new case has to use one of these constants and not a
// literal with the same characters.
constexpr const char* kText = "14、水印--设置文字水印";
constexpr const char* kPicture = "15、水印--设置图片水印";
constexpr const char* kClear = "16、水印--清除水印";

// "S<section>H<item>" for a header a section owns, so a shape's anchor tells its header.
void NameHeaders(Document& d, const std::vector<Sec>& secs) {
    // Runs after the links are set up, since which headers get a name depends on them. For the
    // secs L4(), L4(true), header 1 is named once, as S1H1.
    for (std::size_t i = 0; i < secs.size(); ++i)
        for (long item : {1L, 2L, 3L}) {
            // Item 2 is the first page header, which has a link flag of its own; items 1 and 3
            // share the other flag. The first section has nothing before it to link to, so its
            // three headers are named whatever the flags say. A linked header is skipped because
            // writing through it would put the later section's name on the earlier section's
            // header.
            const bool linked = item == headerfooter::FirstPage ? secs[i].firstLinked : secs[i].linked;
            if (i == 0 || !linked)
                d.Sections()
                    ->Item(static_cast<long>(i + 1))
                    ->Headers()
                    ->Item(item)
                    ->Range()
                    ->Text("S" + std::to_string(i + 1) + "H" + std::to_string(item));
        }
}

// The maps count shapes per header instead of only noting that one is there, so a watermark added
// twice shows up as 2 and fails a comparison with 1.
struct Found {
    std::map<std::string, int> texts, pictures;  // by anchor header
    std::vector<std::string> others;             // names of the shapes that are no watermark
};

// The Shapes collection reached from one header holds the shapes of the headers of all sections,
// so section 1 and item 1 are only a way in. The layout cases rely on this: they expect S2H1 and
// S3H1 out of this same collection.
Ptr<Shapes> HeaderShapes(const Ptr<Document>& d) {
    return d->Sections()->Item(1)->Headers()->Item(1)->Shapes();
}

// Sorts the header shapes of a reopened document into text watermarks, picture watermarks and the
// rest. The text of a shape's anchor gives the map key, which works only on documents whose
// headers went through NameHeaders.
Found Watermarks(const Ptr<Document>& d) {
    Found f;
    auto shapes = HeaderShapes(d);
    for (long i = 1; i <= shapes->Count(); ++i) {
        auto s = shapes->Item(i);
        // The type alone does not decide: a text effect or a picture without a watermark name
        // lands in others, in the order of the collection.
        if (!headfoot::IsWatermark(s->Type(), s->Name())) {
            f.others.push_back(s->Name());
            continue;
        }
        (s->Type() == shape::TextEffect ? f.texts : f.pictures)[s->Anchor()->Text()]++;
    }
    return f;
}

// Fills the two input boxes the tasks read: box 0 holds the watermark text and box 1 the path of a
// usable picture. A test that needs other input overwrites a box after construction and before
// Run.
struct WmFixture : Fixture {
    explicit WmFixture(bool folder) : Fixture(folder) {
        SetText("txtShuiY", 0, "机密");
        SetText("txtShuiY", 1, picture);
    }
    // Creates the document with its headers already named, then lets the caller add shapes through
    // more. An empty more is allowed and skipped; calling it unchecked would throw.
    std::string Make(const std::string& name, const std::vector<Sec>& secs,
                     const std::function<void(Document&)>& more = {}) {
        return Doc(name, secs, [&](Document& d) {
            NameHeaders(d, secs);
            if (more) more(d);
        });
    }
};

// expected is compared as a whole map, so a header left out of it must have no watermark at all,
// and a header listed with 1 must not have two.
struct LayoutCase {
    const char* name;
    std::vector<Sec> secs;
    std::map<std::string, int> expected;  // headers with their one watermark
};

// Ten layouts, each as text and as picture, each through the list run and the folder run, make 40
// runs. Each run gets a fresh fixture, so no document or error line carries over.
TEST(Watermarks, EachLayoutAndLinkStateGivesTheShownHeadersOneWatermark) {
    const std::vector<LayoutCase> cases = {
        {"neither", {L4()}, {{"S1H1", 1}}},
        {"odd-even and first page", {L1()}, {{"S1H1", 1}, {"S1H3", 1}, {"S1H2", 1}}},
        {"odd-even", {L2()}, {{"S1H1", 1}, {"S1H3", 1}}},
        {"first page", {L3()}, {{"S1H1", 1}, {"S1H2", 1}}},
        // The next section's call leaves the first section's watermark.
        {"two own sections", {L4(), L4()}, {{"S1H1", 1}, {"S2H1", 1}}},
        {"second linked", {L4(), L4(true)}, {{"S1H1", 1}}},
        {"linked between own", {L4(), L4(true), L4()}, {{"S1H1", 1}, {"S3H1", 1}}},
        // A first page header shown through a link gets none from the second section...
        {"all linked", {L1(), L1(true, true)}, {{"S1H1", 1}, {"S1H3", 1}, {"S1H2", 1}}},
        // ...unless the section it comes from does not show it.
        {"first page shown only through the link", {L4(), L3(true, true)}, {{"S1H1", 1}, {"S1H2", 1}}},
        {"odd-even own, first page linked", {L1(), L1(false, true)},
         {{"S1H1", 1}, {"S1H3", 1}, {"S1H2", 1}, {"S2H1", 1}, {"S2H3", 1}}},
    };
    for (bool folder : {false, true})
        for (const char* entry : {kText, kPicture})
            for (const LayoutCase& k : cases) {
                SCOPED_TRACE(std::string(k.name) + (folder ? " folder " : " list ") + entry);
                WmFixture f(folder);
                const std::string path = f.Make("d.docx", k.secs);
                f.Run(path, entry);
                EXPECT_TRUE(f.ErrLines().empty());
                // The document is read back from its path, so the checks see what the run saved
                // and not what it held in memory.
                const Found found = Watermarks(f.Reopen(path));
                EXPECT_EQ(entry == kText ? found.texts : found.pictures, k.expected);
                // The other kind must be empty as well, or a text run that also placed a picture
                // would pass.
                EXPECT_TRUE((entry == kText ? found.pictures : found.texts).empty());
            }
}

TEST(Watermarks, AWatermarkSetAgainReplacesTheOldOneAndLeavesOtherHeaderShapes) {
    // A logo (a floating picture), a text box and a text effect of the header that are no watermarks.
    auto others = [](const std::string& picture) {
        // The inner lambda keeps its own copy of the path. The parameter of the outer one is gone
        // by the time Make calls the function it returned.
        return [picture](Document& d) {
            auto shapes = d.Sections()->Item(1)->Headers()->Item(1)->Shapes();
            shapes->AddPicture(picture, False, True);
            shapes->AddTextbox(textorientation::Horizontal, 0, 0, 50, 20);
            // This shape has the same type as a text watermark but keeps the name it was created
            // with, so it checks that replacing goes by the name as well.
            shapes->AddTextEffect(0, "标语", "宋体", 12, False, False, 0, 0);
        };
    };
    for (bool folder : {false, true})
        for (const auto& [first, second] : std::vector<std::pair<const char*, const char*>>{
                 {kText, kText}, {kText, kPicture}, {kPicture, kText}, {kPicture, kPicture}}) {
            SCOPED_TRACE(std::string(first) + " then " + second + (folder ? " folder" : " list"));
            WmFixture f(folder);
            // Four headers in two sections, one of them with every header kind, so replacing has
            // to work across sections and not only in the header that holds the other shapes.
            const std::vector<Sec> secs = {L1(), L4()};
            const std::string path = f.Make("d.docx", secs, others(f.picture));
            const std::vector<std::string> before = Watermarks(f.Reopen(path)).others;
            // Makes sure that the three shapes count as no watermarks before any run. Without it
            // the last comparison could pass on two equally wrong lists.
            ASSERT_EQ(before.size(), 3u);
            f.Run(path, first);
            f.Run(path, second);
            const Found found = Watermarks(f.Reopen(path));
            // Each count stays at 1 after two runs. A second run that added without removing would
            // give 2 for the same kind, or leave entries in the map of the other kind.
            const std::map<std::string, int> all = {{"S1H1", 1}, {"S1H3", 1}, {"S1H2", 1}, {"S2H1", 1}};
            EXPECT_EQ(second == kText ? found.texts : found.pictures, all);
            EXPECT_TRUE((second == kText ? found.pictures : found.texts).empty());
            EXPECT_EQ(found.others, before);
        }
}

TEST(Watermarks, ClearingRemovesTheWatermarksOfTheChosenHeadersOnly) {
    for (bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "folder" : "list");
        WmFixture f(folder);
        const std::vector<Sec> secs = {L3(), L4()};
        const std::string path = f.Make("d.docx", secs, [&](Document& d) {
            d.Sections()->Item(1)->Headers()->Item(1)->Shapes()->AddPicture(f.picture, False, True);
        });
        // The picture run replaces what the text run placed, so only pictures are left when the
        // foreign text watermark is added below. Clearing then meets both kinds in one document.
        f.Run(path, kText);
        f.Run(path, kPicture);
        // A text watermark made by another program, beside the pictures.
        {
            auto app = sim::CreateApplication();
            OpenArgs o;
            o.FileName = path;
            auto d = app->Documents()->Open(o);
            auto s = HeaderShapes(d)->AddTextEffect(0, "草稿", "宋体", 36, False, False, 0, 0);
            // The name is what turns this text effect into a watermark; without it the shape would
            // be counted in others. Saving before closing puts it into the file that the clear run
            // opens.
            s->Name("PowerPlusWaterMarkObject357831064");
            d->Save();
            d->Close();
        }
        // Shows that the foreign shape is recognised before clearing. Otherwise the empty map
        // afterwards would prove nothing.
        ASSERT_EQ(Watermarks(f.Reopen(path)).texts.size(), 1u);
        f.Run(path, kClear);
        const Found found = Watermarks(f.Reopen(path));
        EXPECT_TRUE(found.texts.empty());
        EXPECT_TRUE(found.pictures.empty());
        // What is left is the picture added by Make, which has no watermark name and has to
        // outlive the clearing.
        ASSERT_EQ(found.others.size(), 1u);
        EXPECT_TRUE(f.ErrLines().empty());
        // Clearing a document without watermarks changes nothing and reports nothing.
        f.Run(path, kClear);
        EXPECT_EQ(Watermarks(f.Reopen(path)).others, found.others);
        EXPECT_TRUE(f.ErrLines().empty());
    }
}

TEST(Watermarks, TextEffectCarriesTextFontColourAndTheBoxesChoices) {
    struct Case {
        // States of the two check boxes: 0 is off, 1 is on and 2 is the third state, which must
        // act like off. The case {2, 2, 0, 0} therefore expects the same result as {0, 0, 0, 0}.
        int transparent, slanted;
        float transparency, rotation;
    };
    const Case cases[] = {{1, 1, 0.5f, 315}, {0, 0, 0, 0}, {2, 2, 0, 0}, {1, 0, 0.5f, 0}};
    for (const Case& k : cases) {
        // Puts both states into one number: 10 is transparent but not slanted, 22 is both boxes in
        // the third state.
        SCOPED_TRACE(k.transparent * 10 + k.slanted);
        WmFixture f(false);
        auto& box = f.get<ui::TextBox>("txtShuiY", 0);
        ui::Font font = box.font();
        font.Name = "黑体";
        font.Size = 48;  // not the watermark's size
        font.Bold = true;
        box.setFont(font);
        box.setForeColor(0x3366CC);
        f.Tick("chkBack", 0, k.transparent);
        f.Tick("chkBack", 1, k.slanted);
        const std::string path = f.Make("d.docx", {L4()});
        f.Run(path, kText);
        auto d = f.Reopen(path);
        auto shapes = HeaderShapes(d);
        // Stops here if the count is wrong, since Item(1) below needs exactly this one shape.
        ASSERT_EQ(shapes->Count(), 1);
        auto s = shapes->Item(1);
        EXPECT_EQ(s->Type(), shape::TextEffect);
        // rfind with position 0 can only match at the start, so this tests the prefix and leaves
        // the rest of the name open.
        EXPECT_EQ(s->Name().rfind(headfoot::kTextWatermarkName, 0), 0u);
        EXPECT_EQ(s->TextEffect()->Text(), "机密");
        // The journal shows the arguments as passed: the font name and bold (-1) come from the
        // box, but the size is 1 and not the box's 48, because the final size is set through the
        // width afterwards.
        EXPECT_EQ(f.journal().calls("Shapes.AddTextEffect").at(0),
                  "Shapes.AddTextEffect(0, \"机密\", \"黑体\", 1, -1, 0, 0, 0)");
        EXPECT_EQ(s->Fill()->ForeColor()->RGB(), 0x3366CC);
        EXPECT_EQ(s->Fill()->Visible(), True);
        EXPECT_EQ(s->Line()->Visible(), False);
        EXPECT_EQ(s->TextEffect()->NormalizedHeight(), False);
        EXPECT_FLOAT_EQ(s->Fill()->Transparency(), k.transparency);
        EXPECT_FLOAT_EQ(s->Rotation(), k.rotation);
        EXPECT_EQ(s->LockAspectRatio(), True);
        // The width set last decides: 17.7 cm, the height in the effect's proportions.
        EXPECT_FLOAT_EQ(s->Width(), 501.7323f);
        EXPECT_NEAR(s->Width() / s->Height(), 2.0f, 0.01f);
        EXPECT_EQ(s->WrapFormat()->Type(), wraptype::None);
        EXPECT_EQ(s->WrapFormat()->Side(), wrapside::Largest);
        EXPECT_EQ(s->WrapFormat()->AllowOverlap(), True);
        EXPECT_EQ(s->RelativeHorizontalPosition(), relh::Margin);
        EXPECT_EQ(s->RelativeVerticalPosition(), relv::Margin);
        EXPECT_FLOAT_EQ(s->Left(), shapepos::Center);
        EXPECT_FLOAT_EQ(s->Top(), shapepos::Center);
    }
}

TEST(Watermarks, PictureIsWashedOutOnRequestAndSizedInItsProportions) {
    struct Case {
        int washout;
        float brightness, contrast;
    };
    // Only state 1 washes the picture out. States 0 and 2 leave brightness and contrast at the
    // neutral 0.5.
    for (const Case& k : {Case{1, 0.85f, 0.15f}, Case{0, 0.5f, 0.5f}, Case{2, 0.5f, 0.5f}}) {
        SCOPED_TRACE(k.washout);
        WmFixture f(false);
        f.Tick("chkBack", 2, k.washout);
        const std::string path = f.Make("d.docx", {L4()});
        f.Run(path, kPicture);
        auto d = f.Reopen(path);
        auto shapes = HeaderShapes(d);
        ASSERT_EQ(shapes->Count(), 1);
        auto s = shapes->Item(1);
        EXPECT_EQ(s->Type(), shape::Picture);
        EXPECT_EQ(s->Name().rfind(headfoot::kPictureWatermarkName, 0), 0u);
        EXPECT_FLOAT_EQ(s->PictureFormat()->Brightness(), k.brightness);
        EXPECT_FLOAT_EQ(s->PictureFormat()->Contrast(), k.contrast);
        // 14.65 cm comes to about 415.28 points, and half of that, about 207.64, is the height.
        // The tolerance leaves room for rounding in the scaling.
        EXPECT_NEAR(s->Width(), 14.65f * 72 / 2.54f, 0.05f);
        EXPECT_NEAR(s->Height(), s->Width() / 2, 0.05f);  // the picture is 40 by 20
        EXPECT_EQ(s->WrapFormat()->Type(), wraptype::None);
        EXPECT_FLOAT_EQ(s->Left(), shapepos::Center);
        EXPECT_FLOAT_EQ(s->Top(), shapepos::Center);
    }
}

TEST(Watermarks, AnUnusablePictureLeavesTheOldWatermarkWithAProblemLine) {
    // Three ways to be unusable: a path with no file behind it, a file that is no picture despite
    // its ending, and an empty box.
    for (bool folder : {false, true})
        for (const std::string bad : {std::string("missing.png"), std::string("not-a-picture.png"), std::string()}) {
            SCOPED_TRACE(bad + (folder ? " folder" : " list"));
            WmFixture f(folder);
            const std::string path = f.Make("d.docx", {L4()});
            // Puts a text watermark in place first, so there is something to lose if the picture
            // is only tried after the old one has been removed.
            f.Run(path, kText);
            std::string file;
            if (!bad.empty()) {
                file = (f.folder / bad).string();
                if (bad == "not-a-picture.png") f.folder.write(bad, "这不是图片");
            }
            f.SetText("txtShuiY", 1, file);
            f.Run(path, kPicture);
            const Found found = Watermarks(f.Reopen(path));
            EXPECT_EQ(found.texts, (std::map<std::string, int>{{"S1H1", 1}}));
            EXPECT_TRUE(found.pictures.empty());
            // A problem line is the path, a tab, the task's word and the reason. Comparing the
            // whole list also rules out a second line.
            EXPECT_EQ(f.ErrLines(), (std::vector<std::string>{path + "\t图片水印" + headfoot::kWatermarkPictureUnusable}));
            // The old watermark must be left alone, not deleted and put back: the maps alone could
            // not tell the two apart.
            EXPECT_TRUE(f.journal().calls("Shape.Delete").empty());
        }
}

TEST(Watermarks, AFailingStepGivesOneProblemLine) {
    struct Case {
        const char* entry;
        // The member as the engine names it for failCall. A trailing = stands for setting a
        // property, so Shape.Rotation= fails on the assignment.
        const char* member;
        const char* line;
        bool savedInList;  // what the list run saves of the partial work
    };
    const Case cases[] = {
        {kText, "Shape.Rotation=", headfoot::kWatermarkNotSet, true},
        {kText, "Shapes.AddTextEffect", headfoot::kWatermarkNotSet, true},
        {kPicture, "Shapes.AddPicture", headfoot::kWatermarkNotSet, true},
        // After the brightness the picture work goes on past a failing step.
        {kPicture, "Shape.Left=", headfoot::kWatermarkNotSet, true},
        {kClear, "Shape.Delete", headfoot::kWatermarkNotCleared, true},
    };
    for (bool folder : {false, true})
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.entry) + " " + k.member + (folder ? " folder" : " list"));
            WmFixture f(folder);
            const std::string path = f.Make("d.docx", {L4(), L4()});
            // Clearing needs watermarks to delete, or the failing Shape.Delete would not be
            // reached.
            if (k.entry == kClear) f.Run(path, kText);
            const std::string taskWord = k.entry == kText ? "文字水印" : k.entry == kPicture ? "图片水印" : "清除水印";
            const Found before = Watermarks(f.Reopen(path));
            // Set after the preparing run and after before was read, so the failure hits the run
            // under test and not the setup.
            f.onCreate = [&](sim::SimApplication& a) { a.engine().failCall(k.member); };
            f.Run(path, k.entry);
            // One line for the document, however many sections failed.
            EXPECT_EQ(f.ErrLines(), (std::vector<std::string>{path + "\t" + taskWord + k.line}));
            const Found after = Watermarks(f.Reopen(path));
            if (folder) {
                // The folder run does not save a document whose task failed.
                EXPECT_EQ(after.texts, before.texts);
                EXPECT_EQ(after.pictures, before.pictures);
            } else if (std::string(k.member) == "Shape.Left=") {
                // The failed assignment of Left costs neither section its picture: the list run
                // saves both, although the document is reported as failed.
                EXPECT_EQ(after.pictures, (std::map<std::string, int>{{"S1H1", 1}, {"S2H1", 1}}));
            }
        }
}

}  // namespace
