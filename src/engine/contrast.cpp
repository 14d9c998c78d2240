// contrast.cpp — relative luminance, contrast ratio, and lifting a text's colour.
#include "engine/contrast.h"

#include <algorithm>
#include <cmath>

namespace cw {

namespace {
// By 8-bit channel, as the screen shows it: a label's colour is looked at
// every frame, and the power function is the dear part.
struct LinearTable {
    float v[256];
    LinearTable() {
        for (int i = 0; i < 256; ++i) {
            const float c = static_cast<float>(i) / 255.0f;
            v[i] = c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
        }
    }
};
const LinearTable kTable;
float linear(float c) {
    return kTable.v[static_cast<int>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f)];
}
} // namespace

float luminance(Color c) {
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

float contrastRatio(Color a, Color b) {
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color blend(Color below, Color c, float alpha) {
    return {below.r + (c.r - below.r) * alpha, below.g + (c.g - below.g) * alpha,
            below.b + (c.b - below.b) * alpha, 1};
}

Color readableOn(Color ink, Color ground, float least) {
    const Color solid = blend(ground, ink, ink.a);
    if (contrastRatio(solid, ground) >= least) return ink;
    // Toward white on a dark ground, toward black on a light one: the side
    // with room for the contrast asked.
    const Color end = contrastRatio({1, 1, 1, 1}, ground) >= contrastRatio({0, 0, 0, 1}, ground)
                          ? Color{1, 1, 1, 1}
                          : Color{0, 0, 0, 1};
    Color out = ink;
    for (int step = 1; step <= 10; ++step) {
        const float k = static_cast<float>(step) / 10;
        out = {ink.r + (end.r - ink.r) * k, ink.g + (end.g - ink.g) * k,
               ink.b + (end.b - ink.b) * k, ink.a + (1 - ink.a) * k};
        if (contrastRatio(blend(ground, out, out.a), ground) >= least) break;
    }
    return out;
}

} // namespace cw
