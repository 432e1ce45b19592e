/*
 * Builds by hand the objects a GameControler works on, so that its handlers can be called without
 * loading a scene. The constructor puts the controller on a canvas, gives it sound and a timer,
 * fills its object references, and then builds a bus. setDefaultControls comes last because it
 * takes the adapter and the lamps from the bus, which must have them by then. Tests call handlers
 * through ctl and read the effect from the adapter or from the active flags of the objects.
 */
#pragma once
// The level controller with its dialogs, buttons, sound manager and timer, and a bus with lamps
// and an input adapter, connected as the level set-up connects them.

#include <vector>

#include "DrivingFixture.h"
#include "driving/GameControler.h"
#include "driving/SoundManager.h"
#include "driving/VehicleInputAdapter.h"
#include "level/TimeerScript.h"
#include "platform/audio/AudioChannel.h"

namespace sl::test {

class LevelControllerFixture : public DrivingFixture {
protected:
    // Long enough to be still sounding at the end of any test, so one-shots can be counted.
    static constexpr size_t kLongClip = AudioClip::kSampleRate * 30;

    // No frame is run here, so the controller's first-frame work is still to come when a test body
    // begins.
    LevelControllerFixture() {
        GameObject* ui = make("Canvas");
        ctl = ui->addComponent<GameControler>();

        GameObject* s = make("SoundManager");
        sound = s->addComponent<SoundManager>();
        sound->source1 = make("music", s)->addComponent<AudioChannel>();
        effects = make("effects", s)->addComponent<AudioChannel>();
        // The effects channel is also kept in a member, so a test can look at the one-shots apart
        // from the music channel.
        sound->source2 = effects;
        sound->buttonclick = AudioClip::make("click", std::vector<float>(kLongClip, 0.25f));
        sound->blinksound = AudioClip::make("tick", std::vector<float>(kLongClip, 0.25f));
        sound->doorSound = AudioClip::make("door", std::vector<float>(kLongClip, 0.25f));
        ctl->sound = sound;

        timer = make("Timer")->addComponent<TimeerScript>();
        timer->setEnabled(false);  // only its allowance is looked at here
        ctl->timersScript = timer;

        // Objects go under the canvas unless another parent is given; the flag sets whether they
        // start shown.
        auto ref = [&](const char* name, bool active, GameObject* parent = nullptr) {
            return ObjRef(make(name, parent ? parent : ui, active));
        };
        ctl->HandBreak = ref("HandBreak", true);
        // The two gear objects share this parent, so hiding the selector hides both and leaves
        // their own active flags as they were.
        GameObject* selector = make("gears", ui);
        // Starts in the drive gear: with a manual transmission, the accelerator goes forward while
        // gearDrive is the one shown.
        ctl->gearDrive = ref("gearDrive", true, selector);
        ctl->gearReverse = ref("gearReverse", false, selector);
        ctl->gearDriveActive = ref("gearDriveActive", false);
        ctl->gearReverseActive = ref("gearReverseActive", true);
        ctl->originalBreak = ref("originalBreak", true);
        ctl->fakeBreak = ref("fakeBreak", true);
        ctl->controldialoge = ref("controldialoge", false);
        ctl->steercontrols = ref("steercontrols", true);
        ctl->steerWheelUI = ref("steerWheelUI", true);
        ctl->pauseDialoge = ref("pauseDialoge", false);
        ctl->ObjectiveDialoge = ref("ObjectiveDialoge", true);
        ctl->leftSignalActiveBtn = ref("leftSignalActiveBtn", false);
        ctl->rightSignalActiveBtn = ref("rightSignalActiveBtn", false);
        ctl->parkingSignalActiveBtn = ref("parkingSignalActiveBtn", false);
        ctl->rateUsDialoge = ref("rateUsDialoge", false);
        ctl->busdoorbtn = ref("busdoorbtn", true);

        bus = make("bus");
        // The lamps are found by the names "backlights" and "carsignals", so these must not
        // change. They start hidden, so a lamp seen active was switched on during the test.
        backlights = make("backlights", bus, false);
        carsignals = make("carsignals", bus, false);
        rightLamps = make("right", carsignals, false);
        leftLamps = make("left", carsignals, false);
        adapter = bus->addComponent<VehicleInputAdapter>();
        ctl->setDefaultControls(bus);
    }

    GameControler* ctl = nullptr;
    SoundManager* sound = nullptr;
    AudioChannel* effects = nullptr;
    TimeerScript* timer = nullptr;
    GameObject* bus = nullptr;
    GameObject* backlights = nullptr;
    GameObject* carsignals = nullptr;
    GameObject* rightLamps = nullptr;
    GameObject* leftLamps = nullptr;
    VehicleInputAdapter* adapter = nullptr;
};

}  // namespace sl::test
