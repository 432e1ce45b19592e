/*
 * Draws the named icons, wheel, pedals, dial and panels from triangles and convex polygons, so
 * they stay sharp at any size and need no image. draw() picks a function by name; most get a Pen,
 * which maps a square of -1..1 onto the box, while pedal() and roundedPanel() work in the box's
 * own pixels. Shapes are painted back to front, so the order of calls inside a function decides
 * what covers what. known() and draw() hold the same names separately and must be changed
 * together.
 */
#include "platform/render/VectorIcons.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace sl {

namespace {

// Shapes are laid out in a square of -1..1 round the box's centre, y up, scaled to the shorter
// side; the box's own turn carries over, so a turned wheel shows turned.
struct Pen {
    // Painter and box are held by reference, so a Pen must not outlive them; draw() makes one for
    // the length of a call.
    UiPainter& p;
    const ScreenBox& box;
    Color color;
    float s;

    Pen(UiPainter& painter, const ScreenBox& b, Color c)
        : p(painter), box(b), color(c), s(std::min(b.width, b.height) * 0.5f) {}

    // In a box of 200 by 100, s is 50 and at(1, 0) is the box point (150, 50): the icon sits
    // centred with 50 pixels free at each side.
    Vec2 at(float x, float y) const { return box.at(box.width * 0.5f + x * s, box.height * 0.5f + y * s); }
    void tri(Vec2 a, Vec2 b, Vec2 c, Color col) const { p.triangle(at(a.x, a.y), at(b.x, b.y), at(c.x, c.y), col); }
    void tri(Vec2 a, Vec2 b, Vec2 c) const { tri(a, b, c, color); }
    void rect(float x0, float y0, float x1, float y1, Color col) const {
        p.convex({at(x0, y0), at(x0, y1), at(x1, y1), at(x1, y0)}, col);
    }
    void rect(float x0, float y0, float x1, float y1) const { rect(x0, y0, x1, y1, color); }
    // The width is in icon units as well: 0.16 with s at 50 is 8 pixels.
    void line(Vec2 a, Vec2 b, float width, Color col) const { p.line(at(a.x, a.y), at(b.x, b.y), width * s, col); }
    void line(Vec2 a, Vec2 b, float width) const { line(a, b, width, color); }
    // A band between two radii from angle a0 to a1 (degrees clockwise from up).
    void arc(Vec2 c, float r0, float r1, float a0, float a1, Color col, int segments = 24) const {
        for (int i = 0; i < segments; ++i) {
            // The end angle of one segment is worked out just as the start of the next, so
            // neighbours share their corners and leave no gap.
            const float t0 = (a0 + (a1 - a0) * float(i) / float(segments)) * kDeg2Rad;
            const float t1 = (a0 + (a1 - a0) * float(i + 1) / float(segments)) * kDeg2Rad;
            // Sine for x and cosine for y put 0 degrees at the top and 90 at the right.
            auto pt = [&](float r, float t) { return at(c.x + r * std::sin(t), c.y + r * std::cos(t)); };
            p.convex({pt(r0, t0), pt(r1, t0), pt(r1, t1), pt(r0, t1)}, col);
        }
    }
    void ring(Vec2 c, float r0, float r1, Color col, int segments = 32) const { arc(c, r0, r1, 0, 360, col, segments); }
    // With an inner radius of 0 two corners of each segment meet at the centre, so the band
    // becomes a fan of triangles.
    void disc(Vec2 c, float r, Color col, int segments = 20) const { arc(c, 0, r, 0, 360, col, segments); }
};

// Alpha is kept, so shaded parts fade together with the rest of the icon.
Color darker(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

void pause(const Pen& d) {
    d.rect(-0.5f, -0.6f, -0.15f, 0.6f);
    d.rect(0.15f, -0.6f, 0.5f, 0.6f);
}

void camera(const Pen& d) {
    d.rect(-0.75f, -0.5f, 0.75f, 0.4f);
    d.rect(-0.3f, 0.4f, 0.2f, 0.6f);
    // The lens is white whatever the icon's colour, but takes its alpha so that it fades along.
    d.ring({0, -0.05f}, 0.22f, 0.34f, {1, 1, 1, d.color.a}, 20);
}

void horn(const Pen& d) {
    d.rect(-0.8f, -0.15f, -0.45f, 0.15f);
    d.p.convex({d.at(-0.45f, -0.15f), d.at(-0.45f, 0.15f), d.at(0.2f, 0.55f), d.at(0.2f, -0.55f)}, d.color);
    // Two sound waves centred on the horn's mouth, spread evenly about 90 degrees, which is to the
    // right.
    d.arc({0.2f, 0}, 0.3f, 0.4f, 50, 130, d.color, 8);
    d.arc({0.2f, 0}, 0.55f, 0.65f, 55, 125, d.color, 8);
}

void arrow(const Pen& d, float dir) {
    // dir: +1 right, -1 left.
    d.tri({0.75f * dir, 0}, {0.05f * dir, 0.6f}, {0.05f * dir, -0.6f});
    // For dir -1 the products swap order, 0.7 and -0.1; min and max put the left end first again.
    // The shaft reaches 0.05 into the head, so no seam shows.
    d.rect(std::min(-0.7f * dir, 0.1f * dir), -0.2f, std::max(-0.7f * dir, 0.1f * dir), 0.2f);
}

void hazard(const Pen& d) {
    const Vec2 top{0, 0.72f}, left{-0.8f, -0.6f}, right{0.8f, -0.6f};
    d.line(top, left, 0.16f);
    d.line(left, right, 0.16f);
    d.line(right, top, 0.16f);
    // The frame's lower stroke ends at y -0.52 and this triangle starts at -0.38, which leaves a
    // clear band between them.
    d.tri({0, 0.28f}, {-0.38f, -0.38f}, {0.38f, -0.38f});
}

void radio(const Pen& d) {
    d.rect(-0.8f, -0.55f, 0.8f, 0.3f);
    d.line({-0.5f, 0.3f}, {0.45f, 0.75f}, 0.1f);
    d.disc({0.4f, -0.12f}, 0.24f, {1, 1, 1, d.color.a});
    // Three slots 0.08 high at steps of 0.16, so the gaps are as high as the slots.
    for (int i = 0; i < 3; ++i)
        d.rect(-0.62f, -0.35f + 0.16f * float(i), -0.05f, -0.27f + 0.16f * float(i), {1, 1, 1, d.color.a});
}

void door(const Pen& d) {
    d.line({-0.6f, -0.75f}, {-0.6f, 0.75f}, 0.12f);
    d.line({0.6f, -0.75f}, {0.6f, 0.75f}, 0.12f);
    d.line({-0.6f, 0.75f}, {0.6f, 0.75f}, 0.12f);
    d.line({0, -0.75f}, {0, 0.75f}, 0.06f);
    // Leaves sliding apart.
    d.tri({-0.5f, 0}, {-0.2f, 0.25f}, {-0.2f, -0.25f});
    // Each arrowhead has its tip at the outer side, 0.5 from the middle, pointing at its door
    // post.
    d.tri({0.5f, 0}, {0.2f, 0.25f}, {0.2f, -0.25f});
}

void speedUp(const Pen& d) {
    d.tri({-0.05f, 0}, {-0.7f, 0.6f}, {-0.7f, -0.6f});
    d.tri({0.7f, 0}, {0.05f, 0.6f}, {0.05f, -0.6f});
}

void map(const Pen& d) {
    // The middle panel is darker so that the folds show. Neighbouring panels use the same corner
    // points at x -0.27 and 0.27; move one and the other must follow, or the sheet tears.
    const Color dark = darker(d.color, 0.75f);
    d.p.convex({d.at(-0.8f, -0.6f), d.at(-0.8f, 0.7f), d.at(-0.27f, 0.55f), d.at(-0.27f, -0.75f)}, d.color);
    d.p.convex({d.at(-0.27f, -0.75f), d.at(-0.27f, 0.55f), d.at(0.27f, 0.7f), d.at(0.27f, -0.6f)}, dark);
    d.p.convex({d.at(0.27f, -0.6f), d.at(0.27f, 0.7f), d.at(0.8f, 0.55f), d.at(0.8f, -0.75f)}, d.color);
}

void pointer(const Pen& d) {
    d.tri({0, 0.9f}, {-0.75f, 0}, {0.75f, 0});
    // The shaft ends at 0.02, just inside the head's base at 0, to cover the join.
    d.rect(-0.28f, -0.8f, 0.28f, 0.02f);
}

// A pedal plate: the face in the image's colour with darker rubber ribs across it.
void pedal(UiPainter& p, const ScreenBox& box, Color c) {
    const float w = box.width, h = box.height;
    // The plate is an octagon cut into three convex strips that meet at x = cut and x = w - cut.
    const float cut = std::min(w, h) * 0.12f;
    p.convex({box.at(cut, 0), box.at(0, cut), box.at(0, h - cut), box.at(cut, h)}, c);
    p.convex({box.at(cut, 0), box.at(cut, h), box.at(w - cut, h), box.at(w - cut, 0)}, c);
    p.convex({box.at(w - cut, 0), box.at(w - cut, h), box.at(w, h - cut), box.at(w, cut)}, c);
    const Color rib = darker(c, 0.6f);
    // About one rib per 28 pixels of height; the minimum of 3 also keeps ribs - 1 from being zero
    // below. A height of 140 gives 5 ribs, at y 25.2, 47.6, 70, 92.4 and 114.8.
    const int ribs = std::max(3, int(h / 28));
    for (int i = 0; i < ribs; ++i) {
        const float y = h * (0.18f + 0.64f * float(i) / float(ribs - 1));
        // Ribs are 6 pixels thick at every size, as y is in pixels here and not in icon units.
        p.convex(
            {box.at(w * 0.18f, y - 3), box.at(w * 0.18f, y + 3), box.at(w * 0.82f, y + 3), box.at(w * 0.82f, y - 3)},
            rib);
    }
}

void wheel(const Pen& d) {
    const Color rim = d.color, spoke = darker(d.color, 0.8f);
    d.ring({0, 0}, 0.78f, 0.98f, rim, 40);
    // Grips: a thicker band where the hands go.
    d.arc({0, 0}, 0.74f, 1.0f, -110, -70, darker(rim, 0.7f), 6);
    // The grips sit around -90 and 90 degrees, left and right, and are slightly wider than the rim
    // on both sides.
    d.arc({0, 0}, 0.74f, 1.0f, 70, 110, darker(rim, 0.7f), 6);
    // The spokes end at 0.8, just inside the rim's inner edge of 0.78, so they join it; the hub
    // drawn afterwards covers where they meet.
    d.line({-0.8f, 0.02f}, {0.8f, 0.02f}, 0.14f, spoke);
    d.line({0, 0}, {0, -0.8f}, 0.16f, spoke);
    d.disc({0, 0}, 0.26f, darker(rim, 0.6f));
    d.disc({0, 0}, 0.14f, {0.95f, 0.75f, 0.15f, rim.a});
    // The straight-ahead mark at the top.
    d.arc({0, 0}, 0.76f, 1.0f, -6, 6, {0.95f, 0.75f, 0.15f, rim.a}, 2);
}

// The speedometer face: a scale from 0 at lower left round to 240 at lower right, one degree
// per km/h, a tick every 10 and a long one every 20; red above 120.
void dial(const Pen& d) {
    d.disc({0, 0}, 1.0f, darker(d.color, 1.0f), 32);
    const Color tick{0.92f, 0.92f, 0.95f, d.color.a};
    const Color red{0.9f, 0.25f, 0.2f, d.color.a};
    for (int kph = 0; kph <= 240; kph += 10) {
        // 120 is at the top: 0 lies at -120 degrees, 240 at +120, and 180 at 60.
        const float a = (float(kph) - 120.0f) * kDeg2Rad;
        const bool major = kph % 20 == 0;
        const float r0 = major ? 0.74f : 0.82f;
        // Ticks share their outer end at 0.94 and differ in the inner one. The tick at 120 itself
        // still has the plain colour; red starts at 130.
        d.line({r0 * std::sin(a), r0 * std::cos(a)}, {0.94f * std::sin(a), 0.94f * std::cos(a)}, major ? 0.06f : 0.035f,
               kph > 120 ? red : tick);
    }
}

// Points straight up in an unturned box, which is where dial() has 120; its direction comes from
// the box's turn alone. The pivot is the box's centre, with a short tail below it.
void needle(const Pen& d) {
    d.tri({-0.07f, 0}, {0, 0.9f}, {0.07f, 0});
    d.tri({-0.07f, 0}, {0.07f, 0}, {0, -0.18f});
    d.disc({0, 0}, 0.1f, {0.2f, 0.2f, 0.22f, d.color.a}, 12);
}

// A five-pointed star, point up: the inner pentagon and a triangle out to each point.
void star(const Pen& d) {
    constexpr float kOuter = 0.98f, kInner = 0.4f;
    // Corner k lies k steps of 36 degrees clockwise from the top: even numbers are the points, odd
    // ones the inner corners. The shift of 0.06 evens out the height, from 0.92 down to -0.85
    // instead of 0.98 to -0.79.
    auto corner = [](float r, int k) {
        const float a = float(k) * 36.0f * kDeg2Rad;
        return Vec2{r * std::sin(a), r * std::cos(a) - 0.06f};
    };
    // The pentagon as a fan from corner 1: (1, 3, 5), (1, 5, 7), (1, 7, 9).
    for (int k = 3; k < 9; k += 2) d.tri(corner(kInner, 1), corner(kInner, k), corner(kInner, k + 2));
    // For k = 0 the corner before it is -1, the same place as corner 9.
    for (int k = 0; k < 10; k += 2) d.tri(corner(kInner, k - 1), corner(kOuter, k), corner(kInner, k + 1));
}

// A rounded panel, corners in screen pixels rather than the icon square so that a wide button
// keeps round corners: `raised` adds a drop shadow, a darker lip along the bottom and a lighter
// top half, as a pressable face; otherwise a plain card with a soft shadow.
void roundedPanel(UiPainter& p, const ScreenBox& box, Color c, bool raised) {
    constexpr int kSteps = 6;
    const float w = box.width, h = box.height;
    // Fills `out` with 28 points, seven per corner, counter-clockwise from the bottom-right arc;
    // the straight sides come from joining one arc's end to the next one's start. The list is
    // emptied first, so one vector serves every layer.
    auto outline = [&](float x0, float y0, float x1, float y1, float r, std::vector<Vec2>& out) {
        out.clear();
        // At most half of either side, so that opposite arcs do not cross.
        r = std::min({r, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f});
        const Vec2 centres[] = {{x1 - r, y0 + r}, {x1 - r, y1 - r}, {x0 + r, y1 - r}, {x0 + r, y0 + r}};
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i <= kSteps; ++i) {
                const float a = (float(k) * 90.0f - 90.0f + 90.0f * float(i) / kSteps) * kDeg2Rad;
                out.push_back(box.at(centres[k].x + r * std::cos(a), centres[k].y + r * std::sin(a)));
            }
    };
    std::vector<Vec2> pts;
    // A button of 300 by 60 gets a radius of 14.4 and a lift of 3.6; the radius stops growing at
    // 22 pixels.
    const float r = std::min(std::min(w, h) * 0.24f, 22.0f);
    const float lift = std::max(2.0f, std::min(w, h) * 0.06f);
    const Color shadow{0, 0, 0, 0.28f * c.a};
    // Two shadows, the fainter one a pixel larger, give a soft edge. They reach lift + 1 pixels
    // below the box, so the panel paints outside its own rectangle.
    outline(-1, -lift - 1, w + 1, h - lift * 0.5f, r + 1, pts);
    p.batch().polygon(pts.data(), pts.size(), {0, 0, 0, 0.14f * c.a});
    outline(0, -lift, w, h - lift, r, pts);
    p.batch().polygon(pts.data(), pts.size(), shadow);
    if (raised) {
        // The full shape in the dark colour comes first; the face over it starts lift * 0.6
        // higher, and the strip left uncovered is the lip.
        outline(0, 0, w, h, r, pts);
        p.batch().polygon(pts.data(), pts.size(), darker(c, 0.72f));
        outline(0, lift * 0.6f, w, h, r, pts);
        p.batch().polygon(pts.data(), pts.size(), c);
        // The added 0.06 lightens even black, which a factor alone would not; min keeps bright
        // colours within 1.
        const Color gloss{std::min(1.0f, c.r * 1.1f + 0.06f), std::min(1.0f, c.g * 1.1f + 0.06f),
                          std::min(1.0f, c.b * 1.1f + 0.06f), c.a};
        outline(lift * 0.5f, h * 0.52f, w - lift * 0.5f, h - lift * 0.5f, r * 0.8f, pts);
        p.batch().polygon(pts.data(), pts.size(), gloss);
    } else {
        outline(0, 0, w, h, r, pts);
        p.batch().polygon(pts.data(), pts.size(), c);
    }
}

// The tip reaches further out than the base, which brings the triangle's centre of area to x
// -0.05, close to the middle.
void play(const Pen& d) { d.tri({-0.45f, -0.7f}, {-0.45f, 0.7f}, {0.75f, 0}); }

void gear(const Pen& d) {
    for (int k = 0; k < 8; ++k) {
        const float a = float(k) * 45.0f;
        // Teeth 24 degrees wide, one every 45; they begin at 0.55, inside the ring's outer edge of
        // 0.68, so they grow out of it without a gap.
        d.arc({0, 0}, 0.55f, 0.92f, a - 12, a + 12, d.color, 2);
    }
    d.ring({0, 0}, 0.24f, 0.68f, d.color, 24);
}

void lock(const Pen& d) {
    d.arc({0, 0.2f}, 0.3f, 0.46f, -90, 90, d.color, 12);
    // The legs continue the bow's two ends, at the same 0.3 and 0.46 from the middle, and run down
    // into the body, whose top is at 0.12.
    d.rect(-0.46f, 0.05f, -0.3f, 0.22f);
    d.rect(0.3f, 0.05f, 0.46f, 0.22f);
    d.rect(-0.66f, -0.85f, 0.66f, 0.12f);
    const Color hole = darker(d.color, 0.35f);
    d.disc({0, -0.3f}, 0.14f, hole, 12);
    d.rect(-0.06f, -0.62f, 0.06f, -0.3f, hole);
}

void sun(const Pen& d) {
    d.disc({0, 0}, 0.46f, d.color, 24);
    for (int k = 0; k < 8; ++k) {
        const float a = float(k) * 45.0f * kDeg2Rad;
        // Rays start at 0.6, clear of the disc's edge at 0.46.
        d.line({0.6f * std::sin(a), 0.6f * std::cos(a)}, {0.92f * std::sin(a), 0.92f * std::cos(a)}, 0.13f, d.color);
    }
}

// A crescent: the disc with a second one, shifted to the right, taken out of it; drawn in slices
// across, each from the disc's left edge to the left edge of the bite.
void moon(const Pen& d) {
    constexpr int kSlices = 24;
    constexpr float kR = 0.85f, kBite = 0.72f, kShift = 0.5f;
    auto edges = [](float y, float& left, float& right) {
        // At the very top and bottom rounding can take the difference just below zero, and its
        // root would not be a number.
        const float outer = std::sqrt(std::max(0.0f, kR * kR - y * y));
        left = -outer;
        // At y 0 the slice runs from -0.85 to 0.5 - 0.72 = -0.22. At y 0.8, beyond the bite, it
        // spans the whole disc, -0.29 to 0.29.
        right = std::abs(y) < kBite ? std::min(outer, kShift - std::sqrt(kBite * kBite - y * y)) : outer;
    };
    for (int i = 0; i < kSlices; ++i) {
        const float y0 = -kR + 2 * kR * float(i) / kSlices, y1 = -kR + 2 * kR * float(i + 1) / kSlices;
        float l0, r0, l1, r1;
        edges(y0, l0, r0);
        edges(y1, l1, r1);
        if (r0 <= l0 && r1 <= l1) continue;
        // Two triangles per slice; max keeps the right edge from falling left of the left one
        // where a slice narrows to nothing.
        d.tri({l0, y0}, {l1, y1}, {std::max(r1, l1), y1});
        d.tri({l0, y0}, {std::max(r1, l1), y1}, {std::max(r0, l0), y0});
    }
}

void grid(const Pen& d) {
    // Four squares of side 0.64, from -0.72 to -0.08 and from 0.08 to 0.72, with a gap of 0.16.
    for (float x : {-0.72f, 0.08f})
        for (float y : {-0.72f, 0.08f}) d.rect(x, y, x + 0.64f, y + 0.64f);
}

void cross(const Pen& d) {
    d.line({-0.6f, -0.6f}, {0.6f, 0.6f}, 0.24f);
    d.line({-0.6f, 0.6f}, {0.6f, -0.6f}, 0.24f);
}

}  // namespace

