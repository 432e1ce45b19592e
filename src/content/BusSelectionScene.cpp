// Build index 2: the bus shop. The bus models stand on a showroom floor in front of the camera,
// one shown at a time; the interface around them pages, buys and plays.

#include <algorithm>
#include <cmath>
#include <string>

#include "content/BusCatalogue.h"
#include "content/BusPrefab.h"
#include "content/FrontendUi.h"
#include "content/LevelScene.h"
#include "content/MapLayout.h"
#include "content/MenuCity.h"
#include "content/MeshParts.h"
#include "driving/SoundManager.h"
#include "frontend/ShownWithObject.h"
#include "frontend/TimeOfDay.h"
#include "frontend/vehicleSelection.h"
#include "level/SceneIndex.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/PointLight.h"

namespace {

using namespace sl::frontui;
using sl::Button;
using sl::GameObject;
using sl::MeshColor;
using sl::MeshRenderer;
using sl::MeshShape;
using sl::Vec2;
using sl::Vec3;
using sl::World;

void busModel(World& w, GameObject* parent, int index, const sl::buses::BusType& type, bool night) {
    GameObject* bus = w.createObject("Bus" + std::to_string(index), parent);
    sl::buildBusLook(w, bus, type, night);
    // Only bus 0 stands in the showroom when the screen opens.
    bus->setActive(index == 0);
}

// The stand's lights: four posts round the turntable with a lamp head each, lit at night with
// a light over the bus as well.
void standLights(World& w, GameObject* stand, bool night) {
    constexpr MeshColor kPost{0.2f, 0.21f, 0.24f, 1}, kHead{1.0f, 0.93f, 0.75f, 1};
    constexpr float kReach = 8.2f;
    for (int i = 0; i < 4; ++i) {
        const float a = (45.0f + 90.0f * float(i)) * sl::kDeg2Rad;
        GameObject* post =
            sl::marker(w, stand, "Light" + std::to_string(i), {std::sin(a) * kReach, 0, std::cos(a) * kReach});
        sl::meshPart(w, post, "Post", MeshShape::Cylinder, {0.16f, 4.6f, 0.16f}, {0, 2.3f, 0}, kPost);
        GameObject* head =
            sl::meshPart(w, post, "Head", MeshShape::Box, {0.7f, 0.35f, 0.7f}, {0, 4.7f, 0}, kHead, true);
        head->getComponent<MeshRenderer>()->castShadows = false;
        head->lookAt(stand->position() + Vec3{0, 1.5f, 0});
        if (night) {
            auto* l = sl::marker(w, post, "Lamp", {0, 4.4f, 0})->addComponent<sl::PointLight>();
            l->color = {1.0f, 0.92f, 0.78f, 1};
            l->range = 16;
        }
    }
}

// The bus models on a turntable in the middle of a junction of the city, by day or by night as
// the player's clock says; the camera stands back along one of its roads.
GameObject* showroom(World& w) {
    const bool night = sl::frontEndNight(w);
    const sl::MenuCity city = sl::buildMenuCity(w, night, false);
    const sl::MapLayout& map = sl::levelMap();
    const sl::MapStop& stop = map.stops[std::min<size_t>(1, map.stops.size() - 1)];
    const Vec3 junction = map.nodes[size_t(stop.place.to)].position;
    const Vec3 along = city.forward;
    const Vec3 side = city.kerbSide;

    GameObject* floor = sl::marker(w, nullptr, "Showroom", junction);
    GameObject* cam = w.createObject("ShowroomCamera");
    // Back along the road the stop is on, a little to the side: far enough that the longest bus,
    // turning, stays between the paging arrows and above the stats and the buy button.
    cam->setPosition(junction - along * 23 - side * 2 + Vec3{0, 4.6f, 0});
    cam->lookAt(junction + Vec3{0, 0.2f, 0});
    cam->addComponent<sl::Camera>()->fieldOfView = 45;

    GameObject* stand = sl::turningStand(w, floor, {0, 0.02f, 0}, 6.4f);
    standLights(w, floor, night);
    GameObject* vehicles = w.createObject("Vehicles", stand);
    // The shown bus starts with its front turned three-quarters to the camera.
    vehicles->setLocalEulerAngles({0, std::atan2(-along.x, -along.z) * sl::kRad2Deg + 35, 0});
    for (int i = 0; i < sl::buses::kBusCount; ++i) busModel(w, vehicles, i, sl::buses::kBuses[size_t(i)], night);
    return vehicles;
}

// Builds one caption and its bar, centred at height y in the parent, and returns the bar's Image
// for the shop to keep. The name is used three ways: as the caption object's name, as the text on
// screen and, with "Bar" added, as the bar's name.
sl::Image* statRow(World& w, GameObject* parent, const char* name, float y) {
    label(w, parent, name, {-110, y}, {160, 40}, name, 24);
    return fillBar(w, parent, (std::string(name) + "Bar").c_str(), {70, y}, {180, 22}, kAccent)
        ->getComponent<sl::Image>();
}

// Free-cash buttons pay through a rewarded video; they all do the same.
GameObject* freeCashButton(World& w, GameObject* parent, const char* name, Vec2 centre, sl::vehicleSelection& shop) {
    Button* b = raisedButton(w, parent, name, centre, {280, 90}, "FREE CASH +500", kGreen, "icon.play");
    b->onClick.add(&shop, "RewardVideo");
    return &b->gameObject();
}

void buildDialogs(World& w, GameObject* canvas, sl::vehicleSelection& shop) {
    GameObject* box = nullptr;
    shop.lockedDialoge = dialog(w, canvas, "LockedDialoge", {620, 320}, "BUS LOCKED", &box);
    label(w, box, "Message", {0, 20}, {580, 60}, "Buy this bus before you drive it.", 28);
    raisedButton(w, box, "OkButton", {0, -95}, {200, 90}, "OK")->onClick.add(&shop, "lockedOKBtn");

    shop.cashWaringDialoge = dialog(w, canvas, "CashWaringDialoge", {660, 380}, "NOT ENOUGH CASH", &box);
    label(w, box, "Message", {0, 50}, {620, 60}, "Complete levels or watch a video for cash.", 26);
    shop.getFreeCash.push_back(freeCashButton(w, box, "FreeCashButton", {-155, -105}, shop));
    raisedButton(w, box, "CloseButton", {170, -105}, {200, 90}, "CLOSE")->onClick.add(&shop, "CashWarningBack");

    shop.ConratulationDialoge = dialog(w, canvas, "ConratulationDialoge", {660, 320}, "CONGRATULATIONS", &box);
    shop.ConratulationDialoge_text = label(w, box, "Message", {0, 20}, {620, 60}, "", 28)->getComponent<sl::Text>();
    raisedButton(w, box, "OkButton", {0, -95}, {200, 90}, "OK")->onClick.add(&shop, "Congrats_Ok");
}

void buildBusSelection(World& w) {
    sl::SoundManager* sound = soundManager(w);
    GameObject* vehicles = showroom(w);

    GameObject* canvas = sl::frontui::canvas(w, "ShopCanvas");
    auto* shop = canvas->addComponent<sl::vehicleSelection>();
    shop->sound = sound;
    shop->vehicle = vehicles;
    for (const auto& bus : sl::buses::kBuses) {
        shop->vehicleprices.push_back(bus.price);
        shop->SpeedBarValue.push_back(bus.speed);
        shop->EngineBarValue.push_back(bus.engine);
        shop->SteerBarValue.push_back(bus.steering);
        shop->PowerBarValue.push_back(bus.power);
    }

    GameObject* title = card(w, canvas, "TitlePlate", {0, kHalfHeight - 48}, {460, 66}, {0.07f, 0.09f, 0.15f, 0.78f});
    label(w, title, "Title", {0, 0}, {440, 60}, "SELECT YOUR BUS", 38, kWhite);
    // The shown bus's name under the title: each plate comes and goes with its bus model.
    for (int i = 0; i < sl::buses::kBusCount; ++i) {
        GameObject* plate =
            card(w, canvas, ("BusName" + std::to_string(i)).c_str(), {0, kHalfHeight - 115}, {360, 50}, kDark);
        label(w, plate, "Text", {0, 0}, {340, 44}, sl::buses::kBuses[size_t(i)].name, 30, kAccent);
        GameObject* model = vehicles->child(size_t(i));
        plate->setActive(model->activeSelf());
        model->addComponent<sl::ShownWithObject>()->shown = plate;
    }
    GameObject* cash = card(w, canvas, "Cash", {kHalfWidth - 160, kHalfHeight - 50}, {280, 64}, kDark);
    label(w, cash, "Label", {-80, 0}, {100, 50}, "CASH", 24, kAccent);
    shop->cashtext = label(w, cash, "cashtext", {50, 0}, {160, 50}, "0", 30)->getComponent<sl::Text>();
    shop->getFreeCash.push_back(
        freeCashButton(w, canvas, "FreeCashButton", {kHalfWidth - 160, kHalfHeight - 140}, *shop));

    bindPress(*raisedButton(w, canvas, "BackButton", {-kHalfWidth + 100, kHalfHeight - 60}, {170, 90}, "BACK", kGrey,
                            "icon.left"),
              shop, "Back", "ButtonReleased");
    bindPress(*raisedButton(w, canvas, "PrevButton", {-kHalfWidth + 240, 40}, {90, 110}, "", kAccent, "icon.left"),
              shop, "PrevVehicle", "ButtonReleased");
    bindPress(*raisedButton(w, canvas, "NextButton", {kHalfWidth - 240, 40}, {90, 110}, "", kAccent, "icon.right"),
              shop, "NextVehicle", "ButtonReleased");
    sl::Button* play = raisedButton(w, canvas, "PlayButton", {kHalfWidth - 150, -kHalfHeight + 180}, {240, 90}, "PLAY",
                                    kGreen, "icon.play");
    play->primary = true;
    bindPress(*play, shop, "Play", "ButtonReleased");

    GameObject* stats = card(w, canvas, "Stats", {-kHalfWidth + 190, -kHalfHeight + 210}, {340, 180}, kPanel);
    shop->SpeedBar = statRow(w, stats, "Speed", 60);
    shop->engineBar = statRow(w, stats, "Engine", 20);
    shop->SteerBar = statRow(w, stats, "Steering", -20);
    shop->Powerbar = statRow(w, stats, "Power", -60);

    // One row under the name, clear of the bus's roof and destination display.
    GameObject* lock = card(w, canvas, "VehicleLock", {0, 186}, {360, 56}, {0, 0, 0, 0.6f});
    label(w, lock, "Text", {-80, 0}, {180, 48}, "LOCKED", 32, kRed);
    panel(w, lock, "Icon", {-160, 0}, {34, 34}, kRed)->getComponent<sl::Image>()->sprite = "icon.lock";
    shop->vehicleprice = label(w, lock, "Price", {85, 0}, {170, 48}, "0", 30, kAccent)->getComponent<sl::Text>();
    lock->setActive(false);
    shop->vehiclelock = lock;

    Button* buy = raisedButton(w, canvas, "BuyButton", {0, -kHalfHeight + 180}, {240, 90}, "BUY");
    buy->onClick.addSender(shop, "BuyBtn");
    buy->gameObject().setActive(false);
    shop->Buybtn = &buy->gameObject();

    buildDialogs(w, canvas, *shop);
}

// The initialiser runs at program start and adds the scene to the registry; no code here calls
// buildBusSelection directly. The value true only gives the constant something to hold.
[[maybe_unused]] const bool registered = [] {
    sl::SceneRegistry::add(sl::kBusSelectionScene, sl::kShippedSceneNames[sl::kBusSelectionScene], &buildBusSelection);
    return true;
}();

}  // namespace
