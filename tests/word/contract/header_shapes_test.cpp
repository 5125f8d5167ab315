// Contract: floating shapes of the headers (text effects and pictures) with their formats, one collection
// for every header and footer, through a save.
#include <fstream>

#include "contract_fixture.h"

namespace word_contract {
namespace {

using namespace word;

// A 40 by 20 picture: a BMP of 24 bits, which every backend reads.
std::string Bitmap(const std::filesystem::path& path) {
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
    for (int i = 54; i < size; i += 3) put(i, 0x3080C0, 3);
    std::ofstream(path, std::ios::binary) << b;
    return path.string();
}

// A header drawing that every page shows is one shape, and one deletion takes it off every page.
TEST_P(WordContract, AHeaderDrawingOnEveryPageIsOneShapeDeletedOnce) {
    auto doc = NewDocument({"第一页"});
    doc->Activate();
    auto sel = app->Selection();
    sel->EndKey(unit::Story);
    sel->InsertBreak(brk::Page);
    sel->TypeText("第二页");
    sel->InsertBreak(brk::Page);
    sel->TypeText("第三页");
    auto header = doc->Sections()->Item(1)->Headers()->Item(headerfooter::Primary);
    header->Range()->Text("页眉");
    header->Shapes()->AddTextEffect(0, "机密", "宋体", 1, False, False, 0, 0)->Name("PowerPlusWaterMarkObject1");
    auto d = Open(SaveAndClose(doc, "三页页眉图形"));
    ASSERT_TRUE(d);
    auto shapes = d->Sections()->Item(1)->Headers()->Item(headerfooter::Primary)->Shapes();
    ASSERT_EQ(shapes->Count(), 1);
    EXPECT_EQ(shapes->Item(1)->Name(), "PowerPlusWaterMarkObject1");
    shapes->Item(1)->Delete();
    EXPECT_EQ(shapes->Count(), 0);
    auto again = Open(SaveAndClose(d, "三页页眉图形已删"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Sections()->Item(1)->Headers()->Item(headerfooter::Primary)->Shapes()->Count(), 0);
}

TEST_P(WordContract, HeaderTextEffectsAndPicturesWithTheirFormats) {
    auto doc = NewDocument({"正文"});
    auto header = doc->Sections()->Item(1)->Headers()->Item(headerfooter::Primary);
    header->Range()->Text("页眉");
    auto shapes = header->Shapes();
    ASSERT_EQ(shapes->Count(), 0);

    auto effect = shapes->AddTextEffect(0, "机密", "宋体", 1, True, False, 0, 0);
    effect->Name("PowerPlusWaterMarkObject1");
    EXPECT_EQ(effect->Name(), "PowerPlusWaterMarkObject1");
    EXPECT_EQ(shapes->Item(1)->Name(), "PowerPlusWaterMarkObject1");
    effect->TextEffect()->NormalizedHeight(False);
    effect->Line()->Visible(False);
    effect->Fill()->Visible(True);
    effect->Fill()->Solid();
    effect->Fill()->ForeColor()->RGB(0x0000FF);
    effect->Fill()->Transparency(0.5f);
    effect->Rotation(315);
    effect->LockAspectRatio(True);
    effect->Height(83.62205f);
    effect->Width(501.7323f);
    effect->WrapFormat()->Type(wraptype::None);
    effect->RelativeHorizontalPosition(relh::Margin);
    effect->RelativeVerticalPosition(relv::Margin);
    effect->Left(shapepos::Center);
    effect->Top(shapepos::Center);
    // The locked ratio carried the height along with the width.
    EXPECT_NEAR(effect->Width() / effect->Height(), 2.0f, 0.1f);

    // Made where asked, in the size of its text.
    auto placed = shapes->AddTextEffect(0, "草稿", "宋体", 20, False, False, 30, 40);
    EXPECT_NEAR(placed->Left(), 30, 0.5f);
    EXPECT_NEAR(placed->Top(), 40, 0.5f);
    EXPECT_NEAR(placed->Height(), 20, 0.5f);
    placed->Delete();

    auto picture = shapes->AddPicture(Bitmap(dir / "图.bmp"), False, True);
    picture->Name("WordPictureWatermark2");
    EXPECT_EQ(shapes->Item(2)->Name(), "WordPictureWatermark2");
    EXPECT_NEAR(picture->Width(), 30.0f, 0.5f);  // 40 pixels at 96 per inch
    // Each value read back as set, each of the pair on its own: a washed-out pair, then a plain one.
    const struct {
        float brightness, contrast;
    } kPictureFormats[] = {{0.6f, 0.7f}, {0.85f, 0.15f}, {0.3f, 0.85f}, {0.85f, 0.15f}};
    for (const auto& f : kPictureFormats) {
        picture->PictureFormat()->Brightness(f.brightness);
        picture->PictureFormat()->Contrast(f.contrast);
        EXPECT_NEAR(picture->PictureFormat()->Brightness(), f.brightness, 0.01f);
        EXPECT_NEAR(picture->PictureFormat()->Contrast(), f.contrast, 0.01f);
    }
    // A text effect's letter heights and overlap, read back from the shape after each set.
    for (long v : {True, False, True, False}) {
        effect->TextEffect()->NormalizedHeight(v);
        EXPECT_EQ(effect->TextEffect()->NormalizedHeight(), v);
        effect->WrapFormat()->AllowOverlap(v);
        EXPECT_EQ(effect->WrapFormat()->AllowOverlap(), v);
    }
    // Every header's collection is the same one, the footers' too.
    EXPECT_EQ(doc->Sections()->Item(1)->Footers()->Item(headerfooter::Primary)->Shapes()->Count(), 2);
    EXPECT_THROW(picture->TextEffect(), Error);
    EXPECT_THROW(effect->PictureFormat(), Error);

    const std::string path = SaveAndClose(doc, "页眉图形");
    auto d = Open(path);
    ASSERT_TRUE(d);
    auto again = d->Sections()->Item(1)->Headers()->Item(headerfooter::Primary)->Shapes();
    ASSERT_EQ(again->Count(), 2);
    EXPECT_EQ(d->Shapes()->Count(), 0);  // none in the main text
    for (long i = 1; i <= 2; ++i) {
        auto s = again->Item(i);
        if (s->Type() == shape::TextEffect) {
            EXPECT_EQ(s->Name(), "PowerPlusWaterMarkObject1");
            EXPECT_EQ(s->TextEffect()->Text(), "机密");
            EXPECT_EQ(s->Fill()->ForeColor()->RGB(), 0x0000FF);
            EXPECT_FLOAT_EQ(s->Fill()->Transparency(), 0.5f);
            EXPECT_FLOAT_EQ(s->Rotation(), 315);
            EXPECT_EQ(s->Line()->Visible(), False);
            EXPECT_FLOAT_EQ(s->Left(), shapepos::Center);
            EXPECT_FLOAT_EQ(s->Top(), shapepos::Center);
            EXPECT_EQ(s->RelativeHorizontalPosition(), relh::Margin);
            EXPECT_EQ(s->Anchor()->Text(), "页眉");
        } else {
            EXPECT_EQ(s->Type(), shape::Picture);
            EXPECT_EQ(s->Name(), "WordPictureWatermark2");
            EXPECT_FLOAT_EQ(s->PictureFormat()->Brightness(), 0.85f);
            EXPECT_FLOAT_EQ(s->PictureFormat()->Contrast(), 0.15f);
        }
    }
    again->Item(1)->Delete();
    EXPECT_EQ(again->Count(), 1);
    EXPECT_THROW(again->AddPicture((dir / "没有.png").string(), False, True), Error);
    d->Close(savechanges::DoNotSave);
}

}  // namespace
}  // namespace word_contract
