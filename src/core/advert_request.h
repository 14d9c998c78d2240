// advert_request.h — how the game asks for an advert, and the placements it uses.
//
//   placements::*   the game's advert placements, named once
//   showAdvert      show-if-ready through the current world's advert service;
//                   "Advertisment not ready" in the log otherwise
//
// The player asks for interstitials and the screen controller for rewarded
// videos; the listeners that pay for them (ads/) sit above both, so the asking
// lives here, where every game folder may reach it.
#pragma once

#include <string>

namespace game {

namespace placements {
inline constexpr const char* Interstitial = "Interstitial_Android";
inline constexpr const char* Rewarded = "Rewarded_Android";
inline constexpr const char* Banner = "Banner_Android"; // declared, never shown
} // namespace placements

void showAdvert(const std::string& placementId);

} // namespace game
