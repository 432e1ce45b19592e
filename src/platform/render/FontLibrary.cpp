/*
 * Hands out one baked atlas and its texture per whole pixel size, baking a size when it is not at
 * hand. face searches a list kept in order of use; on a miss it bakes, evicts from the back, and
 * uploads into a square of a shared page or into a separate texture. SquareBlocks is a quadtree
 * whose free leaves split on demand and join again when given back. Uploads and deletions need the
 * GL context current.
 */
#include "platform/render/FontLibrary.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace sl {

namespace {
constexpr size_t kMaxSizes = 24;
constexpr int kSmallest = 6;
constexpr int kLargest = 256;

// Acts on whichever texture is bound. GL's default minifying filter expects mipmaps, and without
// this a single-level texture would be incomplete.
void linearClamped() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}
}  // namespace

SquareBlocks::SquareBlocks(int side, int smallest) : root_{0, 0, side, false, {}}, smallest_(smallest) {}

bool SquareBlocks::take(Node& n, int side, Block& out) {
    if (n.used || n.side < side) return false;
    if (n.quarters.empty()) {
        // Splitting stops once a half would be too small: 200 asked of a free 1024 goes through
        // 512 to a block of 256.
        if (n.side / 2 < side) {
            n.used = true;
            out = {n.x, n.y, n.side};
            return true;
        }
        const int h = n.side / 2;
        n.quarters = {{n.x, n.y, h, false, {}},
                      {n.x + h, n.y, h, false, {}},
                      {n.x, n.y + h, h, false, {}},
                      {n.x + h, n.y + h, h, false, {}}};
    }
    for (Node& q : n.quarters)
        if (take(q, side, out)) return true;
    return false;
}

SquareBlocks::Block SquareBlocks::take(int side) {
    Block out;
    if (side <= 0) return out;
    take(root_, std::max(side, smallest_), out);
    return out;
}

// The corner of b picks the quarter to descend into; joining happens on the way back up, so one
// return can merge several levels.
bool SquareBlocks::give(Node& n, const Block& b) {
    if (b.x < n.x || b.y < n.y || b.x >= n.x + n.side || b.y >= n.y + n.side) return false;
    if (n.used) {
        if (n.side != b.side) return false;
        n.used = false;
        return true;
    }
    bool found = false;
    for (Node& q : n.quarters)
        if (give(q, b)) {
            found = true;
            break;
        }
    // Four free, unsplit quarters make a free block again.
    if (found &&
        std::all_of(n.quarters.begin(), n.quarters.end(), [](const Node& q) { return !q.used && q.quarters.empty(); }))
        n.quarters.clear();
    return found;
}

void SquareBlocks::give(const Block& b) {
    if (b.valid()) give(root_, b);
}

FontLibrary::~FontLibrary() {
    for (Entry& e : entries_)
        if (e.texture) glDeleteTextures(1, &e.texture);
    if (page_) glDeleteTextures(1, &page_);
}

// ttf_ changes only on success. The bytes are not parsed here; data that is no font shows up later
// as an empty Face.
bool FontLibrary::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    auto data = std::make_shared<std::vector<unsigned char>>(std::istreambuf_iterator<char>(in),
                                                             std::istreambuf_iterator<char>());
    if (data->empty()) return false;
    ttf_ = std::move(data);
    return true;
}

FontLibrary::Face FontLibrary::faceOf(const Entry& e) const {
    if (e.texture) return {e.atlas.get(), e.texture};
    // The block's corner and the atlas's size become shares of the page; the size is the atlas's
    // own, as its block may be larger.
    const float k = 1.0f / float(kPageSide);
    return {e.atlas.get(),
            page_,
            float(e.block.x) * k,
            float(e.block.y) * k,
            float(e.atlas->width()) * k,
            float(e.atlas->height()) * k};
}

void FontLibrary::drop(Entry& e) {
    if (e.texture) glDeleteTextures(1, &e.texture);
    blocks_.give(e.block);
}

// The atlas pointer in the result belongs to the list entry, so it is good only until that size is
// evicted.
FontLibrary::Face FontLibrary::face(float pixelHeight) {
    if (!ttf_) return {};
    // 17.4 shares the entry for 17, and 300 is served at 256.
    const int size = std::clamp(int(std::lround(pixelHeight)), kSmallest, kLargest);
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->size == size) {
            entries_.splice(entries_.begin(), entries_, it);
            return faceOf(entries_.front());
        }
    auto atlas = FontAtlas::bake(ttf_, float(size));
    ++bakes_;
    if (!atlas) return {};
    // Room is made before the new size looks for it.
    while (entries_.size() >= kMaxSizes) {
        drop(entries_.back());
        entries_.pop_back();
    }
    Entry e{size, nullptr, 0, {}};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    e.block = blocks_.take(std::max(atlas->width(), atlas->height()));
    if (e.block.valid()) {
        if (!page_) {
            glGenTextures(1, &page_);
            glBindTexture(GL_TEXTURE_2D, page_);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kPageSide, kPageSide, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
            // Cleared a strip at a time: a page-sized buffer of zeros would cost as much again.
            constexpr int kStrip = 64;
            // glTexImage2D without data leaves the contents undefined. kPageSide must be a
            // multiple of the strip, or the last upload would run past the page.
            const std::vector<unsigned char> clear(size_t(kPageSide) * kStrip, 0);
            for (int y = 0; y < kPageSide; y += kStrip)
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, kPageSide, kStrip, GL_RED, GL_UNSIGNED_BYTE, clear.data());
            linearClamped();
        }
        glBindTexture(GL_TEXTURE_2D, page_);
        // The block may be larger than the atlas was; the rest of it stays unused.
        glTexSubImage2D(GL_TEXTURE_2D, 0, e.block.x, e.block.y, atlas->width(), atlas->height(), GL_RED,
                        GL_UNSIGNED_BYTE, atlas->bitmap().data());
    } else {
        // The page has no free square large enough. The block stays invalid, so drop gives nothing
        // back, and the non-zero texture tells faceOf not to use the page.
        glGenTextures(1, &e.texture);
        glBindTexture(GL_TEXTURE_2D, e.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas->width(), atlas->height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas->bitmap().data());
        linearClamped();
    }
    atlas->releaseBitmap();
    e.atlas = std::move(atlas);
    entries_.push_front(std::move(e));
    return faceOf(entries_.front());
}

}  // namespace sl
