/*
 * Paints the map's markings as flat shapes in screen space, inside the rectangle the map fills.
 * World points go through the map's own view-projection, so the marks line up with a picture drawn
 * with the same matrix. Streets and path segments are cut to the rectangle, movers wholly outside
 * it are skipped, and marks are pulled in to its border. Painting order is the layering: night
 * streets lowest, then movers, the path and the marks.
 */
#include "platform/render/MapOverlay.h"

#include <algorithm>
#include <cmath>

namespace sl {

namespace {

// Divides by w and maps -1..1 onto the rectangle, so 0 lands in its middle. A w near zero is
// replaced by 1 to avoid dividing by it. Points outside the view give positions outside the
// rectangle, which callers must clip, skip or clamp.
Vec2 toScreen(const Mat4& viewProj, Vec3 world, Vec2 min, Vec2 max) {
    const auto c = viewProj.project(world);
    const float w = std::abs(c[3]) > 1e-6f ? c[3] : 1.0f;
    return {min.x + (c[0] / w * 0.5f + 0.5f) * (max.x - min.x), min.y + (c[1] / w * 0.5f + 0.5f) * (max.y - min.y)};
}

// The part of segment a-b inside the rectangle (Liang-Barsky); false when none is.
bool clip(Vec2& a, Vec2& b, Vec2 min, Vec2 max) {
    float t0 = 0, t1 = 1;
    const Vec2 d = b - a;
    const float p[4] = {-d.x, d.x, -d.y, d.y};
    const float q[4] = {a.x - min.x, max.x - a.x, a.y - min.y, max.y - a.y};
    for (int i = 0; i < 4; ++i) {
        if (std::abs(p[i]) < 1e-9f) {
            // The segment runs parallel to this edge, so it is either wholly outside it or not
            // limited by it; dividing by p would be meaningless.
            if (q[i] < 0) return false;
            continue;
        }
        // Entering edges raise t0, leaving ones lower t1. From x = -10 to 30 in a rectangle 0 to
        // 20, t0 = 10 / 40 = 0.25 and t1 = 30 / 40 = 0.75, giving x = 0 and 20.
        const float t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    // Both ends are measured from the original a, which the next line overwrites.
    const Vec2 a0 = a;
    a = a0 + d * t0;
    b = a0 + d * t1;
    return true;
}

void arrowMark(UiPainter& p, Vec2 c, float size, float angle, Color col) {
    const float cs = std::cos(angle), sn = std::sin(angle);
    // Turns clockwise from straight up: at 90 degrees the tip, (0, size), lands at (size, 0) from
    // the centre.
    auto at = [&](float x, float y) { return Vec2{c.x + x * cs + y * sn, c.y - x * sn + y * cs}; };
    const Vec2 tip = at(0, size), left = at(-size * 0.7f, -size * 0.8f), right = at(size * 0.7f, -size * 0.8f),
               notch = at(0, -size * 0.35f);
    // A dark edge first, so the arrow reads on any ground.
    const float e = size * 0.25f;
    const Vec2 tipE = at(0, size + e), leftE = at(-size * 0.7f - e, -size * 0.8f - e * 0.6f),
               rightE = at(size * 0.7f + e, -size * 0.8f - e * 0.6f), notchE = at(0, -size * 0.35f - e);
    // The notch makes the outline concave, so it is split along the tip-notch line into two
    // triangles, each given as four points with the tip repeated.
    p.convex({leftE, tipE, tipE, notchE}, {0, 0, 0, 0.8f});
    p.convex({notchE, tipE, tipE, rightE}, {0, 0, 0, 0.8f});
    p.convex({left, tip, tip, notch}, col);
    p.convex({notch, tip, tip, right}, col);
}

}  // namespace

Color MapOverlay::moverColor(const DrawItem& item, bool night) {
    const MeshColor c = item.color;
    if (!night) return {c.r, c.g, c.b, 1};
    // Half its own colour, half headlight.
    return {std::min(1.0f, 0.5f * c.r + 0.5f), std::min(1.0f, 0.5f * c.g + 0.43f), std::min(1.0f, 0.5f * c.b + 0.22f),
            1};
}

void MapOverlay::draw(UiPainter& p, const Minimap& map, const Mat4& viewProj, Vec2 min, Vec2 max, bool night,
                      const std::vector<DrawItem>* movers) {
    // The shorter side sets the mark size: 200 pixels give 14, or 5 raised to the minimum of 6
    // when the centre is fixed.
    const float size = std::max(6.0f, std::min(max.x - min.x, max.y - min.y) * (map.fixedCentre ? 0.025f : 0.07f));
    const float band = std::max(3.0f, size * 0.45f);
    if (night && map.streetWidth > 0) {
        // Pixels per world unit: the map is drawn straight down, the same scale every way.
        const Vec2 o = toScreen(viewProj, {}, min, max), e = toScreen(viewProj, {1, 0, 0}, min, max);
        const float width = std::max(2.0f, map.streetWidth * (e - o).length());
        // All halos go down before any centre line; done street by street, a later halo would
        // cover an earlier line where they cross.
        for (int pass = 0; pass < 2; ++pass) {
            const float w = pass == 0 ? width : std::max(1.5f, width * 0.45f);
            const Color c = pass == 0 ? kStreetHalo : kStreetLine;
            for (const auto& s : map.streets) {
                Vec2 a = toScreen(viewProj, s[0], min, max), b = toScreen(viewProj, s[1], min, max);
                // Kept to tell which ends clip moved: a cut end gets no disc, which would bulge
                // past the frame.
                const Vec2 a0 = a, b0 = b;
                if (!clip(a, b, min, max)) continue;
                p.line(a, b, w, c);
                // Round ends where a street meets the next, so the corners close.
                if (a.x == a0.x && a.y == a0.y) p.disc(a, w * 0.5f, c);
                if (b.x == b0.x && b.y == b0.y) p.disc(b, w * 0.5f, c);
            }
        }
    }
    if (movers && !movers->empty()) {
        const Vec2 o = toScreen(viewProj, {}, min, max), e = toScreen(viewProj, {1, 0, 0}, min, max);
        const float perUnit = (e - o).length();
        for (const DrawItem& m : *movers) {
            const Vec2 c = toScreen(viewProj, m.centre, min, max);
            const float r = std::max(2.0f, m.radius * perUnit * 0.55f);
            // Tests the whole dot, not its centre, so a mover crossing the border does not vanish
            // while part of it still shows.
            if (c.x < min.x - r || c.x > max.x + r || c.y < min.y - r || c.y > max.y + r) continue;
            p.disc(c, r + 1, {0.05f, 0.05f, 0.08f, 0.75f});
            p.disc(c, r, moverColor(m, night));
        }
    }
    // Starts at the second point, as each step draws the segment leading to it; a path of fewer
    // than two points draws nothing.
    for (size_t i = 1; i < map.path.size(); ++i) {
        Vec2 a = toScreen(viewProj, map.path[i - 1], min, max), b = toScreen(viewProj, map.path[i], min, max);
        if (!clip(a, b, min, max)) continue;
        if (night) p.line(a, b, band * 2.2f, {map.pathColor.r, map.pathColor.g, map.pathColor.b, 0.3f});
        p.line(a, b, band + 2, {0.02f, 0.05f, 0.1f, 0.75f});
        p.line(a, b, band, map.pathColor);
        p.disc(b, band * 0.5f, map.pathColor);
    }
    // Marks are held a little inside the frame.
    const Vec2 lo{min.x + size, min.y + size}, hi{max.x - size, max.y - size};
    for (const MapMark& m : map.marks) {
        Vec2 c = toScreen(viewProj, m.position, min, max);
        // std::clamp needs its low bound no higher than its high one. In a rectangle 10 wide with
        // size 6, lo is 6 and hi is 4, so the upper bound is raised to 6.
        c = {std::clamp(c.x, lo.x, std::max(lo.x, hi.x)), std::clamp(c.y, lo.y, std::max(lo.y, hi.y))};
        if (m.shape == MapMarkShape::Pin) {
            p.disc(c, size * 1.05f, {0, 0, 0, 0.85f});
            p.disc(c, size * 0.85f, m.color);
            p.disc(c, size * 0.35f, {0.1f, 0.1f, 0.12f, 1});
        } else {
            arrowMark(p, c, size * 1.2f, m.heading * kDeg2Rad, m.color);
        }
    }
}

}  // namespace sl
