/*
 * Drives the game's ads through an SDK service that is looked up in the world at each use, and
 * keeps one such manager alive across scene loads. Control enters at onStart: once the
 * connectivity check passes, the SDK is initialised and a timer to leave the boot scene starts
 * beside it. The SDK's "initialised" event then settles consent and starts a timed sequence that
 * creates or loads the ad formats one after another. Later focus changes can bring up the app-open
 * ad and recheck the connection, which may open the no-internet dialog. Closing that dialog
 * restarts the start-up if the SDK is still not initialised, so the start-up steps must stand
 * being repeated.
 */
#include "ads/AdsManager.h"

#include <cmath>

#include "level/SceneIndex.h"
#include "platform/adsdk/AdSdk.h"
#include "platform/core/Binding.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/device/LinkOpener.h"
#include "platform/device/LocalClock.h"
#include "platform/device/Reachability.h"
#include "platform/device/ScreenInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

sl::StaticEvent<std::string> AdsManager::RewardedVideoComplete;
sl::StaticEvent<std::string> AdsManager::AdImpression_FireBaseEvent;
// Shared by the whole process while a world may come and go, so test it with isLive before use: it
// can refer to the manager of another world.
sl::Handle<AdsManager> AdsManager::Instance;

namespace {

constexpr sl::Color kGreen{0, 1, 0, 1};
constexpr sl::Color kRed{1, 0, 0, 1};

// App-open returns closer than this to the moment focus was lost show no ad.
constexpr long long kAppOpenAwaySeconds = 30;

// Expects the layout checkContent asks for: an image on the object itself, the mark as child 0,
// the caption as child 1. A part that is absent is skipped.
void paintIndicator(sl::GameObject& indicator, sl::Color colour, bool markActive, const char* label) {
    if (auto* image = indicator.getComponent<sl::Image>()) image->color = colour;
    if (sl::GameObject* mark = indicator.child(0)) mark->setActive(markActive);
    if (sl::GameObject* caption = indicator.child(1))
        if (auto* text = caption->getComponent<sl::Text>()) {
            text->color = colour;
            text->text = label;
        }
}

// Wall-clock time rather than frame time, so a spell in the background counts in full even if no
// frames ran. A clock service in the world takes the place of the system clock.
sl::LocalClock::TimePoint localNow(const sl::World& world) {
    if (auto* clock = world.service<sl::LocalClock>()) return clock->now();
    return std::chrono::system_clock::now();
}

}  // namespace

// ---------------------------------------------------------------- the single instance

bool AdsManager::isLive(const sl::World& world) {
    // A manager counts only if the handle still resolves, its object is not already marked
    // destroyed, and it belongs to the world asked about.
    AdsManager* a = Instance.get();
    return a && !a->destroyed() && &a->world() == &world;
}

// Returns the live manager or makes one from its template; null when the template cannot be
// instantiated, so callers have to test the result.
AdsManager* AdsManager::instance(sl::World& world) {
    if (isLive(world)) return Instance.get();
    sl::GameObject* o = world.instantiate("Adsmanager");
    if (!o) return nullptr;
    world.keepAcrossLoads(o);
    if (isLive(world)) return Instance.get();
    // Asked for while another batch is being built: the new service registers itself when that
    // batch's creation calls run, so hand out the component directly until then.
    return o->getComponent<AdsManager>();
}

// The first manager in a world takes the slot; a later copy, such as one placed in a scene that is
// loaded again, destroys its whole object and leaves the first in place. An instance from another
// world is not live here and is simply replaced.
void AdsManager::onCreate() {
    if (isLive(world()) && Instance.get() != this) {
        world().destroy(&gameObject());
        return;
    }
    Instance = this;
    world().keepAcrossLoads(&gameObject());
    // Only a warning: the methods below look the SDK up themselves and carry on without it.
    if (!sdk()) world().log().warn("no ad SDK service: ad calls are dropped");
}

sl::AdSdk* AdsManager::sdk() const { return world().service<sl::AdSdk>(); }

// ---------------------------------------------------------------- links and logging

void AdsManager::RateUs() {
    if (auto* links = world().service<sl::LinkOpener>()) links->open(rateUsLink);
}

void AdsManager::MoreApps() {
    if (auto* links = world().service<sl::LinkOpener>()) links->open(moreAppsLink);
}

