// register.cpp — describes this subsystem's components to the engine.
//
// A template pair field of Buildings is an array of two templates. The scene
// format knows single templates only, so each element is described as a field
// of its own: "Koster[0]" (the ghost) and "Koster[1]" (the finished building).
#include "building/build_catalogue.h"
#include "building/build_resurces.h"
#include "building/buildings.h"
#include "building/can_build.h"
#include "building/walls.h"
#include "core/game_registry.h"

#include "engine/registry.h"

#include <cassert>
#include <string>

namespace game {

namespace {

// Linear search by exact name. The elements are pointers, so the result refers to the registry's
// own entry, and fields pushed onto it change the registered type in place. The name must have
// been registered earlier on the same registry.
cw::TypeInfo& typeNamed(cw::Registry& reg, std::string_view name) {
    for (const auto& t : reg.types())
        if (t->name == name) return *t;
    assert(false && "type must be registered before its extra fields");
    return *reg.types().front();
}

// The pointer-to-member picks which pair of Buildings the new fields reach, so one function serves
// each catalogue row. Called once per pair, it appends two entries to info; a second call with the
// same name would append duplicates, as nothing here looks for an existing field.
void templatePairFields(cw::TypeInfo& info, const std::string& name, TemplatePair Buildings::*member) {
    for (size_t i = 0; i < 2; ++i) {
        cw::FieldInfo f;
        f.name = name + "[" + std::to_string(i) + "]";
        f.kind = cw::FieldKind::Template;
        // member and i are captured by value because the lambda is stored in the registry and runs
        // long after this loop has ended. The static_cast is unchecked, so these fields belong
        // only on the type entry of Buildings. std::get throws if the value holds anything but a
        // template pointer.
        f.set = [member, i](cw::Component& c, cw::FieldValue&& v) {
            (static_cast<Buildings&>(c).*member)[i] =
                cw::TemplateRef(std::get<const cw::TemplateAsset*>(v));
        };
        // Hands back the same pointer type that the setter expects, so a value read from one
        // element can be written to another. The explicit return type is what turns the raw
        // pointer into a FieldValue.
        f.get = [member, i](const cw::Component& c) -> cw::FieldValue {
            return (static_cast<const Buildings&>(c).*member)[i].get();
        };
        info.fields.push_back(std::move(f));
    }
}

} // namespace

void registerBuilding(cw::Registry& reg) {
    // Each quoted name is separate text from the member pointer beside it: renaming a C++ member
    // leaves the registered name as it was, spelling included.
    reg.type<Buildings>("Buildings")
        .field("TargetPos", &Buildings::TargetPos)
        .field("rotateNum", &Buildings::rotateNum)
        .field("wood", &Buildings::wood)
        .field("stone", &Buildings::stone)
        .field("xp", &Buildings::xp)
        .field("energy", &Buildings::energy)
        .action("KosterBuild", &Buildings::KosterBuild)
        .action("PlatformBuild", &Buildings::PlatformBuild)
        .action("Shelter1Build", &Buildings::Shelter1Build)
        .action("Shelter2Build", &Buildings::Shelter2Build)
        .action("Workshop", &Buildings::Workshop)
        .action("WaterCollectorr", &Buildings::WaterCollectorr)
        .action("WoodWall", &Buildings::WoodWall)
        .action("WoodWall2", &Buildings::WoodWall2)
        .action("House", &Buildings::House)
        .action("StoneWall", &Buildings::StoneWall)
        .action("StoneWall2", &Buildings::StoneWall2)
        .action("WoodTower", &Buildings::WoodTower)
        .action("BigHouse", &Buildings::BigHouse)
        .action("BigWoodWall", &Buildings::BigWoodWall)
        .action("BigWoodWall2", &Buildings::BigWoodWall2)
        .action("BuildOK", &Buildings::BuildOK)
        .action("BuildCancel", &Buildings::BuildCancel);
    // Must follow the registration above, which creates the entry found here. The loop then joins
    // two tables by index: row i of the catalogue gives the name and kTemplatePairs[i] the member,
    // so both must keep the same order, or a name would be bound to another building's templates.
    cw::TypeInfo& buildings = typeNamed(reg, "Buildings");
    // One pair per catalogue row, named as the catalogue names the field.
    for (size_t i = 0; i < kCatalogueSize; ++i)
        templatePairFields(buildings, std::string(buildCatalogue()[i].pairField), kTemplatePairs[i]);

    reg.type<CanBuild>("CanBuild").frameHook().field("material", &CanBuild::material);

    reg.type<BuildResurces>("BuildResurces").frameHook()
        .field("buildLVL", &BuildResurces::buildLVL)
        .field("wood", &BuildResurces::wood)
        .field("stone", &BuildResurces::stone)
        .field("lockImage", &BuildResurces::lockImage)
        .field("Button", &BuildResurces::Button)
        .field("woodText", &BuildResurces::woodText)
        .field("stoneText", &BuildResurces::stoneText)
        .field("lvlText", &BuildResurces::lvlText)
        .field("lvlImage", &BuildResurces::lvlImage)
        .field("woodBool", &BuildResurces::woodBool)
        .field("stoneBool", &BuildResurces::stoneBool)
        .field("lvlBool", &BuildResurces::lvlBool);

    reg.type<Walls>("Walls").frameHook().field("animator", &Walls::animator).field("GameObj", &Walls::GameObj);
}

} // namespace game
