// asset_source.h — where the game's data files come from.
//
//   AssetSource   the one interface every asset read goes through: a file by its
//                 path under the assets' root, and the files of a folder
//   FolderSource  a folder on disk (desktop, the browser's packed files, tests)
//
// A platform whose assets are not plain files (an Android package's assets,
// read through SDL_RWops) gives the library its own source; nothing else of the
// game needs to change.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace cw {

class AssetSource {
public:
    virtual ~AssetSource() = default;
    /// Whether `rel` ("scenes/Light.json", '/'-separated) is a file of the assets.
    [[nodiscard]] virtual bool exists(const std::string& rel) const = 0;
    /// The whole file; false when it cannot be read.
    [[nodiscard]] virtual bool read(const std::string& rel, std::string& out) const = 0;
    /// The stems of the files in `folder` that end in `extension`, sorted.
    [[nodiscard]] virtual std::vector<std::string> list(const std::string& folder,
                                                        const std::string& extension) const = 0;
    /// How `rel` is named in messages (a folder source: its full path).
    [[nodiscard]] virtual std::string name(const std::string& rel) const = 0;
    /// The root as messages and tools show it.
    [[nodiscard]] virtual const std::string& root() const = 0;
};

class FolderSource final : public AssetSource {
public:
    explicit FolderSource(std::string root) : root_(std::move(root)) {}
    [[nodiscard]] bool exists(const std::string& rel) const override;
    [[nodiscard]] bool read(const std::string& rel, std::string& out) const override;
    [[nodiscard]] std::vector<std::string> list(const std::string& folder,
                                                const std::string& extension) const override;
    [[nodiscard]] std::string name(const std::string& rel) const override { return root_ + "/" + rel; }
    [[nodiscard]] const std::string& root() const override { return root_; }

private:
    std::string root_;
};

} // namespace cw
