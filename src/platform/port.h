// port.h — the few standard-library pieces that not every toolchain we ship with
// has (the WebAssembly toolchain's older libc++ lacks them), in one place.
//
//   port::coroutine_handle, port::suspend_always   <coroutine>, or its experimental forerunner
//   port::bitCast<To>(from)                         std::bit_cast, or a byte copy
//   port::toChars(first, last, float)               shortest text that reads back as the same float
//   port::fromChars(first, last, number)            text -> integer or double, whole-text rules of
//                                                   std::from_chars (no spaces, no '+', no hex)
//   port::hardwareThreads()                         threads worth starting (1 where there are none)
//   port::renameNoReplace(from, to)                 rename that never replaces an existing file
//   port::shortestFloat / port::parseDouble         the hand-made fallbacks, compiled everywhere so
//                                                   the native tests hold them to the real thing
#pragma once

#include "platform/host.h"

#include <charconv>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <version>

#if __has_include(<coroutine>)
#include <coroutine>
#define CW_PORT_STD_COROUTINE 1
#else
#include <experimental/coroutine>
#endif

#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

namespace cw::port {

#ifdef CW_PORT_STD_COROUTINE
template <class P = void> using coroutine_handle = std::coroutine_handle<P>;
using std::suspend_always;
#else
template <class P = void> using coroutine_handle = std::experimental::coroutine_handle<P>;
using std::experimental::suspend_always;
#endif

template <class To, class From> [[nodiscard]] To bitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "bitCast needs types of one size");
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
#endif
}

/// The fewest significant digits that read back as `v`, laid out as
/// std::to_chars(first, last, float) does: fixed or scientific, whichever is
/// shorter (fixed on a tie); "inf", "nan" and signs as it writes them.
[[nodiscard]] std::to_chars_result shortestFloat(char* first, char* last, float v) noexcept;

/// std::from_chars for a double in its general format, on top of strtod.
[[nodiscard]] std::from_chars_result parseDouble(const char* first, const char* last,
                                                 double& out) noexcept;

[[nodiscard]] inline std::to_chars_result toChars(char* first, char* last, float v) noexcept {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, v);
#else
    return shortestFloat(first, last, v);
#endif
}

template <class T>
[[nodiscard]] std::from_chars_result fromChars(const char* first, const char* last,
                                               T& out) noexcept {
    if constexpr (std::is_floating_point_v<T>) {
#if defined(__cpp_lib_to_chars)
        return std::from_chars(first, last, out);
#else
        double d = 0;
        auto res = parseDouble(first, last, d);
        if (res.ec == std::errc()) out = static_cast<T>(d);
        return res;
#endif
    } else {
        return std::from_chars(first, last, out);
    }
}

/// How many threads a parallel job may start: the hardware's count, and 1
/// (do it on this thread) in a WebAssembly build without threads.
[[nodiscard]] inline unsigned hardwareThreads() noexcept { return host::hardwareThreads(); }

/// rename() that refuses to replace an existing file, so moving a damaged file
/// aside can never overwrite an earlier one. False with errno set (EEXIST when
/// `to` is there). Where the kernel cannot refuse atomically, a check first.
[[nodiscard]] bool renameNoReplace(const std::string& from, const std::string& to) noexcept;

} // namespace cw::port
