// nav_bake.cpp — every scene started once, its navigation mesh kept for shipping.
#include "app/startup/nav_bake.h"

#include "engine/nav_build.h"
#include "runner/session.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

namespace cw {

namespace fs = std::filesystem;

int bakeNavMeshes(const AppOptions& options) {
    const fs::path out = options.bakeNavDir;
    // Beside the output, so the finished files are renamed into place.
    const fs::path scratch = out.string() + ".baking";
    auto fail = [&](const std::string& why) {
        std::cerr << "castaway: baking the navigation meshes into " << out.string() << ": " << why << "\n";
        std::error_code ec;
        fs::remove_all(scratch, ec);
        return 1;
    };
    std::error_code ec;
    // The folder first: something in its way is said before the scenes are started.
    if (!fs::create_directories(out, ec) && ec) return fail(ec.message());
    fs::remove_all(scratch, ec);
    if (!fs::create_directories(scratch, ec) && ec) return fail(ec.message());

    std::vector<std::string> scenes;
    {
        AssetLibrary assets(resolveAssetsDir(options.assetsDir));
        scenes = assets.sceneNames();
    }
    std::vector<fs::path> baked;
    for (const std::string& scene : scenes) {
        // A store of its own per scene, as on a player's first start, and no
        // shipped folder, so every mesh is built rather than taken from a bake
        // the assets have since left behind.
        const fs::path folder = scratch / scene;
        fs::create_directories(folder, ec);
        AppOptions o = options;
        o.bakeNavDir.clear();
        o.headless = true;
        o.scene = scene;
        o.storePath = (folder / "castaway.sqlite").string();
        o.shippedNavDir = (folder / "nothing-shipped").string();
        std::ostringstream diag;
        GameSession session(&diag);
        std::string err;
        if (!session.open(o, &err)) return fail("scene " + scene + ": " + err);
        for (const std::string& line : session.world().logLines())
            if (line.starts_with("navigation mesh")) return fail("scene " + scene + ": " + line);
        session.close();
        const fs::path mesh = navMeshFile(scene);
        if (fs::exists(mesh, ec)) baked.push_back(mesh);
    }

    // The scenes and templates, checked whole once here rather than on every start.
    const fs::path scenesFile = bakedAssetsFile(scratch.string());
    {
        AssetLibrary assets(resolveAssetsDir(options.assetsDir));
        std::vector<uint8_t> bytes;
        std::string err;
        if (!assets.bake(bytes, &err)) return fail(err);
        std::ofstream f(scenesFile, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!f.flush()) return fail(scenesFile.filename().string() + ": cannot be written");
    }

    for (const auto& entry : fs::directory_iterator(out, ec))
        if (isNavMeshFileName(entry.path().filename().string())) fs::remove(entry.path(), ec);
    std::string names;
    for (const fs::path& mesh : baked) {
        fs::rename(mesh, out / mesh.filename(), ec);
        if (ec) return fail(mesh.filename().string() + ": " + ec.message());
        names += (names.empty() ? "" : ", ") + mesh.filename().string();
    }
    fs::rename(scenesFile, out / scenesFile.filename(), ec);
    if (ec) return fail(scenesFile.filename().string() + ": " + ec.message());
    fs::remove_all(scratch, ec);
    std::cout << "castaway: " << baked.size() << " navigation meshes baked into " << out.string()
              << (names.empty() ? "" : " (" + names + ")") << "\n";
    return 0;
}

} // namespace cw
