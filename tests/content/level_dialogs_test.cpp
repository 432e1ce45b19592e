// The level's dialogs on every screen shape: each button inside its dialog's box and clear of the
// others (a thumb on one never lands on its neighbour), on the raised faces of the menus, while
// the driving controls keep their plain opaque faces.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LevelSceneFixture.h"
#include "content/FrontendUi.h"
#include "driving/GameControler.h"
#include "level/GameCompleteScript.h"
#include "level/SceneIndex.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "support/UiBoxes.h"

namespace sl::test {
namespace {

class LevelDialogs : public LevelSceneFixture {
public:
    void SetUp() override {
        load(kDayLevelScene, 1);
        frames(2);
    }
};

TEST_F(LevelDialogs, ButtonsStayInsideTheirBoxAndApartOnEveryScreen) {
    UiSystem* ui = world.service<UiSystem>();
    ASSERT_NE(ui, nullptr);
    auto* ctl = world.findComponents<GameControler>().at(0);
    auto* result = world.findComponents<GameCompleteScript>().at(0);
    const std::vector<GameObject*> dialogs = {ctl->ObjectiveDialoge.get(),   ctl->controldialoge.get(),
                                              ctl->pauseDialoge.get(),       result->LevelCompDialog.get(),
                                              result->LevelFailDialog.get(), result->TimeUpDialog.get(),
                                              result->RateUsDialoge.get()};
    for (Vec2 screen : {Vec2{640, 360}, Vec2{844, 390}, Vec2{1008, 432}, Vec2{1024, 768}, Vec2{1280, 720}}) {
        ui->setScreenSize(screen);
        for (GameObject* dialog : dialogs) {
            ASSERT_NE(dialog, nullptr);
            SCOPED_TRACE(testing::Message() << dialog->name() << " at " << screen.x << "x" << screen.y);
            GameObject* panel = dialog->find("Panel");
            ASSERT_NE(panel, nullptr);
            const Box box = boxOf(*panel);
            std::vector<Button*> buttons;
            panel->getComponentsInChildren<Button>(buttons, true);
            ASSERT_FALSE(buttons.empty());
            for (size_t i = 0; i < buttons.size(); ++i) {
                const std::string name = buttons[i]->gameObject().name();
                const Box b = boxOf(buttons[i]->gameObject());
                EXPECT_TRUE(b.left >= box.left && b.right <= box.right && b.bottom >= box.bottom && b.top <= box.top)
                    << name << " reaches out of its dialog's box";
                for (size_t j = i + 1; j < buttons.size(); ++j)
                    EXPECT_FALSE(overlap(b, boxOf(buttons[j]->gameObject())))
                        << name << " overlaps " << buttons[j]->gameObject().name();
                EXPECT_EQ(buttons[i]->gameObject().getComponent<Image>()->sprite, frontui::kButtonFace) << name;
            }
        }
    }
    // The driving controls stay plain: the 3D view is not drawn under an opaque face.
    for (const char* path : {"LevelCanvas/Controls/Accelerator", "LevelCanvas/Controls/SteerButtons/Left"}) {
        GameObject* control = world.findPath(path);
        ASSERT_NE(control, nullptr) << path;
        EXPECT_TRUE(control->getComponent<Image>()->sprite != frontui::kButtonFace) << path;
    }
}

}  // namespace
}  // namespace sl::test
