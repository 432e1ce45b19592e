/*
 * Sets up a world with its services, a canvas and a call recorder for tests, and turns a rendered
 * frame into pixels they can measure. Buttons made here are bound by name to the recorder's
 * operations, so a press or click ends as a string in its call list. OffscreenFrame::open must
 * succeed before render, whose RGBA rows boxOfColor can then search for one colour.
 */
#include "RenderFixture.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/Reflection.h"
#include "platform/services/Services.h"

namespace sl {

SL_REGISTER_CLASS(ControlsRecorder) {
    c.op("RaceButtonPressed", &ControlsRecorder::RaceButtonPressed);
    c.op("RaceButtonReleased", &ControlsRecorder::RaceButtonReleased);
    c.op("BusDoor", &ControlsRecorder::BusDoor);
    c.op("PauseButtonClicked", &ControlsRecorder::PauseButtonClicked);
    c.op("ResumeButtonClicked", &ControlsRecorder::ResumeButtonClicked);
    c.op("zoom", &ControlsRecorder::zoom);
    c.op("Play", &ControlsRecorder::Play);
    c.op("LevelSelect", &ControlsRecorder::LevelSelect);
    c.op("Volume", &ControlsRecorder::Volume);
    c.op("Sound", &ControlsRecorder::Sound);
    c.op("Channel", &ControlsRecorder::Channel);
}

RenderFixture::RenderFixture(const ServiceOptions& options) {
    // Has to come first, since the UiSystem fetched next is one of the services.
    installServices(world, options);
    ui = world.service<UiSystem>();
    canvas = world.createObject("Canvas");
    canvas->addComponent<Canvas>();
    rec = world.createObject("Controls")->addComponent<ControlsRecorder>();
}

GameObject* RenderFixture::element(const std::string& name, Vec2 pos, Vec2 size, Color color, GameObject* parent) {
    GameObject* o = world.createObject(name, parent ? parent : canvas);
    o->addComponent<UiRect>(size)->setPosition(pos);
    o->addComponent<Image>()->color = color;
    return o;
}

Button* RenderFixture::button(const std::string& name, Vec2 pos, Vec2 size, const std::string& op, bool onPress) {
    Button* b = element(name, pos, size, {1, 0, 1, 1})->addComponent<Button>();
    // These are the recorder's operations that take a GameObject*; a new one with that parameter
    // must be added here too.
    const bool takesSender = op == "PauseButtonClicked" || op == "ResumeButtonClicked" || op == "Play";
    BindingList& list = onPress ? b->onPress : b->onClick;
    if (takesSender)
        list.addSender(rec, op);
    else
        list.add(rec, op);
    return b;
}

bool glMayBeMissing() {
    const char* v = std::getenv("STOPLINE_TESTS_WITHOUT_GL");
    // Only the exact value "1" counts: unset, empty or "true" all give false.
    return v && std::string(v) == "1";
}

std::string noGlMessage(const std::string& error) {
    return "no offscreen GL context (" + error +
           "). The render tests need one: Mesa's software renderer will do (apt-get install libgl1-mesa-dri "
           "libegl1). On a machine without any GL, STOPLINE_TESTS_WITHOUT_GL=1 skips them instead.";
}

bool OffscreenFrame::open(int w, int h) {
    WindowOptions o;
    o.offscreen = true;
    o.width = w;
    o.height = h;
    if (!window.open(o, error)) return false;
    // Rendering and reading back use the drawable's size, which may differ from the w and h asked
    // for.
    window.drawableSize(width, height);
    renderer = std::make_unique<Renderer>();
    return renderer->init(error);
}

std::vector<unsigned char> OffscreenFrame::render(World& world) {
    if (auto* ui = world.service<UiSystem>()) ui->setScreenSize({float(width), float(height)});
    renderer->render(world, width, height);
    // As the window's main loop does after each frame.
    MeshRenderer::handOverUploads(world, renderer->uploads());
    std::vector<unsigned char> px = Renderer::readPixels(width, height);
    // Back to GL's order: row 0 at the bottom, as screen points count.
    const size_t row = size_t(width) * 4;
    // Swaps rows from the outside in: with height 5, rows 0 and 4, then 1 and 3, while row 2
    // stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(px.begin() + long(size_t(y) * row), px.begin() + long(size_t(y + 1) * row),
                         px.begin() + long(size_t(height - 1 - y) * row));
    return px;
}

// Alpha is not compared, and each other channel may be off by 8: 0.15 becomes 38 and matches 30 to
// 46. With no match x0 stays at 1 << 30 and x1 at -1, so check empty() before measuring.
PixelBox boxOfColor(const std::vector<unsigned char>& px, int width, int height, Color c) {
    PixelBox b;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (near(pixelAt(px, width, x, y), c, 8)) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
                ++b.count;
            }
    return b;
}

}  // namespace sl
