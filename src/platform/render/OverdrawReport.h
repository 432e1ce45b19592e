#pragma once
// How many fragments a view of the scene shades per pixel, and which meshes shade them: the
// figures the STOPLINE_OVERDRAW debug switch prints (see SceneRenderer). A software rasteriser
// pays for every fragment that passes the depth test, so a pixel painted three times costs three
// times one painted once, whatever ends up on screen.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace sl {

struct OverdrawReport {
    // Pixels shaded 0, 1, ... 7 times, and 8 times or more.
    static constexpr size_t kBins = 9;
    int width = 0, height = 0;
    std::array<size_t, kBins> pixels{};
    size_t fragments = 0;  // over the whole view, as counted in the image

    struct Source {
        std::string label;
        size_t fragments = 0;   // that passed the depth test: shaded
        size_t rasterised = 0;  // that its triangles cover, hidden or not: each costs the rasteriser too
        size_t draws = 0;
        size_t triangles = 0;  // given to the rasteriser, culled or not: vertex work
    };
    std::vector<Source> sources;  // in the order first drawn

    // Takes the count image: one fragment adds one to the red channel (RGBA rows).
    void addImage(int w, int h, const std::vector<unsigned char>& rgba);
    void addDraw(const std::string& label, size_t fragments, size_t rasterised = 0, size_t triangles = 0);
    double mean() const;
    // The mean, the spread over pixels and the `top` largest sources, a line each.
    std::string format(size_t top = 16) const;
    // What a mesh is called in the report: its object's name without the numbers that tell copies
    // apart ("Block 3,-2" and "Block 4,1" are one kind), with its kind in brackets.
    static std::string label(const std::string& objectName, const char* kind);
    // The count image as a picture: black none, then blue, green, yellow, orange, red for 5 or more.
    static std::vector<unsigned char> heatmap(const std::vector<unsigned char>& rgba);
};

}  // namespace sl
