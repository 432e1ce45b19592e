// The dialogs of a level scene. They stand in the right half of the screen and above the banner:
// the medium-rectangle ad that comes with each of them fills the left half.

#include <string>

#include "content/FrontendUi.h"
#include "content/LevelUi.h"
#include "driving/GameControler.h"
#include "driving/TextTyping.h"
#include "level/GameCompleteScript.h"
#include "level/ResultBreakdown.h"
#include "level/TimeerScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sl::levelui {

using namespace frontui;

namespace {

constexpr float kBoxX = 310;
// The level-complete dialog is the tallest: raised a little so that its buttons keep well clear
// of the banner.
constexpr float kResultRaise = 10;

GameObject* levelDialog(World& w, GameObject* canvas, const char* name, Vec2 size, const std::string& title,
                        GameObject** box) {
    GameObject* d = dialog(w, canvas, name, size, title, box);
    (*box)->setLocalPosition({kBoxX, 0, 0});
    return d;
}

// The menus' raised face: a dialog stands over the 3D view, so its buttons need not be opaque
// as the driving controls are.
Button* dialogButton(World& w, GameObject* box, const char* name, Vec2 centre, const std::string& caption, Color colour,
                     float width = 200) {
    // 90 reference pixels tall: 45 CSS px on the smallest phone, a thumb's size.
    return raisedButton(w, box, name, centre, {width, 90}, caption, colour);
}

// Restart and main menu, shared by every dialog that ends or interrupts the level, side by side
// from `x` on, `step` apart.
void leaveButtons(World& w, GameObject* box, GameControler* ctl, float y, float x = -110, float step = 220,
                  float width = 200) {
    dialogButton(w, box, "RestartButton", {x, y}, "RESTART", kBlue, width)
        ->onClick.addSender(ctl, "RestartButtonClicked");
    dialogButton(w, box, "MainMenuButton", {x + step, y}, "MENU", kGrey, width)
        ->onClick.addSender(ctl, "MainMenuClicked");
}

void objective(World& w, LevelUi& ui) {
    GameControler* ctl = ui.controller;
    GameObject* box = nullptr;
    ui.objectiveDialog = levelDialog(w, ui.canvas, "ObjectiveDialog", {600, 380}, "OBJECTIVE", &box);
    label(w, box, "Text", {0, 40}, {560, 150},
          "Pick up the passengers waiting at the first stop and take them to the second. "
          "Drive through the stop's arrows and park inside its bay.",
          24);
    dialogButton(w, box, "OkButton", {0, -130}, "OK", kGreen)->onClick.add(ctl, "objectiveok");
    ctl->ObjectiveDialoge = ui.objectiveDialog;
}

// The three steering choices; each also types the driving hint into the hint line.
void controlMode(World& w, LevelUi& ui) {
    GameControler* ctl = ui.controller;
    // On a dark backdrop, so it reads over the street by day and by night; the route guide hides
    // it a few seconds after it was typed. Top left, under the clock, over the buildings: the
    // middle of the screen is where the chase view shows the road ahead as the bus sets off.
    GameObject* hintPanel = panel(w, ui.canvas, "HintPanel", {-kHalfWidth + 245, kHalfHeight - 138}, {450, 76},
                                  {0.05f, 0.06f, 0.08f, 0.82f});
    GameObject* hint = label(w, hintPanel, "Hint", {0, 0}, {430, 70}, "", 22, kWhite);
    hintPanel->setActive(false);
    ui.hintPanel = hintPanel;
    // The typing runs on an object that stays active while the panel is hidden.
    auto* typing = w.createObject("HintTyping", ui.canvas)->addComponent<TextTyping>();
    typing->text = hint->getComponent<Text>();
    typing->textSpeed = 0.04f;
    const std::string hintText = "Follow the blue route on the map to the yellow beacon.";

    GameObject* box = nullptr;
    GameObject* d = levelDialog(w, ui.canvas, "ControlDialog", {620, 340}, "CHOOSE CONTROLS", &box);
    const struct {
        const char* name;
        const char* caption;
        const char* op;
        float x;
    } choices[] = {{"TiltButton", "TILT", "TiltControl", -200},
                   {"WheelButton", "WHEEL", "SteeringControl", 0},
                   {"ArrowsButton", "ARROWS", "ButtonControl", 200}};
    for (const auto& c : choices) {
        Button* b = raisedButton(w, box, c.name, {c.x, -20}, {180, 150}, c.caption, kAccent);
        b->onClick.add(ctl, c.op);
        b->onClick.add(typing, "StartTyping", Arg(hintText));
    }
    ctl->controldialoge = d;
}

void pause(World& w, LevelUi& ui) {
    GameControler* ctl = ui.controller;
    GameObject* box = nullptr;
    ctl->pauseDialoge = levelDialog(w, ui.canvas, "PauseDialog", {560, 420}, "PAUSED", &box);
    dialogButton(w, box, "ResumeButton", {0, 60}, "RESUME", kGreen)->onClick.addSender(ctl, "ResumeButtonClicked");
    leaveButtons(w, box, ctl, -40);
    // Shrinks while held, as the menu's does, and comes back to size when let go.
    bindPress(*dialogButton(w, box, "RateButton", {0, -140}, "RATE US", kAccent), ctl, "feedBack", "ButtonReleased");
}

// Stars for the time left, then a line each for the time, the stops, the passengers and the pay.
void breakdown(World& w, GameObject* box, GameObject& dialog, LevelUi& ui) {
    auto* sheet = dialog.addComponent<ResultBreakdown>();
    sheet->timer = ui.timer;
    for (int i = 0; i < 3; ++i) {
        const float x = 88.0f * float(i - 1), size = i == 1 ? 84.0f : 68.0f, y = i == 1 ? 110.0f : 100.0f;
        const std::string name = "Star" + std::to_string(i + 1);
        GameObject* slot = panel(w, box, name.c_str(), {x, y}, {size, size}, {0.28f, 0.3f, 0.36f, 1});
        slot->getComponent<Image>()->sprite = "icon.star";
        GameObject* earned = panel(w, slot, "Earned", {0, 0}, {size, size}, kAccent);
        earned->getComponent<Image>()->sprite = "icon.star";
        earned->setActive(false);
        sheet->stars.emplace_back(earned);
    }
    const struct {
        const char* name;
        const char* caption;
        Handle<Text> ResultBreakdown::*field;
    } rows[] = {{"TimeLeft", "Time left", &ResultBreakdown::timeText},
                {"StopsServed", "Stops served", &ResultBreakdown::stopsText},
                {"PassengersCarried", "Passengers carried", &ResultBreakdown::passengersText},
                {"Pay", "Pay", &ResultBreakdown::payText}};
    float y = 42;
    for (const auto& r : rows) {
        const bool pay = r.field == &ResultBreakdown::payText;
        GameObject* row = rect(w, box, r.name, {0, y}, {480, 36});
        label(w, row, "Caption", {-60, 0}, {360, 36}, r.caption, 26, {0.82f, 0.84f, 0.88f, 1})
            ->getComponent<Text>()
            ->alignment = TextAlignment::MiddleLeft;
        auto* value =
            label(w, row, "Value", {140, 0}, {200, 36}, "", pay ? 30 : 28, pay ? kGreen : kWhite)->getComponent<Text>();
        value->alignment = TextAlignment::MiddleRight;
        sheet->*r.field = value;
        y -= 36;
    }
}

void results(World& w, LevelUi& ui) {
    GameControler* ctl = ui.controller;
    GameCompleteScript* result = ui.result;
    GameObject* box = nullptr;

    result->LevelCompDialog = levelDialog(w, ui.canvas, "LevelCompleteDialog", {600, 460}, "LEVEL COMPLETE", &box);
    box->setLocalPosition(box->localPosition() + Vec3{0, kResultRaise, 0});
    result->cashtext = ui.cashText;
    breakdown(w, box, *result->LevelCompDialog, ui);
    // One row under the breakdown: the way on at the right, where the thumb rests.
    dialogButton(w, box, "NextButton", {190, -160}, "NEXT", kGreen, 180)
        ->onClick.addSender(ctl, "NextLevelButtonClicked");
    leaveButtons(w, box, ctl, -160, -190, 190, 180);

    result->LevelFailDialog = levelDialog(w, ui.canvas, "LevelFailDialog", {560, 340}, "LEVEL FAILED", &box);
    label(w, box, "Reason", {0, 40}, {500, 60}, "Drive carefully!", 30);
    leaveButtons(w, box, ctl, -90);

    result->TimeUpDialog = levelDialog(w, ui.canvas, "TimeUpDialog", {560, 340}, "TIME UP", &box);
    label(w, box, "Reason", {0, 40}, {500, 60}, "The passengers could not wait.", 30);
    leaveButtons(w, box, ctl, -90);

    // Comes up over the completion dialog, so it is built after it.
    GameObject* rate = levelDialog(w, ui.canvas, "RateUsDialog", {560, 340}, "ENJOYING THE RIDE?", &box);
    label(w, box, "Text", {0, 40}, {500, 60}, "Rate us on the store!", 30);
    dialogButton(w, box, "LikeButton", {-110, -90}, "I LIKE IT", kGreen)->onClick.add(ctl, "RateUs_IlikeIt");
    dialogButton(w, box, "NotNowButton", {110, -90}, "NOT NOW", kGrey)->onClick.add(ctl, "RateUs_NotNow");
    result->RateUsDialoge = rate;
    ctl->rateUsDialoge = rate;
}

}  // namespace

void buildDialogs(World& w, LevelUi& ui) {
    objective(w, ui);
    controlMode(w, ui);
    pause(w, ui);
    results(w, ui);
}

}  // namespace sl::levelui
