// Fill bars, sliders and labels, also as the script runner reaches them by field name.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

#include "UiFixture.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace sl {
namespace {

using Widgets = UiFixture;

// Finds a field the way scripts do, by its registered name; a component without class info counts
// as lacking the field.
const FieldInfo& fieldOf(const Component& c, const char* name) {
    const FieldInfo* f = c.classInfo() ? c.classInfo()->field(name) : nullptr;
    EXPECT_NE(f, nullptr) << name;
    return *f;
}

TEST_F(Widgets, FillAmountStaysWithinZeroAndOne) {
    Image* img = element("Bar", {0, 0}, {100, 10})->getComponent<Image>();
    // NaN needs a case of its own, since it fails both comparisons of a plain clamp and would pass
    // through unchanged.
    const struct {
        float set;
        float expect;
    } cases[] = {
        {0.3f, 0.3f},
        {-0.5f, 0},
        {1.7f, 1},
        {std::numeric_limits<float>::infinity(), 1},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& k : cases) {
        img->setFillAmount(k.set);
        EXPECT_EQ(img->fillAmount(), k.expect) << k.set;
    }
    // Through the registry too, as `set field` and `fill` do.
    const FieldInfo& f = fieldOf(*img, "fillAmount");
    EXPECT_TRUE(f.set(*img, "2"));
    EXPECT_EQ(img->fillAmount(), 1.0f);
    EXPECT_TRUE(f.set(*img, "-1"));
    EXPECT_EQ(f.text(*img, 0), "0");
    // Text that is not a number is refused, unlike a number out of range, which is accepted and
    // clamped.
    EXPECT_FALSE(f.set(*img, "full"));
}

TEST_F(Widgets, FillBarGrowingBySevenHundredthsIsFullOnTheFifteenthStep) {
    static_assert(std::is_same_v<decltype(std::declval<Image&>().fillAmount()), float>);
    Image* img = element("Bar", {0, 0}, {100, 10})->getComponent<Image>();
    img->setFillAmount(0);
    int steps = 0;
    // 14 steps reach about 0.98 and the 15th would make 1.05, which is clamped to exactly 1 and
    // ends the loop. The limit of 100 keeps a bar that stops growing from hanging the test.
    while (img->fillAmount() < 1 && steps < 100) {
        img->setFillAmount(img->fillAmount() + 0.07f);
        ++steps;
    }
    EXPECT_EQ(steps, 15);
    EXPECT_EQ(img->fillAmount(), 1.0f);
}

class SliderTest : public UiFixture {
protected:
    SliderTest() {
        slider = element("Tilt", {0, 0}, {400, 40})->addComponent<Slider>();
        slider->setRange(0.5f, 2.5f);
        // Set quietly and before the callback is attached, so heard starts empty.
        slider->setValueWithoutNotify(1);
        slider->valueChangedCallbacks.push_back([this](float v) { heard.push_back(v); });
    }
    Slider* slider;
    std::vector<float> heard;
};

TEST_F(SliderTest, AnnouncesEachChangeOnceWithTheClampedValue) {
    slider->setValue(1.5f);
    slider->setValue(1.5f);
    slider->setValue(9);
    slider->setValue(9);
    // Repeats are judged after clamping: the first 9 becomes 2.5 and is announced, the second is
    // 2.5 again and is not.
    EXPECT_EQ(heard, (std::vector<float>{1.5f, 2.5f}));
    EXPECT_EQ(slider->value(), 2.5f);

    slider->wholeNumbers = true;
    slider->setValue(1.4f);
    EXPECT_EQ(slider->value(), 1.0f);
}

TEST_F(SliderTest, BindingsGetTheValueOrTheirBoundArgument) {
    // Without a bound argument the binding passes the slider's value; a bound 7 replaces it, and
    // Ping takes neither.
    slider->onValueChanged.add(rec, "Speed");
    slider->onValueChanged.add(rec, "Level", 7);
    slider->onValueChanged.add(rec, "Ping");
    slider->setValue(2);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"speed 2", "level 7", "ping"}));
    // The registry's setter announces too, as a player's change would.
    EXPECT_TRUE(fieldOf(*slider, "value").set(*slider, "0.75"));
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"speed 0.75", "level 7", "ping"}));
}

TEST_F(SliderTest, PressAndDragMoveTheValueAlongTheTrack) {
    ui.setScreenSize({1920, 1080});  // track spans x 660..1260 on screen
    down({660, 540});
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    // (1110 - 660) / 600 = 0.75 of the track, and 0.5 + 0.75 * 2 = 2.
    move({1110, 560});
    EXPECT_FLOAT_EQ(slider->value(), 2.0f);
    move({5000, 540});  // dragged past the end
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
    up({5000, 540});
    // One announcement each for 0.5, 2 and 2.5; lifting the finger at the same spot adds none.
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(Widgets, TextIsReachedByFieldName) {
    auto* t = world.createObject("Cash", canvas)->addComponent<Text>("0");
    const FieldInfo& f = fieldOf(*t, "text");
    EXPECT_TRUE(f.set(*t, "1500"));
    EXPECT_EQ(t->text, "1500");
    EXPECT_EQ(f.text(*t, 0), "1500");
}

}  // namespace
}  // namespace sl
