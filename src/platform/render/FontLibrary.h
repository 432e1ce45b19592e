#pragma once
// The interface's font, baked on demand at each pixel height the screen needs (so text stays
// sharp at every window size) and uploaded as GL textures. A few dozen sizes are kept; the one
// used longest ago goes first. The sizes share one large texture (each in a square block of it),
// so that labels of every size draw in the same batch; a size that finds no room there gets a
// texture of its own.

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/GlApi.h"

#include "platform/render/FontAtlas.h"

namespace sl {

// Square blocks of power-of-two sides in a square of such a side: a block is split in four to
// place a smaller one, and four free quarters join again.
class SquareBlocks {
public:
    explicit SquareBlocks(int side, int smallest = 64);
    struct Block {
        int x = 0, y = 0, side = 0;
        bool valid() const { return side > 0; }
    };
    // The smallest free block holding `side` (an invalid one when there is no room).
    Block take(int side);
    void give(const Block& b);

private:
    struct Node {
        int x, y, side;
        bool used = false;
        std::vector<Node> quarters;
    };
    static bool take(Node& n, int side, Block& out);
    static bool give(Node& n, const Block& b);
    Node root_;
    int smallest_;
};

class FontLibrary {
public:
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Side of the texture the sizes share.
    static constexpr int kPageSide = 2048;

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
        // Where the atlas's own texture coordinates land in `texture`: u0 + u * uScale across,
        // v0 + v * vScale down (the atlas is often lower than wide).
        float u0 = 0, v0 = 0, uScale = 1, vScale = 1;
    };
    // The atlas nearest to `pixelHeight` (whole pixels, within sensible bounds).
    Face face(float pixelHeight);
    // Sizes baked so far (a bake is a stall of a few milliseconds).
    size_t bakes() const { return bakes_; }

private:
    struct Entry {
        int size;
        std::unique_ptr<FontAtlas> atlas;
        GLuint texture = 0;  // its own, when it is not in the page
        SquareBlocks::Block block;
    };
    Face faceOf(const Entry& e) const;
    void drop(Entry& e);

    std::shared_ptr<const std::vector<unsigned char>> ttf_;
    std::list<Entry> entries_;  // most recently used first
    GLuint page_ = 0;
    SquareBlocks blocks_{kPageSide};
    size_t bakes_ = 0;
};

}  // namespace sl
