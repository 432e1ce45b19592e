#pragma once
// Plays a script of input, waits and checks against a running world. Used by `stopline --script`
// and by the browser build's test hook, which runs one line at a time. The language is documented
// in docs/scripting.md.

#include <array>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sl {

class World;
class GameObject;
class Component;

// A script that cannot be run (exit status 2).
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A target, control or component that is not there (yet): `until` keeps waiting on this one.
struct ScriptNotFound : ScriptError {
    using ScriptError::ScriptError;
};
// A check that did not hold (exit status 1).
struct ScriptFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What the runner needs from the subsystems that live above the core. Each one left empty makes
// the commands that need it exit 2 with "not available yet".
struct ScriptHooks {
    // Pointer (touch finger 1-5) at a screen point; phase: 0 down, 1 move, 2 up.
    std::function<void(int phase, float x, float y, int finger)> pointer;
    // Centre of the object's interface rectangle in screen pixels; nullopt when it has none.
    std::function<std::optional<std::pair<float, float>>(GameObject&)> screenCentre;
    // The object's interface rectangle as x, y, w, h in 1280 x 720 interface pixels, origin top
    // left; nullopt when it has none.
    std::function<std::optional<std::array<float, 4>>(GameObject&)> screenRect;
    // Whether a full-screen ad takes every touch now.
    std::function<bool()> touchBlocked;
    // The path of what lies over the object's centre and would take a touch meant for it (an
    // open dialog, say); "" when a touch there reaches it.
    std::function<std::string(GameObject&)> coveredBy;
    // Buttons and pointer-event entries: every (object, class, operation, argument text) bound.
    struct BoundControl {
        GameObject* object;
        std::string className;
        std::string operation;
        std::string argument;  // "" for no argument
    };
    std::function<std::vector<BoundControl>()> boundControls;
    std::function<std::string(GameObject&)> labelText;  // nullopt-like: throws ScriptError
    std::function<std::optional<float>(GameObject&)> fillAmount;
    std::function<void(const std::string& name, bool down)> key;
    std::function<void(float x)> tilt;
    std::function<std::optional<float>(GameObject& player)> speed;
    std::function<void(double seconds)> clockJump;
    std::function<void(bool online)> network;
    // `ads ...` commands and expressions: args as written after "ads"; returns the value for
    // expressions. Throws ScriptError for malformed ones.
    std::function<std::string(const std::vector<std::string>& args, bool isExpression)> ads;
    // Whether the game has asked to quit: the script ends there, after the frame that asked.
    std::function<bool()> quitRequested;
    // Lines printed by `print`.
};

class ScriptRunner {
public:
    // `frame` advances the world by one frame of 1/60 s real time.
    ScriptRunner(World& world, ScriptHooks hooks, std::function<void()> frame, std::ostream& out, std::ostream& err);

    // Runs the whole script; returns the exit status (0, 1 or 2) and reports on err. A script
    // the game quits in the middle of ends there with 0 (gameQuit() says so).
    int run(std::string_view text, std::string_view fileName = "script");

    // One line, as the browser's test hook sends it; throws ScriptError / ScriptFailure.
    void runLine(std::string_view line);

    // The value of an expression as the script would print it.
    std::string evaluate(const std::vector<std::string>& tokens, size_t& pos);

    static std::vector<std::string> tokenize(std::string_view line);
    // Whether any line of the script reads the mixed sound (`audio rms`, `audio clipped`).
    static bool readsAudio(std::string_view text);
    // Control bytes as \xNN, so that no message of a script can drive the terminal.
    static std::string printable(std::string_view text);
    static bool compare(const std::string& actual, std::string_view op, const std::string& expected);
    bool gameQuit() const { return gameQuit_; }

private:
    void advance(int frames);
    GameObject* resolveTarget(const std::string& target, bool mustExist = true);
    GameObject* resolveBase(std::string_view base);
    Component* liveComponent(std::string_view className);
    std::string fieldValue(std::string_view what);
    // One line's command, found by its first word in the table of commands; each takes the
    // line's tokens, the command's name first.
    struct Command {
        const char* name;
        void (ScriptRunner::*run)(const std::vector<std::string>& t);
    };
    static const std::vector<Command>& commands();
    void runCommand(const std::vector<std::string>& t);
    void cmdFrames(const std::vector<std::string>& t);
    void cmdWait(const std::vector<std::string>& t);
    void cmdUntil(const std::vector<std::string>& t);
    void cmdExpect(const std::vector<std::string>& t);
    void cmdPrint(const std::vector<std::string>& t);
    void cmdPress(const std::vector<std::string>& t);
    void cmdClick(const std::vector<std::string>& t);
    void cmdDrag(const std::vector<std::string>& t);
    void cmdKey(const std::vector<std::string>& t);
    void cmdTilt(const std::vector<std::string>& t);
    void cmdFocus(const std::vector<std::string>& t);
    void cmdClock(const std::vector<std::string>& t);
    void cmdNetwork(const std::vector<std::string>& t);
    void cmdAds(const std::vector<std::string>& t);
    void cmdCall(const std::vector<std::string>& t);
    void cmdSet(const std::vector<std::string>& t);
    void cmdLog(const std::vector<std::string>& t);
    bool holds(const std::vector<std::string>& t, size_t from, std::string& actual, std::string& exprText,
               std::string& op, std::string& expected);
    void pressAt(GameObject& target, int phase, int finger = 1);
    // Strips a trailing `finger N` from a press, release or drag line; returns N (1 without one).
    static int takeFinger(std::vector<std::string>& t);
    void requireUncovered(GameObject& target);
    void watchLogChecks(std::string_view text);
    void requireHook(bool present, std::string_view what) const;

    World& world_;
    ScriptHooks hooks_;
    std::function<void()> frame_;
    std::ostream& out_;
    std::ostream& err_;
    std::string line_;  // the line being run, as written
    bool gameQuit_ = false;
};

}  // namespace sl
