/*
 * Builds screen elements as small trees of game objects in the given World and keeps no state of
 * its own. The builders stack: rect makes the object with its place and size, panel and label add
 * an Image or a Text to it, and cards, buttons, bars, dialogs and the loading screen are put
 * together from those. A caller starts with a canvas, hangs elements under it, then ties them to
 * edges with anchor or wires buttons with bindPress. Children are found later by their fixed
 * names, such as "Text", "Icon", "Fill" and "Panel".
 */
#include "content/FrontendUi.h"

#include <algorithm>

#include "driving/SoundManager.h"
#include "platform/audio/AudioChannel.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace sl::frontui {

// The values fill MapLook by position, from streets to plate, so a change in the order of its
// fields must be made in both lists. All fields are colours, so the compiler would not notice a
// mix-up. Only the last one, plate, lets the map show through.
MapLook mapLook(bool night) {
    if (night)
        return {{0.05f, 0.07f, 0.12f, 1}, {0.11f, 0.14f, 0.22f, 1}, {0.07f, 0.17f, 0.14f, 1},
                {0.06f, 0.12f, 0.24f, 1}, {0.75f, 0.85f, 1.0f, 1},  {0.25f, 0.75f, 1.0f, 1},
                {0.22f, 0.25f, 0.32f, 1}, {0.55f, 0.58f, 0.65f, 1}, {0.02f, 0.03f, 0.06f, 0.85f}};
    return {{0.86f, 0.86f, 0.84f, 1},
            {0.96f, 0.93f, 0.86f, 1},
            {0.62f, 0.8f, 0.52f, 1},
            {0.45f, 0.68f, 0.9f, 1},
            {1, 1, 1, 1},
            {0.16f, 0.45f, 0.9f, 1},
            {0.62f, 0.64f, 0.68f, 1},
            {0.34f, 0.36f, 0.4f, 1},
            {0.07f, 0.09f, 0.15f, 0.82f}};
}

GameObject* canvas(World& w, const char* name) {
    GameObject* o = w.createObject(name);
    o->addComponent<Canvas>();
    return o;
}

// The centre is measured from the parent's own origin, so a child at {0, 0} sits in the middle of
// a centred parent.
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

GameObject* card(World& w, GameObject* parent, const char* name, Vec2 centre, Vec2 size, Color colour,
                 bool takesTouches) {
    GameObject* o = panel(w, parent, name, centre, size, colour, takesTouches);
    o->getComponent<Image>()->sprite = kCardFace;
    return o;
}

Color captionOn(Color face) {
    const float luminance = 0.3f * face.r + 0.59f * face.g + 0.11f * face.b;
    return luminance > 0.5f ? kDark : kWhite;
}

Button* button(World& w, GameObject* parent, const char* name, Vec2 centre, Vec2 size, const std::string& caption,
               Color colour) {
    GameObject* o = panel(w, parent, name, centre, size, colour, true);
    // The caption is dark whatever the face colour, so a dark face suits raisedButton better. An
    // empty caption leaves the button without a "Text" child.
    if (!caption.empty()) label(w, o, "Text", {0, 0}, {size.x - 10, size.y - 10}, caption, int(size.y * 0.4f), kDark);
    return o->addComponent<Button>();
}

Button* raisedButton(World& w, GameObject* parent, const char* name, Vec2 centre, Vec2 size, const std::string& caption,
                     Color colour, const char* icon) {
    GameObject* o = panel(w, parent, name, centre, size, colour, true);
    o->getComponent<Image>()->sprite = kButtonFace;
    // The face's lip takes the bottom few pixels: what it shows sits a little above the middle.
    const float lift = std::max(2.0f, std::min(size.x, size.y) * 0.03f);
    // For a 300 x 80 button with an icon: iconSide is 40 and pad 21, so the icon spans -129 to -89
    // and the caption runs from -85 to 139.5, a gap of 4 between them.
    const float iconSide = icon ? std::min(size.y * 0.5f, 44.0f) : 0;
    const float pad = std::max(12.0f, size.x * 0.07f);
    // With an icon the caption takes the room right of it.
    const float captionLeft = icon ? -size.x * 0.5f + pad + iconSide + 4 : -size.x * 0.5f + 5;
    const float captionRight = size.x * 0.5f - (icon ? pad * 0.5f : 5.0f);
    if (!caption.empty())
        label(w, o, "Text", {(captionLeft + captionRight) * 0.5f, lift}, {captionRight - captionLeft, size.y - 10},
              caption, int(size.y * 0.4f), captionOn(colour));
    if (icon) {
        // Without a caption the icon stands in the middle of the face.
        const float x = caption.empty() ? 0 : -size.x * 0.5f + pad + iconSide * 0.5f;
        panel(w, o, "Icon", {x, lift}, {iconSide, iconSide}, captionOn(colour))->getComponent<Image>()->sprite = icon;
    }
    return o->addComponent<Button>();
}

GameObject* anchor(GameObject* o, Anchor x, Anchor y) {
    // A null object, or one without a UiRect, comes back unchanged.
    if (auto* r = o ? o->getComponent<UiRect>() : nullptr) r->setAnchors(x, y);
    return o;
}

void bindPress(Button& b, Component* target, const char* pressOp, const char* releaseOp) {
    b.onPress.addSender(target, pressOp);
    b.onRelease.addSender(target, releaseOp);
}

// The returned fill is a child of the track, so to move, anchor or hide the whole bar, use its
// parent.
GameObject* fillBar(World& w, GameObject* parent, const char* name, Vec2 centre, Vec2 size, Color colour) {
    GameObject* track = panel(w, parent, name, centre, size, kGrey);
    GameObject* fill = panel(w, track, "Fill", {0, 0}, size, colour);
    fill->getComponent<Image>()->setFillAmount(0);
    return fill;
}

// Returns the dimmer, which is what the caller switches on and off; `box` is written
// unconditionally and must not be null.
GameObject* dialog(World& w, GameObject* parent, const char* name, Vec2 boxSize, const std::string& title,
                   GameObject** box) {
    GameObject* d = fill(panel(w, parent, name, {0, 0}, {2 * kHalfWidth, 2 * kHalfHeight}, {0, 0, 0, 0.7f}, true));
    GameObject* b = card(w, d, "Panel", {0, 0}, boxSize, kPanel, true);
    // In a box 400 high the title's centre is at 150 and its top at 180, 20 below the box's edge.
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
    // Without a clip library the manager and both channels are still made, just with no clips set
    // here.
    if (clips) {
        music->setClip(clips->get(ClipLibrary::kMusic));
        sound->buttonclick = clips->get(ClipLibrary::kButtonClick);
    }
    return sound;
}

}  // namespace sl::frontui
