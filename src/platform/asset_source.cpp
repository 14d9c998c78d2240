// asset_source.cpp — the assets as a folder on disk.
#include "platform/asset_source.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace cw {

namespace fs = std::filesystem;

bool FolderSource::exists(const std::string& rel) const {
    std::error_code ec;
    return fs::exists(name(rel), ec);
}

bool FolderSource::read(const std::string& rel, std::string& out) const {
    std::ifstream in(name(rel), std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

std::vector<std::string> FolderSource::list(const std::string& folder, const std::string& extension) const {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(name(folder), ec))
        if (e.is_regular_file() && e.path().extension() == extension) out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace cw
