// Targets and expressions of the script language.
#include <charconv>
#include <cstdlib>
#include <fstream>

#include "platform/audio/AudioMixer.h"
#include "platform/core/GameObject.h"
#include "platform/core/OperationRef.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/prefs/Preferences.h"
#include "platform/script/ScriptRunner.h"

namespace sl {

namespace {

// The whole text must be decimal digits: from_chars takes no sign or leading space for an unsigned
// type, and the end check refuses a tail. "12" gives 12, while "", "-1" and "1a" fail, as does a
// number too large for size_t.
bool parseIndex(std::string_view s, size_t& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// "name[3]" -> ("name", 3); "name" -> ("name", npos)
std::pair<std::string_view, size_t> splitIndex(std::string_view s) {
    // For "name[3]" lb is 4 and the size 7, so one character from position 5 is read as the index.
    // Text without a closing ']' at its end stays whole as a name, but brackets that hold no
    // number are an error. The returned name is a view into the caller's text and must not outlive
    // it.
    size_t lb = s.find('[');
    if (lb == std::string_view::npos || s.back() != ']') return {s, std::string_view::npos};
    size_t idx;
    if (!parseIndex(s.substr(lb + 1, s.size() - lb - 2), idx))
        throw ScriptError("bad index in '" + std::string(s) + "'");
    return {s.substr(0, lb), idx};
}

// Three numbers with single spaces between them, the form that compare() takes apart and checks
// element by element.
std::string vecText(Vec3 v) { return formatNumber(v.x) + " " + formatNumber(v.y) + " " + formatNumber(v.z); }

}  // namespace

// The two errors differ on purpose: a class that reflection does not know can never appear, while
// one without a live component may still come, so `until` keeps waiting on ScriptNotFound only.
Component* ScriptRunner::liveComponent(std::string_view className) {
    if (!Reflection::find(className)) throw ScriptError("no class named " + std::string(className));
    Component* c = world_.firstLive(className);
    if (!c) throw ScriptNotFound("cannot find a live " + std::string(className));
    return c;
}

// The first character picks the form of target: '/' a path from the roots, '@' a control by its
// bound operation, '#' the object of a class's first live component. Anything else but "player"
// must be Class.field, a field that refers to an object.
GameObject* ScriptRunner::resolveBase(std::string_view base) {
    if (base == "player") {
        GameObject* p = world_.findWithTag("Player");
        if (!p) throw ScriptNotFound("cannot find the player's bus (no active object tagged Player)");
        return p;
    }
    if (base.starts_with('/')) {
        // Null stands for the level above the roots, so the first name is looked up among the
        // roots and each later one among the children of the object found before it.
        GameObject* cur = nullptr;
        std::string_view rest = base.substr(1);
        while (!rest.empty()) {
            size_t slash = rest.find('/');
            auto [name, idx] = splitIndex(rest.substr(0, slash));
            const auto& list = cur ? cur->children() : world_.roots();
            size_t seen = 0;
            GameObject* next = nullptr;
            for (GameObject* o : list) {
                // Destroyed objects and other names are passed over before counting, so an index
                // counts live namesakes only: "/A/B[1]" is the second live B under A, and "/A/B"
                // the first. Inactive objects are found too.
                if (o->destroyed() || o->name() != name) continue;
                if (idx == std::string_view::npos || seen == idx) {
                    next = o;
                    break;
                }
                ++seen;
            }
            if (!next) throw ScriptNotFound("cannot find " + std::string(base));
            cur = next;
            if (slash == std::string_view::npos) break;
            rest.remove_prefix(slash + 1);
        }
        // Reached with null only for a bare "/". A slash at the end changes nothing: "/A/" gives
        // the same object as "/A".
        if (!cur) throw ScriptNotFound("cannot find " + std::string(base));
        return cur;
    }
    if (base.starts_with('@')) {
        const auto ref = OperationRef::parse(base.substr(1));
        if (!ref) throw ScriptError("bad target " + std::string(base));
        if (ref->className.empty()) throw ScriptError("bad target " + std::string(base) + " (want @Class.Operation)");
        requireHook(bool(hooks_.boundControls), "@Class.Operation targets");
        // Controls that are bound but inactive are skipped, so a target on a hidden screen counts
        // as not found until that screen is shown.
        for (auto& b : hooks_.boundControls())
            if (ref->matches(b.className, b.operation, b.argument) && b.object->activeInHierarchy()) return b.object;
        throw ScriptNotFound("cannot find an active control bound to " + std::string(base.substr(1)));
    }
    if (base.starts_with('#')) return &liveComponent(base.substr(1))->gameObject();
    size_t dot = base.find('.');
    if (dot == std::string_view::npos) throw ScriptError("cannot find " + std::string(base) + " (not a target)");
    Component* c = liveComponent(base.substr(0, dot));
    auto [fieldName, idx] = splitIndex(base.substr(dot + 1));
    // The field is looked up in the component's own class data, then has to offer an object
    // accessor; numbers and texts have none and cannot be targets.
    const FieldInfo* f = c->classInfo()->field(fieldName);
    if (!f) throw ScriptError(std::string(base.substr(0, dot)) + " has no field " + std::string(fieldName));
    if (!f->object) throw ScriptError(std::string(base) + " is not an object reference");
    if (f->isArray && idx == std::string_view::npos)
        throw ScriptError(std::string(base) + " is an array; pick an element with [i]");
    // A plain reference is read as element 0, so one size check and one accessor serve both kinds
    // of field.
    size_t i = idx == std::string_view::npos ? 0 : idx;
    // An index past the end and an empty reference are both ScriptNotFound, since the game may
    // fill them in later and `until` should go on waiting.
    if (i >= f->size(*c)) throw ScriptNotFound("cannot find " + std::string(base) + ": index out of range");
    GameObject* o = f->object(*c, i);
    if (!o) throw ScriptNotFound("cannot find " + std::string(base) + ": the reference is empty");
    return o;
}

GameObject* ScriptRunner::resolveTarget(const std::string& target, bool) {
    // Child-index suffixes ":i" apply after the base; a path may itself hold no ':'.
    std::string_view s = target;
    // With "/Menu/List:2:0" the base is "/Menu/List"; the loop then takes its child 2, and child 0
    // of that. Without a colon, substr gets npos and the whole text is the base.
    size_t colon = s.find(':');
    GameObject* o = resolveBase(s.substr(0, colon));
    while (colon != std::string_view::npos) {
        s.remove_prefix(colon + 1);
        colon = s.find(':');
        size_t idx;
        if (!parseIndex(s.substr(0, colon), idx)) throw ScriptError("bad child index in " + target);
        GameObject* c = o->child(idx);
        if (!c)
            throw ScriptNotFound("cannot find " + target + ": " + o->path() + " has no child " + std::to_string(idx));
        o = c;
    }
    return o;
}

// An array named without an index gives its element count, so a script can check the length; with
// [i] it gives that element as text.
std::string ScriptRunner::fieldValue(std::string_view what) {
    size_t dot = what.find('.');
    if (dot == std::string_view::npos) throw ScriptError("usage: field Class.field");
    Component* c = liveComponent(what.substr(0, dot));
    auto [name, idx] = splitIndex(what.substr(dot + 1));
    const FieldInfo* f = c->classInfo()->field(name);
    if (!f) throw ScriptError(std::string(what.substr(0, dot)) + " has no field " + std::string(name));
    if (f->isArray) {
        if (idx == std::string_view::npos) return std::to_string(f->size(*c));
        if (idx >= f->size(*c)) throw ScriptError(std::string(what) + ": index out of range");
        return f->text(*c, idx);
    }
    return f->text(*c, 0);
}

// On return p stands just past the last word the expression used. Callers compare it with where
// they expected the expression to end, so each branch must take exactly its own words.
std::string ScriptRunner::evaluate(const std::vector<std::string>& t, size_t& p) {
    if (p >= t.size()) throw ScriptError("missing expression");
    const std::string& head = t[p++];
    // Takes the next word or fails with the usage text. The reference points into t, so it stays
    // good for the whole call.
    auto arg = [&](const char* what) -> const std::string& {
        if (p >= t.size()) throw ScriptError(std::string("usage: ") + what);
        return t[p++];
    };
    if (head == "scene") return std::to_string(world_.activeScene());
    if (head == "timescale") return formatNumber(world_.time().timeScale);
    if (head == "pref") {
        const std::string& key = arg("pref KEY");
        auto* prefs = world_.service<Preferences>();
        requireHook(prefs != nullptr, "pref");
        return prefs->describe(key);
    }
    // The result is text, and compare() minds case for words, so scripts must write True or False
    // with a capital.
    if (head == "active") return resolveTarget(arg("active TARGET"))->activeInHierarchy() ? "True" : "False";
    if (head == "text") {
        GameObject* o = resolveTarget(arg("text TARGET"));
        requireHook(bool(hooks_.labelText), "text");
        return hooks_.labelText(*o);
    }
    if (head == "fill") {
        GameObject* o = resolveTarget(arg("fill TARGET"));
        requireHook(bool(hooks_.fillAmount), "fill");
        auto f = hooks_.fillAmount(*o);
        if (!f) throw ScriptError(o->path() + " has no image");
        return formatNumber(*f);
    }
    // Only the x factor is given, so a script sees one number even when the axes differ.
    if (head == "scale") return formatNumber(resolveTarget(arg("scale TARGET"))->localScale().x);
    if (head == "rect") {
        GameObject* o = resolveTarget(arg("rect TARGET"));
        requireHook(bool(hooks_.screenRect), "rect");
        auto r = hooks_.screenRect(*o);
        if (!r) throw ScriptError(o->path() + " has no interface rectangle");
        return formatNumber((*r)[0]) + " " + formatNumber((*r)[1]) + " " + formatNumber((*r)[2]) + " " +
               formatNumber((*r)[3]);
    }
    if (head == "position") return vecText(resolveTarget(arg("position TARGET"))->position());
    if (head == "field") return fieldValue(arg("field Class.field"));
    if (head == "static") {
        const std::string& what = arg("static Class.field");
        size_t dot = what.find('.');
        if (dot == std::string::npos) throw ScriptError("usage: static Class.field");
        // Static values are found by class and name through reflection alone, so they can be read
        // when no component of that class is live.
        const StaticFieldInfo* s = Reflection::findStatic(what.substr(0, dot), what.substr(dot + 1));
        if (!s) throw ScriptError("no process-wide value " + what);
        return s->text();
    }
    if (head == "speed") {
        GameObject* pl = resolveTarget("player");
        requireHook(bool(hooks_.speed), "speed");
        auto v = hooks_.speed(*pl);
        if (!v) throw ScriptError("the player's bus has no vehicle physics");
        return formatNumber(*v);
    }
    if (head == "logged" || head == "logged~") {
        const std::string& text = arg("logged \"TEXT\"");
        // The plain form and the "~" form use different counters, matching the two kinds of watch
        // that watchLogChecks() sets up before the first line runs.
        size_t n = head == "logged" ? world_.log().count(text) : world_.log().countContaining(text);
        return std::to_string(n);
    }
    if (head == "rss") {
        // The game's resident memory, for checks that a long run does not grow.
        std::ifstream status("/proc/self/status");
        // The number starts after the six characters of "VmRSS:"; strtoll skips the blanks and
        // stops before the unit, giving kilobytes. Where the file does not exist, getline fails at
        // once and the error below is thrown.
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmRSS:", 0) == 0) return std::to_string(std::strtoll(line.c_str() + 6, nullptr, 10));
        throw ScriptError("rss: the resident memory cannot be read here");
    }
    if (head == "audio") {
        const std::string& what = arg("audio rms|clipped");
        auto* mixer = world_.service<AudioMixer>();
        requireHook(mixer != nullptr, "audio");
        if (what == "rms") return formatNumber(mixer->rms());
        if (what == "clipped") return formatNumber(mixer->clippedFraction());
        throw ScriptError("unknown audio expression '" + what + "'");
    }
    if (head == "ads") {
        requireHook(bool(hooks_.ads), "ads");
        std::vector<std::string> a;
        // ads shown | ads banner UNIT | ads mrec | ads requests FORMAT UNIT | ads rect banner|mrec
        const std::string& what = arg("ads shown|banner UNIT|mrec|requests FORMAT UNIT|rect banner|mrec");
        // Each form takes a fixed number of words, so that p stops in front of the operator: in
        // `ads requests F U == 2` three words go to the hook and "==" is left for the caller.
        a.push_back(what);
        if (what == "banner")
            a.push_back(arg("ads banner UNIT"));
        else if (what == "rect")
            a.push_back(arg("ads rect banner|mrec"));
        else if (what == "requests") {
            a.push_back(arg("ads requests FORMAT UNIT"));
            a.push_back(arg("ads requests FORMAT UNIT"));
        } else if (what != "shown" && what != "mrec")
            throw ScriptError("unknown ads expression '" + what + "'");
        return hooks_.ads(a, true);
    }
    throw ScriptError("unknown expression '" + head + "'");
}

}  // namespace sl
