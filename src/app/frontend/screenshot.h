// screenshot.h — reading the frame back and saving it as PNG.
//
//   Image          RGBA8 pixels, row 0 at the top
//   readPixels     the bound framebuffer's pixels (glReadPixels, flipped)
//   writePng       an Image to a PNG file; readPng reads one back (checks of screenshots)
//   saveScreenshot both in one call
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cw::desktop {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // width * height * 4, top row first

    [[nodiscard]] const uint8_t* at(int x, int y) const {
        return rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    }
};

/// Reads a `width` x `height` region from the origin of the bound read framebuffer.
[[nodiscard]] Image readPixels(int width, int height);
/// False when the file cannot be written.
[[nodiscard]] bool writePng(const Image& image, const std::string& path);
/// An empty Image when the file is missing or not a PNG.
[[nodiscard]] Image readPng(const std::string& path);
[[nodiscard]] bool saveScreenshot(const std::string& path, int width, int height);

} // namespace cw::desktop
