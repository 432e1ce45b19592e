/*
 * Turns the elements of the UiSystem's draw order into shapes on a UiPainter. render() takes each
 * element with a live rect, makes one ScreenBox from its corners and paints whichever of image,
 * slider, minimap and text the element carries. opaqueRects() walks the same list without painting
 * and tells which areas will hide the scene. The two must agree: a change to how buttons are
 * greyed, or to which sprites leave gaps in their quad, has to be made for both.
 */
#include "platform/render/UiRenderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/VectorIcons.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace sl {

namespace {

// The first component of the type that is active and enabled, so a switched-off one does not hide
// a later one that is on; null when there is none.
template <class T>
const T* live(const GameObject& o) {
    for (const T* c : o.getComponents<T>())
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

// Matches the whole name in any case: "Knob" is a disc, "knob2" is not.
bool isDiscSprite(const std::string& sprite) {
    std::string s = sprite;
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s == "circle" || s == "disc" || s == "knob";
}

Vec2 xy(Vec3 v) { return {v.x, v.y}; }

void drawImage(UiPainter& p, const Image& img, const std::array<Vec3, 4>& c, float alphaScale) {
    Color col = img.color;
    col.a *= alphaScale;
    // Icon sprites leave here, before the fill is read, so a fill amount has no effect on them.
    if (VectorIcons::known(img.sprite)) {
        VectorIcons::draw(p, img.sprite, UiRenderer::boxOf(c), col);
        return;
    }
    UiFill fill;
    if (img.fillAmount() < 1.0f) {
        fill.amount = img.fillAmount();
        fill.method = img.fillMethod == FillMethod::Horizontal ? 1 : img.fillMethod == FillMethod::Vertical ? 2 : 3;
    }
    p.batch().quad({xy(c[0]), xy(c[1]), xy(c[2]), xy(c[3])}, {Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}}, col,
                   isDiscSprite(img.sprite) ? UiShade::Disc : UiShade::Solid, fill);
}

// A slider that brings no graphics of its own: a track, the part up to the value, and a knob.
void drawSlider(UiPainter& p, const Slider& s, const ScreenBox& box) {
    const float range = s.maxValue() - s.minValue();
    // An empty range would divide by zero, so the knob then rests at the left end.
    const float t = range != 0 ? std::clamp((s.value() - s.minValue()) / range, 0.0f, 1.0f) : 0.0f;
    const float h = box.height;
    auto quad = [&](float x0, float y0, float x1, float y1, Color col) {
        p.batch().quad({box.at(x0, y0), box.at(x0, y1), box.at(x1, y1), box.at(x1, y0)},
                       {Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}}, col, UiShade::Solid);
    };
    // A slider taller than it is thin to look at (a thumb-sized touch area) keeps a thin track and
    // a knob in proportion to its length.
    const float track = std::min(h * 0.3f, box.width * 0.05f);
    // A box of 300 by 80 gets a track of min(24, 15) = 15, from y 32.5 to 47.5, and a knob of
    // radius min(40, 27) = 27.
    const float y0 = (h - track) * 0.5f, y1 = (h + track) * 0.5f;
    quad(0, y0, box.width, y1, {0.25f, 0.25f, 0.28f, 0.9f});
    quad(0, y0, box.width * t, y1, {0.2f, 0.7f, 0.95f, 1});
    const float r = std::min(h * 0.5f, box.width * 0.09f);
    // The knob's centre runs the full width, so at either end half of it hangs outside the box.
    const Vec2 c = box.at(box.width * t, h * 0.5f);
    const Color knob = s.interactable ? Color{1, 1, 1, 1} : Color{0.7f, 0.7f, 0.7f, 1};
    p.batch().quad({c + (box.xAxis * -r) + (box.yAxis * -r), c + (box.xAxis * -r) + (box.yAxis * r),
                    c + (box.xAxis * r) + (box.yAxis * r), c + (box.xAxis * r) + (box.yAxis * -r)},
                   {Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}}, knob, UiShade::Disc);
}

}  // namespace

// Corner 0 is the origin, corner 3 ends the x edge and corner 1 the y edge; corner 2 is not read,
// as a rectangle implies it. An edge of no length keeps its default axis instead of dividing by
// zero.
ScreenBox UiRenderer::boxOf(const std::array<Vec3, 4>& c) {
    ScreenBox b;
    b.origin = xy(c[0]);
    const Vec2 ex = xy(c[3]) - b.origin, ey = xy(c[1]) - b.origin;
    b.width = ex.length();
    b.height = ey.length();
    if (b.width > 1e-6f) b.xAxis = ex / b.width;
    if (b.height > 1e-6f) b.yAxis = ey / b.height;
    return b;
}

