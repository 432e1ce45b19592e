/*
 * Plays a script against the running game, line by line: a line is split into words, the first
 * word picks a command from a table, and the command acts through the hooks or the world. Time
 * passes only in advance(), so input set by a command that does not call it waits for the next
 * frame. The conditions of `until` and `expect` go through holds(), which evaluates one side to
 * text and has compare() judge it. Trouble travels up to run() as exceptions, and their type
 * decides the exit code. Before the first line, run() scans the whole script for what the log and
 * the mixer must start tracking early.
 */
#include "platform/script/ScriptRunner.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>

#include "platform/audio/AudioMixer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/TextFile.h"
#include "platform/core/World.h"
#include "platform/prefs/Preferences.h"

namespace sl {

namespace {

// Turns a script's seconds into frame counts at 60 a second. No clock is read, so `wait 1` is 60
// calls of frame_(), however long they take.
constexpr double kFrame = 1.0 / 60.0;

// strtod needs a terminated string, hence the copy, and it must read to the very end, so "12px" is
// no number. It also accepts "inf" and "nan", which is why number() tests for finite values as
// well.
bool isNumber(std::string_view s, double& out) {
    if (s.empty()) return false;
    std::string str(s);
    char* end = nullptr;
    out = std::strtod(str.c_str(), &end);
    return end == str.c_str() + str.size();
}

// Frame counts and seconds stay below this: beyond it a run would never end, and a count past
// the int range would wrap.
constexpr double kMaxCount = 1e7;

// The text `what` names the value in the error message, so each command can say which of its words
// was wrong.
double number(const std::string& s, std::string_view what) {
    double v;
    if (!isNumber(s, v) || !std::isfinite(v))
        throw ScriptError(std::string(what) + " must be a finite number, not '" + s + "'");
    return v;
}

// Seconds of a wait or a time-out: finite, 0 or more and below kMaxCount.
double seconds(const std::string& s, std::string_view what) {
    double v = number(s, what);
    if (v < 0 || v >= kMaxCount)
        throw ScriptError(std::string(what) + " must be from 0 to below 10000000, not '" + s + "'");
    return v;
}

// Matches whole words only, so operators need spaces around them: `scene==1` is one word and holds
// no operator.
bool isOp(std::string_view t) {
    return t == "==" || t == "!=" || t == "<" || t == "<=" || t == ">" || t == ">=" || t == "~";
}

// Joins words from..to-1 with single spaces and stops at the end of t, so an empty range gives "".
// Runs of spaces between words in the script come out as one.
std::string join(const std::vector<std::string>& t, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to && i < t.size(); ++i) {
        if (i > from) s += ' ';
        s += t[i];
    }
    return s;
}

// Splits at any white space, so how many spaces lie between the numbers of a vector does not
// matter to compare().
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace

// Streams cannot be copied, so out_ and err_ refer to the caller's own and must outlive the
// runner. `print` writes to the first; the message that ends a run goes to the second.
ScriptRunner::ScriptRunner(World& world, ScriptHooks hooks, std::function<void()> frame, std::ostream& out,
                           std::ostream& err)
    : world_(world), hooks_(std::move(hooks)), frame_(std::move(frame)), out_(out), err_(err) {}

// Quotes count only at the start of a word, and the closing one ends the word at once. An empty
// pair gives an empty word, which is kept, so a script can pass "" as a value. The quotes
// themselves are dropped: later code cannot tell whether a word had them.
std::vector<std::string> ScriptRunner::tokenize(std::string_view line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        std::string tok;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    tok += line[i + 1];
                    i += 2;
                    continue;
                }
                if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                tok += line[i++];
            }
            if (!closed) throw ScriptError("unterminated quoted value");
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) tok += line[i++];
        }
        out.push_back(std::move(tok));
    }
    return out;
}

