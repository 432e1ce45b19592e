/*
 * Simulates the ad SDK on a frame clock. Calls change the state of units, the shown ad and the
 * dialogs at once, while the events they lead to are posted and run later from update. A unit is
 * one format and id pair; the controls that steer latency and load outcome are keyed by id alone.
 * Each frame onInput passes real time to update, which finishes start-up and due loads, grants a
 * watched video's reward, then runs the queued events. The steering calls and the overlay snapshot
 * work on that same state.
 */
#include "platform/adsdk/SimulatedAdNetwork.h"

#include <algorithm>

namespace sl {
namespace {

// Loads and countdowns fall due on frame times that are sums of 1/60 s.
constexpr double kTimeEpsilon = 1e-9;
constexpr const char* kNetworkName = "Simulated";
constexpr double kImpressionRevenue = 0.001;

constexpr float kBannerWidthDp = 320;
constexpr float kBannerHeightDp = 50;
constexpr float kMRecWidthDp = 300;
constexpr float kMRecHeightDp = 250;
constexpr float kCloseSizeDp = 48;
constexpr float kCloseMarginDp = 8;

// Converts density-independent units to reference pixels: the 48-unit close button becomes 96
// pixels wide.
constexpr float dp(float v) { return v * AdReference::kPixelsPerDp; }

AdRect fullScreenRect() { return {0, 0, AdReference::kWidth, AdReference::kHeight}; }

// Anchored to the top right corner: x is 1280 - 16 - 96 = 1168, y is 16, and each side is 96. The
// debugger panel uses the same rectangle.
AdRect closeButtonRect() {
    return {AdReference::kWidth - dp(kCloseMarginDp) - dp(kCloseSizeDp), dp(kCloseMarginDp), dp(kCloseSizeDp),
            dp(kCloseSizeDp)};
}

std::string loadFailureMessage(AdErrorCode code) {
    return code == AdErrorCode::NoFill ? "No fill" : "Simulated load failure";
}

}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork(DebugLog& log) : log_(log) {}

// ---------------------------------------------------------------- start-up and privacy

void SimulatedAdNetwork::setSdkKey(const std::string& key) {
    ++calls_;
    sdkKey_ = key;
}

// Without a key nothing starts and no event follows. Once initialised, a repeated call posts the
// event again without waiting out the latency.
void SimulatedAdNetwork::initializeSdk() {
    ++calls_;
    if (sdkKey_.empty()) {
        log_.warn("ad sdk: initialise refused, no SDK key was given");
        return;
    }
    if (initialized_) {
        post([this] { sdkInitializedEvent.raise(SdkConfiguration{consentState_}); });
        return;
    }
    // A second call during start-up is ignored, so it cannot push initDue_ further back.
    if (initializing_) return;
    initializing_ = true;
    // Uses the general latency, since per-unit overrides do not apply here. The due time is fixed
    // now, and a later setLatency does not move it.
    initDue_ = now_ + latency_;
}

void SimulatedAdNetwork::showMediationDebugger() {
    ++calls_;
    debuggerOpen_ = true;
}

void SimulatedAdNetwork::setHasUserConsent(bool consent) {
    ++calls_;
    hasUserConsent_ = consent;
}

void SimulatedAdNetwork::showConsentDialog() {
    ++calls_;
    consentDialogOpen_ = true;
}

void SimulatedAdNetwork::answerConsentDialog(bool consent) {
    // An answer with no dialog open is dropped, leaving the stored consent as it was.
    if (!consentDialogOpen_) return;
    consentDialogOpen_ = false;
    hasUserConsent_ = consent;
}

void SimulatedAdNetwork::closeMediationDebugger() { debuggerOpen_ = false; }

// ---------------------------------------------------------------- units

SimulatedAdNetwork::Unit* SimulatedAdNetwork::find(AdFormat format, const std::string& id) {
    for (auto& u : units_)
        if (u.format == format && u.id == id) return &u;
    return nullptr;
}

const SimulatedAdNetwork::Unit* SimulatedAdNetwork::find(AdFormat format, const std::string& id) const {
    for (auto& u : units_)
        if (u.format == format && u.id == id) return &u;
    return nullptr;
}

// Finds or creates the entry for this format and id. The same id under two formats gives two
// entries, each with its own load state. Entries are appended, which sets the row order in the
// debugger.
SimulatedAdNetwork::Unit& SimulatedAdNetwork::unitFor(AdFormat format, const std::string& id) {
    if (Unit* u = find(format, id)) return *u;
    Unit& u = units_.emplace_back();
    u.format = format;
    u.id = id;
    return u;
}

double SimulatedAdNetwork::latencyFor(const std::string& id) const {
    auto it = controls_.find(id);
    // The test is whether an override exists, not its value, so an override of 0 still wins over
    // the general latency.
    return it != controls_.end() && it->second.latency ? *it->second.latency : latency_;
}

// Picks the result of one load, where nothing means success. One-shot settings come first and are
// used up, then the unit's lasting failure, the general failure and finally the fill switch. With
// failNext set to NetworkError and fill off, the first load gives NetworkError and the second
// NoFill. Formats that share an id share these settings, so whichever loads first spends the
// one-shot.
std::optional<AdErrorCode> SimulatedAdNetwork::takeOutcome(const std::string& id) {
    UnitControl& c = control(id);
    // Success outranks a pending failNext, which stays in place for the load after this one.
    if (c.succeedNext) {
        c.succeedNext = false;
        return std::nullopt;
    }
    if (c.failNext) {
        auto code = c.failNext;
        c.failNext.reset();
        return code;
    }
    if (c.failAlways) return c.failAlways;
    if (failAll_) return failAll_;
    if (!fill_) return AdErrorCode::NoFill;
    return std::nullopt;
}

void SimulatedAdNetwork::requestLoad(AdFormat format, const std::string& unit) {
    Unit& u = unitFor(format, unit);
    // Counted before the state check, so requestCount includes requests that start no new load.
    ++u.requests;
    // A unit that is loading or ready keeps its current ad and due time, and the repeated request
    // posts no event. Failed and unloaded units start afresh.
    if (u.state == LoadState::Loading || u.state == LoadState::Ready) return;
    u.state = LoadState::Loading;
    u.loadDue = now_ + latencyFor(unit);
    // Breaks ties in update when two loads fall due at the same time.
    u.loadOrder = nextLoadOrder_++;
    // The outcome is settled at request time. A later failNext or setFill does not touch a load
    // under way; makeReady does, by clearing this field.
    u.loadFailure = takeOutcome(unit);
}

// Settles the unit's state now and posts the event for later, so a handler that asks isReady
// normally finds the new state. The id, format and info are captured by value because the unit may
// change before the event runs.
void SimulatedAdNetwork::finishLoad(Unit& u) {
    const bool isView = u.format == AdFormat::Banner || u.format == AdFormat::MRec;
    const std::string id = u.id;
    const AdFormat format = u.format;
    if (u.loadFailure) {
        u.state = LoadState::Failed;
        u.lastError = *u.loadFailure;
        AdErrorInfo error{*u.loadFailure, loadFailureMessage(*u.loadFailure)};
        if (isView)
            post([this, format, id, error] { viewEvents(format).loadFailed.raise(id, error); });
        else
            post([this, format, id, error] { fullScreenEvents(format).loadFailed.raise(id, error); });
    } else {
        u.state = LoadState::Ready;
        AdInfo info = infoFor(format, id);
        if (isView)
            post([this, format, id, info] { viewEvents(format).loaded.raise(id, info); });
        else
            post([this, format, id, info] { fullScreenEvents(format).loaded.raise(id, info); });
    }
    // A failure left here would have no load to belong to; lastError keeps the code for the
    // debugger text.
    u.loadFailure.reset();
}

// Revenue is 0 here; show puts the impression's amount into a separate copy for revenuePaid.
AdInfo SimulatedAdNetwork::infoFor(AdFormat format, const std::string& unit, const std::string& placement) const {
    return AdInfo{unit, format, kNetworkName, placement, 0};
}

AdViewEvents& SimulatedAdNetwork::viewEvents(AdFormat format) {
    return format == AdFormat::MRec ? mrecEvents : bannerEvents;
}

FullScreenAdEvents& SimulatedAdNetwork::fullScreenEvents(AdFormat format) {
    switch (format) {
        case AdFormat::Rewarded: return rewardedEvents;
        case AdFormat::AppOpen: return appOpenEvents;
        default: return interstitialEvents;
    }
}

// ---------------------------------------------------------------- banner and MREC views

SimulatedAdNetwork::Unit* SimulatedAdNetwork::view(AdFormat format, const std::string& id, const char* call) {
    Unit* u = find(format, id);
    if (u && u->created) return u;
    log_.warn(std::string("ad sdk: ") + call + " for a view that was not created: " + id);
    return nullptr;
}

void SimulatedAdNetwork::createView(AdFormat format, const std::string& unit, AdViewPosition position) {
    Unit& u = unitFor(format, unit);
    // Set before the early return, so creating an existing view again only moves it, keeping its
    // ad and visibility.
    u.position = position;
    if (u.created) return;
    u.created = true;
    u.shown = false;
    // Loading starts while the view is still hidden. requestLoad looks the unit up again and finds
    // this same entry.
    requestLoad(format, unit);
}

// Resets the view but keeps its entry, so its request count survives and it can be created again.
// Leaving the Loading state also cancels a load under way, since update looks only for loading
// units.
void SimulatedAdNetwork::destroyView(AdFormat format, const std::string& unit) {
    Unit* u = view(format, unit, "destroy");
    if (!u) return;
    u->created = false;
    u->shown = false;
    u->state = LoadState::NotLoaded;
    u->loadFailure.reset();
    u->extraParameters.clear();
    u->background = {};
}

void SimulatedAdNetwork::createBanner(const std::string& unit, AdViewPosition position) {
    ++calls_;
    createView(AdFormat::Banner, unit, position);
}

void SimulatedAdNetwork::setBannerExtraParameter(const std::string& unit, const std::string& key,
                                                 const std::string& value) {
    ++calls_;
    // Kept as plain text and read by viewRect whenever a snapshot is built, so a change shows in
    // the next one.
    if (Unit* u = view(AdFormat::Banner, unit, "setBannerExtraParameter")) u->extraParameters[key] = value;
}

void SimulatedAdNetwork::setBannerBackgroundColor(const std::string& unit, AdColor color) {
    ++calls_;
    if (Unit* u = view(AdFormat::Banner, unit, "setBannerBackgroundColor")) u->background = color;
}

void SimulatedAdNetwork::showBanner(const std::string& unit) {
    ++calls_;
    if (Unit* u = view(AdFormat::Banner, unit, "showBanner")) u->shown = true;
}

void SimulatedAdNetwork::hideBanner(const std::string& unit) {
    ++calls_;
    if (Unit* u = view(AdFormat::Banner, unit, "hideBanner")) u->shown = false;
}

void SimulatedAdNetwork::destroyBanner(const std::string& unit) {
    ++calls_;
    destroyView(AdFormat::Banner, unit);
}

void SimulatedAdNetwork::createMRec(const std::string& unit, AdViewPosition position) {
    ++calls_;
    createView(AdFormat::MRec, unit, position);
}

void SimulatedAdNetwork::showMRec(const std::string& unit) {
    ++calls_;
    if (Unit* u = view(AdFormat::MRec, unit, "showMRec")) u->shown = true;
}

void SimulatedAdNetwork::hideMRec(const std::string& unit) {
    ++calls_;
    if (Unit* u = view(AdFormat::MRec, unit, "hideMRec")) u->shown = false;
}

void SimulatedAdNetwork::destroyMRec(const std::string& unit) {
    ++calls_;
    destroyView(AdFormat::MRec, unit);
}

// ---------------------------------------------------------------- full-screen formats

bool SimulatedAdNetwork::isReady(AdFormat format, const std::string& unit) const {
    // Queries count towards calls_ just as actions do, even though this method is const.
    ++calls_;
    const Unit* u = find(format, unit);
    return u && u->state == LoadState::Ready;
}

// Either posts displayFailed and changes nothing else, or uses up the loaded ad and posts
// displayed followed by revenuePaid.
void SimulatedAdNetwork::show(AdFormat format, const std::string& unit, const std::string& placement,
                              const std::string& customData) {
    ++calls_;
    AdInfo info = infoFor(format, unit, placement);
    Unit* u = find(format, unit);
    std::optional<AdErrorInfo> failure;
    // Checked before readiness, so a ready ad refused because another is showing stays ready for a
    // later attempt.
    if (showing_)
        failure = AdErrorInfo{AdErrorCode::FullscreenAdAlreadyShowing, "Another full-screen ad is already showing"};
    else if (!u || u->state != LoadState::Ready)
        failure = AdErrorInfo{AdErrorCode::FullscreenAdNotReady, "The ad is not ready"};
    if (failure) {
        post([this, format, unit, error = *failure, info] {
            fullScreenEvents(format).displayFailed.raise(unit, error, info);
        });
        return;
    }
    // A load is good for one showing. The unit can be loaded again at once, even while this ad is
    // still on screen.
    u->state = LoadState::NotLoaded;
    showing_ = Showing{};  // clang cannot default-construct the nested type through emplace()
    *showing_ = {format, unit, placement, customData, now_, false};
    AdInfo paid = info;
    paid.revenue = kImpressionRevenue;
    post([this, format, unit, info] { fullScreenEvents(format).displayed.raise(unit, info); });
    post([this, format, unit, paid] { fullScreenEvents(format).revenuePaid.raise(unit, paid); });
}

void SimulatedAdNetwork::loadInterstitial(const std::string& unit) {
    ++calls_;
    requestLoad(AdFormat::Interstitial, unit);
}

bool SimulatedAdNetwork::isInterstitialReady(const std::string& unit) const {
    return isReady(AdFormat::Interstitial, unit);
}

void SimulatedAdNetwork::showInterstitial(const std::string& unit, const std::string& placement,
                                          const std::string& customData) {
    show(AdFormat::Interstitial, unit, placement, customData);
}

void SimulatedAdNetwork::loadRewardedAd(const std::string& unit) {
    ++calls_;
    requestLoad(AdFormat::Rewarded, unit);
}

bool SimulatedAdNetwork::isRewardedAdReady(const std::string& unit) const { return isReady(AdFormat::Rewarded, unit); }

void SimulatedAdNetwork::showRewardedAd(const std::string& unit, const std::string& placement,
                                        const std::string& customData) {
    show(AdFormat::Rewarded, unit, placement, customData);
}

void SimulatedAdNetwork::loadAppOpenAd(const std::string& unit) {
    ++calls_;
    requestLoad(AdFormat::AppOpen, unit);
}

bool SimulatedAdNetwork::isAppOpenAdReady(const std::string& unit) const { return isReady(AdFormat::AppOpen, unit); }

void SimulatedAdNetwork::showAppOpenAd(const std::string& unit, const std::string& placement,
                                       const std::string& customData) {
    show(AdFormat::AppOpen, unit, placement, customData);
}

// Needs a rewarded ad on screen, as both callers check first. They also test rewardEarned, which
// keeps the reward from being posted twice.
void SimulatedAdNetwork::earnReward() {
    showing_->rewardEarned = true;
    const std::string unit = showing_->unitId;
    AdInfo info = infoFor(AdFormat::Rewarded, unit, showing_->placement);
    post([this, unit, reward = reward_, info] { rewardedEvents.receivedReward.raise(unit, reward, info); });
}

void SimulatedAdNetwork::close() {
    // Copied before the reset, which would otherwise destroy the values that the hidden event
    // needs. Callers must make sure an ad is showing.
    const Showing s = *showing_;
    // Cleared before the hidden event runs, so a handler for it can show the next ad straight
    // away.
    showing_.reset();
    AdInfo info = infoFor(s.format, s.unitId, s.placement);
    post([this, s, info] { fullScreenEvents(s.format).hidden.raise(s.unitId, info); });
}

// Closes one thing per call, the ad first, then the consent dialog, then the debugger, and returns
// false if none was open. A rewarded video closed before its reward is earned gives none.
bool SimulatedAdNetwork::closeShown() {
    if (showing_) {
        close();
        return true;
    }
    if (consentDialogOpen_) {
        // Dismissing the dialog this way leaves hasUserConsent_ unchanged, unlike
        // answerConsentDialog.
        consentDialogOpen_ = false;
        return true;
    }
    if (debuggerOpen_) {
        debuggerOpen_ = false;
        return true;
    }
    return false;
}

bool SimulatedAdNetwork::watchShown() {
    if (!showing_) return false;
    // Grants the reward however little time has passed, and before close, so receivedReward is
    // posted ahead of hidden.
    if (showing_->format == AdFormat::Rewarded && !showing_->rewardEarned) earnReward();
    close();
    return true;
}

bool SimulatedAdNetwork::clickShown() {
    if (!showing_) return false;
    const Showing& s = *showing_;
    AdInfo info = infoFor(s.format, s.unitId, s.placement);
    // A click only posts its event; the ad stays on screen.
    post([this, format = s.format, unit = s.unitId, info] { fullScreenEvents(format).clicked.raise(unit, info); });
    return true;
}

// ---------------------------------------------------------------- the clock

void SimulatedAdNetwork::update(double realTime) {
    // The clock never runs backwards, so an earlier realTime leaves it where it was.
    now_ = std::max(now_, realTime);

    // The tolerance catches sums that land just short: with a due time of 1.0, a clock at
    // 0.9999999999 counts as due instead of waiting another frame.
    if (initializing_ && initDue_ <= now_ + kTimeEpsilon) {
        initializing_ = false;
        initialized_ = true;
        post([this] { sdkInitializedEvent.raise(SdkConfiguration{consentState_}); });
    }

    std::vector<Unit*> due;
    for (auto& u : units_)
        if (u.state == LoadState::Loading && u.loadDue <= now_ + kTimeEpsilon) due.push_back(&u);
    // Units are stored in order of first use, so due loads are sorted to report in the order they
    // would have finished. If one update jumps to 3.0, a load due at 1.5 reports before one due at
    // 2.0.
    std::sort(due.begin(), due.end(), [](const Unit* a, const Unit* b) {
        return a->loadDue != b->loadDue ? a->loadDue < b->loadDue : a->loadOrder < b->loadOrder;
    });
    for (Unit* u : due) finishLoad(*u);

    // Only the reward is granted here; the video stays up until something closes it. Shown at 10
    // with a length of 5, it earns its reward on the first update at about 15.
    if (showing_ && showing_->format == AdFormat::Rewarded && !showing_->rewardEarned &&
        now_ - showing_->shownAt + kTimeEpsilon >= rewardedLength_)
        earnReward();

    std::vector<std::function<void()>> batch;
    // Taking the queue away first lets handlers post new events without disturbing this loop.
    // Those wait for the next update, while events posted earlier in this one run now.
    batch.swap(queue_);
    for (auto& event : batch) event();
}

void SimulatedAdNetwork::onInput(World& world) { update(world.time().realTime); }

// ---------------------------------------------------------------- steering

void SimulatedAdNetwork::setLatency(double seconds) { latency_ = std::max(0.0, seconds); }

// For all units this sets the general value and drops the overrides, which would otherwise still
// win. Negative values become 0, and loads under way keep their due time.
void SimulatedAdNetwork::setLatency(const std::string& unit, double seconds) {
    if (unit == kAllUnits) {
        setLatency(seconds);
        for (auto& [id, c] : controls_) c.latency.reset();
        return;
    }
    control(unit).latency = std::max(0.0, seconds);
}

// Turning fill on also removes every forced failure, one-shot or lasting. Turning it off leaves
// them, and their codes take precedence over NoFill.
void SimulatedAdNetwork::setFill(bool fill) {
    fill_ = fill;
    if (!fill) return;
    failAll_.reset();
    for (auto& [id, c] : controls_) {
        c.failNext.reset();
        c.failAlways.reset();
    }
}

void SimulatedAdNetwork::failNext(const std::string& unit, AdErrorCode code) {
    if (unit != kAllUnits) {
        control(unit).failNext = code;
        return;
    }
    // Reaches only units that already have an entry; one first used later is not affected.
    // failAlways differs, since failAll_ also covers units yet to come.
    for (auto& u : units_) control(u.id).failNext = code;
}

void SimulatedAdNetwork::failAlways(const std::string& unit, AdErrorCode code) {
    if (unit == kAllUnits)
        failAll_ = code;
    else
        control(unit).failAlways = code;
}

// Completes loads under way as successes without waiting for their latency. Where there was none,
// it clears forced failures and arranges for the next load to succeed.
void SimulatedAdNetwork::makeReady(const std::string& unit) {
    const bool all = unit == kAllUnits;
    if (all) failAll_.reset();
    bool wasLoading = false;
    for (auto& u : units_) {
        if (!all && u.id != unit) continue;
        if (u.state == LoadState::Loading) {
            // Must come before finishLoad, which would otherwise report the failure chosen at
            // request time.
            u.loadFailure.reset();
            finishLoad(u);
            wasLoading = true;
        }
    }
    auto clear = [](UnitControl& c, bool succeedNext) {
        c.failNext.reset();
        c.failAlways.reset();
        c.succeedNext = succeedNext;
    };
    if (!all) {
        // A load completed just now has already used the success, so the one-shot is set only if
        // none was under way. That later load still takes its normal latency.
        clear(control(unit), !wasLoading);
        return;
    }
    // Called for its side effect: each known unit gets a control entry, so the loop below reaches
    // it too. There the one-shot is set even for units whose load has just completed.
    for (auto& u : units_) control(u.id);
    for (auto& [id, c] : controls_) clear(c, true);
}

// ---------------------------------------------------------------- what is on screen

std::string SimulatedAdNetwork::shownDescription() const {
    // Describes only a full-screen ad. An open consent dialog or debugger still gives "none",
    // though fullScreenShown counts both.
    if (!showing_) return "none";
    return std::string(adFormatName(showing_->format)) + " " + showing_->unitId;
}

bool SimulatedAdNetwork::fullScreenShown() const { return showing_.has_value() || consentDialogOpen_ || debuggerOpen_; }

bool SimulatedAdNetwork::bannerShown(const std::string& unit) const {
    const Unit* u = find(AdFormat::Banner, unit);
    // True even while the ad is loading or has failed, as the view's background is then on screen.
    return u && u->created && u->shown;
}

bool SimulatedAdNetwork::mrecShown() const {
    return std::any_of(units_.begin(), units_.end(),
                       [](const Unit& u) { return u.format == AdFormat::MRec && u.created && u.shown; });
}

int SimulatedAdNetwork::requestCount(AdFormat format, const std::string& unit) const {
    int n = 0;
    for (auto& u : units_)
        if (u.format == format && (unit == kAllUnits || u.id == unit)) n += u.requests;
    return n;
}

// Computes a view's rectangle from its size and anchor. An MREC is 600 by 500 pixels and a
// standard banner 640 by 100, so that banner at BottomCenter starts at x (1280 - 640) / 2 = 320
// and y 720 - 100 = 620.
AdRect SimulatedAdNetwork::viewRect(const Unit& u) const {
    float w = dp(kMRecWidthDp), h = dp(kMRecHeightDp);
    if (u.format == AdFormat::Banner) {
        auto adaptive = u.extraParameters.find("adaptive_banner");
        // Only the exact text "true" stretches the banner to 1280 pixels; its height stays 100.
        const bool fullWidth = adaptive != u.extraParameters.end() && adaptive->second == "true";
        w = fullWidth ? AdReference::kWidth : dp(kBannerWidthDp);
        h = dp(kBannerHeightDp);
    }
    const float left = 0, center = (AdReference::kWidth - w) / 2, right = AdReference::kWidth - w;
    const float top = 0, middle = (AdReference::kHeight - h) / 2, bottom = AdReference::kHeight - h;
    switch (u.position) {
        case AdViewPosition::TopLeft: return {left, top, w, h};
        case AdViewPosition::TopCenter: return {center, top, w, h};
        case AdViewPosition::TopRight: return {right, top, w, h};
        case AdViewPosition::CenterLeft: return {left, middle, w, h};
        case AdViewPosition::Centered: return {center, middle, w, h};
        case AdViewPosition::CenterRight: return {right, middle, w, h};
        case AdViewPosition::BottomLeft: return {left, bottom, w, h};
        case AdViewPosition::BottomCenter: return {center, bottom, w, h};
        case AdViewPosition::BottomRight: return {right, bottom, w, h};
    }
    // Reached only by a position value outside the nine named anchors.
    return {center, bottom, w, h};
}

std::string SimulatedAdNetwork::stateText(const Unit& u) const {
    // Tested first because show has already set the unit to NotLoaded, which would read as "not
    // loaded" while its ad is on screen.
    if (showing_ && showing_->format == u.format && showing_->unitId == u.id) return "showing";
    std::string s;
    switch (u.state) {
        case LoadState::NotLoaded: s = "not loaded"; break;
        case LoadState::Loading: s = "loading"; break;
        case LoadState::Ready: s = "ready"; break;
        case LoadState::Failed: s = "failed: " + errorCodeName(u.lastError); break;
    }
    // Views also tell whether they are visible, as in "ready, hidden"; a destroyed one reads "not
    // loaded, not created".
    if (u.format == AdFormat::Banner || u.format == AdFormat::MRec)
        s += !u.created ? ", not created" : u.shown ? ", shown" : ", hidden";
    return s;
}

// Builds a fresh snapshot from the current state. The ad, dialog and debugger are independent, so
// several can be present at once.
AdOverlays SimulatedAdNetwork::overlays() const {
    AdOverlays out;
    // Shown views are included before their ad is ready, with hasAd false so that only the
    // background is drawn.
    for (auto& u : units_)
        if (u.created && u.shown)
            out.views.push_back({u.format, u.id, viewRect(u), u.background, u.state == LoadState::Ready});
    if (showing_) {
        FullScreenAdOverlay f{showing_->format, showing_->unitId, showing_->placement, fullScreenRect(),
                              closeButtonRect()};
        if (showing_->format == AdFormat::Rewarded) {
            f.rewardEarned = showing_->rewardEarned;
            // Clamped so that a late frame cannot give a negative countdown. With a length of 5,
            // shown at 10 and the clock at 12, 3 seconds are left.
            f.secondsLeft = f.rewardEarned ? 0 : std::max(0.0, rewardedLength_ - (now_ - showing_->shownAt));
        }
        out.fullScreen = f;
    }
    if (consentDialogOpen_) {
        // In pixels the dialog is 800 by 480 at (240, 120). Both buttons are 300 by 80 at y 480,
        // decline at x 280 and agree at x 700, which leaves a gap of 120 between them.
        const float w = dp(400), h = dp(240), bw = dp(150), bh = dp(40), m = dp(20);
        const AdRect r{(AdReference::kWidth - w) / 2, (AdReference::kHeight - h) / 2, w, h};
        out.consentDialog = ConsentDialogOverlay{
            r, {r.x + r.width - m - bw, r.y + r.height - m - bh, bw, bh}, {r.x + m, r.y + r.height - m - bh, bw, bh}};
    }
    if (debuggerOpen_) {
        MediationDebuggerOverlay d{fullScreenRect(), closeButtonRect(), initialized_, hasUserConsent_, {}};
        // Lists every unit with an entry, including hidden and destroyed views.
        for (auto& u : units_) d.units.push_back({u.format, u.id, stateText(u)});
        out.mediationDebugger = std::move(d);
    }
    return out;
}

}  // namespace sl
