/*
 * Moves finished pixels out of GL and judges or stores them: the bound framebuffer is read back
 * and turned upright, and the resulting RGBA bytes can go to stb's PNG writer or be reduced to
 * averages. The stb implementation is compiled into this translation unit.
 */
#include "platform/render/Screenshot.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstring>

#include "platform/render/GlApi.h"

namespace sl {

std::vector<unsigned char> Screenshot::readBound(int width, int height) {
    std::vector<unsigned char> px(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    const size_t row = size_t(width) * 4;
    std::vector<unsigned char> tmp(row);
    // Swaps rows from both ends inwards; with height 5, rows 0 and 4 then 1 and 3 change places,
    // and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        unsigned char* a = px.data() + size_t(y) * row;
        unsigned char* b = px.data() + size_t(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return px;
}

bool Screenshot::writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba) {
    // stb gets a bare pointer, so a buffer too short for the size must be refused first.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

ImageStats Screenshot::measure(const std::vector<unsigned char>& rgba) {
    ImageStats s;
    const size_t n = rgba.size() / 4;
    if (n == 0) return s;
    double sum = 0, sq = 0, r = 0, g = 0, b = 0;
    for (size_t i = 0; i < n; ++i) {
        const double pr = rgba[i * 4] / 255.0, pg = rgba[i * 4 + 1] / 255.0, pb = rgba[i * 4 + 2] / 255.0;
        const double l = 0.2126 * pr + 0.7152 * pg + 0.0722 * pb;
        sum += l;
        sq += l * l;
        r += pr;
        g += pg;
        b += pb;
    }
    const double dn = double(n);
    s.meanLuminance = sum / dn;
    // Mean of squares less square of mean: half black, half white gives 0.5 - 0.25 = 0.25.
    // Rounding can push a flat picture just below zero, hence the clamp.
    s.luminanceVariance = sq / dn - s.meanLuminance * s.meanLuminance;
    if (s.luminanceVariance < 0) s.luminanceVariance = 0;
    s.meanR = r / dn;
    s.meanG = g / dn;
    s.meanB = b / dn;
    return s;
}

}  // namespace sl