bool ScriptRunner::compare(const std::string& actual, std::string_view op, const std::string& expected) {
    // Must come before the number test: `~` searches the text, so 120 contains 12 even though both
    // are numbers.
    if (op == "~") return actual.find(expected) != std::string::npos;
    // Numbers compare as numbers (floats within 1e-4); a vector "x y z" element by element.
    auto a = words(actual), e = words(expected);
    // Both sides need the same count of words, at least one, and each must be a number; otherwise
    // the texts are compared. So "1.0" equals "1", but "1 2" against "1" is judged as text.
    bool numeric = !a.empty() && a.size() == e.size();
    std::vector<double> av, ev;
    for (size_t i = 0; numeric && i < a.size(); ++i) {
        double x, y;
        numeric = isNumber(a[i], x) && isNumber(e[i], y);
        av.push_back(x);
        ev.push_back(y);
    }
    if (numeric) {
        bool equal = true;
        for (size_t i = 0; i < av.size(); ++i) equal &= std::fabs(av[i] - ev[i]) <= 1e-4;
        // Ordering looks at the first element only; == and != look at all of them. The tolerance
        // counts as equal throughout: 0.99995 against 1 satisfies ==, <= and >=, but not <.
        double x = av[0], y = ev[0];
        if (op == "==") return equal;
        if (op == "!=") return !equal;
        if (op == "<") return x < y && std::fabs(x - y) > 1e-4;
        if (op == "<=") return x <= y || std::fabs(x - y) <= 1e-4;
        if (op == ">") return x > y && std::fabs(x - y) > 1e-4;
        if (op == ">=") return x >= y || std::fabs(x - y) <= 1e-4;
        return false;
    }
    // Text is ordered character by character, so "v10" comes before "v9".
    if (op == "==") return actual == expected;
    if (op == "!=") return actual != expected;
    if (op == "<") return actual < expected;
    if (op == "<=") return actual <= expected;
    if (op == ">") return actual > expected;
    if (op == ">=") return actual >= expected;
    return false;
}

// Hooks and services are optional for the host. Calling this before using one turns a missing one
// into a script error that names the command, instead of a call on something empty.
void ScriptRunner::requireHook(bool present, std::string_view what) const {
    if (!present) throw ScriptError(std::string(what) + ": not available yet");
}

namespace {
// Unwinds a command that was advancing frames when the game quit; run() ends the script there.
struct GameQuit {};
}  // namespace

// Asks about quitting after every frame, so no further frame runs once the game has ended. The
// throw leaves whichever command was advancing, and the rest of that command is skipped. Without
// the quitRequested hook all frames are run.
void ScriptRunner::advance(int frames) {
    for (int i = 0; i < frames; ++i) {
        frame_();
        if (hooks_.quitRequested && hooks_.quitRequested()) throw GameQuit{};
    }
}

// The sl:: is needed: a bare name would find this member first and call itself without end.
std::string ScriptRunner::printable(std::string_view text) { return sl::printable(text); }

// Must run before the first line, since a message may be logged many lines before the script asks
// for its count. Each word after `logged` or `logged~` is handed to the log, with true for the
// plain form.
void ScriptRunner::watchLogChecks(std::string_view text) {
    // The log keeps a window of lines only; what the script will count is counted as it comes.
    for (size_t pos = 0; pos < text.size();) {
        size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        // A cheap test on the raw line, so that only lines which might hold the word are split up.
        if (line.find("logged") == std::string_view::npos) continue;
        std::vector<std::string> t;
        try {
            t = tokenize(line);
        } catch (const ScriptError&) {
            continue;  // reported when the line runs
        }
        for (size_t i = 0; i + 1 < t.size(); ++i)
            if (t[i] == "logged" || t[i] == "logged~") world_.log().watch(t[i + 1], t[i] == "logged");
    }
}

// Looks for the word anywhere in a line, even in a comment or a quoted text. A false hit only
// makes the mix be measured for nothing, while a miss would leave `audio` checks with no
// measurements from the start.
bool ScriptRunner::readsAudio(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        if (line.find("audio") == std::string_view::npos) continue;
        std::vector<std::string> t;
        try {
            t = tokenize(line);
        } catch (const ScriptError&) {
            continue;  // reported when the line runs
        }
        if (std::find(t.begin(), t.end(), "audio") != t.end()) return true;
    }
    return false;
}

