/*
 * Turns keyboard input into presses, releases and clicks on the interface's own controls. onInput
 * looks at the help key, lets go of held controls while the interface is blocked, and otherwise
 * serves the menu focus before the shortcut table. Both ways end in UiSystem's pressControl and
 * releaseControl, with checkPress deciding what can be reached. held_ keeps a control from its
 * key's down to its up, and focus_ the button an arrow last chose.
 */
#include "platform/ui/KeyboardShortcuts.h"

#include <algorithm>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/OperationRef.h"
#include "platform/device/InputState.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace sl {

namespace {

// "Operation", "Class.Operation", either with "(ARG)" for one binding's argument.
bool listMatches(const BindingList& list, const std::vector<std::string>& ops) {
    for (const Binding& b : list.bindings())
        for (const std::string& op : ops)
            if (const auto ref = OperationRef::parse(op); ref && ref->matches(b)) return true;
    return false;
}

bool boundTo(const GameObject& o, const std::vector<std::string>& ops) {
    for (const Button* b : o.getComponents<Button>())
        if (b->isActiveAndEnabled() && b->interactable &&
            (listMatches(b->onPress, ops) || listMatches(b->onClick, ops) || listMatches(b->onRelease, ops)))
            return true;
    for (const PointerEvents* p : o.getComponents<PointerEvents>())
        if (p->isActiveAndEnabled())
            for (const PointerEntry& e : p->entries)
                if (listMatches(e.bindings, ops)) return true;
    return false;
}

bool usable(const GameObject* o) { return o && o->activeInHierarchy() && !o->destroyed(); }

}  // namespace

KeyboardShortcuts::KeyboardShortcuts(InputState& input, UiSystem& ui, KeyboardMap map)
    : input_(input), ui_(ui), map_(std::move(map)) {}

const std::vector<Shortcut>& KeyboardShortcuts::table() const { return map_.shortcuts; }

const std::vector<std::pair<std::string, std::string>>& KeyboardShortcuts::gameKeys() const { return map_.gameKeys; }

// Walks the draw order backwards, so the topmost match is tried first. A match that checkPress
// refuses is passed over and the search goes on to those drawn beneath it.
GameObject* KeyboardShortcuts::target(const World&, const Shortcut& s) const {
    if (ui_.blocked()) return nullptr;
    const std::vector<GameObject*> order = ui_.drawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* o = *it;
        if (!o->getComponent<UiRect>() || !boundTo(*o, s.operations)) continue;
        if (ui_.checkPress(o).ok) return o;
    }
    return nullptr;
}

// A map without an inputMode function counts as being in the menus, so the arrows work and
// helpLines leaves out the driving keys.
bool KeyboardShortcuts::navigating(const World& world) const {
    return !map_.inputMode || map_.inputMode(world) == InputMode::Menus;
}

std::vector<GameObject*> KeyboardShortcuts::focusable() const {
    std::vector<GameObject*> out;
    for (GameObject* o : ui_.drawOrder()) {
        const Button* b = o->getComponent<Button>();
        if (b && b->isActiveAndEnabled() && b->interactable && o->getComponent<UiRect>() && ui_.checkPress(o).ok)
            out.push_back(o);
    }
    return out;
}

GameObject* KeyboardShortcuts::focused() const {
    if (ui_.blocked()) return nullptr;
    // A chosen button that is covered or inactive is passed over but not forgotten: it has the
    // focus again once it can be pressed, unless an arrow has moved the focus meanwhile.
    GameObject* o = focus_.get();
    if (o && usable(o) && ui_.checkPress(o).ok) return o;
    // Until the arrows choose another, the screen's main button; the topmost where a dialog
    // with its own lies over the screen.
    GameObject* main = nullptr;
    // No break here: the last main button in draw order wins, which is the one on top.
    for (GameObject* f : focusable())
        if (f->getComponent<Button>()->primary) main = f;
    return main;
}

