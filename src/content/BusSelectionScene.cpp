// Build index 2: the bus shop. The bus models stand on a showroom floor in front of the camera,
// one shown at a time; the interface around them pages, buys and plays.

#include <string>

#include "content/BusCatalogue.h"
#include "content/BusPrefab.h"
#include "content/FrontendUi.h"
#include "content/MeshParts.h"
#include "driving/SoundManager.h"
#include "frontend/ShownWithObject.h"
#include "frontend/vehicleSelection.h"
#include "level/SceneIndex.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/SceneLighting.h"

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

void part(World& w, GameObject* parent, const char* name, MeshShape shape, Vec3 size, Vec3 offset, MeshColor colour) {
    auto* m = w.createObject(name, parent)->addComponent<MeshRenderer>();
    m->shape = shape;
    m->size = size;
    m->offset = offset;
    m->color = colour;
}

void busModel(World& w, GameObject* parent, int index, const sl::buses::BusType& type) {
    GameObject* bus = w.createObject("Bus" + std::to_string(index), parent);
    sl::buildBusLook(w, bus, type, false);
    // Only bus 0 stands in the showroom when the screen opens.
    bus->setActive(index == 0);
}

GameObject* showroom(World& w) {
    auto* light = w.createObject("Lighting")->addComponent<sl::SceneLighting>();
    light->sky = {0.82f, 0.86f, 0.92f, 1};
    GameObject* floor = w.createObject("Floor");
    part(w, floor, "Mesh", MeshShape::Plane, {40, 1, 40}, {0, 0, 0}, {0.55f, 0.57f, 0.6f, 1});
    GameObject* cam = w.createObject("ShowroomCamera");
    // Far enough back that the longest bus, turning, stays between the paging arrows and above the
    // stats and the buy button.
    cam->setPosition({15, 5, 15});
    cam->lookAt({0, 0.5f, 0});
    cam->addComponent<sl::Camera>()->fieldOfView = 45;

    GameObject* vehicles = w.createObject("Vehicles", sl::turningStand(w, floor, {0, 0, 0}, 6.4f));
    for (int i = 0; i < sl::buses::kBusCount; ++i) busModel(w, vehicles, i, sl::buses::kBuses[size_t(i)]);
    return vehicles;
}

sl::Image* statRow(World& w, GameObject* parent, const char* name, float y) {
    label(w, parent, name, {-110, y}, {160, 40}, name, 24);
    return fillBar(w, parent, (std::string(name) + "Bar").c_str(), {70, y}, {180, 22}, kAccent)
        ->getComponent<sl::Image>();
}

// Free-cash buttons pay through a rewarded video; they all do the same.
GameObject* freeCashButton(World& w, GameObject* parent, const char* name, Vec2 centre, sl::vehicleSelection& shop) {
    Button* b = button(w, parent, name, centre, {260, 64}, "FREE CASH +500", kGreen);
    b->onClick.add(&shop, "RewardVideo");
    return &b->gameObject();
}