// Returns 0 when the script reaches its end or the game quits, 1 when a check failed, 2 when a
// line could not be carried out. The first line in trouble ends the run, and its number is printed
// counting from 1.
int ScriptRunner::run(std::string_view text, std::string_view fileName) {
    watchLogChecks(text);
    // `audio rms` and `audio clipped` measure the mix, which a run without a device only
    // computes when asked to: from the start, for a script that reads them anywhere. Any other
    // script leaves the mix alone (and the music unmade) when nobody listens.
    if (auto* mixer = world_.service<AudioMixer>(); mixer && readsAudio(text)) mixer->metering = true;
    size_t lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // The last line sets pos one past the size to end the loop. For "a\nb", size 3, pos goes
        // 0, 2, 4; stopping at 3 would run the loop once more.
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        // Drops the rest of a CRLF line ending, so that it does not stay in the text kept for
        // `print`.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        try {
            runLine(line);
        } catch (const GameQuit&) {
            // Recorded because the return value 0 is the same as for a script that ran to its end.
            gameQuit_ = true;
            return 0;
        } catch (const ScriptFailure& f) {
            err_ << printable(fileName) << ":" << lineNo << ": " << printable(f.what()) << "\n";
            return 1;
        } catch (const ScriptError& e) {
            err_ << printable(fileName) << ":" << lineNo << ": " << printable(e.what()) << "\n";
            return 2;
        }
    }
    return 0;
}

void ScriptRunner::runLine(std::string_view line) {
    size_t first = line.find_first_not_of(" \t");
    // A '#' makes a comment only as the first character of a line; further on it begins a #Class
    // target.
    if (first == std::string_view::npos || line[first] == '#') return;
    auto t = tokenize(line);
    // White space other than blanks and tabs gets past the test above but yields no words, and
    // runCommand() relies on there being a first one.
    if (t.empty()) return;
    // A line run on its own that reads the mix turns the metering on from here.
    if (std::find(t.begin(), t.end(), "audio") != t.end())
        if (auto* mixer = world_.service<AudioMixer>()) mixer->metering = true;
    // cmdPrint() shows the expression as it was typed, which the split words no longer tell. The
    // text starts at the command word, so its length can be cut off the front.
    line_ = std::string(line.substr(first));
    runCommand(t);
}

// ---------------------------------------------------------------- commands

namespace {
// The count includes the command word, so `wait S` needs 2.
void need(const std::vector<std::string>& t, size_t n, const char* usage) {
    if (t.size() != n) throw ScriptError(std::string("usage: ") + usage);
}
}  // namespace

// Every command of the language, by its first word.
const std::vector<ScriptRunner::Command>& ScriptRunner::commands() {
    static const std::vector<Command> table = {
        {"frames", &ScriptRunner::cmdFrames}, {"wait", &ScriptRunner::cmdWait},
        {"until", &ScriptRunner::cmdUntil},   {"expect", &ScriptRunner::cmdExpect},
        {"print", &ScriptRunner::cmdPrint},   {"press", &ScriptRunner::cmdPress},
        {"release", &ScriptRunner::cmdPress}, {"click", &ScriptRunner::cmdClick},
        {"drag", &ScriptRunner::cmdDrag},     {"key", &ScriptRunner::cmdKey},
        {"tilt", &ScriptRunner::cmdTilt},     {"focus", &ScriptRunner::cmdFocus},
        {"clock", &ScriptRunner::cmdClock},   {"network", &ScriptRunner::cmdNetwork},
        {"ads", &ScriptRunner::cmdAds},       {"call", &ScriptRunner::cmdCall},
        {"set", &ScriptRunner::cmdSet},       {"log", &ScriptRunner::cmdLog},
    };
    return table;
}

