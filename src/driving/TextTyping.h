#pragma once
// Typewriter effect: spells a string into a label one character at a time.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace sl {

class Text;

class TextTyping : public Component {
public:
    SL_FIELD(Handle<Text>, text);

private:
    // Index of the next character to type. Never reset, so a later string carries on from here.
    SL_FIELD(int, count, accepts(&TextTyping::isIndex, "0 or more (past the end: nothing more is typed)")) = 0;
    bool isIndex(int i) const { return i >= 0; }
    // UTF-16 code units of the string being typed.
    std::u16string line;

public:
    // Seconds of game time between two characters.
    SL_FIELD(float, textSpeed) = 0;

    void StartTyping(std::string s);

    // One character per pass; each pass starts a fresh copy of itself.
    Routine startType(std::u16string s);
};

}  // namespace sl
