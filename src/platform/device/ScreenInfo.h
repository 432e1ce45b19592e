#pragma once
// What the game knows of the screen it draws on.

namespace sl {

class ScreenInfo {
public:
    // Dots per inch; 0 when the platform does not say.
    float dpi() const { return dpi_; }
    void setDpi(float dpi) { dpi_ = dpi < 0 ? 0 : dpi; }

private:
    float dpi_ = 0;
};

}  // namespace sl
