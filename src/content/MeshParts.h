#pragma once
// Small helpers for the prefabs: visual parts made of the renderer's simple shapes, and trigger
// or solid boxes. Every prefab of the level scenes is put together from these.

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/visual/MeshRenderer.h"

namespace sl {

class World;
class GameObject;
class BoxCollider;

// A child object at `pos` (parent space) drawn as `shape` of `size`, centred on the object.
GameObject* meshPart(World& w, GameObject* parent, const std::string& name, MeshShape shape, Vec3 size, Vec3 pos,
                     MeshColor colour, bool emissive = false);
// A lamp: an emissive box that is off (inactive) until something switches it on.
GameObject* lamp(World& w, GameObject* parent, const std::string& name, Vec3 size, Vec3 pos, MeshColor colour);
// The pool of light headlamps throw on the road ahead: a translucent glow on the ground from `nose`
// (parent space, at road level under the lamps) forward along +z, `width` across there and twice
// that at its far end `length` ahead, strongest near the lamps and fading out to the far end and
// the sides. It costs no lamp of the renderer's few; shown while its parent is.
GameObject* headlightPool(World& w, GameObject* parent, Vec3 nose, float width, float length);
// A plain point in parent space, for paths, camera places and targets.
GameObject* marker(World& w, GameObject* parent, const std::string& name, Vec3 pos, float yawDeg = 0);
BoxCollider* triggerBox(GameObject* o, Vec3 size, Vec3 centre = {});
BoxCollider* solidBox(GameObject* o, Vec3 size, Vec3 centre = {});

}  // namespace sl

namespace sl {

// Triangles of one merged mesh with a colour per vertex, built in the space of the object that
// will carry it. One object with a few thousand triangles costs the renderer far less than a
// hundred boxes, so the prefabs and the city build their looks here and attach the result.
// Primitives go through the placement set last (an origin and a yaw), so a prop can be written
// once in its own space and stamped about the city.
// Every face is one-sided, wound to be seen from outside: the renderer culls the faces turned
// away, which on a solid is half of them. A face that must show from both ways is put in twice.
class MeshBuilder {
public:
    void place(Vec3 origin, float yawDeg = 0);
    // A triangle seen from the side `outward` points to (its corners in any order).
    void tri(Vec3 a, Vec3 b, Vec3 c, MeshColor col, Vec3 outward);
    // Corners in order around the face, seen from the side `outward` points to.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, MeshColor col, Vec3 outward);
    // A thin sheet seen from both sides (both windings).
    void twoSidedQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, MeshColor col);
    // An upright box, closed: a face turned away is culled, so a bottom costs nothing where it
    // stands on something and is there where it is seen from below (arms, roofs, sills).
    void box(Vec3 centre, Vec3 size, MeshColor col);
    // A convex outline in the x-y plane pulled along z from z0 to z1, both ends closed.
    void prism(const std::vector<Vec3>& outline, float z0, float z1, MeshColor col, MeshColor ends);
    // The side walls between two convex outlines in x-y (same number of corners) at z0 and z1: a
    // prism when they are alike, a bevelled nose when the second is drawn in.
    void loft(const std::vector<Vec3>& a, float z0, const std::vector<Vec3>& b, float z1, MeshColor col);
    // A convex outline in x-y closed at z, seen from +z (facing 1) or -z (facing -1).
    void cap(const std::vector<Vec3>& outline, float z, MeshColor col, float facing);
    // A round rod along axis 0 (x), 1 (y) or 2 (z), closed at both ends.
    void cylinder(Vec3 centre, int axis, float radius, float length, MeshColor col, int segments = 12);
    // A flat disc across axis `axis` (0 x, 1 y, 2 z), seen from the axis' + side (facing 1), its
    // - side (-1) or both (0).
    void disc(Vec3 centre, int axis, float radius, MeshColor col, int segments, float facing);
    // A cone standing on y (trees), tip up, closed underneath.
    void cone(Vec3 base, float radius, float height, MeshColor col, int segments = 8);
    // Blocky capitals, digits and a few signs, one glyph 3 cells wide and 5 high, cells `cell`
    // square; drawn on the plane through `origin` spanned by `across` (text direction) and `up`
    // (upright by default; along the road for paint), centred on `origin`, seen from the side it
    // reads right from. Unknown characters leave a gap.
    void text(const std::string& s, Vec3 origin, Vec3 across, float cell, MeshColor col, Vec3 up = Vec3::up());
    static float textWidth(const std::string& s, float cell);

    bool empty() const { return triangles_ == 0; }
    size_t triangleCount() const { return triangles_; }
    // A run that never draws (headless play, rule checks) needs the objects a builder makes but not
    // their triangles: with geometry off, builders count triangles and keep none, so the same
    // objects and renderers exist, empty. On by default; set before a scene is built.
    static void keepGeometry(bool keep);
    // Hands the triangles to a new child object drawn by a composed MeshRenderer and clears them.
    GameObject* attach(World& w, GameObject* parent, const std::string& name, bool emissive = false,
                       bool castShadows = true, bool onMap = true);
    // Moves the triangles onto an existing object's renderer (made composed), clearing them here.
    void moveInto(MeshRenderer& m);

private:
    Vec3 at(Vec3 p) const;
    void emit(Vec3 a, Vec3 b, Vec3 c, MeshColor col);
    Vec3 origin_;
    float cos_ = 1, sin_ = 0;
    std::vector<Vec3> positions_;
    std::vector<MeshColor> colours_;
    size_t triangles_ = 0;
};

// Scales a colour's brightness, keeping its alpha.
MeshColor shade(MeshColor c, float k);

// A round showroom stand that turns slowly; returns the object to put the models on.
GameObject* turningStand(World& w, GameObject* parent, Vec3 pos, float radius);

}  // namespace sl