void AdsManager::PrivacyPolicy() {
    if (auto* links = world().service<sl::LinkOpener>()) links->open(PrivacyPolicyURL);
}

void AdsManager::Logs(const std::string& log) {
    if (debugLogEnable) world().log().write(log);
}

// ---------------------------------------------------------------- backdrops

float AdsManager::screenDpi() const {
    auto* screen = world().service<sl::ScreenInfo>();
    return screen ? screen->dpi() : 0.0f;
}

// Density-independent units to pixels, in single precision and rounded half to even, which is
// what the backdrops must match the SDK's own views by.
float AdsManager::GetBannerSize(int size) const {
    // At 240 dpi, 50 units give 240 * 50 / 160 = 75 pixels. At 90 dpi, 40 units give 22.5, which
    // goes to 22, while at 120 dpi 250 units give 187.5, which goes to 188. With no screen service
    // the dpi is 0 and so is the result.
    return std::nearbyint(screenDpi() * static_cast<float>(size) / 160.0f);
}

// Runs at each start-up attempt, before the SDK is asked for anything. With the backdrop setting
// off, sizes stay as the template has them.
void AdsManager::SetBannerImageSize() {
    if (!isShowBanner_mRec_BG) return;
    // The SDK's banner is 50 units tall, but its adaptive strip sits in a 40-unit backdrop.
    if (bannerBack)
        if (auto* rect = bannerBack->getComponent<sl::UiRect>()) rect->setSize({GetBannerSize(320), GetBannerSize(40)});
    if (mRecBack)
        if (auto* rect = mRecBack->getComponent<sl::UiRect>()) rect->setSize({GetBannerSize(250), GetBannerSize(250)});
}

// A null backdrop is allowed, so a template may leave any of them out.
void AdsManager::setBackdrop(const sl::ObjRef& backdrop, bool active) {
    if (backdrop) backdrop->setActive(active);
}

// ---------------------------------------------------------------- banners

void AdsManager::Initialize_Banner() {
    Logs("Initialize Applovin Banner At Adsmanager");
    auto* s = sdk();
    if (!s) return;
    for (size_t i = 0; i < applovin_Banner_Id.size(); ++i) {
        const std::string& unit = applovin_Banner_Id[i];
        // Ids and anchors are paired by index. With three ids and two anchors, the third banner
        // falls back to the bottom centre.
        auto position =
            i < applovin_BannerPosition.size() ? applovin_BannerPosition[i] : sl::AdViewPosition::BottomCenter;
        s->createBanner(unit, position);
        s->setBannerExtraParameter(unit, "adaptive_banner", "true");
        // All channels at zero, alpha included, so the strip has no fill of its own to cover the
        // backdrop.
        s->setBannerBackgroundColor(unit, sl::AdColor{0, 0, 0, 0});
    }
}

// The caller must have checked the index, as the list is read here without a bounds test. The
// impression event and the backdrop do not depend on the SDK being there.
void AdsManager::showBannerAt(size_t index) {
    Logs("Show Applovin Banner At Adsmanager");
    if (auto* s = sdk()) s->showBanner(applovin_Banner_Id[index]);
    AdImpression_FireBaseEvent.raise("Banner");
    if (isShowBanner_mRec_BG) setBackdrop(bannerBack, true);
}

void AdsManager::ShowBanner() {
    if (applovin_Banner_Id.empty()) {
        // showBannerAt writes this same line, so it is logged here only on the path that never
        // gets there.
        Logs("Show Applovin Banner At Adsmanager");
        return;
    }
    showBannerAt(0);
}

// An index outside the list shows nothing, raises no impression and leaves the backdrop as it was.
void AdsManager::ShowBanner(int index) {
    if (index < 0 || static_cast<size_t>(index) >= applovin_Banner_Id.size()) {
        Logs("Index Out of bounds");
        return;
    }
    showBannerAt(static_cast<size_t>(index));
}

void AdsManager::HideBanner() {
    Logs("Hide Applovin Banner At Adsmanager");
    // With no banner ids only the SDK call is skipped; the backdrop is still put away below,
    // unlike in the overloads that return early.
    if (!applovin_Banner_Id.empty())
        if (auto* s = sdk()) s->hideBanner(applovin_Banner_Id[0]);
    if (isShowBanner_mRec_BG) setBackdrop(bannerBack, false);
}