// A command that serves two words, as `press` and `release` do, gets the whole line and looks at
// t[0] to see which it was.
void ScriptRunner::runCommand(const std::vector<std::string>& t) {
    for (const Command& c : commands())
        if (t[0] == c.name) return (this->*c.run)(t);
    throw ScriptError("unknown command '" + t[0] + "'");
}

void ScriptRunner::cmdFrames(const std::vector<std::string>& t) {
    need(t, 2, "frames N");
    double n = number(t[1], "frame count");
    // The range is checked before the cast, as turning a double outside int's range into an int is
    // undefined. `frames 0` is allowed and does nothing.
    if (n < 0 || n >= kMaxCount || n != std::floor(n))
        throw ScriptError("frame count must be a whole number from 0 to below 10000000, not '" + t[1] + "'");
    advance(int(n));
}

void ScriptRunner::cmdWait(const std::vector<std::string>& t) {
    need(t, 2, "wait S");
    double s = seconds(t[1], "seconds");
    // Rounds up to whole frames: 0.02 s is 1.2 frames and waits 2. Taking off 1e-6 first keeps a
    // quotient that lands a hair above 30 from becoming 31. The largest wait gives about 600
    // million frames, which fits an int.
    advance(int(std::ceil(s / kFrame - 1e-6)));
}

void ScriptRunner::cmdUntil(const std::vector<std::string>& t) {
    // until EXPR OP VALUE [within S]
    std::vector<std::string> cond = t;
    double within = 30;
    // The time limit is cut off the end first, or holds() would take its words as part of the
    // expected value.
    if (cond.size() >= 3 && cond[cond.size() - 2] == "within") {
        within = seconds(cond.back(), "within seconds");
        cond.resize(cond.size() - 2);
    }
    int maxFrames = int(std::ceil(within / kFrame - 1e-6));
    std::string actual, expr, op, expected;
    // The condition is tested before any frame passes and once more after the last, so `within 0`
    // tests it once, and the default of 30 s allows 1800 frames between first and last test.
    for (int f = 0;; ++f) {
        bool ok = false;
        try {
            ok = holds(cond, 1, actual, expr, op, expected);
        } catch (const ScriptNotFound& e) {
            // A target that does not exist yet (the scene is still loading) is "not yet".
            actual = e.what();
        }
        if (ok) return;
        if (f >= maxFrames)
            throw ScriptFailure("until " + expr + " " + op + " " + expected + " did not hold within " +
                                formatNumber(within) + " s; actual: " + actual);
        advance(1);
    }
}

void ScriptRunner::cmdExpect(const std::vector<std::string>& t) {
    // Tests once, without advancing. A target that is not there is no "not yet" here: the
    // exception goes straight on to run().
    std::string actual, expr, op, expected;
    if (!holds(t, 1, actual, expr, op, expected))
        throw ScriptFailure("expected " + expr + " " + op + " " + expected + ", actual: " + actual);
}

void ScriptRunner::cmdPrint(const std::vector<std::string>& t) {
    if (t.size() < 2) throw ScriptError("usage: print EXPR");
    size_t p = 1;
    std::string v = evaluate(t, p);
    // Words left over mean that the line held more than one expression, such as a comparison,
    // which `print` does not take.
    if (p != t.size()) throw ScriptError("unexpected '" + t[p] + "' after the expression");
    // The expression as written, quotes included.
    std::string_view expr = std::string_view(line_).substr(t[0].size());
    expr.remove_prefix(std::min(expr.size(), expr.find_first_not_of(" \t")));
    while (!expr.empty() && std::isspace(static_cast<unsigned char>(expr.back()))) expr.remove_suffix(1);
    // A field or a label may hold any bytes; none of them reaches the terminal as written.
    out_ << printable(expr) << " = " << printable(v) << std::endl;
}

