#pragma once
// Writing the rendered frame as a PNG, and the figures a check needs to tell a real picture from
// a blank one: mean and variance of the pixels' luminance, 0..1.

#include <string>
#include <vector>

namespace sl {

struct ImageStats {
    double meanLuminance = 0;
    double luminanceVariance = 0;
    double meanR = 0, meanG = 0, meanB = 0;
};

class Screenshot {
public:
    // RGBA rows, top row first. False when the file cannot be written.
    static bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba);
    static ImageStats measure(const std::vector<unsigned char>& rgba);
    // RGBA rows of the bound framebuffer's lower left width x height, top row first (as image
    // files store them; GL's run bottom to top).
    static std::vector<unsigned char> readBound(int width, int height);
};

}  // namespace sl
