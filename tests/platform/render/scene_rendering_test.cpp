// The 3D view: meshes where the camera sees them, the sun's shadows switched by the quality
// preset, night darker than day with lamps still bright, fog, and the minimap's view from above.

#include <algorithm>
#include <cmath>

#include "RenderFixture.h"
#include "platform/device/QualitySettings.h"
#include "platform/render/MinimapCache.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Minimap.h"
#include "platform/visual/PointLight.h"
#include "platform/visual/SceneLighting.h"

namespace sl {
namespace {

constexpr MeshColor kGround{0.3f, 0.6f, 0.3f, 1};
constexpr MeshColor kRed{0.9f, 0.1f, 0.1f, 1};

class SceneRenderingTest : public RenderFixture {
protected:
    SceneRenderingTest() {
        cameraObj = world.createObject("Camera");
        cameraObj->setPosition({0, 12, -22});
        cameraObj->lookAt({0, 0, 0});
        camera = cameraObj->addComponent<Camera>();
        light = world.createObject("Light")->addComponent<SceneLighting>();
        box("Ground", {0, -0.5f, 0}, {400, 1, 400}, kGround);
    }
    GameObject* box(const std::string& name, Vec3 at, Vec3 size, MeshColor c, bool emissive = false) {
        GameObject* o = world.createObject(name);
        o->setPosition(at);
        auto* m = o->addComponent<MeshRenderer>();
        m->size = size;
        m->color = c;
        m->emissive = emissive;
        return o;
    }
    // The framebuffer pixel a world point lands on.
    std::pair<int, int> pixelOf(const OffscreenFrame& f, Vec3 p) const {
        const SceneView v = Renderer::cameraView(*camera, f.width, f.height);
        const auto c = (v.proj * v.view).project(p);
        return {int((c[0] / c[3] * 0.5f + 0.5f) * float(f.width)), int((c[1] / c[3] * 0.5f + 0.5f) * float(f.height))};
    }
    static float luminance(Rgba p) {
        return (0.2126f * float(p.r) + 0.7152f * float(p.g) + 0.0722f * float(p.b)) / 255;
    }
    void night() {
        light->night = true;
        light->ambient = {0.08f, 0.09f, 0.14f, 1};
        light->sunColor = {0.15f, 0.17f, 0.25f, 1};
        light->sky = {0.02f, 0.03f, 0.07f, 1};
        light->fogColor = {0.03f, 0.04f, 0.08f, 1};
    }

