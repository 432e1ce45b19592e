/*
 * Converts a UTF-8 string to UTF-16 and spells it into the label one unit at a time. StartTyping
 * launches the first startType pass; each pass waits, appends the unit at count, moves count on
 * and starts the next pass. The pass that finds count at or past the end stops the routines. Text
 * is added to what the label already holds, as nothing here clears it.
 */
#include "driving/TextTyping.h"

#include "platform/core/Reflection.h"
#include "platform/ui/Text.h"

namespace sl {

namespace {

std::u16string toUtf16(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // An invalid lead byte, or a sequence cut off by the end of the string, keeps these
        // values: one replacement character and a one-byte step, so the loop still advances.
        char32_t cp = 0xFFFD;
        size_t n = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b >> 5) == 0x6 && i + 1 < s.size()) {
            cp = char32_t(b & 0x1F) << 6 | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
            n = 2;
        } else if ((b >> 4) == 0xE && i + 2 < s.size()) {
            cp = char32_t(b & 0x0F) << 12 | char32_t(static_cast<unsigned char>(s[i + 1]) & 0x3F) << 6 |
                 (static_cast<unsigned char>(s[i + 2]) & 0x3F);
            n = 3;
        } else if ((b >> 3) == 0x1E && i + 3 < s.size()) {
            cp = char32_t(b & 0x07) << 18 | char32_t(static_cast<unsigned char>(s[i + 1]) & 0x3F) << 12 |
                 char32_t(static_cast<unsigned char>(s[i + 2]) & 0x3F) << 6 |
                 (static_cast<unsigned char>(s[i + 3]) & 0x3F);
            n = 4;
        }
        i += n;
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, which gives 0xD83D and 0xDE00.
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}

// Encodes one code point in one to four bytes; U+00E9 becomes C3 A9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

// Characters are typed per UTF-16 unit; the label holds UTF-8, so the first half of a surrogate
// pair shows nothing and the second half shows the whole character.
void appendUnit(std::string& label, const std::u16string& s, size_t i) {
    const char16_t u = s[i];
    if (u >= 0xD800 && u < 0xDC00) return;
    if (u >= 0xDC00 && u < 0xE000) {
        // A second half with no first half before it adds nothing.
        if (i > 0 && s[i - 1] >= 0xD800 && s[i - 1] < 0xDC00)
            appendUtf8(label, 0x10000 + ((char32_t(s[i - 1]) - 0xD800) << 10) + (char32_t(u) - 0xDC00));
        return;
    }
    appendUtf8(label, u);
}

}  // namespace

void TextTyping::StartTyping(std::string s) {
    line = toUtf16(s);
    startRoutine(startType(line));
}

// The string is taken by value so that each waiting pass holds its own copy. The wait comes first,
// so even the first character is delayed by textSpeed.
Routine TextTyping::startType(std::u16string s) {
    co_await wait(textSpeed);
    if (count < int(s.size())) {
        appendUnit(text->text, s, size_t(count));
        ++count;
        startRoutine(startType(s));
    } else {
        stopAllRoutines();
    }
}

}  // namespace sl

using sl::TextTyping;

SL_REGISTER_CLASS(TextTyping) { c.op("StartTyping", &TextTyping::StartTyping); }
