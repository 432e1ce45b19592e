#include "content/FrontendUi.h"

#include "driving/SoundManager.h"
#include "platform/audio/AudioChannel.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace sl::frontui {

GameObject* canvas(World& w, const char* name) {
    GameObject* o = w.createObject(name);
    o->addComponent<Canvas>();
    return o;
}

GameObject* rect(World& w, GameObject* parent, const char* name, Vec2 centre, Vec2 size) {
    GameObject* o = w.createObject(name, parent);
    o->setLocalPosition({centre.x, centre.y, 0});
    o->addComponent<UiRect>(size);
    return o;
}

GameObject* panel(World& w, GameObject* parent, const char* name, Vec2 centre, Vec2 size, Color colour,
                  bool takesTouches) {
    GameObject* o = rect(w, parent, name, centre, size);
    auto* image = o->addComponent<Image>();
    image->color = colour;
    image->raycastTarget = takesTouches;
    return o;
}

GameObject* label(World& w, GameObject* parent, const char* name, Vec2 centre, Vec2 size, const std::string& text,
                  int fontSize, Color colour) {
    GameObject* o = rect(w, parent, name, centre, size);
    auto* t = o->addComponent<Text>(text);
    t->fontSize = fontSize;
    t->color = colour;
    return o;
}

Button* button(World& w, GameObject* parent, const char* name, Vec2 centre, Vec2 size, const std::string& caption,
               Color colour) {
    GameObject* o = panel(w, parent, name, centre, size, colour, true);
    if (!caption.empty()) label(w, o, "Text", {0, 0}, {size.x - 10, size.y - 10}, caption, int(size.y * 0.4f), kDark);
    return o->addComponent<Button>();
}

GameObject* anchor(GameObject* o, Anchor x, Anchor y) {
    if (auto* r = o ? o->getComponent<UiRect>() : nullptr) r->setAnchors(x, y);
    return o;
}

void bindPress(Button& b, Component* target, const char* pressOp, const char* releaseOp) {
    b.onPress.addSender(target, pressOp);
    b.onRelease.addSender(target, releaseOp);
}

GameObject* fillBar(World& w, GameObject* parent, const char* name, Vec2 centre, Vec2 size, Color colour) {
    GameObject* track = panel(w, parent, name, centre, size, kGrey);
    GameObject* fill = panel(w, track, "Fill", {0, 0}, size, colour);
    fill->getComponent<Image>()->setFillAmount(0);
    return fill;
}

GameObject* dialog(World& w, GameObject* parent, const char* name, Vec2 boxSize, const std::string& title,
                   GameObject** box) {
    GameObject* d = fill(panel(w, parent, name, {0, 0}, {2 * kHalfWidth, 2 * kHalfHeight}, {0, 0, 0, 0.7f}, true));
    GameObject* b = panel(w, d, "Panel", {0, 0}, boxSize, kPanel, true);
    label(w, b, "Title", {0, boxSize.y / 2 - 50}, {boxSize.x - 40, 60}, title, 40, kAccent);
    d->setActive(false);
    *box = b;
    return d;
}

GameObject* loadingScreen(World& w, GameObject* parent, const char* name) {
    GameObject* o = fill(panel(w, parent, name, {0, 0}, {2 * kHalfWidth, 2 * kHalfHeight}, kDark, true));
    label(w, o, "Text", {0, 60}, {600, 80}, "Loading...", 48);
    o->setActive(false);
    return o;
}

SoundManager* soundManager(World& w) {
    auto* clips = w.service<ClipLibrary>();
    GameObject* o = w.createObject("SoundManager");
    auto* music = w.createObject("Music", o)->addComponent<AudioChannel>();
    music->loop = true;
    music->playOnEnable = true;
    music->volume = 0.5f;
    auto* effects = w.createObject("Effects", o)->addComponent<AudioChannel>();
    auto* sound = o->addComponent<SoundManager>();
    sound->source1 = music;
    sound->source2 = effects;
    if (clips) {
        music->setClip(clips->get(ClipLibrary::kMusic));
        sound->buttonclick = clips->get(ClipLibrary::kButtonClick);
    }
    return sound;
}

}  // namespace sl::frontui
