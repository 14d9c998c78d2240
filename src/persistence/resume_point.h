// resume_point.h — where the castaway was when the game last left the screen.
//
//   keepResumePoint         a living castaway on the island: vitals, level,
//                           inventory and place, in keys of their own (never the
//                           player's save); a dead one retires the point
//   retireResumePoint       a newer Save or a new game: the point is stale
//   hasResumePoint          a point is kept
//   offersToContinue        the start menu may offer it: a point is kept and this
//                           run has not yet left its first start menu
//   endContinueOffer        a start-menu choice was made (the offer is for a
//                           game the phone or the window closed, not for later)
//   continueFromResumePoint the island loads, and its first frame puts the
//                           castaway back as the point holds
//   applyPendingResume      that first frame's part (the save component's frame hook)
//   startResumeRun          a new run of the game: the offer opens again
//
// A phone ends a game it has put in the background without a word, and the
// player's own Save is the only save the game makes; the point keeps what such
// an ending would take and leaves the save alone. Tools and the camp need no
// copy: they are stored as they are made.
#pragma once

namespace cw {
class Store;
class World;
} // namespace cw

namespace game {

/// True when a point was kept (a living castaway in the main scene).
bool keepResumePoint(cw::World& world);
void retireResumePoint(cw::Store& store);
[[nodiscard]] bool hasResumePoint(const cw::Store& store);
[[nodiscard]] bool offersToContinue(const cw::Store& store);
void endContinueOffer();
void continueFromResumePoint(cw::World& world);
void applyPendingResume(cw::World& world);
void startResumeRun();

} // namespace game
