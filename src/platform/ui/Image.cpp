/*
 * Exposes the fill amount by name, with writes going through the clamping setter.
 */
#include "platform/ui/Image.h"

#include <cmath>

#include "platform/core/Math.h"
#include "platform/ui/UiProperty.h"

namespace sl {

SL_REGISTER_CLASS(Image) { addFloatProperty<Image>("Image", "fillAmount", &Image::fillAmount, &Image::setFillAmount); }

Image::~Image() = default;

// NaN is tested first because it fails every ordered comparison a clamp relies on.
void Image::setFillAmount(float v) { fillAmount_ = std::isnan(v) ? 0.0f : clamp01(v); }

}  // namespace sl
