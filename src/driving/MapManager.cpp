#include "driving/MapManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace sl {

void MapManager::zoom() {
    mapCamera->setActive(true);
    MainCamera->setActive(false);
    MiniMapCanvas->setActive(false);
    mainCanvas->setActive(false);
    world().setTimeScale(0);
    if (fullMap) fullMap->setActive(true);
    CancelBtn->setActive(true);
}

// Always back to normal speed, whatever ran before the map was opened.
void MapManager::Cancle() {
    world().setTimeScale(1);
    mapCamera->setActive(false);
    MainCamera->setActive(true);
    MiniMapCanvas->setActive(true);
    CancelBtn->setActive(false);
    if (fullMap) fullMap->setActive(false);
    mainCanvas->setActive(true);
}

}  // namespace sl

using sl::MapManager;

SL_REGISTER_CLASS(MapManager) {
    c.op("zoom", &MapManager::zoom);
    c.op("Cancle", &MapManager::Cancle);
    // The map view hides the level interface; a close button inside it could never be pressed.
    c.check([](const MapManager& m, std::vector<std::string>& out) {
        if (m.CancelBtn && m.mainCanvas && m.CancelBtn->isChildOf(m.mainCanvas.get()))
            out.push_back("MapManager.CancelBtn lies inside mainCanvas, which the map view hides");
    });
}