void ScriptRunner::cmdPress(const std::vector<std::string>& t) {
    std::vector<std::string> args = t;
    // takeFinger() shortens the list it is given, hence the copy; afterwards the plain form and
    // the finger form both have two words.
    const int finger = takeFinger(args);
    if (args.size() != 2) throw ScriptError("usage: press TARGET [finger N] / release TARGET [finger N]");
    GameObject* o = resolveTarget(args[1]);
    // A bare finger down or up lands on whatever lies there, as on the phone; only a click,
    // which claims to reach its control, checks what covers it.
    pressAt(*o, t[0] == "press" ? 0 : 2, finger);
    advance(1);
}

void ScriptRunner::cmdClick(const std::vector<std::string>& t) {
    need(t, 2, "click TARGET");
    GameObject* o = resolveTarget(t[1]);
    requireUncovered(*o);
    pressAt(*o, 0);
    // The place is read before the frame runs, because the control may be gone after it. pressAt()
    // has already made sure that the hook is there and that the control has a rectangle.
    const auto at = hooks_.screenCentre(*o);
    advance(1);
    // A press can take its control away (the gear lever and the lock dialog's OK hide
    // themselves, a button that loads a scene is destroyed); the finger comes up where it
    // went down all the same, and the interface decides what that release reaches.
    hooks_.pointer(2, at->first, at->second, 1);
    advance(1);
}

void ScriptRunner::cmdDrag(const std::vector<std::string>& t) {
    std::vector<std::string> args = t;
    const int finger = takeFinger(args);
    if (args.size() != 4) throw ScriptError("usage: drag TARGET DX DY [finger N]");
    GameObject* o = resolveTarget(args[1]);
    double dx = number(args[2], "DX"), dy = number(args[3], "DY");
    if (std::fabs(dx) >= kMaxCount || std::fabs(dy) >= kMaxCount)
        throw ScriptError("drag distances must be below 10000000 pixels");
    requireHook(bool(hooks_.pointer) && bool(hooks_.screenCentre), "drag");
    // The start point is fixed before the press, so the finger's path does not follow a control
    // that moves along with it.
    auto c = hooks_.screenCentre(*o);
    if (!c) throw ScriptError(args[1] + " has no interface rectangle");
    pressAt(*o, 0, finger);
    advance(1);
    // Ten equal steps with a frame after each: a DX of 100 moves 10 pixels a frame and ends
    // exactly at 100. The finger stays down afterwards, so the script can hold it there and must
    // lift it with `release`.
    for (int i = 1; i <= 10; ++i) {
        hooks_.pointer(1, float(c->first + dx * i / 10), float(c->second + dy * i / 10), finger);
        advance(1);
    }
}

void ScriptRunner::cmdKey(const std::vector<std::string>& t) {
    need(t, 3, "key down|up|tap NAME");
    requireHook(bool(hooks_.key), "key");
    if (t[1] == "down")
        hooks_.key(t[2], true);
    else if (t[1] == "up")
        hooks_.key(t[2], false);
    else if (t[1] == "tap") {
        // The frame in between lets the game see the key held; down and up on their own advance
        // nothing.
        hooks_.key(t[2], true);
        advance(1);
        hooks_.key(t[2], false);
    } else
        throw ScriptError("usage: key down|up|tap NAME");
}

void ScriptRunner::cmdTilt(const std::vector<std::string>& t) {
    need(t, 2, "tilt X");
    requireHook(bool(hooks_.tilt), "tilt");
    hooks_.tilt(float(number(t[1], "tilt")));
}

void ScriptRunner::cmdFocus(const std::vector<std::string>& t) {
    need(t, 2, "focus lost|gained");
    if (t[1] != "lost" && t[1] != "gained") throw ScriptError("usage: focus lost|gained");
    world_.setFocus(t[1] == "gained");
    // One frame passes with the new focus before the next line runs.
    advance(1);
}

void ScriptRunner::cmdClock(const std::vector<std::string>& t) {
    need(t, 2, "clock +S");
    if (t[1].empty() || t[1][0] != '+') throw ScriptError("usage: clock +S");
    requireHook(bool(hooks_.clockJump), "clock");
    // The sign is cut off before reading, so "+60" jumps 60 seconds. A jump back, as in "+-5", is
    // refused by seconds().
    hooks_.clockJump(seconds(t[1].substr(1), "seconds"));
}

