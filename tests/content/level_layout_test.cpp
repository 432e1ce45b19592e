// Where the level's interface stands on every screen shape a player has, from the smallest phone
// to a tablet and a desktop window: the HUD in the screen's corners, the right thumb's controls
// low and narrow in the bottom right corner (the road's right side, where the bays are, stays in
// view), and the door and hurry buttons out of the door view's middle, where the passengers walk.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelSceneFixture.h"
#include "level/SceneIndex.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "support/UiBoxes.h"

namespace sl::test {
namespace {

class LevelLayout : public LevelSceneFixture {
public:
    void SetUp() override { load(kDayLevelScene, 1); }
};

const Vec2 kScreens[] = {{640, 360}, {844, 390}, {1008, 432}, {1024, 768}, {1280, 720}};

TEST_F(LevelLayout, HudKeepsToTheScreensCorners) {
    UiSystem* ui = world.service<UiSystem>();
    ASSERT_NE(ui, nullptr);
    for (Vec2 screen : kScreens) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        ui->setScreenSize(screen);
        // Within 24 reference pixels of the corner (12 CSS px on the smallest phone).
        const float near = 24 * Canvas::scaleFactor(screen);
        const Box pause = boxOf(*world.findPath("LevelCanvas/Pause"));
        EXPECT_LE(pause.left, near);
        EXPECT_GE(pause.top, screen.y - near);
        const Box cash = boxOf(*world.findPath("LevelCanvas/CashBox"));
        EXPECT_GE(cash.right, screen.x - near);
        EXPECT_GE(cash.top, screen.y - near);
        const Box go = boxOf(*world.findPath("LevelCanvas/Controls/Accelerator"));
        EXPECT_GE(go.right, screen.x - near);
        const Box left = boxOf(*world.findPath("LevelCanvas/Controls/SteerButtons/Left"));
        EXPECT_LE(left.left, near);
    }
}

TEST_F(LevelLayout, RightThumbControlsStayLowAndNarrow) {
    UiSystem* ui = world.service<UiSystem>();
    ASSERT_NE(ui, nullptr);
    GameObject* controls = world.findPath("LevelCanvas/Controls");
    ASSERT_NE(controls, nullptr);
    for (Vec2 screen : kScreens) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        ui->setScreenSize(screen);
        int checked = 0;
        // Every state's controls: the gear selector and the handbrake, shown by turns, alike.
        std::vector<Button*> buttons;
        controls->getComponentsInChildren<Button>(buttons, true);
        for (Button* b : buttons) {
            const Box box = boxOf(b->gameObject());
            // The left thumb's, the bottom middle's (back on the road) and the top row's are not.
            if ((box.left + box.right) * 0.5f < screen.x * 0.6f || box.bottom > screen.y * 0.7f) continue;
            ++checked;
            const std::string what = b->gameObject().path();
            EXPECT_GE(box.left, screen.x * 0.74f) << what << " reaches into the road";
            EXPECT_LE(box.top, screen.y * 0.64f) << what << " stands over the road ahead";
            // Above the bottom row, only the two columns at the edge.
            if (box.top > screen.y / 3) {
                EXPECT_GE(box.left, screen.x * 0.82f) << what << " reaches into the road";
            }
        }
        EXPECT_GE(checked, 8);
    }
}

TEST_F(LevelLayout, StopButtonsKeepOutOfTheDoorViewsMiddle) {
    UiSystem* ui = world.service<UiSystem>();
    ASSERT_NE(ui, nullptr);
    for (Vec2 screen : kScreens)
        for (const char* path : {"LevelCanvas/DoorButton", "LevelCanvas/SpeedUp"}) {
            ui->setScreenSize(screen);
            const Box box = boxOf(*world.findPath(path));
            EXPECT_GE(box.left, screen.x * 0.72f) << path << " at " << screen.x << "x" << screen.y;
        }
}

}  // namespace
}  // namespace sl::test