void AdsManager::HideBanner(int index) {
    Logs("Hide Applovin Banner At Adsmanager");
    if (index < 0 || static_cast<size_t>(index) >= applovin_Banner_Id.size()) return;
    if (auto* s = sdk()) s->hideBanner(applovin_Banner_Id[static_cast<size_t>(index)]);
    if (isShowBanner_mRec_BG) setBackdrop(bannerBack, false);
}

void AdsManager::HideAllBanner() {
    Logs("Hide Applovin Banner At Adsmanager");
    if (applovin_Banner_Id.empty()) return;
    if (auto* s = sdk())
        for (const std::string& unit : applovin_Banner_Id) s->hideBanner(unit);
    if (isShowBanner_mRec_BG) setBackdrop(bannerBack, false);
}

// ---------------------------------------------------------------- medium rectangle

void AdsManager::InitializeMRecAds() {
    Logs("Initialize Applovin mRecBanner At Adsmanager");
    if (auto* s = sdk()) s->createMRec(applovin_mRecBanner_Id, applovin_mRecBanner_Position);
}

void AdsManager::Show_mRecBanner() {
    Logs("Show Applovin mRecBanner At Adsmanager");
    if (auto* s = sdk()) s->showMRec(applovin_mRecBanner_Id);
    AdImpression_FireBaseEvent.raise("MRect");
    if (isShowBanner_mRec_BG) setBackdrop(mRecBack, true);
}

void AdsManager::Hide_mRecBanner() {
    Logs("Hide Applovin mRecBanner At Adsmanager");
    if (auto* s = sdk()) s->hideMRec(applovin_mRecBanner_Id);
    if (isShowBanner_mRec_BG) setBackdrop(mRecBack, false);
}

// ---------------------------------------------------------------- interstitials

void AdsManager::Request_Interstitial() { startRoutine(requestInterstitials(applovin_Interstitial_Id)); }

// The ids are taken by value because the coroutine outlives the call: its own copy stays valid
// across the waits even if the setting changes. Loads are spaced out, so three ids are requested
// 1, 2 and 3 seconds after the start.
sl::Routine AdsManager::requestInterstitials(std::vector<std::string> ids) {
    Logs("Request Applovin Interstitial At Adsmanager");
    for (const std::string& id : ids) {
        co_await sl::waitReal(1);
        Logs("loading Applovin Interstitial id : " + id);
        // Looked up again after each wait instead of being held across it, since the world's
        // services may differ by then.
        if (auto* s = sdk()) s->loadInterstitial(id);
    }
}

void AdsManager::Request_Interstitial(const std::string& adUnit) {
    Logs("Request Applovin Interstitial At Adsmanager ");
    if (auto* s = sdk()) s->loadInterstitial(adUnit);
}

// Callers have already checked that the unit is ready. With the splash on, the ad itself comes a
// second later from showInterStatial, but the impression event is raised at once in both cases.
void AdsManager::showInterstitialUnit(const std::string& id) {
    if (isShowLoadingAdSplash) {
        setBackdrop(LoadingAd_Splash, true);
        startRoutine(showInterStatial(id));
    } else if (auto* s = sdk()) {
        s->showInterstitial(id, "", "");
    }
    AdImpression_FireBaseEvent.raise("Interstitial");
}

void AdsManager::ShowInterstitial() {
    Logs("ShowAppLovin Interstitial At Adsmanager");
    if (applovin_Interstitial_Id.empty()) return;
    auto* s = sdk();
    // A missing SDK is treated as an ad that is not ready. Nothing is requested here, so a load
    // has to come from Request_Interstitial.
    if (!s || !s->isInterstitialReady(applovin_Interstitial_Id[0])) {
        Logs("ShowAppLovin Interstitial is Not ready");
        return;
    }
    Logs("ShowAppLovin Interstitial is ready");
    showInterstitialUnit(applovin_Interstitial_Id[0]);
}

void AdsManager::ShowInterstitial(int index) {
    Logs("ShowAppLovin Interstitial At Adsmanager");
    if (index < 0 || static_cast<size_t>(index) >= applovin_Interstitial_Id.size()) {
        Logs("Index Out Of Bounds");
        return;
    }
    const std::string& id = applovin_Interstitial_Id[static_cast<size_t>(index)];
    auto* s = sdk();
    if (!s || !s->isInterstitialReady(id)) {
        Logs("Applovin Interstitial is not ready yet");
        return;
    }
    Logs("Applovin Interstitial is ready");
    showInterstitialUnit(id);
}

