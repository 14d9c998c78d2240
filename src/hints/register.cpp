// register.cpp — the components that tell the player what the rules are doing:
// notices, vital warnings, the cause of death, hurt creatures, threats, the
// swing's target, answers to actions, the night of a sleep and one-time tips.
#include "core/game_registry.h"
#include "flow/canvas_contoller.h"
#include "hints/action_answers.h"
#include "hints/death_cause.h"
#include "hints/hurt_feedback.h"
#include "hints/notices.h"
#include "hints/sleep_night.h"
#include "hints/swing_target.h"
#include "hints/threat_watch.h"
#include "hints/tips.h"
#include "hints/vital_watch.h"
#include "platform/registry.h"

namespace game {

void registerHints(cw::Registry& reg) {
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
    reg.type<DeathCause>("DeathCause").frameHook().field("causeText", &DeathCause::causeText);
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
    reg.type<ActionAnswers>("ActionAnswers").frameHook();
    reg.type<SleepNight>("SleepNight")
        .frameHook()
        .field("sleepAnim", &SleepNight::sleepAnim)
        .field("overlay", &SleepNight::overlay)
        .field("clockText", &SleepNight::clockText)
        .field("darkest", &SleepNight::darkest);
    reg.type<Tips>("Tips")
        .frameHook()
        .field("panel", &Tips::panel)
        .field("text", &Tips::text)
        .field("player", &Tips::player)
        .field("sleepOverlay", &Tips::sleepOverlay)
        .field("screens", &Tips::screens)
        .field("showFor", &Tips::showFor);
}

} // namespace game
