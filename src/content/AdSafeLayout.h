#pragma once
// Which ads stand on each screen, and the check that no control, readout or dialog text of the
// screen lies under them. The game shows the banner from the main menu on, in every later scene,
// and the medium rectangle beside the level's dialogs; a layout change that slides a button under
// either fails the scene validator.

#include <string>
#include <vector>

#include "platform/adsdk/AdTypes.h"

namespace sl {

class World;
struct Breach;

struct AdPlan {
    bool banner = false;
    // The medium rectangle comes with every dialog of the screen.
    bool mrecWithDialogs = false;
    // Played by touch with the thumbs: every button and slider at least 44 CSS px across.
    bool thumbSized = false;
};

AdPlan adPlanForScene(int buildIndex);

// The banner's and the medium rectangle's rectangles as the ad network puts them on screen with
// the shipped ad settings (reference pixels, origin top left).
struct AdPlacement {
    AdRect banner;
    AdRect mrec;
};
const AdPlacement& shippedAdPlacement();

// Every breach of the plan in the world's interface, on screens of 16:9, 19.5:9, 21:9 and 4:3
// (CSS pixels of a phone or tablet held sideways): anything under an ad, any control closer
// than 16 px to one, and, on a screen played with the thumbs, any button or slider less than 44 px in its
// smaller side.
void checkAdSafeLayout(World& world, const AdPlan& plan, const AdPlacement& ads, std::vector<Breach>& out);

}  // namespace sl