    GameObject* cameraObj;
    Camera* camera;
    SceneLighting* light;
};

TEST_F(SceneRenderingTest, MeshIsDrawnWhereTheCameraSeesItAndNotWhenBehindIt) {
    OffscreenFrame f;
    SL_NEED_GL(f, 640, 360);
    GameObject* cube = box("Cube", {0, 1, 0}, {2, 2, 2}, kRed);
    auto px = f.render(world);
    auto [x, y] = pixelOf(f, {0, 1, 0});
    const Rgba centre = pixelAt(px, f.width, x, y);
    EXPECT_GT(centre.r, 2 * centre.g) << "the red cube is at its projected place";
    auto [gx, gy] = pixelOf(f, {8, 0, 0});
    EXPECT_GT(pixelAt(px, f.width, gx, gy).g, pixelAt(px, f.width, gx, gy).r) << "ground beside it";
    cube->setPosition({0, 1, -40});
    px = f.render(world);
    EXPECT_FALSE(boxOfColor(px, f.width, f.height, {centre.r / 255.0f, centre.g / 255.0f, centre.b / 255.0f, 1}).count >
                 50)
        << "behind the camera";
    EXPECT_GT(f.renderer->stats().meshes, f.renderer->stats().drawn) << "culled before drawing";
}

TEST_F(SceneRenderingTest, ShadowsFollowTheQualityPreset) {
    OffscreenFrame f;
    SL_NEED_GL(f, 640, 360);
    box("Tower", {0, 5, 0}, {2, 10, 2}, kRed);
    // Where the sun, travelling along its direction, meets the ground after passing the tower.
    const Vec3 sun = light->sunDirection.normalized();
    const Vec3 shadow = Vec3{0, 5, 0} + sun * (5 / -sun.y);
    auto [x, y] = pixelOf(f, shadow);
    auto* quality = world.service<QualitySettings>();
    quality->setQualityLevel(4);
    const float lit4 = luminance(pixelAt(f.render(world), f.width, x, y));
    EXPECT_TRUE(f.renderer->stats().shadows);
    quality->setQualityLevel(1);
    const float lit1 = luminance(pixelAt(f.render(world), f.width, x, y));
    EXPECT_FALSE(f.renderer->stats().shadows);
    EXPECT_LT(lit4, lit1 * 0.8f) << "the tower's shadow darkens the ground with preset 4 only";
}

// Ten seconds without a shadow pass (a preset without shadows) give the maps' memory back; a
// night scene, which never casts, gives it back after its first frame. The shadows are drawn
// afresh when they are wanted again.
TEST_F(SceneRenderingTest, ShadowMapsAreGivenBackWhenNotWantedAndComeBack) {
    OffscreenFrame f;
    SL_NEED_GL(f, 160, 90);
    box("Tower", {0, 5, 0}, {2, 10, 2}, kRed);
    const Vec3 sun = light->sunDirection.normalized();
    auto [x, y] = pixelOf(f, Vec3{0, 5, 0} + sun * (5 / -sun.y));
    auto* quality = world.service<QualitySettings>();
    quality->setQualityLevel(4);
    const float shadowed = luminance(pixelAt(f.render(world), f.width, x, y));
    ASSERT_TRUE(f.renderer->stats().shadowMaps);

    quality->setQualityLevel(1);
    float lit = luminance(pixelAt(f.render(world), f.width, x, y));
    EXPECT_TRUE(f.renderer->stats().shadowMaps) << "kept over a short spell without";
    for (int i = 0; i < 700; ++i) lit = luminance(pixelAt(f.render(world), f.width, x, y));
    EXPECT_FALSE(f.renderer->stats().shadowMaps) << "given back after a long one";
    quality->setQualityLevel(4);
    float again = luminance(pixelAt(f.render(world), f.width, x, y));
    EXPECT_TRUE(f.renderer->stats().shadows);
    EXPECT_LT(again, lit * 0.8f) << "the tower's shadow is back";
    EXPECT_NEAR(again, shadowed, 0.02f);

    light->night = true;
    f.render(world);
    EXPECT_FALSE(f.renderer->stats().shadowMaps) << "a night scene gives them back at once";
    light->night = false;
    again = luminance(pixelAt(f.render(world), f.width, x, y));
    EXPECT_TRUE(f.renderer->stats().shadowMaps);
    EXPECT_NEAR(again, shadowed, 0.02f) << "and the next sunlit one has them again";
}

// The scenery's shadows are drawn once and kept; what moves is added every frame. Neither may
// leave a shadow behind where its caster no longer stands.
TEST_F(SceneRenderingTest, ShadowsFollowWhatMovesAndLeaveWithWhatIsRemoved) {
    OffscreenFrame f;
    SL_NEED_GL(f, 640, 360);
    world.service<QualitySettings>()->setQualityLevel(4);
    GameObject* tower = box("Tower", {0, 5, 6}, {2, 10, 2}, kRed);
    GameObject* bus = box("Bus", {-7, 5, 0}, {2, 10, 2}, kRed);
    const Vec3 sun = light->sunDirection.normalized();
    // Where the sun's ray through a 10 m box's centre meets the ground.
    auto shadowOf = [&](Vec3 centre) { return centre + sun * (centre.y / -sun.y); };
    auto lum = [&](const std::vector<unsigned char>& px, Vec3 p) {
        auto [x, y] = pixelOf(f, p);
        return luminance(pixelAt(px, f.width, x, y));
    };
    const Vec3 open{0, 0, -8};
    auto px = f.render(world);
    const float lit = lum(px, open);
    EXPECT_LT(lum(px, shadowOf({0, 5, 6})), lit * 0.8f) << "the tower's shadow";
    EXPECT_LT(lum(px, shadowOf({-7, 5, 0})), lit * 0.8f) << "the bus's shadow";
    px = f.render(world);
    EXPECT_EQ(f.renderer->stats().stillShadowDraws, 0u) << "nothing changed: the scenery's map is kept";

    bus->setPosition({-3, 5, 0});
    f.render(world);
    bus->setPosition({7, 5, 0});
    px = f.render(world);
    EXPECT_EQ(f.renderer->stats().stillShadowDraws, 0u) << "a moving bus does not redraw the scenery";
    EXPECT_LT(lum(px, shadowOf({7, 5, 0})), lit * 0.8f) << "the shadow is where the bus is now";
    EXPECT_GT(lum(px, shadowOf({-7, 5, 0})), lit * 0.9f) << "and not where it was";
    EXPECT_LT(lum(px, shadowOf({0, 5, 6})), lit * 0.8f) << "the tower's shadow stays";

    tower->setActive(false);
    px = f.render(world);
    EXPECT_GT(lum(px, shadowOf({0, 5, 6})), lit * 0.9f) << "a hidden tower casts nothing";
}

TEST_F(SceneRenderingTest, SkyRunsFromTheFogColourAtTheHorizonToTheZenith) {
    OffscreenFrame f;
    SL_NEED_GL(f, 640, 360);
    // Looking level along an empty world: the top rows are high sky, the middle row the horizon.
    world.findPath("Ground")->setActive(false);
    cameraObj->setPosition({0, 2, 0});
    cameraObj->lookAt({0, 2, 10});
    camera->fieldOfView = 90;
    light->cloudCover = 0;
    light->sky = {0.1f, 0.3f, 0.9f, 1};
    light->fogColor = {0.8f, 0.8f, 0.8f, 1};
    world.runFrame(1.0 / 60);
    const auto px = f.render(world);
    const Rgba horizon = pixelAt(px, f.width, f.width / 2, f.height / 2);
    const Rgba high = pixelAt(px, f.width, f.width / 2, f.height - 2);
    EXPECT_TRUE(near(horizon, {0.8f, 0.8f, 0.8f, 1}, 20)) << horizon.r << " " << horizon.g << " " << horizon.b;
    EXPECT_GT(high.b - high.r, 80) << "blue overhead: " << high.r << " " << high.g << " " << high.b;
    EXPECT_LT(high.r, horizon.r - 60);
}

TEST_F(SceneRenderingTest, SkyIsDrawnAboveTheHorizonWhereverTheCameraLooks) {
    OffscreenFrame f;
    SL_NEED_GL(f, 320, 180);
    world.findPath("Ground")->setActive(false);
    camera->fieldOfView = 90;
    light->cloudCover = 0;
    light->sky = {0.1f, 0.3f, 0.9f, 1};
    light->fogColor = {0.8f, 0.8f, 0.8f, 1};
    auto blue = [](Rgba p) { return p.b - p.r > 40; };
    struct Case {
        float rise;     // of the line of sight over 10 m ahead
        bool topSky;    // the top row is sky above the horizon
        bool lowerSky;  // and so is the row a quarter up from the bottom
    };
    // Tilted up (the horizon below the view), tilted down (the horizon in the lower half, then
    // near the top), and straight down at an empty world (nothing but the clear's colour).
    for (const Case& c : {Case{8, true, true}, Case{-4, true, false}, Case{-30, false, false}}) {
        cameraObj->setPosition({0, 2, 0});
        cameraObj->lookAt({0, 2 + c.rise, 10});
        world.runFrame(1.0 / 60);
        const auto px = f.render(world);
        const Rgba top = pixelAt(px, f.width, f.width / 2, f.height - 2);
        const Rgba lower = pixelAt(px, f.width, f.width / 2, f.height / 4);
        EXPECT_EQ(blue(top), c.topSky) << "rise " << c.rise << ": " << top.r << " " << top.g << " " << top.b;
        EXPECT_EQ(blue(lower), c.lowerSky) << "rise " << c.rise << ": " << lower.r << " " << lower.g << " " << lower.b;
        if (!c.topSky) {
            EXPECT_TRUE(near(top, {0.8f, 0.8f, 0.8f, 1}, 20)) << "the clear's colour";
        }
    }
}

TEST_F(SceneRenderingTest, OnlyTheTopPresetSmoothsEdgesAtTheWindowsSize) {
    OffscreenFrame f;
    SL_NEED_GL(f, 160, 90);
    box("Cube", {0, 1, 0}, {2, 2, 2}, kRed);
    auto* quality = world.service<QualitySettings>();
    for (int level : {1, 4, 5}) {
        quality->setQualityLevel(level);
        f.render(world);
        EXPECT_EQ(f.renderer->stats().smoothEdges, level == 5) << "preset " << level;
    }
}

TEST(ShadowQuality, EveryShadowPresetFiltersItsEdgesAndTheTopOneHasTheLargerMap) {
    for (int level = 0; level < int(QualitySettings::kPresets.size()); ++level) {
        const bool shadows = QualitySettings::kPresets[size_t(level)].shadows;
        EXPECT_EQ(Renderer::shadowMapSize(level) > 0, shadows) << level;
        EXPECT_EQ(Renderer::smoothShadows(level), shadows) << level;
    }
    EXPECT_GT(Renderer::shadowMapSize(5), Renderer::shadowMapSize(4));
}

TEST_F(SceneRenderingTest, NightIsDarkerButLampsStayBright) {
    OffscreenFrame f;
    SL_NEED_GL(f, 640, 360);
    box("Lamp", {-3, 1, 0}, {1.5f, 1.5f, 1.5f}, {1, 0.9f, 0.6f, 1}, true);
    box("Crate", {3, 1, 0}, {1.5f, 1.5f, 1.5f}, {1, 0.9f, 0.6f, 1}, false);
    auto [lx, ly] = pixelOf(f, {-3, 1, 0});
    auto [cx, cy] = pixelOf(f, {3, 1, 0});
    auto dayPx = f.render(world);
    const ImageStats day = Screenshot::measure(dayPx);
    night();
    auto nightPx = f.render(world);
    const ImageStats dark = Screenshot::measure(nightPx);
    EXPECT_LT(dark.meanLuminance, day.meanLuminance * 0.5);
    EXPECT_GT(luminance(pixelAt(nightPx, f.width, lx, ly)), 0.8f) << "an emissive lamp ignores the dark";
    EXPECT_LT(luminance(pixelAt(nightPx, f.width, cx, cy)), 0.4f) << "the same colour unlit";
}

TEST_F(SceneRenderingTest, StreetLampsLightTheGroundAtNight) {
    OffscreenFrame f;
    SL_NEED_GL(f, 640, 360);
    night();
    auto [x, y] = pixelOf(f, {0, 0, 0});
    const float unlit = luminance(pixelAt(f.render(world), f.width, x, y));
    GameObject* lamp = world.createObject("StreetLight");
    lamp->setPosition({0, 5, 0});
    lamp->addComponent<PointLight>()->range = 20;
    const float lit = luminance(pixelAt(f.render(world), f.width, x, y));
    EXPECT_GT(lit, unlit + 0.1f);
}

TEST_F(SceneRenderingTest, FogTurnsFarMeshesToTheFogColour) {
    OffscreenFrame f;
    SL_NEED_GL(f, 640, 360);
    light->fogColor = {0.8f, 0.8f, 0.9f, 1};
    light->fogStart = 20;
    light->fogEnd = 60;
    camera->farClip = 2000;
    box("Near", {-2, 1, 0}, {2, 2, 2}, kRed);
    box("Far", {0, 6, 120}, {12, 12, 12}, kRed);
    box("Reaching into the fog", {8, 1, 40}, {4, 2, 12}, kRed);
    auto px = f.render(world);
    auto [nx, ny] = pixelOf(f, {-2, 1, 0});
    auto [fx, fy] = pixelOf(f, {0, 6, 120});
    const Rgba n = pixelAt(px, f.width, nx, ny), far = pixelAt(px, f.width, fx, fy);
    EXPECT_GT(n.r, 2 * n.g);
    EXPECT_TRUE(near(far, {0.8f, 0.8f, 0.9f, 1}, 6)) << far.r << " " << far.g << " " << far.b;
    // A mesh wholly beyond the fog's end would only come out in the fog's colour: it is not drawn.
    EXPECT_EQ(f.renderer->stats().drawn, 3u) << "the ground, the near box and the one reaching into the fog";
}

// A glowing 4 x 2 sign of two triangles in front of the camera, wound to face it (-z).
MeshRenderer* sign(World& world) {
    GameObject* o = world.createObject("Sign");
    o->setPosition({0, 2, 0});
    auto* m = o->addComponent<MeshRenderer>();
    m->shape = MeshShape::Custom;
    m->emissive = true;
    m->vertices = {{-2, -1, 0}, {-2, 1, 0}, {2, 1, 0}, {-2, -1, 0}, {2, 1, 0}, {2, -1, 0}};
    return m;
}

TEST_F(SceneRenderingTest, ComposedMeshShowsItsVertexColours) {
    OffscreenFrame f;
    SL_NEED_GL(f, 640, 360);
    MeshRenderer* m = sign(world);
    const MeshColor blue{0, 0, 1, 1}, yellow{1, 1, 0, 1};
    m->vertexColors = {blue, blue, blue, yellow, yellow, yellow};
    auto px = f.render(world);
    EXPECT_GT(boxOfColor(px, f.width, f.height, {0, 0, 1, 1}).count, 200u);
    EXPECT_GT(boxOfColor(px, f.width, f.height, {1, 1, 0, 1}).count, 200u);
}

// A one-sided composed mesh is seen from the side its faces wind towards only; any other is seen
// from both.
TEST_F(SceneRenderingTest, OneSidedComposedMeshIsCulledFromBehind) {
    OffscreenFrame f;
    SL_NEED_GL(f, 640, 360);
    MeshRenderer* m = sign(world);
    GameObject* o = &m->gameObject();
    m->vertexColors.assign(6, {0, 0, 1, 1});
    struct Case {
        bool oneSided;
        float yaw;
        bool seen;
    };
    for (const Case c : {Case{true, 0, true}, Case{true, 180, false}, Case{false, 0, true}, Case{false, 180, true}}) {
        SCOPED_TRACE(std::string(c.oneSided ? "one-sided" : "two-sided") + " turned " + std::to_string(int(c.yaw)));
        m->oneSided = c.oneSided;
        o->setRotation(Quat::euler(0, c.yaw, 0));
        auto px = f.render(world);
        EXPECT_EQ(boxOfColor(px, f.width, f.height, {0, 0, 1, 1}).count > 200u, c.seen);
    }
}

// A window's renderer lets a composed mesh's CPU triangles go once they are in a buffer: the
// mesh draws on from that buffer, also after longer out of view than an unused buffer is kept,
// and triangles given to it afresh replace the old ones.
TEST_F(SceneRenderingTest, ComposedMeshDrawsOnFromItsBufferOnceItsTrianglesAreDropped) {
    OffscreenFrame f;
    SL_NEED_GL(f, 160, 90);
    SceneRenderer::dropUploadedTriangles(true);
    struct Restore {
        ~Restore() { SceneRenderer::dropUploadedTriangles(false); }
    } restore;
    MeshRenderer* m = sign(world);
    m->vertexColors.assign(6, {0, 0, 1, 1});
    auto count = [&](Color c) {
        auto px = f.render(world);
        return boxOfColor(px, f.width, f.height, c).count;
    };
    const size_t drawn = count({0, 0, 1, 1});
    ASSERT_GT(drawn, 20u);
    EXPECT_TRUE(m->vertices.empty());
    EXPECT_TRUE(m->vertexColors.empty());
    EXPECT_TRUE(m->uploaded.hold);
    EXPECT_EQ(count({0, 0, 1, 1}), drawn);
    m->gameObject().setActive(false);
    for (int i = 0; i < 620; ++i) f.render(world);
    m->gameObject().setActive(true);
    EXPECT_EQ(count({0, 0, 1, 1}), drawn) << "the buffer is the only copy and must stay";
    // (A mesh is keyed again when its length changes, so the new one has a triangle more.)
    m->vertices = {{-2, -1, 0}, {-2, 1, 0}, {2, 1, 0}, {-2, -1, 0}, {2, 1, 0},
                   {2, -1, 0},  {2, -1, 0}, {2, 1, 0}, {3, 0, 0}};
    m->vertexColors.assign(9, {1, 1, 0, 1});
    EXPECT_GT(count({1, 1, 0, 1}), 20u);
    EXPECT_EQ(count({0, 0, 1, 1}), 0u);
}

TEST_F(SceneRenderingTest, MinimapShowsTheGroundUnderItsTargetFromAbove) {
    OffscreenFrame f;
    SL_NEED_GL(f, 1280, 720);
    box("Lake", {200, 0.05f, 200}, {80, 0.1f, 80}, {0.1f, 0.3f, 0.9f, 1});
    GameObject* bus = world.createObject("Bus");
    GameObject* mapObj = world.createObject("Minimap", canvas);
    mapObj->addComponent<UiRect>(Vec2{200, 200})->setPosition({500, 220});
    auto* map = mapObj->addComponent<Minimap>();
    map->target = bus;
    map->range = 30;
    // Off the centre, where the marker is not.
    const int px0 = 640 + 500 + 60, py0 = 360 + 220 + 60;
    auto px = f.render(world);
    Rgba p = pixelAt(px, f.width, px0, py0);
    EXPECT_GT(p.g, p.b) << "grass under the bus";
    // What the map leaves out (detail on walls, which it would see edge-on) does not hide the lake.
    box("Awning", {200, 2, 200}, {80, 0.2f, 80}, kRed)->getComponent<MeshRenderer>()->onMap = false;
    bus->setPosition({200, 0, 200});
    px = f.render(world);
    p = pixelAt(px, f.width, px0, py0);
    EXPECT_GT(p.b, p.g) << "the lake under the bus";
    EXPECT_LT(p.r, 100) << "not the awning over it";
    const Rgba marker = pixelAt(px, f.width, 640 + 500, 360 + 220 + 2);
    // The bus arrow is light blue (the stop pin is the yellow mark): far greener than the lake.
    EXPECT_LT(marker.r, 120);
    EXPECT_GT(marker.g, 150);
    EXPECT_GT(marker.b, 200) << "the target's arrow at the centre";
}

// The minimap keeps a picture of the scenery and draws what moves over it every frame. Driving
// on, the next picture is drawn behind the shown one a band a frame, so no frame draws a whole
// one; what the player sees then matches a fresh drawing of the same view but for the softened
// edges; and scenery that goes leaves the picture within a few frames.
TEST_F(SceneRenderingTest, MinimapKeepsTheSceneryAndDrawsWhatMovesOverIt) {
    OffscreenFrame f;
    SL_NEED_GL(f, 1280, 720);
    GameObject* lake = box("Lake", {200, 0.05f, 200}, {80, 0.1f, 80}, {0.1f, 0.3f, 0.9f, 1});
    GameObject* car = box("Car", {160, 1, 200}, {4, 2, 4}, kRed);
    GameObject* bus = world.createObject("Bus");
    bus->setPosition({152, 0, 196});
    GameObject* mapObj = world.createObject("Minimap", canvas);
    mapObj->addComponent<UiRect>(Vec2{200, 200})->setPosition({500, 220});
    auto* map = mapObj->addComponent<Minimap>();
    map->target = bus;
    map->range = 30;
    map->rotateWithTarget = true;
    // The inset's pixels, less a rim for its frame.
    auto inset = [&](const std::vector<unsigned char>& px) {
        std::vector<Rgba> out;
        for (int y = 360 + 120 + 4; y < 360 + 320 - 4; ++y)
            for (int x = 640 + 400 + 4; x < 640 + 600 - 4; ++x) out.push_back(pixelAt(px, f.width, x, y));
        return out;
    };
    auto differing = [](const std::vector<Rgba>& a, const std::vector<Rgba>& b) {
        size_t n = 0;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b) > 60) ++n;
        return double(n) / double(a.size());
    };
    auto count = [](const std::vector<Rgba>& px, auto pred) {
        return size_t(std::count_if(px.begin(), px.end(), pred));
    };
    auto red = [](Rgba p) { return p.r > 150 && p.g < 80 && p.b < 80; };
    // The lake's blue, not the sky's past the ground's edge.
    auto blue = [](Rgba p) { return p.b > 150 && p.g < 100 && p.r < 50; };
    // The red car's middle in the inset (x to the right, rows bottom up), as the mean of its pixels.
    auto carAt = [&](const std::vector<Rgba>& px) {
        double sx = 0, n = 0;
        for (size_t i = 0; i < px.size(); ++i)
            if (red(px[i])) {
                sx += double(i % 192);
                ++n;
            }
        return n > 0 ? sx / n : -1.0;
    };
    size_t whole = 0, bands = 0;
    auto frame = [&] {
        auto px = inset(f.render(world));
        whole += f.renderer->stats().minimapDraws;
        bands += f.renderer->stats().minimapBands;
        return px;
    };
    const auto first = frame();
    EXPECT_EQ(whole, 1u) << "the first frame has no picture to show";
    // The car drives along; the lake settles into the picture.
    std::vector<Rgba> px;
    for (int i = 1; i <= 12; ++i) {
        car->setPosition({160 - float(i) * 0.5f, 1, 200});
        px = frame();
    }
    EXPECT_EQ(whole, 1u);
    EXPECT_LE(bands, size_t(MinimapCache::kBands)) << "one picture of the settled scenery, in bands";
    const size_t bandsSettled = bands;
    const double before = carAt(px);
    ASSERT_GT(before, 0) << "the car is on the map";
    car->setPosition({166, 1, 200});
    px = frame();
    EXPECT_EQ(bands, bandsSettled) << "a moving car is not scenery: the picture stays";
    EXPECT_NEAR(carAt(px) - before, 12 * 200.0 / 60.0, 3) << "the car is drawn where it is now, and only there";
    EXPECT_GT(count(px, blue), 2000u) << "the lake";

