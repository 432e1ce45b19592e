#pragma once
// The ad service's per-build settings, read from the packaged "Adsmanager" settings file.
//
// The file holds the SDK key, every ad unit id, the anchors, the links and the switches, as
// AdSettingsList.h lists them. Ids, anchors, links and the key are required; a switch left out
// keeps the service's own default. Anything malformed or missing is a broken build, so loading
// throws an Error that names the file and the field, and start-up stops there.

#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "ads/AdSettingsList.h"

class AdsManager;

class AdsSettings {
public:
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    static constexpr size_t kSdkKeyLength = 86;

    // Required settings hold their value; a switch the file may leave out is empty when it does.
    template <class T, AdSetting::Presence P>
    using Slot = std::conditional_t<P == AdSetting::Required, T, std::optional<T>>;

#define SL_AD_SLOT(name, type, rule, presence, initial, view) Slot<type, AdSetting::presence> name{};
    SL_AD_SETTINGS(SL_AD_SLOT)
#undef SL_AD_SLOT

    // Not a setting of the service: the host the developers' connectivity probe resolves and pings.
    std::string testPingHost;

    static AdsSettings load(const std::string& path);
    static AdsSettings parse(const std::string& text, const std::string& fileName);

    // The packaged file, unless a test or tool has pointed elsewhere.
    static std::string path();
    static void overridePath(std::optional<std::string> path);

    // Copies every setting onto the service; switches the file leaves out are not touched.
    void applyTo(AdsManager& ads) const;
};