void buildDialogs(World& w, GameObject* canvas, sl::vehicleSelection& shop) {
    GameObject* box = nullptr;
    shop.lockedDialoge = dialog(w, canvas, "LockedDialoge", {620, 320}, "BUS LOCKED", &box);
    label(w, box, "Message", {0, 20}, {580, 60}, "Buy this bus before you drive it.", 28);
    button(w, box, "OkButton", {0, -100}, {200, 70}, "OK")->onClick.add(&shop, "lockedOKBtn");

    shop.cashWaringDialoge = dialog(w, canvas, "CashWaringDialoge", {660, 380}, "NOT ENOUGH CASH", &box);
    label(w, box, "Message", {0, 50}, {620, 60}, "Complete levels or watch a video for cash.", 26);
    shop.getFreeCash.push_back(freeCashButton(w, box, "FreeCashButton", {-150, -110}, shop));
    button(w, box, "CloseButton", {170, -110}, {200, 64}, "CLOSE")->onClick.add(&shop, "CashWarningBack");

    shop.ConratulationDialoge = dialog(w, canvas, "ConratulationDialoge", {660, 320}, "CONGRATULATIONS", &box);
    shop.ConratulationDialoge_text = label(w, box, "Message", {0, 20}, {620, 60}, "", 28)->getComponent<sl::Text>();
    button(w, box, "OkButton", {0, -100}, {200, 70}, "OK")->onClick.add(&shop, "Congrats_Ok");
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

    label(w, canvas, "Title", {0, kHalfHeight - 50}, {600, 70}, "SELECT YOUR BUS", 44, kDark);
    // The shown bus's name under the title: each plate comes and goes with its bus model.
    for (int i = 0; i < sl::buses::kBusCount; ++i) {
        GameObject* plate =
            panel(w, canvas, ("BusName" + std::to_string(i)).c_str(), {0, kHalfHeight - 115}, {360, 50}, kDark);
        label(w, plate, "Text", {0, 0}, {340, 44}, sl::buses::kBuses[size_t(i)].name, 30, kAccent);
        GameObject* model = vehicles->child(size_t(i));
        plate->setActive(model->activeSelf());
        model->addComponent<sl::ShownWithObject>()->shown = plate;
    }
    GameObject* cash = panel(w, canvas, "Cash", {kHalfWidth - 160, kHalfHeight - 50}, {280, 64}, kDark);
    label(w, cash, "Label", {-80, 0}, {100, 50}, "CASH", 24, kAccent);
    shop->cashtext = label(w, cash, "cashtext", {50, 0}, {160, 50}, "0", 30)->getComponent<sl::Text>();
    shop->getFreeCash.push_back(
        freeCashButton(w, canvas, "FreeCashButton", {kHalfWidth - 160, kHalfHeight - 130}, *shop));

    bindPress(*button(w, canvas, "BackButton", {-kHalfWidth + 90, kHalfHeight - 50}, {140, 70}, "BACK", kGrey), shop,
              "Back", "ButtonReleased");
    bindPress(*button(w, canvas, "PrevButton", {-kHalfWidth + 240, 40}, {90, 110}, "<"), shop, "PrevVehicle",
              "ButtonReleased");
    bindPress(*button(w, canvas, "NextButton", {kHalfWidth - 240, 40}, {90, 110}, ">"), shop, "NextVehicle",
              "ButtonReleased");
    bindPress(*button(w, canvas, "PlayButton", {kHalfWidth - 150, -kHalfHeight + 180}, {240, 90}, "PLAY", kGreen), shop,
              "Play", "ButtonReleased");

    GameObject* stats = panel(w, canvas, "Stats", {-kHalfWidth + 190, -kHalfHeight + 210}, {340, 180}, kPanel);
    shop->SpeedBar = statRow(w, stats, "Speed", 60);
    shop->engineBar = statRow(w, stats, "Engine", 20);
    shop->SteerBar = statRow(w, stats, "Steering", -20);
    shop->Powerbar = statRow(w, stats, "Power", -60);

    // One row under the name, clear of the bus's roof and destination display.
    GameObject* lock = panel(w, canvas, "VehicleLock", {0, 186}, {360, 56}, {0, 0, 0, 0.6f});
    label(w, lock, "Text", {-80, 0}, {180, 48}, "LOCKED", 32, kRed);
    shop->vehicleprice = label(w, lock, "Price", {85, 0}, {170, 48}, "0", 30, kAccent)->getComponent<sl::Text>();
    lock->setActive(false);
    shop->vehiclelock = lock;

    Button* buy = button(w, canvas, "BuyButton", {0, -kHalfHeight + 180}, {240, 90}, "BUY");
    buy->onClick.addSender(shop, "BuyBtn");
    buy->gameObject().setActive(false);
    shop->Buybtn = &buy->gameObject();

    buildDialogs(w, canvas, *shop);
}

[[maybe_unused]] const bool registered = [] {
    sl::SceneRegistry::add(sl::kBusSelectionScene, sl::kShippedSceneNames[sl::kBusSelectionScene], &buildBusSelection);
    return true;
}();

}  // namespace
