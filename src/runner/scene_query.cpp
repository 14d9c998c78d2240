// scene_query.cpp — nearest carriers, volumes and buttons as a player finds them.
#include "runner/scene_query.h"

#include "engine/world.h"
#include "runner/script_text.h"
#include "runner/session.h"

#include <limits>

namespace cw::qa {

const TypeInfo& componentType(std::string_view name) {
    const TypeInfo* t = Registry::global().find(name);
    // fail() throws, so the dereference below is reached only with a type that was found.
    if (!t) fail("no component class '" + std::string(name) + "'");
    return *t;
}

Component* componentOf(const GameObject& obj, const TypeInfo& type) {
    for (auto& c : obj.components()) {
        const Component& comp = *c;
        // A component matches by its registered type or by its C++ class. typeid needs the
        // reference to the object to give its actual class; applied to the pointer it would give
        // the pointer's type.
        if (c->type() == &type || std::type_index(typeid(comp)) == type.type) return c.get();
    }
    return nullptr;
}

Carrier nearestCarrier(const GameSession& s, const TypeInfo& type, bool activeOnly) {
    const GameObject* player = s.player();
    Vec3 from = player ? player->position() : Vec3{};
    Carrier best;
    float bestD = std::numeric_limits<float>::infinity();
    bool sawInactive = false;
    s.world().forEachObject([&](GameObject& o) {
        if (s.isHelper(o.id())) return;
        Component* c = componentOf(o, type);
        if (!c) return;
        if (activeOnly && !o.activeInHierarchy()) {
            sawInactive = true;
            return;
        }
        // Without a player there is no distance to compare, so the first match is kept. The return
        // ends only this callback; the walk goes on.
        if (!player) { // first created
            if (!best.object) best = {&o, c};
            return;
        }
        // Squared distances order the same way as distances and need no square root. The strict
        // comparison lets the object visited first win a tie.
        float d = (o.position() - from).lengthSq();
        if (d < bestD) {
            bestD = d;
            best = {&o, c};
        }
    });
    if (!best.object) {
        // Tells a class that exists only on inactive objects from one that no object carries.
        // sawInactive is set only when activeOnly is true.
        if (sawInactive) fail("no active object carries " + type.name);
        fail("no object carries " + type.name);
    }
    return best;
}

int countCarriers(const GameSession& s, const TypeInfo& type) {
    int n = 0;
    s.world().forEachObject([&](GameObject& o) {
        if (!s.isHelper(o.id()) && componentOf(o, type)) ++n;
    });
    return n;
}

namespace {
Collider* colliderOn(const GameObject& o, bool trigger) {
    // An inactive object offers no collider, whatever the collider's own switch says.
    if (!o.activeInHierarchy()) return nullptr;
    for (auto& c : o.components())
        if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->enabled && col->isTrigger == trigger)
            return col;
    return nullptr;
}
Collider* colliderBelow(const GameObject& o, bool trigger) {
    for (ObjectId id : o.children())
        if (GameObject* ch = resolveObject(id)) {
            // Depth first: a child's own collider, then its whole subtree, before the next
            // sibling. Ids that no longer resolve to an object are skipped.
            if (Collider* c = colliderOn(*ch, trigger)) return c;
            if (Collider* c = colliderBelow(*ch, trigger)) return c;
        }
    return nullptr;
}
} // namespace

Collider* volumeOf(const GameObject& obj, bool triggerOnly) {
    // Triggers are searched through the whole subtree before any solid collider, so a trigger on a
    // grandchild wins over a solid collider on the object itself.
    if (Collider* c = colliderOn(obj, true)) return c;
    if (Collider* c = colliderBelow(obj, true)) return c;
    if (triggerOnly) return nullptr;
    if (Collider* c = colliderOn(obj, false)) return c;
    return colliderBelow(obj, false);
}

bool boundTo(const Button& b, ButtonSlot slot, std::string_view action) {
    const ActionBinding& a = slot == ButtonSlot::Click   ? b.onClick
                             : slot == ButtonSlot::Press ? b.onPress
                                                         : b.onRelease;
    // The bound() test keeps an empty slot from matching, whatever its text holds.
    return a.bound() && a.text == action;
}

bool buttonVisible(const Button& b) { return uiVisible(b.gameObject()); }

void checkAction(std::string_view action) {
    size_t dot = action.find('.');
    // Refuses "Door", ".Open" and "Door." alike. The split is at the first dot, so "A.B.C" asks
    // class A for an action "B.C".
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == action.size())
        fail("'" + std::string(action) + "' is not Class.Action");
    const TypeInfo& t = componentType(action.substr(0, dot));
    if (!t.action(action.substr(dot + 1)))
        fail(t.name + " has no action '" + std::string(action.substr(dot + 1)) + "'");
}

namespace {
const char* slotWord(ButtonSlot slot) {
    return slot == ButtonSlot::Click ? "click" : slot == ButtonSlot::Press ? "press" : "release";
}
} // namespace

Button& usableButton(const GameSession& s, std::string_view action, ButtonSlot slot) {
    // Checked first, so a misspelt action is reported as unknown and not as an action without a
    // button.
    checkAction(action);
    Button* usable = nullptr;
    Button* hidden = nullptr;
    Button* locked = nullptr;
    s.world().forEachObject([&](GameObject& o) {
        // The walk cannot be stopped from inside the callback, so the remaining objects are passed
        // over once a usable button is found.
        if (usable) return;
        for (auto& c : o.components()) {
            auto* b = dynamic_cast<Button*>(c.get());
            if (!b || !boundTo(*b, slot, action)) continue;
            // Visibility is tested before the switches, so a button that is both hidden and locked
            // counts as hidden.
            if (!buttonVisible(*b)) {
                if (!hidden) hidden = b;
            } else if (!b->interactable || !b->enabled) {
                if (!locked) locked = b;
            } else {
                usable = b;
                return;
            }
        }
    });
    if (usable) return *usable;
    // A visible but locked button is reported ahead of a hidden one, even if the hidden one was
    // met first, since it came closer to being usable.
    if (locked)
        fail("the button '" + locked->gameObject().path() + "' bound to " + std::string(action) +
             " is not interactable");
    if (hidden)
        fail("the button '" + hidden->gameObject().path() + "' bound to " + std::string(action) +
             " is hidden");
    // Reached when no button has the action in this slot; the same action on another slot does not
    // count. fail() throws, so no return is needed.
    fail(std::string("no button runs ") + std::string(action) + " on " + slotWord(slot));
}

Button* reportedButton(const GameSession& s, std::string_view action) {
    checkAction(action);
    Button* first = nullptr;
    Button* visible = nullptr;
    s.world().forEachObject([&](GameObject& o) {
        if (visible) return;
        for (auto& c : o.components()) {
            auto* b = dynamic_cast<Button*>(c.get());
            if (!b) continue;
            if (!boundTo(*b, ButtonSlot::Click, action) && !boundTo(*b, ButtonSlot::Press, action) &&
                !boundTo(*b, ButtonSlot::Release, action))
                continue;
            if (!first) first = b;
            // Only visibility counts here: a disabled or locked button can still be reported,
            // unlike in usableButton().
            if (buttonVisible(*b)) {
                visible = b;
                return;
            }
        }
    });
    return visible ? visible : first;
}

} // namespace cw::qa
