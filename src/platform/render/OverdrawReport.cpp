/*
 * Gathers two independent sets of figures and prints them together. addImage reads a per-pixel
 * count image for the view-wide totals, while addDraw accumulates sums per label. format combines
 * both as they stand when it is called; heatmap and label are static and touch no report state.
 */
#include "platform/render/OverdrawReport.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace sl {

void OverdrawReport::addImage(int w, int h, const std::vector<unsigned char>& rgba) {
    width = w;
    height = h;
    // Replaces the figures of an earlier image; the sources are left as they are.
    pixels = {};
    fragments = 0;
    // Reads no further than the shorter of the buffer and the stated size. Negative sizes are
    // clamped first, since as size_t they would turn huge.
    const size_t n = std::min(rgba.size() / 4, size_t(std::max(w, 0)) * size_t(std::max(h, 0)));
    for (size_t i = 0; i < n; ++i) {
        const size_t c = rgba[i * 4];
        fragments += c;
        // A count of 11 adds 11 to the total but lands in the last bin, 8.
        ++pixels[std::min(c, kBins - 1)];
    }
}

void OverdrawReport::addDraw(const std::string& name, size_t count, size_t rasterised, size_t triangles) {
    auto it = std::find_if(sources.begin(), sources.end(), [&](const Source& s) { return s.label == name; });
    // insert returns the new element's place, which holds even when the vector reallocates.
    if (it == sources.end()) it = sources.insert(sources.end(), Source{name, 0, 0, 0, 0});
    it->fragments += count;
    it->rasterised += rasterised;
    it->triangles += triangles;
    ++it->draws;
}

double OverdrawReport::mean() const {
    const double area = double(std::max(width, 0)) * double(std::max(height, 0));
    return area > 0 ? double(fragments) / area : 0;
}

std::string OverdrawReport::format(size_t top) const {
    // At least 1, so an empty view never divides by zero.
    const double area = std::max(1.0, double(width) * double(height));
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line, "overdraw %dx%d: %.2f fragments per pixel; pixels shaded", width, height, mean());
    out += line;
    for (size_t b = 0; b < kBins; ++b) {
        std::snprintf(line, sizeof line, " %zu%sx %.1f%%", b, b + 1 == kBins ? "+" : "",
                      100.0 * double(pixels[b]) / area);
        out += line;
    }
    size_t rasterised = 0, triangles = 0;
    for (const Source& s : sources) {
        rasterised += s.rasterised;
        triangles += s.triangles;
    }
    std::snprintf(line, sizeof line, "; rasterised %.2f per pixel; %zu triangles\n", double(rasterised) / area,
                  triangles);
    out += line;
    // Sorting pointers leaves `sources` in its first-drawn order, and equal counts keep that order
    // too.
    std::vector<const Source*> order;
    for (const Source& s : sources) order.push_back(&s);
    std::stable_sort(order.begin(), order.end(),
                     [](const Source* a, const Source* b) { return a->fragments > b->fragments; });
    // Covers every source, also those past `top`, so the printed shares need not add up to 100%.
    size_t total = 0;
    for (const Source& s : sources) total += s.fragments;
    for (size_t i = 0; i < order.size() && i < top; ++i) {
        const Source& s = *order[i];
        std::snprintf(line, sizeof line,
                      "overdraw  %-28s %6.3f per pixel %5.1f%% (rasterised %6.3f) in %zu draws, %zu triangles\n",
                      s.label.c_str(), double(s.fragments) / area,
                      total ? 100.0 * double(s.fragments) / double(total) : 0.0, double(s.rasterised) / area, s.draws,
                      s.triangles);
        out += line;
    }
    return out;
}

std::string OverdrawReport::label(const std::string& objectName, const char* kind) {
    // Copies differ in a trailing number or cell ("12", "3,-2").
    size_t end = objectName.size();
    while (end > 0 && std::string_view("0123456789,- ").find(objectName[end - 1]) != std::string_view::npos) --end;
    // A name made up only of such characters, like "12", is kept whole rather than left empty.
    std::string base = end > 0 ? objectName.substr(0, end) : objectName;
    return base + " [" + kind + "]";
}

std::vector<unsigned char> OverdrawReport::heatmap(const std::vector<unsigned char>& rgba) {
    static constexpr unsigned char kColours[6][3] = {{0, 0, 0},      {40, 70, 220},  {40, 190, 70},
                                                     {230, 220, 40}, {245, 140, 30}, {230, 30, 30}};
    std::vector<unsigned char> out(rgba.size());
    // An incomplete pixel at the end is skipped and its bytes stay zero.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned char* c = kColours[std::min<size_t>(rgba[i], 5)];
        out[i] = c[0];
        out[i + 1] = c[1];
        out[i + 2] = c[2];
        out[i + 3] = 255;
    }
    return out;
}

}  // namespace sl
