#pragma once
// The simple bay check some buses carry: hold all four bay markers until the bar is full and the
// level completes. Holds traffic cars the bus touches; touching "over" fails the level.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace sl {

class CameraController;
class GameCompleteScript;
class GameControler;
class Image;

class checkparking : public Component {
public:
    SL_FIELD(Handle<Image>, parkingbar);
    SL_FIELD(ObjRef, controls);
    SL_FIELD(Handle<GameCompleteScript>, gamecond);
    SL_FIELD(Handle<CameraController>, campos);
    SL_FIELD(Handle<GameControler>, controllers);

    // The bay marker of that tag is being touched.
    SL_FIELD(bool, park1) = false;
    SL_FIELD(bool, park2) = false;
    SL_FIELD(bool, park3) = false;
    SL_FIELD(bool, park4) = false;
    // The fill has been started for the current hold.
    SL_FIELD(bool, done) = false;
    SL_FIELD(bool, parkingcomplete) = false;
    // Speed of the last traffic car stopped.
    SL_FIELD(float, traficspeed) = 0;

    void onFrame() override;
    void onTriggerBegin(const Contact& c) override;
    void onTriggerStay(const Contact& c) override;
    void onTriggerEnd(const Contact& c) override;
    void onCollisionBegin(const Contact& c) override;

private:
    void complete();
    bool* markerFlag(const GameObject& o);
};

}  // namespace sl
