/*
 * Turns a snapshot of the ad overlays into rectangles and text on a UiPainter, keeping nothing
 * between calls. render() works out the screen scale once and passes it on in a Painter, which the
 * draw functions share. Overlay rectangles are in reference pixels; Painter converts them to
 * screen pixels just before painting, and code that calls the UiPainter directly must pass screen
 * pixels itself. Later calls paint over earlier ones, so the order in render() and inside a draw
 * function decides what ends up on top.
 */
#include "platform/render/AdOverlayRenderer.h"

#include <cmath>
#include <string>

#include "platform/ui/AdScreenSpace.h"

namespace sl {

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kInk{0.1f, 0.1f, 0.12f, 1};
constexpr Color kMuted{0.45f, 0.47f, 0.5f, 1};
constexpr Color kAccent{0.13f, 0.55f, 0.95f, 1};

// The switch has no default, so a compiler can warn when a new format lacks a case; a value
// outside the enumerators ends at "Ad".
const char* formatTitle(AdFormat f) {
    switch (f) {
        case AdFormat::Banner: return "Banner";
        case AdFormat::MRec: return "MREC";
        case AdFormat::Interstitial: return "Interstitial ad";
        case AdFormat::Rewarded: return "Rewarded video";
        case AdFormat::AppOpen: return "App-open ad";
    }
    return "Ad";
}

struct Painter {
    const World& w;
    UiPainter& p;
    float s;  // screen pixels per reference pixel
    // The rectangle the painted parts lie in (they keep to its edges), the screen when null.
    const AdRect* within = nullptr;