// The wait is in real seconds so the splash ends and the ad comes up under a paused game too.
sl::Routine AdsManager::showInterStatial(std::string id) {
    // The id is a by-value parameter for the same reason as in requestInterstitials: the caller's
    // reference may be gone after this wait.
    co_await sl::waitReal(1);
    // The splash goes before the SDK is called, so it is cleared even when there is no SDK to show
    // an ad.
    setBackdrop(LoadingAd_Splash, false);
    if (auto* s = sdk()) s->showInterstitial(id, "", "");
}

// ---------------------------------------------------------------- rewarded video

void AdsManager::RequestRewardedVideo() {
    Logs("InitApplovin RewardedVideo At Adsmanager");
    if (auto* s = sdk()) s->loadRewardedAd(applovin_RewardedVideo_Id);
}

void AdsManager::ShowRewardedVideo(const std::string& placement) {
    Logs("ShowAppLovin Rewarded Video At Adsmanager");
    auto* s = sdk();
    // Returns without an event, so the impression is reported only when a show was really asked
    // for. CheckRewardedVideoIsAvailable makes the same test for callers who want to know
    // beforehand.
    if (!s || !s->isRewardedAdReady(applovin_RewardedVideo_Id)) return;
    s->showRewardedAd(applovin_RewardedVideo_Id, placement, "");
    AdImpression_FireBaseEvent.raise("RewardedVideo");
}

bool AdsManager::CheckRewardedVideoIsAvailable() {
    Logs("Check_ApplovinRewardedVideo At Adsmanager");
    auto* s = sdk();
    return s && s->isRewardedAdReady(applovin_RewardedVideo_Id);
}

// Takes down the views that sit on the screen, banners and medium rectangle. Interstitial,
// rewarded and app-open ads are not touched.
void AdsManager::DestroyAllAds() {
    Logs("Destroy All Ads");
    if (auto* s = sdk()) {
        for (const std::string& unit : applovin_Banner_Id) s->destroyBanner(unit);
        s->destroyMRec(applovin_mRecBanner_Id);
    }
    if (isShowBanner_mRec_BG) {
        setBackdrop(mRecBack, false);
        setBackdrop(bannerBack, false);
    }
}

// ---------------------------------------------------------------- boot

void AdsManager::onStart() {
    // When offline, neither the SDK nor the scene timer is started, so the game waits in the boot
    // scene behind the dialog. RecheckInternetConnection or the check after a focus change gets it
    // going again.
    if (CheckInternetStatus()) {
        Logs("internet available load ads now");
        StartInitializationProcessOfAds();
    } else {
        Logs("internet not available show dialoge to user");
        CheckForInternetNonAvailbilityDialoge(true);
    }
}

// Anything short of a definite "not reachable" counts as online: the check being switched off, no
// reachability service, or a value the switch does not list.
bool AdsManager::CheckInternetStatus() {
    if (!checkInternetConnection) return true;
    auto* reach = world().service<sl::Reachability>();
    if (!reach) {
        Logs("Default internet status true");
        return true;
    }
    switch (reach->current()) {
        case sl::NetworkReachability::NotReachable: Logs("Not reachable"); return false;
        case sl::NetworkReachability::ViaCarrier: Logs("Reachable via carrier"); return true;
        case sl::NetworkReachability::ViaLocalNetwork: Logs("Reachable via wifi"); return true;
    }
    Logs("Default internet status true");
    return true;
}

// Reached from onStart, from the dialog closing and from the retry button, possibly more than once
// before the SDK reports.
void AdsManager::StartInitializationProcessOfAds() {
    SetBannerImageSize();
    InitAds();
    // The timer does not wait for the SDK, so a slow or failed initialisation cannot hold the
    // player in the boot scene. A repeat call leaves a pending timer alone rather than adding a
    // second one.
    if (!isInvoking("LoadNextScene")) invoke("LoadNextScene", sceneLoadDelayTime, [this] { LoadNextScene(); });
}

