#include "platform/audio/ClipLibrary.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <system_error>
#include <thread>

#include "platform/audio/ClipSynth.h"
#include "platform/core/World.h"

namespace sl {

namespace {

// Clips never change and a recipe clip costs only its name until it is heard, so each built-in
// is made once per process and shared by every world: a level load then costs nothing for its
// sounds, and what one scene composed the next one keeps.
std::map<std::string, ClipRef, std::less<>>& builtIns() {
    static std::map<std::string, ClipRef, std::less<>> made;
    return made;
}

// The worker that composes the built-ins ahead of play. Joined at exit; it stops between clips.
class Composer {
public:
    ~Composer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    void start(std::vector<ClipRef> clips) {
        if (thread_.joinable()) return;
        try {
            thread_ = std::thread([this, clips] {
                for (const ClipRef& c : clips) {
                    if (stop_) return;
                    c->samples();
                }
            });
        } catch (const std::system_error&) {
            return;  // no threads here (a browser build without them): clips are made when first heard
        }
        // Marked once the worker surely exists; one it finished already is ready and not waited for.
        for (const ClipRef& c : clips) c->setComingSoon();
    }
    void finish() {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

Composer& composer() {
    static Composer c;
    return c;
}

}  // namespace

ClipLibrary::ClipLibrary() {
    makers_[kButtonClick] = &ClipSynth::buttonClick;
    makers_[kHorn] = &ClipSynth::horn;
    makers_[kIndicatorTick] = &ClipSynth::indicatorTick;
    makers_[kDoorClose] = &ClipSynth::doorClose;
    makers_[kBump] = &ClipSynth::kerbBump;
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
    auto& made = builtIns();
    auto it = made.find(name);
    if (it == made.end()) it = made.emplace(std::string(name), m->second()).first;
    clips_.emplace(std::string(name), it->second);
    return it->second;
}

void ClipLibrary::prepareInBackground() {
    // The menu's music is heard first, then the buttons; the rest follows in name order.
    std::vector<ClipRef> order;
    for (const char* first : {kMusic, kButtonClick, kEngine})
        if (ClipRef c = get(first)) order.push_back(c);
    for (auto& entry : makers_) {
        ClipRef c = get(entry.first);
        if (c && std::find(order.begin(), order.end(), c) == order.end()) order.push_back(c);
    }
    std::erase_if(order, [](const ClipRef& c) { return c->ready(); });
    composer().start(std::move(order));
}

void ClipLibrary::waitForBackground() { composer().finish(); }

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
