/*
 * Chooses the player object and switches the sound sources, then hands over to the base spawner.
 * Creation turns the stored vehicle number into a child of the bus holder; start turns the sound
 * preference into an on or off state for the templates. In both methods the base class runs last,
 * so it works with what was prepared here. The class check reports templates that would not fit
 * this preparation.
 */
#include "traffic/TrafficSpawnerHookup.h"

#include "level/PrefKeys.h"
#include "level/VehicleManager.h"
#include "platform/audio/AudioChannel.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/movers/TrafficVehicleController.h"
#include "platform/movers/WaypointPath.h"
#include "platform/prefs/Preferences.h"

namespace sl {

SL_REGISTER_CLASS(TrafficSpawnerHookup) {
    c.check([](const TrafficSpawnerHookup& self, std::vector<std::string>& out) {
        for (const GameObject* tpl : self.vehicleTemplateObjects()) {
            const auto* v = tpl->getComponentInChildren<TrafficVehicleController>(true);
            if (!v) {
                out.push_back("vehicle template \"" + tpl->name() + "\" has no TrafficVehicleController");
                // Without a controller there are no sound handles to look at, so the check moves
                // on to the next template.
                continue;
            }
            if (!v->doorCloseSound || !v->crashSound || !v->hornSound || !v->idleEngineSound || !v->nitroSound ||
                !v->doorOpenSound)
                out.push_back("vehicle template \"" + tpl->name() + "\" lacks one of its six sound sources");
        }
    });
}

void TrafficSpawnerHookup::onCreate() {
    const int stored = world().service<Preferences>()->getInt(PrefKeys::vehicle);
    player = AllVehicles->child(size_t(VehicleManager::busIndex(stored, AllVehicles->childCount())));
    TrafficSpawner::onCreate();
}

void TrafficSpawnerHookup::onStart() {
    // A stored 1 means off; 0 or another number means on.
    const bool on = world().service<Preferences>()->getInt(PrefKeys::sounds) != 1;
    auto switchSounds = [on](TrafficVehicleController& v) {
        for (const Handle<AudioChannel>* source :
             {&v.doorCloseSound, &v.crashSound, &v.hornSound, &v.idleEngineSound, &v.nitroSound, &v.doorOpenSound})
            if (AudioChannel* ch = source->get()) ch->setEnabled(on);
    };
    // Templates are switched before the base start below, so it finds them already set.
    for (GameObject* tpl : vehicleTemplateObjects())
        switchSounds(*tpl->getComponentInChildren<TrafficVehicleController>(true));
    // The traffic placed in the scene, not spawned, falls silent too; switched on, it keeps the
    // sounds the scene gave it.
    if (!on)
        for (TrafficVehicleController* v : world().findComponents<TrafficVehicleController>(true))
            if (!v->gameObject().isChildOf(&gameObject())) switchSounds(*v);
    TrafficSpawner::onStart();
}

}  // namespace sl
