// environment.cpp — lightning timing.
#include "engine/environment.h"

#include <cmath>
#include <cstdint>

namespace cw {

namespace {
/// A stable pseudo-random 0..1 per strike number.
float strikeJitter(int64_t n) {
    uint32_t h = static_cast<uint32_t>(n) * 2654435761u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xFFFF) / 65535.0f;
}
} // namespace

float Environment::flashAt(double time) const {
    if (lightningEvery <= 0 || time < 0) return 0;
    const auto n = static_cast<int64_t>(std::floor(time / lightningEvery));
    // Each period holds one strike, placed somewhere in its first 60%.
    const double strike = (static_cast<double>(n) + 0.6 * strikeJitter(n)) * lightningEvery;
    const double t = time - strike;
    if (t < 0) return 0;
    auto pulse = [](double dt, double length) {
        return dt >= 0 && dt < length ? static_cast<float>(1 - dt / length) : 0.0f;
    };
    const float flash = pulse(t, 0.25) + 0.6f * pulse(t - 0.35, 0.2);
    return flash > 1 ? 1.0f : flash;
}

} // namespace cw