// To the nearest button that way, counting a sideways step twice as far as one straight on.
void KeyboardShortcuts::moveFocus(Vec2 dir) {
    const std::vector<GameObject*> all = focusable();
    if (all.empty()) return;
    GameObject* from = focused();
    if (!from) {
        // Without a main button on screen, the top-left button first.
        focus_ = *std::min_element(all.begin(), all.end(), [](GameObject* a, GameObject* b) {
            const Vec2 pa = a->getComponent<UiRect>()->screenCenter(), pb = b->getComponent<UiRect>()->screenCenter();
            // Screen y grows upwards and height counts double: (100, 600) gives -1100 and comes
            // before (50, 300) with -550.
            return pa.x - pa.y * 2 < pb.x - pb.y * 2;
        });
        return;
    }
    const Vec2 at = from->getComponent<UiRect>()->screenCenter();
    GameObject* best = nullptr;
    float bestScore = 1e30f;
    for (GameObject* o : all) {
        if (o == from) continue;
        const Vec2 d = o->getComponent<UiRect>()->screenCenter() - at;
        const float ahead = d.x * dir.x + d.y * dir.y;
        // Skips buttons level with the start or behind it; when none is left the focus stays where
        // it was.
        if (ahead <= 1) continue;
        const float side = std::abs(d.x * dir.y - d.y * dir.x);
        // With the right arrow, a button 100 across and 40 up scores 100 + 2 * 40 = 180 and loses
        // to one 150 straight across.
        const float score = ahead + side * 2;
        if (score < bestScore) {
            bestScore = score;
            best = o;
        }
    }
    if (best) focus_ = best;
}

void KeyboardShortcuts::onInput(World& world) {
    if (!map_.helpKey.empty() && input_.keyDown(map_.helpKey)) help_ = !help_;
    if (ui_.blocked()) {
        releaseAll();
        return;
    }
    if (navigating(world)) {
        const KeyboardMap::MenuKeys& keys = map_.menuKeys;
        const std::pair<const std::string&, Vec2> moves[] = {
            {keys.left, {-1, 0}}, {keys.right, {1, 0}}, {keys.up, {0, 1}}, {keys.down, {0, -1}}};
        // The focus moves before the press key is looked at, so both in one frame press the newly
        // focused button.
        for (const auto& [key, dir] : moves)
            if (!key.empty() && input_.keyDown(key)) moveFocus(dir);
        if (!keys.press.empty() && input_.keyDown(keys.press))
            if (GameObject* o = focused()) {
                ui_.pressControl(*o);
                ui_.releaseControl(*o, true);
            }
    }
    for (const Shortcut& s : table())
        for (const std::string& key : s.keys) {
            const bool down = input_.keyDown(key), up = input_.keyUp(key);
            // Both in one frame: the state the key ended in tells which came first.
            const bool upFirst = up && input_.key(key);
            // A key let go and pressed again in one frame ends down: the old hold must finish
            // before the new one takes its place in held_. A quick tap ends up, and taking its up
            // first would leave the control held.
            if (up && upFirst) keyUp(key);
            if (down) keyDown(world, s, key);
            if (up && !upFirst) keyUp(key);
        }
}

void KeyboardShortcuts::keyDown(World& world, const Shortcut& s, const std::string& key) {
    GameObject* o = target(world, s);
    if (!o) return;
    ui_.pressControl(*o);
    if (s.hold) {
        // Remembers the control itself, so the key up goes to it even if another one matches by
        // then.
        held_[key] = o;
        return;
    }
    ui_.releaseControl(*o, true);
}

void KeyboardShortcuts::keyUp(const std::string& key) {
    auto it = held_.find(key);
    if (it == held_.end()) return;
    GameObject* o = it->second.get();
    held_.erase(it);
    if (!usable(o)) return;
    // The release counts as a click only if the control can still be reached.
    ui_.releaseControl(*o, ui_.checkPress(o).ok);
}

void KeyboardShortcuts::releaseAll() {
    // As with a finger under an ad: the press ends without a click.
    auto held = std::move(held_);
    // A moved-from map has no promised content, so it is emptied explicitly. The loop walks the
    // local one, which handlers cannot change.
    held_.clear();
    for (auto& [key, ref] : held)
        if (GameObject* o = ref.get(); usable(o)) ui_.releaseControl(*o, false);
}

std::vector<std::pair<std::string, std::string>> KeyboardShortcuts::helpLines(const World& world) const {
    std::vector<std::pair<std::string, std::string>> out = gameKeys();
    if (!navigating(world)) out.insert(out.end(), map_.drivingKeys.begin(), map_.drivingKeys.end());
    auto listed = [&](const std::string& label) {
        return std::any_of(out.begin(), out.end(), [&](const auto& line) { return line.second == label; });
    };
    for (const Shortcut& s : table()) {
        // A label already listed, by the game's keys or an earlier shortcut, is not repeated. Keys
        // "A" and "D" of one shortcut come out as "A / D".
        if (!target(world, s) || listed(s.label)) continue;
        std::string keys;
        for (const std::string& k : s.keys) keys += (keys.empty() ? "" : " / ") + k;
        out.emplace_back(keys, s.label);
    }
    return out;
}

}  // namespace sl