void AdsManager::InitAds() {
    Logs("InitApplovin At Adsmanager");
    auto* s = sdk();
    if (!s) return;
    // One subscription however often start-up is retried, so that one "initialised" report
    // runs the consent rule and the start-up sequence once.
    if (!sdkInitialized_.active())
        sdkInitialized_ = s->sdkInitializedEvent.subscribe(
            [this](const sl::SdkConfiguration& configuration) { OnSdkInitialized(configuration); });
    // The subscription above comes first so that a report raised during initializeSdk itself is
    // not missed, and the key has to be set before initialisation uses it.
    s->setSdkKey(applovin_SDK_key);
    s->initializeSdk();
}

void AdsManager::OnSdkInitialized(const sl::SdkConfiguration& configuration) {
    auto* s = sdk();
    if (isTestingAds) s->showMediationDebugger();
    // Forcing the dialog only makes it apply; a player who has already consented is still not
    // asked. Where it does not apply, consent is set to true without asking.
    const bool dialogApplies =
        configuration.consentDialogState == sl::ConsentDialogState::Applies || ForceUseGDPRDialoge;
    if (!dialogApplies || s->hasUserConsent())
        s->setHasUserConsent(true);
    else
        s->showConsentDialog();
    // Requested ahead of the sequence, which shows this ad six seconds in, so that it has that
    // time to load.
    LoadAppOpenAd();
    startRoutine(initallAds());
}

// Real-second waits: the sequence runs on under a paused game.
sl::Routine AdsManager::initallAds() {
    // Counted from the SDK's report: banners at 2 s, medium rectangle at 3, interstitial requests
    // from 4, app-open ad at 6, rewarded video at 8. With the default scene delay of 14 s, all of
    // it fits before the boot scene is left if the SDK reports within 6 s.
    co_await sl::waitReal(2);
    Initialize_Banner();
    co_await sl::waitReal(1);
    InitializeMRecAds();
    co_await sl::waitReal(1);
    // Starts a routine of its own, so a long list of interstitial ids does not delay the steps
    // after it.
    Request_Interstitial();
    co_await sl::waitReal(2);
    ShowAppOpenAd();
    co_await sl::waitReal(2);
    RequestRewardedVideo();
}

void AdsManager::LoadNextScene() {
    // The timer may fire after something else has already left the boot scene; the test keeps it
    // from pulling the player out of a later one.
    if (world().activeScene() == sl::kBootScene) world().loadScene(world().activeScene() + 1);
}

// ---------------------------------------------------------------- connectivity dialog

void AdsManager::CheckForInternetNonAvailbilityDialoge(bool isActive) {
    // Passing true only opens the dialog. Passing false closes it and, if the SDK is not
    // initialised, also runs the start-up, which is how a launch made offline recovers.
    setBackdrop(internetStatusDialoge, isActive);
    if (isActive) return;
    auto* s = sdk();
    if (s && s->isInitialized()) return;
    Logs("sdk not initialized");
    StartInitializationProcessOfAds();
}

// Checks twice, since a connection may take a moment to come back after the app regains focus:
// with a delay of 1, after 1 second and again 3 seconds later. Each check opens or closes the
// dialog to match what it finds.
sl::Routine AdsManager::CheckForInternetNonAvailbilityDialoge_WithDelay(float delay) {
    co_await sl::wait(delay);
    CheckForInternetNonAvailbilityDialoge(!CheckInternetStatus());
    co_await sl::wait(3);
    CheckForInternetNonAvailbilityDialoge(!CheckInternetStatus());
}

// The action of the dialog's retry button, which checkContent requires. Still offline, it changes
// nothing and the dialog stays up; with a null indicator it restarts the ads but does not close
// the dialog.
void AdsManager::RecheckInternetConnection(sl::GameObject* connected) {
    if (!CheckInternetStatus()) return;
    auto* s = sdk();
    if (!s || !s->isInitialized()) StartInitializationProcessOfAds();
    if (!connected) return;
    paintIndicator(*connected, kGreen, false, "CONNECTED");
    // The dialog stays open for one more second so that the player can read the green state.
    startRoutine(internetDialogeDisable(connected));
}

sl::Routine AdsManager::internetDialogeDisable(sl::ObjRef obj) {
    co_await sl::waitReal(1);
    CheckForInternetNonAvailbilityDialoge(false);
    // Painted back to its offline look once the dialog is closed, ready for the next time it
    // opens. The reference is tested because the object may have been destroyed during the wait.
    if (obj) paintIndicator(*obj, kRed, true, "NOT CONNECTED!");
}