std::vector<std::array<int, 4>> UiRenderer::opaqueRects(const World& world) {
    std::vector<std::array<int, 4>> out;
    const UiSystem* ui = world.service<UiSystem>();
    if (!ui) return out;
    for (GameObject* o : ui->drawOrder()) {
        const UiRect* rect = live<UiRect>(*o);
        if (!rect) continue;
        const auto c = rect->worldCorners();
        // Standing square: a turned image leaves the scene showing round its corners.
        if (std::fabs(c[0].x - c[1].x) > 0.01f || std::fabs(c[0].y - c[3].y) > 0.01f) continue;
        bool opaque = live<Minimap>(*o) != nullptr;
        if (const Image* img = live<Image>(*o); !opaque && img) {
            // The same halving as in render(): a greyed image lets the scene through, so it must
            // not count as opaque.
            const Button* button = live<Button>(*o);
            const float alpha = button && !button->interactable ? 0.5f : 1.0f;
            opaque = img->color.a * alpha >= 1 && img->fillAmount() >= 1 && !VectorIcons::known(img->sprite) &&
                     !isDiscSprite(img->sprite);
        }
        if (!opaque) continue;
        // A rect turned by half a circle passes the test above with its corners swapped, hence the
        // min and max.
        const float x0 = std::min(c[0].x, c[2].x), x1 = std::max(c[0].x, c[2].x);
        const float y0 = std::min(c[0].y, c[2].y), y1 = std::max(c[0].y, c[2].y);
        // Rounded inward, then one pixel more, so half-covered edge pixels stay out: 10.3 to 50.7
        // becomes 12 to 49, a width of 37.
        const int ix0 = int(std::ceil(x0)) + 1, iy0 = int(std::ceil(y0)) + 1;
        const int ix1 = int(std::floor(x1)) - 1, iy1 = int(std::floor(y1)) - 1;
        if (ix1 > ix0 && iy1 > iy0) out.push_back({ix0, iy0, ix1 - ix0, iy1 - iy0});
    }
    return out;
}

size_t UiRenderer::render(const World& world, UiPainter& p, const MinimapDrawer& minimap) {
    const UiSystem* ui = world.service<UiSystem>();
    if (!ui) return 0;
    size_t drawn = 0;
    for (GameObject* o : ui->drawOrder()) {
        const UiRect* rect = live<UiRect>(*o);
        if (!rect) continue;
        const auto corners = rect->worldCorners();
        const ScreenBox box = boxOf(corners);
        // A button that cannot be pressed shows it, as phones grey such buttons out.
        const Button* button = live<Button>(*o);
        const float alpha = button && !button->interactable ? 0.5f : 1.0f;
        bool any = false;
        // Within one element the order is image, slider, minimap, text, so a label lies on top of
        // its own background.
        if (const Image* img = live<Image>(*o)) {
            drawImage(p, *img, corners, alpha);
            any = true;
        }
        // One child of any sort turns the built-in look off, even a child that draws nothing.
        if (const Slider* s = live<Slider>(*o); s && o->childCount() == 0) {
            drawSlider(p, *s, box);
            any = true;
        }
        if (const Minimap* m = live<Minimap>(*o); m && minimap) {
            // The drawer takes an upright rectangle, so a turned minimap is given the bounds of
            // all four corners.
            Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
            for (const Vec3& c : corners) {
                lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
                hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
            }
            minimap(*m, lo, hi);
            any = true;
        }
        if (const Text* t = live<Text>(*o)) {
            const float refHeight = rect->layoutSize().y;
            // The font size is scaled as the rect's height is from layout to screen: size 24 in a
            // layout height of 50 shown 100 pixels high gives 48. Without a layout height the size
            // is taken as pixels.
            const float px = refHeight > 0 ? float(t->fontSize) * box.height / refHeight : float(t->fontSize);
            Color col = t->color;
            col.a *= alpha;
            p.text(t->text, box, px, t->alignment, col);
            any = true;
        }
        if (any) ++drawn;
    }
    return drawn;
}

}  // namespace sl
