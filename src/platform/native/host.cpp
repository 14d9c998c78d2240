// host.cpp — a native process: the machine's threads, real files, /proc.
#include "platform/host.h"

#include <filesystem>
#include <system_error>
#include <thread>

namespace cw::host {

unsigned hardwareThreads() noexcept {
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? n : 1;
}

bool filesShareMemory() noexcept { return true; }

std::string programFolder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) return {};
    return self.parent_path().string();
}

} // namespace cw::host