    // A long drive: the view never leaves its picture, and no frame draws a whole one.
    for (int i = 1; i <= 150; ++i) {
        bus->setPosition({152 - float(i), 0, 196 + float(i) * 0.2f});
        bus->setRotation(Quat::euler(0, float(i) * 0.5f, 0));
        px = frame();
    }
    EXPECT_EQ(whole, 1u);
    EXPECT_GT(bands, bandsSettled) << "the next pictures were drawn behind";
    // A fresh drawing of the same view: away and back, so that the picture is drawn anew there.
    {
        const Vec3 at = bus->position();
        bus->setPosition({at.x + 500, 0, at.z});
        frame();
        bus->setPosition(at);
        const auto fresh = frame();
        EXPECT_EQ(whole, 3u);
        EXPECT_GT(differing(first, fresh), 0.02) << "the drive shows on the map";
        EXPECT_LT(differing(px, fresh), 0.01) << "the kept picture, moved, shows what a new one does";
    }
    // Scenery that goes leaves the picture within a few frames, still without a whole one.
    bus->setPosition({185, 0, 200});
    bus->setRotation(Quat::euler(0, 0, 0));
    for (int i = 0; i < 2 * MinimapCache::kBands; ++i) px = frame();
    ASSERT_GT(count(px, blue), 2000u);
    const size_t drawn = whole;
    lake->setActive(false);
    for (int i = 0; i < 2 * MinimapCache::kBands + 2; ++i) px = frame();
    EXPECT_EQ(count(px, blue), 0u) << "the lake has gone from the map";
    EXPECT_EQ(whole, drawn);
    // A map that stays put keeps a picture of its own size, and keeps it.
    map->fixedCentre = true;
    map->centre = {150, 0, 200};
    frame();
    EXPECT_EQ(whole, drawn + 1);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(whole, drawn + 1);
    map->fixedCentre = false;
    // Far off, the kept picture cannot cover the view: it is drawn anew at once.
    bus->setPosition({20, 0, 20});
    frame();
    EXPECT_EQ(whole, drawn + 2);
    frame();
    EXPECT_EQ(whole, drawn + 2);
}

