// tools_choys.h — ToolsChoys: the eight craft actions of the workbench screen.
//
// Each action is bound to the craft button of its entry; what it spends and awards
// is the tool table (tool_table.h). The tool state itself is class-wide
// (shared::ToolsChoys).
#pragma once

#include "engine/component.h"
#include "engine/handle.h"

namespace game {

class ToolsChoys : public cw::Component {
public:
    /// The craft screen; kept for the scene, the actions do not touch it.
    cw::ObjRef CraftCanvas;

    void Dubina();
    void Dubina2();
    void Dubina3();
    void Dubina4();
    void Axe();
    void Axe2();
    void Kirka();
    void Kirka2();
};

} // namespace game
