// screenshot.cpp — framebuffer read-back and PNG output.
//
// The one implementation of stb_image_write (and of the PNG reading half of
// stb_image) in the program lives here.
#include "app/frontend/screenshot.h"

#include "app/frontend/gl.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <algorithm>

namespace cw::desktop {

Image readPixels(int width, int height) {
    Image img;
    if (width <= 0 || height <= 0 || !gl::loaded()) return img;
    img.width = width;
    img.height = height;
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> raw(row * static_cast<size_t>(height));
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL's rows start at the bottom; images start at the top.
    img.rgba.resize(raw.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height - 1 - y)), row,
                    img.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)));
    return img;
}

bool writePng(const Image& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0 || image.rgba.empty()) return false;
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}

Image readPng(const std::string& path) {
    Image img;
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) return img;
    img.width = w;
    img.height = h;
    img.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return img;
}

bool saveScreenshot(const std::string& path, int width, int height) {
    return writePng(readPixels(width, height), path);
}

} // namespace cw::desktop
