// asset_source.cpp — the assets as a folder on disk.
#include "platform/asset_source.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace cw {

namespace fs = std::filesystem;

bool FolderSource::exists(const std::string& rel) const {
    std::error_code ec;
    return fs::exists(name(rel), ec);
}

bool FolderSource::read(const std::string& rel, std::string& out) const {
    std::ifstream in(name(rel), std::ios::binary);
    if (!in) return false;
    // Whole blocks: streaming the file buffer into a string stream goes
    // character by character, which costs a WebAssembly build most of its start.
    out.clear();
    char block[1 << 16];
    while (in.read(block, sizeof block) || in.gcount() > 0) out.append(block, static_cast<size_t>(in.gcount()));
    return true;
}

std::vector<std::string> FolderSource::list(const std::string& folder, const std::string& extension) const {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(name(folder), ec)) {
        if (e.path().extension() != extension) continue;
        // An entry whose kind cannot be told (a link in a loop) is listed all
        // the same, so that reading it names it; a link to nothing is skipped.
        std::error_code kind;
        const bool file = e.is_regular_file(kind);
        if (file || (kind && kind != std::errc::no_such_file_or_directory))
            out.push_back(e.path().stem().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace cw
