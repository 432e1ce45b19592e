/*
 * Checks a label that is typed out one character per interval by a routine waiting on game time.
 * The number of characters typed so far is kept by the component, not by the routine, so later or
 * parallel calls carry on from it. The world's routine count shows whether typing has ended.
 */
#include "DrivingFixture.h"
#include "driving/TextTyping.h"
#include "platform/ui/Text.h"

namespace sl::test {
namespace {

class TypewriterTest : public DrivingFixture {
protected:
    TypewriterTest() {
        GameObject* o = make("label");
        label = o->addComponent<Text>();
        typing = o->addComponent<TextTyping>();
        typing->text = label;
        typing->textSpeed = 0.05f;
        // Lets the components start before a test begins typing.
        frame();
    }

    // Frames of 1/60 s: three per character.
    void expectAfterFrames(std::initializer_list<std::pair<int, const char*>> timeline) {
        for (auto [n, shown] : timeline) {
            frames(n);
            EXPECT_EQ(label->text, shown) << "at game time " << world.time().gameTime;
        }
    }

    Text* label = nullptr;
    TextTyping* typing = nullptr;
};

TEST_F(TypewriterTest, TypesOneCharacterPerInterval) {
    typing->StartTyping("abc");
    expectAfterFrames({{2, ""}, {1, "a"}, {2, "a"}, {1, "ab"}, {3, "abc"}, {30, "abc"}});
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(TypewriterTest, AppendsToWhatTheLabelAlreadyShows) {
    label->text = "> ";
    typing->StartTyping("ok");
    frames(6);
    EXPECT_EQ(label->text, "> ok");
}

TEST_F(TypewriterTest, ASecondStringCarriesOnFromTheOldCount) {
    typing->StartTyping("abc");
    frames(12);
    typing->StartTyping("wxyz");
    // The count is still 3 after the first string, so typing resumes at index 3 of the new one and
    // only its z is appended.
    expectAfterFrames({{3, "abcz"}, {30, "abcz"}});

    typing->StartTyping("no");  // not longer than the count: nothing left to type
    expectAfterFrames({{30, "abcz"}});
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(TypewriterTest, TwoChainsShareTheCountAndTypeTwiceAsFast) {
    typing->StartTyping("abcdef");
    typing->StartTyping("abcdef");
    // Both routines advance the same count, so each three-frame interval adds two different
    // characters and none is repeated.
    expectAfterFrames({{3, "ab"}, {3, "abcd"}, {3, "abcdef"}, {30, "abcdef"}});
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(TypewriterTest, EmptyStringTypesNothingAndStopsAfterOneWait) {
    typing->StartTyping("");
    // Even with nothing to type, the routine exists until its first wait is over.
    EXPECT_EQ(world.routineCount(), 1u);
    frames(3);
    EXPECT_EQ(label->text, "");
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(TypewriterTest, HoldsWhileTimeIsStopped) {
    typing->StartTyping("ab");
    world.setTimeScale(0);
    frames(30);
    EXPECT_EQ(label->text, "");
    world.setTimeScale(1);
    frames(3);
    EXPECT_EQ(label->text, "a");
}

TEST_F(TypewriterTest, CharactersOutsideAsciiStayWhole) {
    // The second character takes two steps, as it is a surrogate pair in UTF-16. The label must
    // not show half of it, so it appears whole after the second step.
    typing->StartTyping("é😀");
    frames(3);
    EXPECT_EQ(label->text, "é");
    frames(3);  // first half of the pair
    EXPECT_EQ(label->text, "é");
    frames(3);
    EXPECT_EQ(label->text, "é😀");
}

}  // namespace
}  // namespace sl::test
