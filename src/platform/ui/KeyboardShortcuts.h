#pragma once
// Keyboard shortcuts for the on-screen controls. Every run has them (installServices): the
// window, the browser and headless scripts alike, so a script's keys go the player's way. The map
// of which key presses what is the game's, handed in with the services. A key does not call game
// code itself: it finds the control on screen bound to the shortcut's operation (the topmost one
// a touch at its centre would reach, interactable, not under a full-screen ad) and presses it as a
// finger would, so the press effects, sounds and bindings are the same as for a tap. Held
// shortcuts (the map marks them) press on key down and release on key up; the rest tap on key
// down.
//
// Keys the game reads itself are never bound here. One key may serve controls of different
// screens; an operation has one key only. The map's help key shows or hides the list of
// shortcuts, drawn over everything.
//
// In the menus (the input mode the game's map tells), the arrow keys also move a focus between
// the buttons on screen and Return presses the focused one, so every button is in reach of the
// keyboard. Until an arrow moves it, the focus lies on the screen's main button (a Button marked
// `primary`), so Return starts what the screen is for.

#include <map>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/World.h"
#include "platform/device/InputState.h"
#include "platform/device/KeyboardMap.h"

namespace sl {

class InputState;
class UiSystem;

class KeyboardShortcuts : public WorldSystem {
public:
    KeyboardShortcuts(InputState& input, UiSystem& ui, KeyboardMap map);

    const std::vector<Shortcut>& table() const;
    // Keys the game reads itself, with what they do; shown first in the help.
    const std::vector<std::pair<std::string, std::string>>& gameKeys() const;

    void onInput(World& world) override;

    // The control a shortcut would press now; null when none is on screen.
    GameObject* target(const World& world, const Shortcut& s) const;

    bool helpVisible() const { return help_; }
    // The button the arrow keys have chosen, else the main button on screen; null when neither.
    GameObject* focused() const;
    void setHelpVisible(bool on) { help_ = on; }
    // "key — what it does" lines for the help overlay: the game's own keys, the driving keys
    // while driving, then every other shortcut with a control on screen now.
    std::vector<std::pair<std::string, std::string>> helpLines(const World& world) const;

private:
    void keyDown(World& world, const Shortcut& s, const std::string& key);
    void keyUp(const std::string& key);
    void releaseAll();
    bool navigating(const World& world) const;
    std::vector<GameObject*> focusable() const;
    void moveFocus(Vec2 direction);

    InputState& input_;
    UiSystem& ui_;
    KeyboardMap map_;
    bool help_ = false;
    std::map<std::string, ObjRef> held_;  // key -> the control it holds down
    ObjRef focus_;
};

}  // namespace sl
