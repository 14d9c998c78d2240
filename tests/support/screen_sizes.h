// screen_sizes.h — the screens every interface test lays the game out on.
//
//   ScreenSize   a view in the units the interface is laid out in, and whether
//                it is a phone (where every control must take a thumb)
//   kScreens     landscape phones in CSS pixels, from the smallest common Android
//                screen to the large ones, then desktop windows
//   sizeName     "800x360", for test names and failure lines
//
// In the browser the interface is laid out in CSS pixels, so a phone is listed
// by its CSS size (its device pixels over its pixel ratio).
#pragma once

#include <string>

namespace test {

struct ScreenSize {
    int w, h;
    bool phone;
};

inline constexpr ScreenSize kScreens[] = {
    {640, 360, true},   // small phones at ratio 2 or 3 (1280x720, 1920x1080)
    {732, 412, true},   // 1920x1080 at 2.625
    {780, 360, true},   // 1560x720 at 2
    {800, 360, true},   // 2400x1080 at 3
    {844, 390, true},   // 2532x1170 at 3
    {915, 412, true},   // 2400x1080 at 2.625 (the browser tests' phone)
    {1067, 480, true},  // 2400x1080 at 2.25
    {1280, 720, false}, {960, 720, false}, {1024, 768, false}, {1560, 720, false}, {2400, 1080, false},
};

inline std::string sizeName(const ScreenSize& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

} // namespace test