void ScriptRunner::cmdNetwork(const std::vector<std::string>& t) {
    need(t, 2, "network online|offline");
    if (t[1] != "online" && t[1] != "offline") throw ScriptError("usage: network online|offline");
    requireHook(bool(hooks_.network), "network");
    hooks_.network(t[1] == "online");
}

void ScriptRunner::cmdAds(const std::vector<std::string>& t) {
    requireHook(bool(hooks_.ads), "ads");
    // Passes the words after `ads`, with false to mark a command; the text that comes back is not
    // used.
    hooks_.ads(std::vector<std::string>(t.begin() + 1, t.end()), false);
}

void ScriptRunner::cmdCall(const std::vector<std::string>& t) {
    if (t.size() < 2) throw ScriptError("usage: call Class.Operation [ARGS]");
    size_t dot = t[1].find('.');
    if (dot == std::string::npos) throw ScriptError("usage: call Class.Operation [ARGS]");
    std::string cls = t[1].substr(0, dot), opName = t[1].substr(dot + 1);
    Component* c = liveComponent(cls);
    // Its first-frame call sets up what its operations use; a script that calls earlier
    // would reach a component no button could reach yet.
    if (!c->started())
        throw ScriptError(cls + " has not started yet (its first frame has not come); advance a frame first");
    // All further words form one argument, so a text of several words needs no quotes: `call C.Op
    // a b` passes "a b".
    std::string argText = join(t, 2, t.size());
    const OperationInfo* chosen = nullptr;
    Arg arg;
    // Several operations may share a name. They are tried in the order of the class's list, and
    // the first whose parameter accepts the text is called.
    for (const auto& op : c->classInfo()->ops) {
        if (op.name != opName) continue;
        if (op.param == ArgKind::Object) {
            // An object cannot be written in a script, so this kind takes no argument text. The
            // first control bound to the operation is passed in its place, or null when there is
            // none.
            if (t.size() != 2) continue;
            GameObject* button = nullptr;
            if (hooks_.boundControls)
                for (auto& b : hooks_.boundControls())
                    if (b.className == cls && b.operation == opName) {
                        button = b.object;
                        break;
                    }
            chosen = &op;
            arg = button;
            break;
        }
        if (auto a = parseArg(op.param, argText)) {
            chosen = &op;
            arg = *a;
            break;
        }
    }
    // Tells a wrong name apart from a right name whose argument did not fit any of its forms.
    if (!chosen) {
        if (!c->classInfo()->op(opName)) throw ScriptError(cls + " has no operation " + opName);
        throw ScriptError(cls + "." + opName + " does not take '" + argText + "'");
    }
    chosen->call(*c, arg);
}

void ScriptRunner::cmdSet(const std::vector<std::string>& t) {
    if (t.size() == 4 && t[1] == "field") {
        size_t dot = t[2].find('.');
        if (dot == std::string::npos) throw ScriptError("usage: set field Class.field VALUE");
        Component* c = liveComponent(t[2].substr(0, dot));
        const FieldInfo* f = c->classInfo()->field(t[2].substr(dot + 1));
        if (!f) throw ScriptError(t[2].substr(0, dot) + " has no field " + t[2].substr(dot + 1));
        // Fields that a script cannot write have no setter, so this is checked before the call.
        if (!f->set) throw ScriptError(t[2] + " is not a number, boolean or text field");
        // The setter refuses a value by returning false; the message then names the type the field
        // takes and adds the field's own rule if it has one.
        if (!f->set(*c, t[3])) {
            const ArgKind kind = f->kind == FieldKind::Int     ? ArgKind::Int
                                 : f->kind == FieldKind::Float ? ArgKind::Float
                                 : f->kind == FieldKind::Bool  ? ArgKind::Bool
                                                               : ArgKind::Text;
            throw ScriptError("'" + t[3] + "' does not fit " + t[2] + ", which takes " + argKindName(kind) +
                              (f->rule.empty() ? std::string() : ": " + f->rule));
        }
    } else if (t.size() == 4 && t[1] == "pref") {
        auto* prefs = world_.service<Preferences>();
        requireHook(prefs != nullptr, "set pref");
        // A dot in the value decides the stored type: "1.0" is saved as a float and "1" as an
        // integer, so scripts must write the form the game reads.
        if (t[3].find('.') != std::string::npos) {
            float v;
            if (!detail::parseFloat(t[3], v)) throw ScriptError("'" + t[3] + "' is not a number");
            prefs->setFloat(t[2], v);
        } else {
            int v;
            if (!detail::parseInt(t[3], v)) throw ScriptError("'" + t[3] + "' is not an integer");
            prefs->setInt(t[2], v);
        }
    } else {
        throw ScriptError("usage: set field Class.field VALUE / set pref KEY VALUE");
    }
}

