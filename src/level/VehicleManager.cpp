/*
 * Puts the player into the bus chosen in the shop. The buses are the children of this object, and
 * the stored index picks one by its position. onStart checks that index and passes the bus to
 * takeBus, which activates and tags it and hands it to the camera and the controls; NextVehicle
 * goes through takeBus as well. The registered check tests that each bus has the children and
 * components the level relies on.
 */
#include "level/VehicleManager.h"

#include <string>

#include "driving/CameraController.h"
#include "driving/GameControler.h"
#include "driving/VehicleInputAdapter.h"
#include "level/PrefKeys.h"
#include "platform/core/DebugLog.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Minimap.h"

namespace sl {

int VehicleManager::vNo = 0;

namespace {
// Door view of the camera controller; every bus needs that many camera positions.
constexpr size_t kCameraPositions = 6;
}  // namespace

// ResultBreakdown looks the bus up by this tag too, so a bus that skips this method would show
// zero stops and passengers there.
void VehicleManager::takeBus(GameObject* bus) {
    selectedVehicle = bus;
    bus->setActive(true);
    // Traffic cars and the figure walker know the player's bus by this tag.
    bus->setTag("Player");
    campos->SetDefaultCam(bus);
    controls->setDefaultControls(bus);
}

bool VehicleManager::isBus(int index) const { return index >= 0 && size_t(index) < gameObject().childCount(); }

// With 5 buses, 4 stays 4, while 5 and -1 become 0. An empty holder also gives 0, which names no
// child, so at least one bus must exist before onStart.
int VehicleManager::busIndex(int stored, size_t busCount) {
    return stored >= 0 && size_t(stored) < busCount ? stored : 0;
}

void VehicleManager::onStart() {
    auto* prefs = world().service<Preferences>();
    const int stored = prefs->getInt(PrefKeys::vehicle);
    vehiclenum = busIndex(stored, gameObject().childCount());
    // Only the running level falls back to bus 0; the stored preference is not rewritten.
    if (vehiclenum != stored)
        world().log().warn("stored vehicle " + std::to_string(stored) + " names no bus; driving bus " +
                           std::to_string(vehiclenum));
    // Published after the range check, so readers of the static get the index of the bus really
    // driven, not the stored one.
    vNo = vehiclenum;
    takeBus(gameObject().child(size_t(vehiclenum)));
    if (miniMap) miniMap->target = selectedVehicle;
    // The stored value 1 means off. The lookup relies on the "Audio" child that the check below
    // asks of every bus.
    if (prefs->getInt(PrefKeys::sounds) == 1) selectedVehicle->find("Audio")->setActive(false);
}

void VehicleManager::NextVehicle() {
    // Wraps round at the end: with 3 buses the index runs 0, 1, 2, 0.
    const int last = int(gameObject().childCount()) - 1;
    vehiclenum = vehiclenum == last ? 0 : vehiclenum + 1;
    takeBus(gameObject().child(size_t(vehiclenum)));
}

}  // namespace sl

using sl::VehicleManager;

SL_REGISTER_CLASS(VehicleManager) {
    c.op("NextVehicle", &VehicleManager::NextVehicle);
    // Problems are gathered for all buses, each line naming its bus.
    c.check([](const VehicleManager& vm, std::vector<std::string>& out) {
        const sl::GameObject& holder = vm.gameObject();
        if (holder.childCount() == 0) out.push_back("holds no bus");
        for (const sl::GameObject* bus : holder.children()) {
            const std::string who = "bus \"" + bus->name() + "\"";
            for (const char* name : {"Audio", "campos", "backlights", "carsignals", "passengers"})
                if (!bus->find(name)) out.push_back(who + " has no child \"" + name + "\"");
            // A missing "campos" has already been reported by the loop above, so the count is
            // tested only when the child exists; "carsignals" is handled alike.
            if (const sl::GameObject* cams = bus->find("campos"); cams && cams->childCount() < sl::kCameraPositions)
                out.push_back(who + " has fewer than 6 camera positions under \"campos\"");
            if (const sl::GameObject* lamps = bus->find("carsignals"); lamps && lamps->childCount() < 2)
                out.push_back(who + " has fewer than 2 lamp groups under \"carsignals\"");
            // Looked up by class name, so this file needs no include of BusWorking's header.
            if (!bus->componentByClass("BusWorking")) out.push_back(who + " has no BusWorking");
            if (!bus->getComponent<sl::VehicleInputAdapter>()) out.push_back(who + " has no vehicle input adapter");
        }
    });
}

SL_REGISTER_STATICS(VehicleManager) { c.staticField("vNo", &VehicleManager::vNo); }