    // The copy keeps a pointer to `parent`, not the rectangle itself, so pass one that outlives
    // the copy and never a temporary.
    Painter in(const AdRect& parent) const { return {w, p, s, &parent}; }
    std::pair<Vec2, Vec2> box(const AdRect& r) const {
        return within ? ad_screen::bounds(w, r, *within) : ad_screen::bounds(w, r);
    }
    void fill(const AdRect& r, Color c) const {
        auto [lo, hi] = box(r);
        p.rect(lo, hi, c);
    }
    // `size` is in reference pixels like `r`, but box() converts just the rectangle, so the text
    // size is scaled here.
    void label(const std::string& t, const AdRect& r, float size, TextAlignment a, Color c) const {
        auto [lo, hi] = box(r);
        p.text(t, lo, hi, size * s, a, c);
    }
    // Text is half the button's height, at most 28: a button 40 high gets 20, one 80 high gets 28.
    void button(const AdRect& r, const std::string& t, Color bg, Color fg) const {
        fill(r, bg);
        label(t, r, std::min(r.height * 0.5f, 28.0f), TextAlignment::MiddleCenter, fg);
    }
    // A strip `top` below the start of `r`, with 24 free at either side, still in the coordinates
    // of `r`: a parent 600 wide gives a row 552 wide.
    AdRect row(const AdRect& r, float top, float height) const { return {r.x + 24, r.y + top, r.width - 48, height}; }
};

void drawView(const Painter& d, const AdViewOverlay& v) {
    const AdColor bg = v.background;
    // Zero alpha counts as no background set and gives the dark grey; any alpha above zero is used
    // as it is.
    const Color back = bg.a > 0 ? Color{bg.r, bg.g, bg.b, bg.a} : Color{0.15f, 0.15f, 0.17f, 1};
    if (!v.hasAd) {
        d.fill(v.rect, back);
        return;
    }
    // Six percent of the shorter side, in reference pixels: 3 for a 320 x 50 strip, 15 for 300 x
    // 250.
    const float inset = std::min(v.rect.height, v.rect.width) * 0.06f;
    // The background only as the frame round the white card: on a software rasteriser every
    // pixel painted twice is paid twice, and an MREC is a sixth of the screen. The card is the
    // view's own screen box moved in by the same width on every side, so the frame hugs it at
    // any screen shape.
    auto [lo, hi] = d.box(v.rect);
    const Vec2 in0 = lo + Vec2{inset, inset} * d.s, in1 = hi - Vec2{inset, inset} * d.s;
    // The first two strips run the full width and the other two fill just the height between them,
    // so no corner is painted twice.
    d.p.rect(lo, {hi.x, in0.y}, back);
    d.p.rect({lo.x, in1.y}, hi, back);
    d.p.rect({lo.x, in0.y}, {in0.x, in1.y}, back);
    d.p.rect({in1.x, in0.y}, {hi.x, in1.y}, back);
    d.p.rect(in0, in1, kWhite);
    const std::string title = std::string("Test Ad \xC2\xB7 ") + formatTitle(v.format);
    // Outside the MREC the text follows the card's inner height: a 320 x 50 strip has 44 inside
    // its frame, so the size is 19.8.
    const float size = v.format == AdFormat::MRec ? 30.0f : std::min((v.rect.height - 2 * inset) * 0.45f, 30.0f);
    d.p.text(title, in0, in1, size * d.s, TextAlignment::MiddleCenter, kInk);
}

void drawFullScreen(const Painter& d, const World& w, const FullScreenAdOverlay& f) {
    // The whole window, not only the reference area: nothing of the game shows around an ad.
    const Vec2 screen = Canvas::screenSize(w);
    d.p.rect({0, 0}, screen, {0.05f, 0.06f, 0.08f, 1});
    d.fill(f.rect, {0.09f, 0.1f, 0.14f, 1});
    // The margins are equal on opposite sides (20 + 60 + 20 and 22 + 56 + 22 percent), which
    // centres the card in the panel.
    const AdRect card{f.rect.x + f.rect.width * 0.2f, f.rect.y + f.rect.height * 0.22f, f.rect.width * 0.6f,
                      f.rect.height * 0.56f};
    d.fill(card, kWhite);
    const Painter c = d.in(card);
    c.label(formatTitle(f.format), d.row(card, 40, 70), 52, TextAlignment::MiddleCenter, kInk);
    c.label("Test ad from the simulated network", d.row(card, 120, 40), 24, TextAlignment::MiddleCenter, kMuted);
    c.label(f.unitId, d.row(card, 165, 34), 20, TextAlignment::MiddleCenter, kMuted);
    if (!f.placement.empty())
        c.label("placement: " + f.placement, d.row(card, 200, 34), 20, TextAlignment::MiddleCenter, kMuted);
    if (f.format == AdFormat::Rewarded) {
        // Rounding up keeps the countdown from showing 0 while time is left: 0.2 seconds reads as
        // 1. The switch to the reward text depends on rewardEarned, not on the seconds reaching
        // zero.
        std::string line = f.rewardEarned ? std::string("Reward earned \xE2\x80\x94 close to collect")
                                          : "Reward in " + std::to_string(int(std::ceil(f.secondsLeft))) + " s";
        c.label(line, d.row(card, card.height - 90, 50), 34, TextAlignment::MiddleCenter,
                f.rewardEarned ? Color{0.1f, 0.6f, 0.25f, 1} : kAccent);
    } else {
        c.label("Tap the ad to visit the advertiser", d.row(card, card.height - 80, 40), 22,
                TextAlignment::MiddleCenter, kAccent);
    }
    // Drawn with `d`, not `c`, because the close button is not placed inside the card.
    d.button(f.closeButton, "\xC3\x97", {0.85f, 0.85f, 0.88f, 1}, kInk);
}

void drawConsent(const Painter& screen, const World& w, const ConsentDialogOverlay& c) {
    screen.p.rect({0, 0}, Canvas::screenSize(w), {0, 0, 0, 0.55f});
    screen.fill(c.rect, kWhite);
    const Painter d = screen.in(c.rect);
    d.label("Your privacy", d.row(c.rect, 24, 56), 40, TextAlignment::MiddleCenter, kInk);
    d.label(
        "We and our partners use device data to show you ads that fit your interests. "
        "You can change your choice later in the settings.",
        d.row(c.rect, 92, c.rect.height - 200), 24, TextAlignment::UpperCenter, kMuted);
    d.button(c.agreeButton, "Agree", kAccent, kWhite);
    d.button(c.declineButton, "Decline", {0.88f, 0.89f, 0.91f, 1}, kInk);
}

void drawDebugger(const Painter& d, const MediationDebuggerOverlay& m) {
    d.fill(m.rect, {0.97f, 0.97f, 0.98f, 1});
    d.fill({m.rect.x, m.rect.y, m.rect.width, 64}, {0.16f, 0.18f, 0.24f, 1});
    // The title's box stops 116 short of the right edge.
    d.label("Mediation Debugger", {m.rect.x + 24, m.rect.y, m.rect.width - 140, 64}, 30, TextAlignment::MiddleLeft,
            kWhite);
    float y = 80;
    // Captures `y` by reference, so each call moves the next line down by 34: 32 for the row and 2
    // between rows.
    auto line = [&](const std::string& t, Color c) {
        d.label(t, d.row(m.rect, y, 32), 22, TextAlignment::MiddleLeft, c);
        y += 34;
    };
    line(std::string("SDK initialised: ") + (m.sdkInitialized ? "yes" : "no"), kInk);
    line(std::string("User consent: ") + (m.hasUserConsent ? "granted" : "not granted"), kInk);
    y += 10;
    for (const auto& r : m.units) {
        // Stops before a row that would cross the bottom edge. The unit rows start at 158, so a
        // panel 400 high holds seven, the last at 362.
        if (y + 32 > m.rect.height) break;
        line(std::string(adFormatName(r.format)) + "  " + r.unitId + "  \xE2\x80\x94  " + r.state,
             r.state == "ready" ? Color{0.1f, 0.55f, 0.25f, 1} : kMuted);
    }
    d.button(m.closeButton, "\xC3\x97", {0.85f, 0.85f, 0.88f, 1}, kInk);
}

}  // namespace

size_t AdOverlayRenderer::render(const World& world, const AdOverlays& o, UiPainter& p) {
    const Painter d{world, p, Canvas::scaleFactor(Canvas::screenSize(world))};
    size_t n = 0;
    // A view without a loaded ad is counted too, since its background is still painted.
    for (const AdViewOverlay& v : o.views) {
        drawView(d, v);
        ++n;
    }
    if (o.fullScreen) {
        drawFullScreen(d, world, *o.fullScreen);
        ++n;
    }
    if (o.consentDialog) {
        drawConsent(d, world, *o.consentDialog);
        ++n;
    }
    if (o.mediationDebugger) {
        drawDebugger(d, *o.mediationDebugger);
        ++n;
    }
    return n;
}

}  // namespace sl
