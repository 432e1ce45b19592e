#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/core/GameObject.h"
#include "platform/device/QualitySettings.h"
#include "platform/prefs/SaveNotice.h"
#include "platform/render/HelpOverlay.h"
#include "platform/render/MapOverlay.h"
#include "platform/render/PassTimer.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/AdScreenSpace.h"
#include "platform/ui/Camera.h"
#include "platform/ui/KeyboardShortcuts.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/UiRect.h"
#include "platform/visual/SceneLighting.h"

namespace sl {

namespace {
// Height of the minimap's camera above its target; well above the tallest building.
constexpr float kMinimapAltitude = 400;

// With pass timing on, the interface's shapes waiting in the batch are drawn before the mark, so
// that their time counts to the pass that made them.
void markInterfacePass(UiBatch& batch, PassTimer::Section section) {
    PassTimer& timer = PassTimer::instance();
    if (!timer.enabled()) return;
    batch.flush();
    timer.mark(section);
}
}  // namespace

int Renderer::shadowMapSize(int qualityLevel) {
    const QualitySettings::Preset& p = QualitySettings::presetOf(qualityLevel);
    return p.shadows ? p.shadowMapSize : 0;
}

float Renderer::sceneScale(int qualityLevel) { return QualitySettings::presetOf(qualityLevel).sceneScale; }

bool Renderer::smoothEdges(int qualityLevel) { return QualitySettings::presetOf(qualityLevel).smoothEdges; }

int Renderer::lampCount(int qualityLevel) { return QualitySettings::presetOf(qualityLevel).lamps; }

bool Renderer::init(std::string& error) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    GlShader::setGles(version && std::strstr(version, "OpenGL ES"));
    if (!scene_.init(error)) return false;
    if (!edges_.init(error)) return false;
    if (!batch_.init(error)) return false;
    // Without the font the game still plays; labels are simply not drawn.
    fonts_.load();
    return true;
}

SceneView Renderer::cameraView(const Camera& cam, int width, int height) {
    SceneView v;
    const GameObject& o = cam.gameObject();
    v.eye = o.position();
    const Quat rot = o.rotation();
    v.forward = rot * Vec3::forward();
    v.view = Mat4::view(v.eye, rot);
    const float aspect = float(std::max(width, 1)) / float(std::max(height, 1));
    if (cam.perspective) {
        v.proj = Mat4::perspective(cam.fieldOfView, aspect, cam.nearClip, cam.farClip);
    } else {
        const float h = cam.orthographicSize;
        v.proj = Mat4::orthographic(-h * aspect, h * aspect, -h, h, cam.nearClip, cam.farClip);
        v.sky = false;
    }
    v.width = width;
    v.height = height;
    return v;
}

SceneView Renderer::minimapView(const Minimap& map, Vec2 min, Vec2 max) {
    SceneView v;
    const GameObject* target = map.target.get();
    const Vec3 centre = map.fixedCentre ? map.centre : target ? target->position() : Vec3{};
    float yaw = 0;
    if (target && map.rotateWithTarget && !map.fixedCentre) {
        const Vec3 f = target->forward();
        yaw = std::atan2(f.x, f.z) * kRad2Deg;
    }
    // Looking straight down with the target's heading at the top of the map.
    const Quat rot = Quat::euler(90, yaw, 0);
    v.eye = centre + Vec3{0, kMinimapAltitude, 0};
    v.forward = rot * Vec3::forward();
    v.view = Mat4::view(v.eye, rot);
    const float w = std::max(1.0f, max.x - min.x), h = std::max(1.0f, max.y - min.y);
    const float r = std::max(map.range, 1.0f);
    const float aspect = w / h;
    v.proj = Mat4::orthographic(-r * aspect, r * aspect, -r, r, 1, kMinimapAltitude * 2);
    v.x = int(std::floor(min.x));
    v.y = int(std::floor(min.y));
    v.width = int(std::ceil(w));
    v.height = int(std::ceil(h));
    v.fog = false;
    v.shadows = false;
    v.sky = false;
    v.map = true;
    // Poles, lamps and wheels are a pixel or less from up here.
    v.minRadius = 1.5f * r / h;
    return v;
}

const SceneLighting& Renderer::nightMapLighting() {
    // By night the map is lit as if by a dim, even light from above: the blocks read as dark
    // shapes on a darker ground, and the streets, the route and the marks drawn over them stand
    // out in light lines. The night's own light would leave it all but black from up here.
    static SceneLighting light;
    light.ambient = {0.3f, 0.34f, 0.46f, 1};
    light.groundBounce = {0.8f, 0.8f, 0.85f, 1};
    light.sunColor = {0.22f, 0.22f, 0.28f, 1};
    light.sunDirection = {-0.25f, -1.0f, -0.2f};
    light.sky = {0.02f, 0.03f, 0.07f, 1};
    light.fogColor = light.sky;
    return light;
}

