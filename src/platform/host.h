// host.h — what differs between the hosts the program runs in: a native
// process, or a WebAssembly module in a page or under node.
//
//   host::hardwareThreads()   threads worth starting (1 where there are none)
//   host::filesShareMemory()  whether files may be mapped into memory, as the
//                             store's write-ahead log needs
//   host::programFolder()     the folder the program's own files sit in (the
//                             baked navigation meshes beside it), "" when none
//
// One implementation per host, chosen by the build: native/host.cpp or
// browser/host.cpp. Nothing else in the program asks which host it is on.
#pragma once

#include <string>

namespace cw::host {

[[nodiscard]] unsigned hardwareThreads() noexcept;
[[nodiscard]] bool filesShareMemory() noexcept;
[[nodiscard]] std::string programFolder();

} // namespace cw::host