// By night the map is drawn dark, with its streets in light lines over it; by day the city's own
// roads show and no lines are drawn.
TEST_F(SceneRenderingTest, NightMapDrawsItsStreetsAsLightLinesOnDark) {
    OffscreenFrame f;
    SL_NEED_GL(f, 1280, 720);
    GameObject* bus = world.createObject("Bus");
    GameObject* mapObj = world.createObject("Minimap", canvas);
    mapObj->addComponent<UiRect>(Vec2{200, 200})->setPosition({500, 220});
    auto* map = mapObj->addComponent<Minimap>();
    map->target = bus;
    map->range = 30;
    map->rotateWithTarget = false;
    // A street running east to west, 10 m north of the bus.
    map->streets.push_back({Vec3{-100, 0, 10}, Vec3{100, 0, 10}});
    map->streetWidth = 8;
    // 10 m north is a third of the way from the centre to the top; 20 m north is off the street.
    const int cx = 640 + 500 + 40, onY = 360 + 220 + 33, offY = 360 + 220 + 66;
    struct Case {
        bool night;
        bool lines;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        if (c.night) night();
        // The kept picture is drawn anew in the new light behind the shown one.
        std::vector<unsigned char> px;
        for (int i = 0; i <= MinimapCache::kBands; ++i) px = f.render(world);
        const float on = luminance(pixelAt(px, f.width, cx, onY)), off = luminance(pixelAt(px, f.width, cx, offY));
        if (c.lines) {
            EXPECT_GT(on, 0.55f) << "a light line along the street";
            EXPECT_LT(off, 0.3f) << "on dark ground";
        } else {
            EXPECT_LT(std::abs(on - off), 0.05f) << "by day the grass shows on both";
            EXPECT_GT(off, 0.3f) << "and is not dark";
        }
    }
}

