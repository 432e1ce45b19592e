#pragma once
// The interface's font, baked on demand at each pixel height the screen needs (so text stays
// sharp at every window size) and uploaded as GL textures. A few dozen sizes are kept; the one
// used longest ago goes first.

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/GlApi.h"

#include "platform/render/FontAtlas.h"

namespace sl {

class FontLibrary {
public:
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    FontLibrary() = default;
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;
    ~FontLibrary();

    // False when the file cannot be read; text is then not drawn.
    bool load(const std::string& path = kDefaultFont);
    bool loaded() const { return ttf_ != nullptr; }

    struct Face {
        const FontAtlas* atlas = nullptr;
        GLuint texture = 0;
    };
    // The atlas nearest to `pixelHeight` (whole pixels, within sensible bounds).
    Face face(float pixelHeight);
    // Sizes baked so far (a bake is a stall of a few milliseconds).
    size_t bakes() const { return bakes_; }

private:
    struct Entry {
        int size;
        std::unique_ptr<FontAtlas> atlas;
        GLuint texture = 0;
    };
    std::shared_ptr<const std::vector<unsigned char>> ttf_;
    std::list<Entry> entries_;  // most recently used first
    size_t bakes_ = 0;
};

}  // namespace sl
