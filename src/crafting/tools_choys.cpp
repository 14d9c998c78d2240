// tools_choys.cpp — the craft actions, each one row of the tool table.
#include "crafting/tools_choys.h"

#include "crafting/tool_table.h"
#include "engine/world.h"

namespace game {

// Forwards each button action to craftTool with a fixed tool and the world's store, keeping no
// state of its own.
void ToolsChoys::Dubina() { craftTool(Tool::Dubina, world().store()); }
void ToolsChoys::Dubina2() { craftTool(Tool::Dubina2, world().store()); }
void ToolsChoys::Dubina3() { craftTool(Tool::Dubina3, world().store()); }
void ToolsChoys::Dubina4() { craftTool(Tool::Dubina4, world().store()); }
void ToolsChoys::Axe() { craftTool(Tool::Axe, world().store()); }
// For example, this spends 2 wood and 2 stone, adds 0.15 experience and stores tier 2 under
// "Axes".
void ToolsChoys::Axe2() { craftTool(Tool::Axe2, world().store()); }
void ToolsChoys::Kirka() { craftTool(Tool::Kirka, world().store()); }
void ToolsChoys::Kirka2() { craftTool(Tool::Kirka2, world().store()); }

} // namespace game
