#pragma once
// Everything that must outlive a scene or a run: cash, level progress, owned buses, settings.
//
// A key holds one value of one type: writing an int to a key that holds a float (or the other way
// round) replaces both the value and its type, the way engine preference stores behave. Reading a
// key as the other type gives the caller's default (0 / 0.0 without one), never a converted value,
// so a wrongly typed read shows up as "not set" instead of as a silently rounded number. A stored
// float that is not finite (a NaN or an infinity) reads as not stored at all: no setting of the
// game means anything at those values, and whoever puts a default in place of a missing key
// puts it there too.
// Nothing is ever deleted, and every write is final: there is no separate save step.

#include <string>
#include <variant>
#include <vector>

namespace sl {

// One key's new value in a group of changes that belong together (a purchase: cash and the
// bought item).
struct PrefChange {
    std::string key;
    std::variant<int, float> value;
};

class Preferences {
public:
    virtual ~Preferences() = default;

    virtual int getInt(const std::string& key) const = 0;
    virtual int getInt(const std::string& key, int defaultValue) const = 0;
    virtual void setInt(const std::string& key, int value) = 0;

    virtual float getFloat(const std::string& key) const = 0;
    virtual float getFloat(const std::string& key, float defaultValue) const = 0;
    virtual void setFloat(const std::string& key, float value) = 0;

    // Sets every key of the group; a store on disk writes them in one transaction, so after a
    // crash or a failed write either all of them are saved or none is.
    virtual void setTogether(const std::vector<PrefChange>& changes) {
        for (const PrefChange& c : changes) {
            if (const int* i = std::get_if<int>(&c.value))
                setInt(c.key, *i);
            else
                setFloat(c.key, std::get<float>(c.value));
        }
    }

    // Makes every set until the matching endTogether() one change, as setTogether() does: a level's
    // end (cash, next level, counters) is written whole or not at all. Calls nest; only the
    // outermost end writes. Use Together to pair them.
    virtual void beginTogether() {}
    virtual void endTogether() {}

    // What keeps progress from being saved right now, in a few words for the player ("disk full");
    // empty while everything set reaches the store.
    virtual std::string saveProblem() const { return {}; }

    // True for a stored key of either type.
    virtual bool hasKey(const std::string& key) const = 0;

    // The stored value as scripts print it: "absent" when not stored, an int in decimal, a float as
    // the shortest text that reads back to the same float (1.0f prints as "1").
    virtual std::string describe(const std::string& key) const = 0;
};

// Holds the sets of a scope together: beginTogether() now, endTogether() when it ends.
class Together {
public:
    explicit Together(Preferences& prefs) : prefs_(prefs) { prefs_.beginTogether(); }
    ~Together() { prefs_.endTogether(); }
    Together(const Together&) = delete;
    Together& operator=(const Together&) = delete;

private:
    Preferences& prefs_;
};

}  // namespace sl
