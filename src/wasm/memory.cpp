// memory.cpp — the WebAssembly build's memcmp, linked into both programs in
// place of the C library's.
//
//   memcmp   eight bytes a step; the differing byte found from the first word
//            that differs
//
// The library's memcmp walks byte by byte, and clang calls it for every
// fixed-size comparison that native code does inline in a few loads: the
// colliders' kept poses and sizes are compared that way each frame, which made
// memcmp one of the runner's hottest functions under node.
#include <cstddef>
#include <cstdint>

extern "C" int memcmp(const void* a, const void* b, std::size_t n) {
    const auto* l = static_cast<const unsigned char*>(a);
    const auto* r = static_cast<const unsigned char*>(b);
    for (; n >= 8; n -= 8, l += 8, r += 8) {
        uint64_t x, y;
        __builtin_memcpy(&x, l, 8);
        __builtin_memcpy(&y, r, 8);
        if (x != y) {
            // Little-endian: the lowest differing bit is in the first differing byte.
            const int at = __builtin_ctzll(x ^ y) / 8;
            return int(l[at]) - int(r[at]);
        }
    }
    for (; n; --n, ++l, ++r)
        if (*l != *r) return int(*l) - int(*r);
    return 0;
}