// ---------------------------------------------------------------- focus and app-open ad

void AdsManager::onFocus(bool focused) {
    Logs(std::string("application focus status : ") + sl::boolText(focused));
    if (!focused) {
        didBecomeUnfocused = true;
        timeAppBecameUnfocused = localNow(world());
        return;
    }
    // Gaining focus without an earlier loss, as can happen at launch, shows no ad.
    if (didBecomeUnfocused) {
        auto away = std::chrono::duration_cast<std::chrono::seconds>(localNow(world()) - timeAppBecameUnfocused);
        Logs("span : " + std::to_string(away.count()));
        // The cast above drops fractions, so 30.9 seconds away counts as 30 and shows nothing; 31
        // is the first length that shows the ad.
        if (away.count() > kAppOpenAwaySeconds) ShowAppOpenAd();
    }
    // Runs on every return of focus, however short the absence, because the connection may have
    // changed meanwhile.
    startRoutine(CheckForInternetNonAvailbilityDialoge_WithDelay(1));
}

void AdsManager::LoadAppOpenAd() {
    auto* s = sdk();
    if (!s) return;
    // Scripts can call this too, so it may run often. The guards keep one subscription per event;
    // a second would run the handler twice for one ad.
    if (!appOpenHidden_.active())
        appOpenHidden_ = s->appOpenEvents.hidden.subscribe(
            [this](const std::string& unit, const sl::AdInfo& info) { OnAppOpenDismissedEvent(unit, info); });
    if (!appOpenDisplayFailed_.active())
        appOpenDisplayFailed_ = s->appOpenEvents.displayFailed.subscribe(
            [this](const std::string& unit, const sl::AdErrorInfo& error, const sl::AdInfo& info) {
                OnAppOpenFailedToDisplayEvent(unit, error, info);
            });
    s->loadAppOpenAd(applovin_AppopenAd_Id);
}

void AdsManager::ShowAppOpenAd() {
    auto* s = sdk();
    if (s && s->isAppOpenAdReady(applovin_AppopenAd_Id)) {
        Logs("show app open ad");
        // Banners are hidden while the ad covers the screen. The dismissed and failed handlers
        // bring one back through ShowBanner, which shows only the first unit, whichever were up
        // before.
        HideAllBanner();
        s->showAppOpenAd(applovin_AppopenAd_Id, "", "");
        AdImpression_FireBaseEvent.raise("AppOpen");
        return;
    }
    Logs("app open ad not  ready yet");
    // No ad this time, but one is requested so that a later call may find it ready.
    if (s) s->loadAppOpenAd(applovin_AppopenAd_Id);
}

void AdsManager::OnAppOpenDismissedEvent(const std::string&, const sl::AdInfo&) {
    ShowBanner();
    // The ad just shown is used up, so the next one is requested straight away for the next return
    // to the game.
    if (auto* s = sdk()) s->loadAppOpenAd(applovin_AppopenAd_Id);
}

void AdsManager::OnAppOpenFailedToDisplayEvent(const std::string&, const sl::AdErrorInfo& errorInfo,
                                               const sl::AdInfo&) {
    Logs("app open ad failed to display : " + sl::errorCodeName(errorInfo.code));
    // Restores the banner that ShowAppOpenAd hid. No load is requested here; ShowAppOpenAd does
    // that when it next finds no ad ready.
    ShowBanner();
}

// ---------------------------------------------------------------- reflection

