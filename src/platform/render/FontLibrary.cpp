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
}  // namespace

FontLibrary::~FontLibrary() {
    for (Entry& e : entries_)
        if (e.texture) glDeleteTextures(1, &e.texture);
}

bool FontLibrary::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    auto data = std::make_shared<std::vector<unsigned char>>(std::istreambuf_iterator<char>(in),
                                                             std::istreambuf_iterator<char>());
    if (data->empty()) return false;
    ttf_ = std::move(data);
    return true;
}

FontLibrary::Face FontLibrary::face(float pixelHeight) {
    if (!ttf_) return {};
    const int size = std::clamp(int(std::lround(pixelHeight)), kSmallest, kLargest);
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->size == size) {
            entries_.splice(entries_.begin(), entries_, it);
            return {entries_.front().atlas.get(), entries_.front().texture};
        }
    auto atlas = FontAtlas::bake(ttf_, float(size));
    ++bakes_;
    if (!atlas) return {};
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas->width(), atlas->height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas->bitmap().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    entries_.push_front({size, std::move(atlas), tex});
    while (entries_.size() > kMaxSizes) {
        if (entries_.back().texture) glDeleteTextures(1, &entries_.back().texture);
        entries_.pop_back();
    }
    return {entries_.front().atlas.get(), entries_.front().texture};
}

}  // namespace sl
