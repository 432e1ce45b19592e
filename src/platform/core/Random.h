#pragma once
#include <cstdint>
#include <random>

namespace sl {

// Seedable random numbers. Draws are repeatable for a seed on every platform, since they do not
// go through the standard distributions.
class Random {
public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void seed(uint64_t s) { gen_.seed(s); }
    // Integer in [min, maxExclusive); min itself when the range is empty.
    int range(int min, int maxExclusive) {
        if (maxExclusive <= min) return min;
        uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(min));
        return int(int64_t(min) + int64_t(gen_() % span));
    }
    // Float in [0, 1].
    float value() { return float(double(gen_()) / double(std::mt19937_64::max())); }
    // Float in [min, max].
    float range(float min, float max) { return min + (max - min) * value(); }

private:
    std::mt19937_64 gen_;
};

}  // namespace sl