void Renderer::drawMinimap(const Minimap& map, Vec2 min, Vec2 max, UiPainter& p) {
    SceneView v = minimapView(map, min, max);
    if (v.width <= 1 || v.height <= 1) return;
    markInterfacePass(p.batch(), PassTimer::Interface);
    const bool still = map.fixedCentre || !map.target.get();
    // The kept image is drawn into a target of its own, so the interface's shapes wait in the
    // batch meanwhile; only the map drawn straight into the window needs them down first.
    const bool night = list_.lighting && list_.lighting->night;
    const SceneLighting* light = night ? &nightMapLighting() : nullptr;
    const bool kept = minimap_.draw(v, still, list_, light, scene_, p.batch());
    if (!kept) {
        p.batch().flush();
        scene_.render(list_, v);
    }
    markInterfacePass(p.batch(), PassTimer::Minimap);
    MapOverlay::draw(p, map, v.proj * v.view, min, max, night, kept ? &minimap_.movers() : nullptr);
    if (map.fixedCentre) {
        p.outline(min, max, 2, {1, 1, 1, 0.85f});
        return;
    }
    // The target at the centre, as an arrow along its heading (always up on a turning map).
    const Vec2 c{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
    float angle = 0;
    if (const GameObject* t = map.target.get(); t && !map.rotateWithTarget) {
        const Vec3 f = t->forward();
        angle = std::atan2(f.x, f.z);
    }
    const float size = std::max(6.0f, std::min(max.x - min.x, max.y - min.y) * 0.06f);
    auto at = [&](float x, float y) {
        const float cs = std::cos(angle), sn = std::sin(angle);
        return Vec2{c.x + x * cs + y * sn, c.y - x * sn + y * cs};
    };
    const Vec2 tip = at(0, size), left = at(-size * 0.7f, -size * 0.8f), right = at(size * 0.7f, -size * 0.8f),
               notch = at(0, -size * 0.35f);
    // Triangles: a quad of the batch is a parallelogram and would fill the notch.
    p.triangle(left, tip, notch, {0.25f, 0.85f, 1, 1});
    p.triangle(notch, tip, right, {0.25f, 0.85f, 1, 1});
    p.outline(min, max, 2, {1, 1, 1, 0.85f});
}

std::vector<std::array<int, 4>> Renderer::coveredByAds(const World& world, const AdOverlays& ads) {
    std::vector<std::array<int, 4>> out;
    auto add = [&](Vec2 lo, Vec2 hi) {
        // Whole pixels inside the rectangle only: its blended rim still shows what is behind.
        const int x0 = int(std::ceil(lo.x)) + 1, y0 = int(std::ceil(lo.y)) + 1;
        const int x1 = int(std::floor(hi.x)) - 1, y1 = int(std::floor(hi.y)) - 1;
        if (x1 > x0 && y1 > y0) out.push_back({x0, y0, x1 - x0, y1 - y0});
    };
    if (ads.fullScreen) {
        const Vec2 screen = Canvas::screenSize(world);
        add({-2, -2}, {screen.x + 2, screen.y + 2});
    }
    for (const AdViewOverlay& v : ads.views) {
        // A view's background is opaque unless the game gave it a see-through colour.
        if (v.background.a > 0 && v.background.a < 0.999f) continue;
        auto [lo, hi] = ad_screen::bounds(world, v.rect);
        add(lo, hi);
    }
    return out;
}

std::vector<std::array<int, 4>> Renderer::scaledCover(const std::vector<std::array<int, 4>>& rects, float sx,
                                                      float sy) {
    if (sx == 1 && sy == 1) return rects;
    std::vector<std::array<int, 4>> out;
    for (const auto& r : rects) {
        // A texel further in on each side: scaling the view up blends each texel with its
        // neighbours, and nothing of the skipped area may bleed out past the ad's edge.
        const int x0 = int(std::ceil(float(r[0]) * sx)) + 1, y0 = int(std::ceil(float(r[1]) * sy)) + 1;
        const int x1 = int(std::floor(float(r[0] + r[2]) * sx)) - 1, y1 = int(std::floor(float(r[1] + r[3]) * sy)) - 1;
        if (x1 > x0 && y1 > y0) out.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    return out;
}

std::vector<std::array<int, 4>> Renderer::uncovered(int width, int height,
                                                    const std::vector<std::array<int, 4>>& covered) {
    // Bands between the rectangles' top and bottom edges; in each, the runs no rectangle covers.
    std::vector<int> ys = {0, height};
    for (const auto& r : covered)
        for (int y : {r[1], r[1] + r[3]})
            if (y > 0 && y < height) ys.push_back(y);
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<std::array<int, 4>> out;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        const int y0 = ys[i], y1 = ys[i + 1];
        std::vector<std::pair<int, int>> spans;
        for (const auto& r : covered)
            if (r[1] <= y0 && r[1] + r[3] >= y1) spans.emplace_back(r[0], r[0] + r[2]);
        std::sort(spans.begin(), spans.end());
        int x = 0;
        for (const auto& [a, b] : spans) {
            if (a > x) out.push_back({x, y0, std::min(a, width) - x, y1 - y0});
            x = std::max(x, b);
            if (x >= width) break;
        }
        if (x < width) out.push_back({x, y0, width - x, y1 - y0});
    }
    // A run of bands with the same spans is one rectangle.
    std::vector<std::array<int, 4>> merged;
    for (const auto& r : out) {
        auto same = std::find_if(merged.begin(), merged.end(), [&](const std::array<int, 4>& m) {
            return m[0] == r[0] && m[2] == r[2] && m[1] + m[3] == r[1];
        });
        if (same != merged.end())
            (*same)[3] += r[3];
        else
            merged.push_back(r);
    }
    return merged;
}

void Renderer::drawReadout(UiPainter& p) {
    // Top centre, in the strip above the level's next-stop bar (whose top is 26 px down at
    // 720 px high) and clear of the banner's usual corners.
    const float s = std::max(0.5f, float(height_) / 720.0f);
    const float w = 180 * s, h = 22 * s;
    const Vec2 lo{(float(width_) - w) * 0.5f, float(height_) - h - 2 * s}, hi{lo.x + w, lo.y + h};
    p.rect(lo, hi, {0, 0, 0, 0.6f});
    p.text(readout_, lo, hi, 16 * s, TextAlignment::MiddleCenter, {0.6f, 1, 0.6f, 1});
}

void Renderer::drawSaveNotice(World& world, UiPainter& p, const SaveNotice& notice) {
    // Bottom left, one line on a dark strip, readable over any scene; lifted over an ad view
    // along the bottom edge (the banner), so that neither hides the other. Anything higher, the
    // medium rectangle, it stays in front of: that ad goes, the notice stays.
    const float s = std::max(0.5f, float(height_) / 720.0f);
    const float size = 20 * s;
    const float w = p.measure(notice.text(), size) + 20 * s, h = 30 * s;
    Vec2 lo{6 * s, 6 * s};
    if (const auto* net = world.service<SimulatedAdNetwork>()) {
        float lifted = lo.y;
        for (const AdViewOverlay& v : net->overlays().views) {
            auto [adLo, adHi] = ad_screen::bounds(world, v.rect);
            if (adLo.x < lo.x + w && adHi.x > lo.x && adLo.y < lo.y + h && adHi.y > lo.y)
                lifted = std::max(lifted, adHi.y + 6 * s);
        }
        lo.y = lifted;
    }
    const Vec2 hi{lo.x + w, lo.y + h};
    p.rect(lo, hi, {0, 0, 0, 0.7f});
    const Color colour = notice.warning() ? Color{1, 0.78f, 0.3f, 1} : Color{0.6f, 1, 0.6f, 1};
    p.text(notice.text(), lo, hi, size, TextAlignment::MiddleCenter, colour);
}

void Renderer::render(World& world, int width, int height) {
    renderScene(world, width, height);
    renderWindow(world);
}

void Renderer::renderScene(World& world, int width, int height) {
    PassTimer& timer = PassTimer::instance();
    timer.begin();
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    stats_ = {};
    scene_.resetStats();
    // The last frame's reports were the main loop's to take; what it left is not kept.
    scene_.uploads().clear();
    collector_.collect(world, list_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glDisable(GL_SCISSOR_TEST);

    const QualitySettings* quality = world.service<QualitySettings>();
    const int level = quality ? quality->qualityLevel() : QualitySettings::kDefaultLevel;
    pending_ = {};
    pending_.level = level;
    if (const Camera* cam = Camera::current(world)) {
        const float top = sceneScale(level);
        dynamic_.setCeiling(top);
        const float scale = adaptive_ ? dynamic_.scale() : top;
        auto share = [](int size, float s) { return std::max(1, int(std::lround(float(size) * s))); };
        const int sw = share(width_, scale), sh = share(height_, scale);
        // Always offscreen, even at the window's size: the window has no depth buffer, which lets
        // the software rasteriser fill it (the stretch, the interface) on its fast path. The
        // buffer is kept at the preset's size while the adaptive scale moves below it.
        const bool scaled = edges_.begin(sw, sh, share(width_, top), share(height_, top));
        stats_.sceneScale = scaled ? float(sw) / float(width_) : 1.0f;
        if (!scaled) glBindFramebuffer(GL_FRAMEBUFFER, 0);
        SceneView v = cameraView(*cam, scaled ? sw : width_, scaled ? sh : height_);
        v.shadowMapSize = shadowMapSize(level);
        v.shadows = v.shadowMapSize > 0;
        v.smoothShadows = smoothShadows(level);
        v.maxLamps = lampCount(level);
        // The scene's pixels under an opaque ad or panel are never seen: skip their shading, and
        // under the ads (large enough to pay for a piece of blit each) their scaling up too.
        std::vector<std::array<int, 4>> covered;
        if (const auto* net = world.service<SimulatedAdNetwork>()) covered = coveredByAds(world, net->overlays());
        std::vector<std::array<int, 4>> hidden = UiRenderer::opaqueRects(world);
        hidden.insert(hidden.end(), covered.begin(), covered.end());
        v.covered = scaledCover(hidden, float(v.width) / float(width_), float(v.height) / float(height_));
        timer.mark(PassTimer::Collect);
        pending_.camera = true;
        pending_.scaled = scaled;
        pending_.fullSize = sw == width_ && sh == height_;
        pending_.covered = std::move(covered);
        // Drawn into its own target, the 3D view goes now; at the window's size, into the window.
        if (scaled)
            scene_.render(list_, v);
        else
            pending_.view = std::move(v);
    }
}

void Renderer::renderWindow(World& world) {
    PassTimer& timer = PassTimer::instance();
    const size_t bakes = fonts_.bakes(), mapDraws = minimap_.redraws(), mapBands = minimap_.bands();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glDisable(GL_SCISSOR_TEST);
    if (pending_.camera) {
        const bool scaled = pending_.scaled;
        const std::vector<std::array<int, 4>>& covered = pending_.covered;
        if (!scaled) scene_.render(list_, pending_.view);
        // The top preset smooths the view's edges when it is drawn at the window's own size; once
        // the adaptive scale takes it below that, the stretch's filter softens them instead.
        stats_.smoothEdges = scaled && smoothEdges(pending_.level) && pending_.fullSize;
        if (stats_.smoothEdges)
            edges_.resolve(0);
        else if (scaled && covered.empty())
            edges_.upscale(0, width_, height_);
        else if (scaled)
            edges_.upscale(0, width_, height_, uncovered(width_, height_, covered));
        timer.mark(PassTimer::Scene);
        stats_.camera = true;
        stats_.shadows = scene_.stats().shadows;
    } else {
        // Menus: no 3D view; the interface covers what the clear leaves.
        const SceneLighting& l = list_.lighting ? *list_.lighting : SceneRenderer::defaultLighting();
        const Color bg = list_.lighting ? Color{l.sky.r, l.sky.g, l.sky.b, 1} : Color{0.06f, 0.07f, 0.09f, 1};
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    UiPainter painter(batch_, fonts_);
    batch_.begin(width_, height_);
    stats_.interface =
        ui_.render(world, painter, [&](const Minimap& m, Vec2 lo, Vec2 hi) { drawMinimap(m, lo, hi, painter); });
    markInterfacePass(batch_, PassTimer::Interface);
    if (const auto* net = world.service<SimulatedAdNetwork>())
        stats_.adOverlays = ads_.render(world, net->overlays(), painter);
    if (const auto* keys = world.service<KeyboardShortcuts>()) {
        // The button the arrow keys chose, ringed so the player sees where Return goes.
        if (const GameObject* f = keys->focused())
            if (const auto* r = f->getComponent<UiRect>()) {
                Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
                for (const Vec3& c : r->worldCorners()) {
                    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
                    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
                }
                painter.outline({lo.x - 5, lo.y - 5}, {hi.x + 5, hi.y + 5}, 4, {1, 0.85f, 0.1f, 1});
            }
        if (keys->helpVisible()) HelpOverlay::draw(world, keys->helpLines(world), painter);
    }
    if (!readout_.empty()) drawReadout(painter);
    if (const auto* notice = world.service<SaveNotice>(); notice && !notice->text().empty())
        drawSaveNotice(world, painter, *notice);
    batch_.end();
    stats_.interfaceDraws = batch_.drawCalls();
    stats_.fontBakes = fonts_.bakes() - bakes;
    stats_.minimapDraws = minimap_.redraws() - mapDraws;
    stats_.minimapBands = minimap_.bands() - mapBands;
    timer.mark(PassTimer::Ads);
    timer.end();
    scene_.endFrame();

    const SceneStats& s = scene_.stats();
    stats_.meshes = list_.items.size();
    stats_.drawn = s.drawn;
    stats_.drawCalls = s.drawCalls;
    stats_.triangles = s.triangles;
    stats_.stillShadowDraws = s.stillShadowDraws;
    stats_.shadowMaps = scene_.holdsShadowMaps();
}

std::vector<unsigned char> Renderer::readPixels(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return Screenshot::readBound(width, height);
}

}  // namespace sl
