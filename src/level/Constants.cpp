/*
 * Holds four process-wide level flags, all false at first, and registers them as static fields;
 * onStart puts three of them back to false and leaves steercontrol as it was.
 */
#include "level/Constants.h"

#include "platform/core/Reflection.h"

namespace sl {

bool Constants::LevelOver = false;
bool Constants::starttime = false;
bool Constants::tiltcontrol = false;
bool Constants::steercontrol = false;

void Constants::onStart() {
    LevelOver = false;
    starttime = false;
    tiltcontrol = false;
}

}  // namespace sl

using sl::Constants;

SL_REGISTER_CLASS(Constants) {}

SL_REGISTER_STATICS(Constants) {
    c.staticField("LevelOver", &Constants::LevelOver);
    c.staticField("starttime", &Constants::starttime);
    c.staticField("tiltcontrol", &Constants::tiltcontrol);
    c.staticField("steercontrol", &Constants::steercontrol);
}
