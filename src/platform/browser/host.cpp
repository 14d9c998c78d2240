// host.cpp — a WebAssembly module: one thread, an in-memory file system
// without shared memory, and under node the folder of the script it was given.
#include "platform/host.h"

#include <emscripten.h>

#include <thread>

namespace cw::host {

unsigned hardwareThreads() noexcept {
#ifdef __EMSCRIPTEN_PTHREADS__
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? n : 1;
#else
    return 1;
#endif
}

bool filesShareMemory() noexcept { return false; }

std::string programFolder() {
    // Under node the program is the script node was given; a page passes its
    // packed folder with --shipped-nav, so there is no folder to find there.
    char dir[4096];
    const int found = EM_ASM_INT(
        {
            var d = typeof __dirname === "string" ? __dirname : "";
            if (d === "" || lengthBytesUTF8(d) >= $1) return 0;
            stringToUTF8(d, $0, $1);
            return 1;
        },
        dir, int(sizeof dir));
    return found ? std::string(dir) : std::string();
}

} // namespace cw::host
