// register.cpp — the components that tell the player what the rules are doing:
// notices, vital warnings, the cause of death, hurt creatures, threats, the
// swing's target, answers to actions, the night of a sleep, one-time tips,
// what the Bag holds and the compass of places nearby.
#include "core/game_registry.h"
#include "flow/canvas_contoller.h"
#include "hints/action_answers.h"
#include "hints/bag_contents.h"
#include "hints/compass.h"
#include "hints/death_cause.h"
#include "hints/hurt_feedback.h"
#include "hints/notices.h"
#include "hints/sleep_night.h"
#include "hints/swing_target.h"
#include "hints/threat_watch.h"
#include "hints/tips.h"
#include "hints/vital_watch.h"
#include "engine/registry.h"

namespace game {

// Enters the hint components in the registry, each under a text name with a frame hook and, where
// it has settings, the names of public members bound to member pointers. The chains are
// independent of one another. The compiler checks the member pointers but not the strings, so a
// misspelt name still builds.
void registerHints(cw::Registry& reg) {
    // The three clips match the tones Done, Refused and Warning. With the default times a waiting
    // notice replaces the current one after 0.9 seconds, and with none waiting the line clears at
    // 2.6.
    reg.type<Notices>("Notices")
        .frameHook()
        .field("panel", &Notices::panel)
        .field("text", &Notices::text)
        .field("doneClip", &Notices::doneClip)
        .field("refusedClip", &Notices::refusedClip)
        .field("warningClip", &Notices::warningClip)
        .field("showFor", &Notices::showFor)
        .field("readAtLeast", &Notices::readAtLeast);
    reg.type<VitalWatch>("VitalWatch")
        .frameHook()
        .field("hintPanel", &VitalWatch::hintPanel)
        .field("hintText", &VitalWatch::hintText)
        .field("edge", &VitalWatch::edge)
        .field("heartbeat", &VitalWatch::heartbeat)
        .field("edgeAlpha", &VitalWatch::edgeAlpha)
        .field("blowFlash", &VitalWatch::blowFlash);
    // Only the text to write into is bound; the last blow and the alive flags are private and
    // start from their initialisers.
    reg.type<DeathCause>("DeathCause").frameHook().field("causeText", &DeathCause::causeText);
    // bar is the object switched on and off, while barFill is the image whose fill follows the hit
    // points. A flashFor of 0 means no flash at all, since the countdown never rises above zero.
    reg.type<HurtFeedback>("HurtFeedback")
        .frameHook()
        .field("bar", &HurtFeedback::bar)
        .field("barFill", &HurtFeedback::barFill)
        .field("flashColor", &HurtFeedback::flashColor)
        .field("flashFor", &HurtFeedback::flashFor);
    reg.type<ThreatWatch>("ThreatWatch")
        .frameHook()
        .field("player", &ThreatWatch::player)
        .field("marker", &ThreatWatch::marker)
        .field("markerText", &ThreatWatch::markerText)
        .field("alert", &ThreatWatch::alert)
        .field("quietFor", &ThreatWatch::quietFor);
    reg.type<SwingTarget>("SwingTarget")
        .frameHook()
        .field("ring", &SwingTarget::ring)
        .field("label", &SwingTarget::label)
        .field("labelText", &SwingTarget::labelText)
        .field("attackText", &SwingTarget::attackText)
        .field("woodAttackText", &SwingTarget::woodAttackText)
        .field("ironStoneAttackText", &SwingTarget::ironStoneAttackText)
        .field("camera", &SwingTarget::camera)
        .field("miss", &SwingTarget::miss)
        .field("nearby", &SwingTarget::nearby)
        .field("assistSpeed", &SwingTarget::assistSpeed)
        .field("lookWeight", &SwingTarget::lookWeight);
    // Has no fields to bind, only the frame hook.
    reg.type<ActionAnswers>("ActionAnswers").frameHook();
    // sleepAnim is what begins the night, through its "Anim" flag. darkest scales the overlay's
    // alpha: 0.8 at half fade gives 0.4.
    reg.type<SleepNight>("SleepNight")
        .frameHook()
        .field("sleepAnim", &SleepNight::sleepAnim)
        .field("overlay", &SleepNight::overlay)
        .field("clockText", &SleepNight::clockText)
        .field("darkest", &SleepNight::darkest);
    // panel, text and showFor are also names under Notices, but here they are bound to members of
    // Tips.
    reg.type<Tips>("Tips")
        .frameHook()
        .field("panel", &Tips::panel)
        .field("text", &Tips::text)
        .field("player", &Tips::player)
        .field("sleepOverlay", &Tips::sleepOverlay)
        .field("screens", &Tips::screens)
        .field("showFor", &Tips::showFor);
    reg.type<BagContents>("BagContents")
        .frameHook()
        .field("woodText", &BagContents::woodText)
        .field("stoneText", &BagContents::stoneText)
        .field("ironText", &BagContents::ironText)
        .field("meatText", &BagContents::meatText)
        .field("fishText", &BagContents::fishText)
        .field("bobsText", &BagContents::bobsText)
        .field("cocosText", &BagContents::cocosText)
        .field("clubsRow", &BagContents::clubsRow)
        .field("axesRow", &BagContents::axesRow)
        .field("picksRow", &BagContents::picksRow)
        .field("clubsHint", &BagContents::clubsHint)
        .field("axesHint", &BagContents::axesHint)
        .field("picksHint", &BagContents::picksHint);
    // range is both the dial's scale and the cut-off for springs and bushes, so raising it draws
    // places closer to the centre and lets more of them in. face has to resolve by the time start
    // runs, or the pool stays empty. markerSize is read only there, so a later change does not
    // resize existing markers.
    reg.type<Compass>("Compass")
        .frameHook()
        .field("player", &Compass::player)
        .field("face", &Compass::face)
        .field("north", &Compass::north)
        .field("giveWayTo", &Compass::giveWayTo)
        .field("range", &Compass::range)
        .field("refreshEvery", &Compass::refreshEvery)
        .field("markerSize", &Compass::markerSize);
}

} // namespace game