namespace {

// What the service relies on in its template: sized backdrops, an anchor per banner, and a
// retry button that hands over an indicator with its mark and caption.
void checkContent(const AdsManager& a, std::vector<std::string>& out) {
    // Problems are added to the list as text and nothing is changed. An absent backdrop is fine;
    // one that is present but has no rectangle could not be sized by SetBannerImageSize.
    for (const sl::ObjRef* backdrop : {&a.bannerBack, &a.mRecBack})
        if (*backdrop && !(*backdrop)->getComponent<sl::UiRect>())
            out.push_back("backdrop " + (*backdrop)->path() + " has no interface rectangle");
    // Spare anchors do no harm, but an id without one would fall back to the bottom centre.
    if (a.applovin_BannerPosition.size() < a.applovin_Banner_Id.size())
        out.push_back("has fewer banner anchors than banner ids");
    if (!a.internetStatusDialoge) return;
    std::vector<sl::Button*> buttons;
    a.internetStatusDialoge->getComponentsInChildren(buttons, true);
    bool retry = false;
    for (sl::Button* b : buttons)
        for (const sl::Binding& binding : b->onClick.bindings()) {
            // Only a binding to this very manager counts as the retry button; the dialog's other
            // buttons may do as they like.
            if (binding.target.get() != &a || binding.operation != "RecheckInternetConnection") continue;
            retry = true;
            // Null when the binding passes another kind of argument, so a wrong argument and a
            // missing object end in the same message.
            auto* const* indicator = std::get_if<sl::GameObject*>(&binding.arg);
            sl::GameObject* o = indicator ? *indicator : nullptr;
            // The order matters: the object is tested before it is used, and the child count
            // before child 1 is read.
            if (!o || !o->getComponent<sl::Image>() || o->childCount() < 2 || !o->child(1)->getComponent<sl::Text>())
                out.push_back(b->gameObject().path() +
                              " must pass an indicator image with a mark (child 0) and a text (child 1)");
        }
    if (!retry) out.push_back("the no-internet dialog has no button bound to RecheckInternetConnection");
}

}  // namespace

SL_REGISTER_CLASS(AdsManager) {
    c.check(&checkContent);
    using A = AdsManager;
// Expands once per row of the settings list. The name serves both as the registered string and as
// the member, so the two cannot drift apart.
#define SL_AD_REGISTER(name, type, rule, presence, initial, view) \
    if (AdSetting::view == AdSetting::Scripted) c.field(#name, &A::name);
    SL_AD_SETTINGS(SL_AD_REGISTER)
#undef SL_AD_REGISTER
    c.field("internetStatusDialoge", &A::internetStatusDialoge);
    // The scene objects are not settings from the file, so they are registered by hand.
    c.field("LoadingAd_Splash", &A::LoadingAd_Splash);
    c.field("bannerBack", &A::bannerBack);
    c.field("mRecBack", &A::mRecBack);

    c.op("RateUs", &A::RateUs);
    c.op("MoreApps", &A::MoreApps);
    c.op("PrivacyPolicy", &A::PrivacyPolicy);
    c.op("Logs", &A::Logs);
    c.op("Initialize_Banner", &A::Initialize_Banner);
    // The casts pick one overload each, as the bare name of an overloaded method would be
    // ambiguous here. Both go under the same name.
    c.op("ShowBanner", static_cast<void (A::*)()>(&A::ShowBanner));
    c.op("ShowBanner", static_cast<void (A::*)(int)>(&A::ShowBanner));
    c.op("HideBanner", static_cast<void (A::*)()>(&A::HideBanner));
    c.op("HideBanner", static_cast<void (A::*)(int)>(&A::HideBanner));
    c.op("HideAllBanner", &A::HideAllBanner);
    c.op("InitializeMRecAds", &A::InitializeMRecAds);
    c.op("Show_mRecBanner", &A::Show_mRecBanner);
    c.op("Hide_mRecBanner", &A::Hide_mRecBanner);
    c.op("Request_Interstitial", static_cast<void (A::*)()>(&A::Request_Interstitial));
    c.op("Request_Interstitial", static_cast<void (A::*)(const std::string&)>(&A::Request_Interstitial));
    c.op("ShowInterstitial", static_cast<void (A::*)()>(&A::ShowInterstitial));
    c.op("ShowInterstitial", static_cast<void (A::*)(int)>(&A::ShowInterstitial));
    c.op("RequestRewardedVideo", &A::RequestRewardedVideo);
    c.op("ShowRewardedVideo", &A::ShowRewardedVideo);
    c.op("CheckRewardedVideoIsAvailable", &A::CheckRewardedVideoIsAvailable);
    c.op("DestroyAllAds", &A::DestroyAllAds);
    c.op("CheckInternetStatus", &A::CheckInternetStatus);
    // checkContent compares bindings with this exact string, so renaming the operation means
    // changing it there and in the template's button as well.
    c.op("RecheckInternetConnection", &A::RecheckInternetConnection);
    c.op("LoadAppOpenAd", &A::LoadAppOpenAd);
    c.op("ShowAppOpenAd", &A::ShowAppOpenAd);
}
