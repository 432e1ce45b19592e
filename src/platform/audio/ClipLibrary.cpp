#include "platform/audio/ClipLibrary.h"

#include <map>
#include <set>

#include "platform/audio/ClipSynth.h"
#include "platform/core/World.h"

namespace sl {

ClipLibrary::ClipLibrary() {
    makers_[kButtonClick] = &ClipSynth::buttonClick;
    makers_[kHorn] = &ClipSynth::horn;
    makers_[kIndicatorTick] = &ClipSynth::indicatorTick;
    makers_[kDoorClose] = &ClipSynth::doorClose;
    makers_[kDoorOpen] = &ClipSynth::doorOpen;
    makers_[kMusic] = &ClipSynth::backgroundMusic;
    makers_[kEngine] = &ClipSynth::engineHum;
    for (int i = 0; i < ClipSynth::kRadioStations; ++i)
        makers_[radioName(i)] = [i] { return ClipSynth::radioStation(i); };
}

ClipLibrary* ClipLibrary::install(World& w) { return w.addService(std::make_unique<ClipLibrary>()); }

ClipRef ClipLibrary::get(std::string_view name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    auto m = makers_.find(name);
    if (m == makers_.end()) return nullptr;
    // Synthesis is deterministic and clips never change, so each is made once per process: a
    // level load then costs nothing for its sounds.
    static std::map<std::string, ClipRef, std::less<>> synthesised;
    auto made = synthesised.find(name);
    if (made == synthesised.end()) made = synthesised.emplace(std::string(name), m->second()).first;
    clips_.emplace(std::string(name), made->second);
    return made->second;
}

std::vector<ClipRef> ClipLibrary::radioStations() {
    std::vector<ClipRef> out;
    for (int i = 0; has(radioName(i)); ++i) out.push_back(get(radioName(i)));
    return out;
}

void ClipLibrary::add(ClipRef clip) {
    if (!clip) return;
    clips_[clip->name()] = clip;
}

bool ClipLibrary::has(std::string_view name) const {
    return clips_.find(name) != clips_.end() || makers_.find(name) != makers_.end();
}

std::vector<std::string> ClipLibrary::names() const {
    std::set<std::string> all;
    for (auto& entry : makers_) all.insert(entry.first);
    for (auto& entry : clips_) all.insert(entry.first);
    return {all.begin(), all.end()};
}

}  // namespace sl
