#pragma once
// Building blocks of the front-end screens: panels, labels, buttons, fill bars, dialogs and the
// screen's sound manager, laid out in the canvas's reference pixels (1280 x 720, y up, origin at
// the centre).

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/device/InputState.h"
#include "platform/ui/Color.h"
#include "platform/ui/UiRect.h"

namespace sl {
class Button;
class SoundManager;
}  // namespace sl

namespace sl::frontui {

inline constexpr float kHalfWidth = 640;
inline constexpr float kHalfHeight = 360;

inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kDark{0.1f, 0.11f, 0.14f, 1};
inline constexpr Color kPanel{0.16f, 0.18f, 0.24f, 0.96f};
inline constexpr Color kAccent{0.98f, 0.74f, 0.12f, 1};
inline constexpr Color kGreen{0.22f, 0.7f, 0.32f, 1};
inline constexpr Color kRed{0.85f, 0.22f, 0.2f, 1};
inline constexpr Color kBlue{0.2f, 0.52f, 0.92f, 1};
inline constexpr Color kGrey{0.45f, 0.47f, 0.52f, 1};
inline constexpr Color kNavy{0.12f, 0.16f, 0.3f, 1};

inline constexpr const char* kButtonFace = "panel.round";
inline constexpr const char* kCardFace = "panel.card";

// The colours of the front end's city map (level and mode selection): a light map by day, light
// lines on dark by night.
struct MapLook {
    Color streets, block, park, water, casing, route, locked, lockIcon, plate;
};
MapLook mapLook(bool night);

GameObject* canvas(World& w, const char* name);
GameObject* rect(World& w, GameObject* parent, const char* name, Vec2 centre, Vec2 size);
// `takesTouches` keeps presses from reaching what lies under the panel.
GameObject* panel(World& w, GameObject* parent, const char* name, Vec2 centre, Vec2 size, Color colour,
                  bool takesTouches = false);
GameObject* label(World& w, GameObject* parent, const char* name, Vec2 centre, Vec2 size, const std::string& text,
                  int fontSize, Color colour = kWhite);
// A panel with round corners and a soft shadow (the "panel.card" face).
GameObject* card(World& w, GameObject* parent, const char* name, Vec2 centre, Vec2 size, Color colour,
                 bool takesTouches = false);
// A coloured button with a caption child "Text". A plain face is opaque, so the 3D view is not
// drawn under it: the level's controls are plain.
Button* button(World& w, GameObject* parent, const char* name, Vec2 centre, Vec2 size, const std::string& caption,
               Color colour = kAccent);
// The front end's button: the same with a raised face, round corners, a lip and a shadow, and
// the caption in a colour that reads on it. With `icon` (a vector icon such as "icon.play") a
// child "Icon" stands left of the caption.
Button* raisedButton(World& w, GameObject* parent, const char* name, Vec2 centre, Vec2 size, const std::string& caption,
                     Color colour = kAccent, const char* icon = nullptr);
// The caption colour that reads on a face of this colour.
Color captionOn(Color face);
// Ties the object's rectangle to its parent's (or the screen's) edges; returns the object.
GameObject* anchor(GameObject* o, Anchor x, Anchor y);
// A background or dimmer that fills the whole screen at any aspect.
inline GameObject* fill(GameObject* o) { return anchor(o, Anchor::Stretch, Anchor::Stretch); }
// Press and release call the two operations with the button itself, for the shrink-on-press feel.
void bindPress(Button& b, Component* target, const char* pressOp, const char* releaseOp);
// A track with a fill image "Fill" that starts empty; returns the fill object.
GameObject* fillBar(World& w, GameObject* parent, const char* name, Vec2 centre, Vec2 size, Color colour);
// A hidden dialog: a full-screen dimmer that takes every touch, holding a box "Panel" with a
// title; content goes under the returned box.
GameObject* dialog(World& w, GameObject* parent, const char* name, Vec2 boxSize, const std::string& title,
                   GameObject** box);
// A hidden full-screen loading screen with a caption.
GameObject* loadingScreen(World& w, GameObject* parent, const char* name);
// The screen's sound manager: music on a looping channel that resumes when switched back on,
// button clicks on the effects channel.
SoundManager* soundManager(World& w);

}  // namespace sl::frontui