// Compares exactly, case included. A name listed here that draw() does not handle would show
// nothing, since drawImage() returns without looking at the result; one handled only there would
// show as a plain quad.
bool VectorIcons::known(const std::string& sprite) {
    static constexpr std::string_view kNames[] = {
        "icon.pause", "icon.camera",  "icon.horn",   "icon.left",  "icon.right", "icon.hazard", "icon.radio",
        "icon.door",  "icon.speedup", "icon.map",    "icon.arrow", "pedal",      "wheel",       "dial",
        "needle",     "icon.star",    "panel.round", "panel.card", "icon.play",  "icon.gear",   "icon.lock",
        "icon.sun",   "icon.moon",    "icon.grid",   "icon.cross"};
    return std::find(std::begin(kNames), std::end(kNames), sprite) != std::end(kNames);
}

// False means the name is unknown and nothing was painted.
bool VectorIcons::draw(UiPainter& p, const std::string& sprite, const ScreenBox& box, Color color) {
    if (sprite == "pedal") {
        pedal(p, box, color);
        return true;
    }
    if (sprite == "panel.round" || sprite == "panel.card") {
        roundedPanel(p, box, color, sprite == "panel.round");
        return true;
    }
    const Pen d(p, box, color);
    if (sprite == "icon.pause")
        pause(d);
    else if (sprite == "icon.camera")
        camera(d);
    else if (sprite == "icon.horn")
        horn(d);
    else if (sprite == "icon.left")
        arrow(d, -1);
    else if (sprite == "icon.right")
        arrow(d, 1);
    else if (sprite == "icon.hazard")
        hazard(d);
    else if (sprite == "icon.radio")
        radio(d);
    else if (sprite == "icon.door")
        door(d);
    else if (sprite == "icon.speedup")
        speedUp(d);
    else if (sprite == "icon.map")
        map(d);
    else if (sprite == "icon.arrow")
        pointer(d);
    else if (sprite == "wheel")
        wheel(d);
    else if (sprite == "dial")
        dial(d);
    else if (sprite == "needle")
        needle(d);
    else if (sprite == "icon.star")
        star(d);
    else if (sprite == "icon.play")
        play(d);
    else if (sprite == "icon.gear")
        gear(d);
    else if (sprite == "icon.lock")
        lock(d);
    else if (sprite == "icon.sun")
        sun(d);
    else if (sprite == "icon.moon")
        moon(d);
    else if (sprite == "icon.grid")
        grid(d);
    else if (sprite == "icon.cross")
        cross(d);
    else
        return false;
    return true;
}

}  // namespace sl