TEST(MinimapImage, CoversTheViewTurnedAnyWayAtTheSamePixelSize) {
    Minimap map;
    map.range = 40;
    SceneView v = Renderer::minimapView(map, {900, 400}, {1180, 600});
    const SceneView image = MinimapCache::imageView(v);
    EXPECT_EQ(image.width, image.height);
    EXPECT_GE(float(image.width), std::hypot(280.0f, 200.0f));
    // Unturned and unmoved, the view is the image's middle at one texel per pixel.
    const auto uv = MinimapCache::cornersIn(v, image);
    EXPECT_NEAR((uv[2].x - uv[0].x) * float(image.width), 280, 0.5f);
    EXPECT_NEAR((uv[2].y - uv[0].y) * float(image.height), 200, 0.5f);
    EXPECT_NEAR((uv[0].x + uv[2].x) * 0.5f, 0.5f, 1e-4f);
    for (float yaw : {0.0f, 45.0f, 90.0f, 137.0f, 180.0f, 300.0f}) {
        v.view = Mat4::view(v.eye, Quat::euler(90, yaw, 0));
        for (const Vec2& p : MinimapCache::cornersIn(v, image)) {
            EXPECT_GE(p.x, 0) << yaw;
            EXPECT_LE(p.x, 1) << yaw;
            EXPECT_GE(p.y, 0) << yaw;
            EXPECT_LE(p.y, 1) << yaw;
        }
    }
}

}  // namespace
}  // namespace sl
