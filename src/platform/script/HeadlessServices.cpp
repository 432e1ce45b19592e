/*
 * Seeds the world's random source and chooses its Preferences by the data folder: held in memory
 * when none is given, otherwise kept in SQLite at a path derived from that folder.
 */
#include "platform/script/HeadlessServices.h"

#include <memory>

#include "platform/core/World.h"
#include "platform/prefs/DataDir.h"
#include "platform/prefs/MemoryPreferences.h"
#include "platform/prefs/SqlitePreferences.h"

namespace sl {

void installHeadlessServices(World& world, const ServiceOptions& options) {
    world.random().seed(options.seed);
    if (options.dataDir.empty()) {
        world.addService<Preferences>(std::make_unique<MemoryPreferences>());
    } else {
        world.addService<Preferences>(
            std::make_unique<SqlitePreferences>(prefsFilePath(options.dataDir), world.log()));
    }
}

ScriptHooks makeScriptHooks(World&) {
    ScriptHooks h;
    return h;
}

}  // namespace sl