void ScriptRunner::cmdLog(const std::vector<std::string>& t) {
    need(t, 2, "log clear");
    if (t[1] != "clear") throw ScriptError("usage: log clear");
    world_.log().clearMemory();
}

// Splits the line at its first operator word, so an operator may appear in the value but not in
// the expression. The value may have several words, as in `position player == 1 2 3`, or none,
// which compares with empty text.
bool ScriptRunner::holds(const std::vector<std::string>& t, size_t from, std::string& actual, std::string& exprText,
                         std::string& op, std::string& expected) {
    size_t p = from;
    size_t opAt = from;
    while (opAt < t.size() && !isOp(t[opAt])) ++opAt;
    if (opAt >= t.size() || opAt == from || opAt + 1 > t.size())
        throw ScriptError("usage: EXPR OP VALUE, with OP one of == != < <= > >= ~");
    // The texts are filled in before evaluate(), which may throw; `until` still needs them for its
    // message when the target never turns up.
    exprText = join(t, from, opAt);
    op = t[opAt];
    expected = join(t, opAt + 1, t.size());
    actual = evaluate(t, p);
    if (p != opAt) throw ScriptError("unexpected '" + t[p] + "' in the expression");
    return compare(actual, op, expected);
}

void ScriptRunner::requireUncovered(GameObject& target) {
    // An inactive target or a full-screen ad is left to pressAt(), which runs next and reports
    // them in its own words. A host without the coveredBy hook gets no check.
    if (!hooks_.coveredBy || !target.activeInHierarchy() || (hooks_.touchBlocked && hooks_.touchBlocked())) return;
    std::string cover = hooks_.coveredBy(target);
    if (!cover.empty()) throw ScriptFailure(target.path() + " is covered by " + cover);
}

int ScriptRunner::takeFinger(std::vector<std::string>& t) {
    // Without the two closing words the finger is 1 and t stays as it was; with them, both are
    // removed, so callers check the word count after this call.
    if (t.size() < 3 || t[t.size() - 2] != "finger") return 1;
    int n = 0;
    if (!detail::parseInt(t.back(), n) || n < 1 || n > 5)
        throw ScriptError("finger must be 1 to 5, not '" + t.back() + "'");
    t.resize(t.size() - 2);
    return n;
}

// Phase 0 puts the finger down, 1 moves it and 2 lifts it. A control that is inactive or under an
// ad is a failed check of the game's state, while a missing hook or rectangle is an error in what
// the script asks. No frame is advanced here; callers do that.
void ScriptRunner::pressAt(GameObject& target, int phase, int finger) {
    requireHook(bool(hooks_.pointer) && bool(hooks_.screenCentre), "press");
    if (!target.activeInHierarchy()) throw ScriptFailure(target.path() + " is not active");
    if (hooks_.touchBlocked && hooks_.touchBlocked())
        throw ScriptFailure(target.path() + " is covered by a full-screen ad");
    auto c = hooks_.screenCentre(target);
    if (!c) throw ScriptError(target.path() + " has no interface rectangle");
    hooks_.pointer(phase, c->first, c->second, finger);
}

}  // namespace sl
