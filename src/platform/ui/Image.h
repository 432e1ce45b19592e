#pragma once
// A picture on an interface rectangle. Fill bars use the fill amount; turning an image (a wheel,
// a needle) is done through its object's rotation.

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Color.h"

namespace sl {

enum class FillMethod { Horizontal, Vertical, Radial };

class Image : public Component {
public:
    ~Image() override;

    Color color;
    SL_FIELD(std::string, sprite);  // asset name; empty draws a plain rectangle in `color`
    FillMethod fillMethod = FillMethod::Horizontal;
    SL_FIELD(bool, raycastTarget) = true;  // takes touches (and so hides what is under it from them)

    float fillAmount() const { return fillAmount_; }
    // Kept within 0..1 whatever is asked; a value that is not a number counts as empty.
    void setFillAmount(float v);

private:
    float fillAmount_ = 1.0f;
};

}  // namespace sl
