// The in-memory engine's own face: journal, fault injection, lost engine, version, printers.
#include <gtest/gtest.h>

#include "word/error_modes.h"
#include "word/sim/engine.h"

using namespace word;

// Fixes the journal's format, which other tests search by name. An argument left out is "-", True
// is -1, False is 0, strings are quoted, and a property write has "=" before its value. Getting an
// intermediate object, such as a range or its font, is an entry of its own.
TEST(SimEngine, JournalsEveryCallWithItsArguments) {
    auto app = sim::CreateApplication();
    auto doc = app->Documents()->Add();
    app->engine().clearJournal();
    ProtectArgs p;
    p.Type = protection::None;
    p.NoReset = False;
    p.Password = "";
    p.UseIRM = False;
    p.EnforceStyleLock = True;
    doc->Protect(p);
    doc->Range()->Font()->Bold(True);
    app->Selection()->MoveLeft();
    // Compares the whole list, so an extra, missing or reordered call fails; the reads below come
    // after it and stay out.
    EXPECT_EQ(app->engine().calls(), (std::vector<std::string>{
                                         "Document.Protect(-1, 0, \"\", 0, -1)",
                                         "Document.Range(-, -)",
                                         "Range.Font",
                                         "Font.Bold=-1",
                                         "Application.Selection",
                                         "Selection.MoveLeft(-, -, -)",
                                     }));
    // The style lock is taken over although the protection type is none.
    EXPECT_EQ(doc->EnforceStyle(), True);
    EXPECT_EQ(doc->ProtectionType(), protection::None);
}

TEST(SimEngine, FaultInjectionOnTheNthCallOrEveryCall) {
    auto app = sim::CreateApplication();
    auto doc = app->Documents()->Add();
    auto r = doc->Range();
    auto& e = app->engine();
    // With a number only that call fails: the first read passes, the second throws the given
    // number and description, the third passes again.
    e.failCall("Range.Text", 2, 91, "object gone");
    EXPECT_NO_THROW(r->Text());
    try {
        r->Text();
        ADD_FAILURE();
    } catch (const Error& err) {
        EXPECT_EQ(err.Number(), 91);
        EXPECT_EQ(err.Description(), "object gone");
    }
    EXPECT_NO_THROW(r->Text());

    e.failCall("Font.Bold=");  // every set, reads untouched
    // The trailing "=" in the name limits the fault to writes, and without a number each of them
    // fails.
    EXPECT_THROW(r->Font()->Bold(True), Error);
    EXPECT_THROW(r->Font()->Bold(False), Error);
    EXPECT_NO_THROW(r->Font()->Bold());
    // Without "=" the name covers reads and writes of the property.
    e.failCall("Font.Italic");  // reads and sets
    EXPECT_THROW(r->Font()->Italic(), Error);
    EXPECT_THROW(r->Font()->Italic(True), Error);
    e.clearFaults();
    EXPECT_NO_THROW(r->Font()->Bold(True));
}

TEST(SimEngine, LostEngineIsEngineLostEverywhereAndNoModeSwallowsIt) {
    auto app = sim::CreateApplication();
    auto doc = app->Documents()->Add();
    app->engine().loseEngine();
    // Both the application and a document obtained before the loss report it.
    EXPECT_THROW(app->Version(), EngineLost);
    EXPECT_THROW(doc->Range(), EngineLost);
    ErrorModes E;
    // Ignoring errors swallows ordinary failures of a step or test, but a lost engine has to get
    // through, also from a test nested in a block.
    E.set(ErrorMode::Ignore);
    EXPECT_THROW(E.step([&] { doc->Activate(); }), EngineLost);
    EXPECT_THROW(E.block([&] { E.test([&] { return doc->Saved() == True; }); }), EngineLost);
}

TEST(SimEngine, QuitEndsTheEngine) {
    auto app = sim::CreateApplication();
    auto doc = app->Documents()->Add();
    app->Quit(savechanges::DoNotSave);
    // After quitting, objects still held fail in the same way as after a lost engine.
    EXPECT_THROW(doc->Activate(), EngineLost);
    EXPECT_THROW(app->Documents(), EngineLost);
}

TEST(SimEngine, SettableVersionAndPrinters) {
    auto app = sim::CreateApplication();
    EXPECT_GE(std::stod(app->Version()), 12.0);
    app->engine().version = "11.0";
    EXPECT_LT(std::stod(app->Version()), 12.0);

    app->engine().printers = {"OrvantaPDF", "前台打印机"};
    // Until one is chosen, the first printer in the list is the active one.
    EXPECT_EQ(app->ActivePrinter(), "OrvantaPDF");
    app->ActivePrinter("前台打印机");
    EXPECT_EQ(app->ActivePrinter(), "前台打印机");
    EXPECT_THROW(app->ActivePrinter("没有可用的打印机"), Error);
    // The refused name left the earlier choice in place.
    EXPECT_EQ(app->ActivePrinter(), "前台打印机");

    app->Documents()->Add();
    // Most options are given values, and those not set show as "-" in the entry, so the expected
    // string also fixes the position of each argument.
    PrintOutArgs p;
    p.Background = True;
    p.Range = 0;
    p.Item = 0;
    p.Copies = 2;
    p.Pages = "";
    p.PageType = 0;
    p.PrintToFile = False;
    p.Collate = True;
    p.FileName = "";
    p.ManualDuplexPrint = False;
    p.PrintZoomColumn = p.PrintZoomRow = p.PrintZoomPaperWidth = p.PrintZoomPaperHeight = 0;
    app->PrintOut(p);
    EXPECT_EQ(app->engine().calls("Application.PrintOut").back(),
              "Application.PrintOut(-1, -, 0, -, -, -, 0, 2, \"\", 0, 0, -1, \"\", -, 0, 0, 0, 0, 0)");
}

TEST(SimEngine, OptionsKeepWhatIsWritten) {
    auto app = sim::CreateApplication();
    auto o = app->Options();
    EXPECT_EQ(o->SaveInterval(), 10);
    o->SaveInterval(20);
    o->CheckSpellingAsYouType(False);
    // Read through a newly fetched object: the settings belong to the application, not to the
    // object they were written through.
    EXPECT_EQ(app->Options()->SaveInterval(), 20);
    EXPECT_EQ(app->Options()->CheckSpellingAsYouType(), False);
    // 2.54 cm is one inch, or 72 points; a line counts as 12 points, so 1.5 lines make 18.
    EXPECT_FLOAT_EQ(app->CentimetersToPoints(2.54f), 72.0f);
    EXPECT_FLOAT_EQ(app->LinesToPoints(1.5f), 18.0f);
}

TEST(SimEngine, GuardedTestWithAFailingReadRunsItsStep) {
    // The page-number step: "if the footer is not linked, add a page number"; the read fails while errors
    // are ignored, so the page number is added.
    auto app = sim::CreateApplication();
    auto doc = app->Documents()->Add();
    auto footer = doc->Sections()->Item(1)->Footers()->Item(headerfooter::Primary);
    // No number is given, so each read of the link fails.
    app->engine().failCall("HeaderFooter.LinkToPrevious");
    ErrorModes E;
    E.set(ErrorMode::Ignore);
    // When the condition throws in this mode, the test counts as true and the guarded step runs,
    // so the error does not skip the page number.
    if (E.test([&] { return footer->LinkToPrevious() == False; }))
        E.step([&] { footer->PageNumbers()->Add(pagenumber::Center, True); });
    EXPECT_EQ(footer->PageNumbers()->Count(), 1);
}
