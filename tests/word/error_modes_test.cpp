/*
 * Exercises how ErrorModes turns a thrown Error into either carrying on or stopping. Under Ignore
 * a failure is absorbed at the step, test or value call where it happens and its number is kept.
 * Under a handler mode it ends the enclosing block, which calls the handler registered for that
 * mode and returns false. Each test builds its own ErrorModes and sets the mode, and registers any
 * handlers, before the first failing call. EngineLost stands outside this scheme and reaches the
 * caller.
 */
#include "word/error_modes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using word::EngineLost;
using word::Error;
using word::ErrorMode;
using word::ErrorModes;

namespace {

void Fail() {
    throw Error(5, "boom");
}

}  // namespace

TEST(ErrorModes, IgnoredStepsArePassedOverOneByOne) {
    ErrorModes E;
    E.set(ErrorMode::Ignore);
    std::vector<int> ran;
    // The block counts as whole although two of its steps fail: under Ignore a failure costs only
    // the rest of its own step, so 1 is never pushed and 2 and 3 are.
    const bool whole = E.block([&] {
        EXPECT_FALSE(E.step([&] {
            Fail();
            ran.push_back(1);
        }));
        EXPECT_TRUE(E.step([&] { ran.push_back(2); }));
        E.step([&] { Fail(); });
        ran.push_back(3);
    });
    EXPECT_TRUE(whole);
    EXPECT_EQ(ran, (std::vector<int>{2, 3}));
}

// A deciding call is told apart by the number of the failure passed over; a later step that runs through
// keeps it, a cleared one is 0 again.
TEST(ErrorModes, LastErrorPassedOverIsKeptUntilCleared) {
    ErrorModes E;
    E.set(ErrorMode::Ignore);
    EXPECT_EQ(E.lastError(), 0);
    E.step([] { throw Error(70, "in use"); });
    EXPECT_EQ(E.lastError(), 70);
    E.step([] {});
    EXPECT_EQ(E.lastError(), 70);
    // A lambda that only throws would deduce void, hence the stated return type. The failure in
    // value is recorded as a step's is, so 91 replaces 70.
    E.value(0, []() -> int { throw Error(91, "gone"); });
    EXPECT_EQ(E.lastError(), 91);
    E.clearError();
    EXPECT_EQ(E.lastError(), 0);
}

TEST(ErrorModes, FailedGuardedTestRunsItsStepsWhenIgnoring) {
    ErrorModes E;
    E.set(ErrorMode::Ignore);
    bool guarded = false;
    // Under Ignore a condition that throws counts as true, so the guarded statement runs; a
    // condition that returns keeps its own answer.
    if (E.test([]() -> bool { throw Error(91, "object gone"); })) guarded = true;
    EXPECT_TRUE(guarded);
    EXPECT_FALSE(E.test([] { return false; }));
    EXPECT_TRUE(E.test([] { return true; }));
    EXPECT_EQ(E.value(7L, []() -> long { throw Error(1, "x"); }), 7L);
}

TEST(ErrorModes, BlockStopsAtFirstFailureAndCallsTheHandlerOfTheModeInForce) {
    ErrorModes E;
    std::vector<std::string> lines;
    // The prefix shows which handler ran; comparing with a one-element list also proves that it
    // ran once and the others stayed silent.
    E.onError(ErrorMode::DocumentHandler, [&](const Error& e) { lines.push_back("doc:" + e.Description()); });
    E.onError(ErrorMode::RenameHandler, [&](const Error& e) { lines.push_back("rename:" + e.Description()); });
    E.onError(ErrorMode::ProtectionHandler, [&](const Error& e) { lines.push_back("prot:" + e.Description()); });

    struct Case {
        ErrorMode mode;
        const char* line;
    } cases[] = {{ErrorMode::DocumentHandler, "doc:boom"},
                 {ErrorMode::RenameHandler, "rename:boom"},
                 {ErrorMode::ProtectionHandler, "prot:boom"}};
    for (const auto& c : cases) {
        lines.clear();
        E.set(c.mode);
        std::vector<int> ran;
        const bool whole = E.block([&] {
            E.step([&] { ran.push_back(1); });
            // The failure has to leave the whole block body, not just this step, or the plain
            // push_back(2) after it would still run.
            E.step([&] { Fail(); });
            ran.push_back(2);  // not reached: the mode stops on errors
            E.step([&] { ran.push_back(3); });
        });
        EXPECT_FALSE(whole);
        EXPECT_EQ(ran, std::vector<int>{1});
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
    }
    // A guarded test under a handler mode is a failure like any other.
    E.set(ErrorMode::DocumentHandler);
    lines.clear();
    bool guarded = false;
    E.block([&] {
        // The exception leaves the condition before the if has a value, so guarded stays false,
        // unlike under Ignore.
        if (E.test([]() -> bool { throw Error(5, "t"); })) guarded = true;
    });
    EXPECT_FALSE(guarded);
    EXPECT_EQ(lines, std::vector<std::string>{"doc:t"});
}

TEST(ErrorModes, ModeSwitchedInsideABlockDecidesLaterFailures) {
    ErrorModes E;
    int handled = 0;
    E.onError(ErrorMode::DocumentHandler, [&](const Error&) { ++handled; });
    E.set(ErrorMode::DocumentHandler);
    std::vector<int> ran;
    EXPECT_TRUE(E.block([&] {
        // The mode in force when a step fails decides, not the one at block entry, and it outlasts
        // the block. Steps 1 and 3 fail before their push, leaving 0 and 2.
        E.set(ErrorMode::Ignore);  // as the header-rule step does
        for (int i = 0; i < 4; ++i)
            E.step([&] {
                if (i % 2) Fail();
                ran.push_back(i);
            });
    }));
    EXPECT_EQ(ran, (std::vector<int>{0, 2}));
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(E.mode(), ErrorMode::Ignore);
}

TEST(ErrorModes, CompoundStepEndsAtItsFirstFailureWhenIgnoring) {
    // A routine without its own handling (BoldNumberedParagraphs) called as one step: it stops at its
    // first failure and the caller goes on.
    ErrorModes E;
    E.set(ErrorMode::Ignore);
    std::vector<int> ran;
    E.step([&] {
        ran.push_back(1);
        Fail();
        ran.push_back(2);
    });
    ran.push_back(3);
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

TEST(ErrorModes, EngineLostIsNeverSwallowed) {
    ErrorModes E;
    int handled = 0;
    E.onError(ErrorMode::DocumentHandler, [&](const Error&) { ++handled; });
    for (ErrorMode m : {ErrorMode::Ignore, ErrorMode::DocumentHandler}) {
        E.set(m);
        EXPECT_THROW(E.step([] { throw EngineLost("gone"); }), EngineLost);
        EXPECT_THROW(E.test([]() -> bool { throw EngineLost("gone"); }), EngineLost);
        EXPECT_THROW(E.value(0, []() -> int { throw EngineLost("gone"); }), EngineLost);
        // The exception must pass through both the step and the block around it, without the
        // handler being called on the way.
        EXPECT_THROW(E.block([&] { E.step([] { throw EngineLost("gone"); }); }), EngineLost);
    }
    EXPECT_EQ(handled, 0);
}
