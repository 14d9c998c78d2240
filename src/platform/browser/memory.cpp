// memory.cpp — the WebAssembly build's memcmp and memcpy, linked into both
// programs in place of the C library's.
//
//   memcmp   eight bytes a step; the differing byte found from the first word
//            that differs
//   memcpy   eight bytes a step below 512 bytes, the host's block copy above
//
// clang calls these for every fixed-size comparison and struct copy that native
// code does inline in a few loads and stores: the colliders' kept poses, sizes
// and shapes are compared and copied that way each frame, for every collider.
// The library's memcmp walks byte by byte and its memcpy four bytes a step
// after aligning, which made both among the runner's hottest functions.
#include <cstddef>
#include <cstdint>

namespace {
uint64_t load8(const unsigned char* p) {
    uint64_t v;
    __builtin_memcpy(&v, p, 8); // one unaligned load: WebAssembly allows them
    return v;
}
void store8(unsigned char* p, uint64_t v) { __builtin_memcpy(p, &v, 8); }
} // namespace

// The host's copy of a whole block (it returns nothing).
extern "C" __attribute__((import_module("env"), import_name("emscripten_memcpy_big"))) void
emscripten_memcpy_big(void* dest, const void* src, std::size_t n);

extern "C" int memcmp(const void* a, const void* b, std::size_t n) {
    const auto* l = static_cast<const unsigned char*>(a);
    const auto* r = static_cast<const unsigned char*>(b);
    for (; n >= 8; n -= 8, l += 8, r += 8) {
        const uint64_t x = load8(l), y = load8(r);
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

// no_builtin: the loops must stay loops, not become calls to memcpy.
extern "C" __attribute__((no_builtin("memcpy"))) void* memcpy(void* __restrict dest,
                                                              const void* __restrict src,
                                                              std::size_t n) {
    if (n >= 512) {
        emscripten_memcpy_big(dest, src, n);
        return dest;
    }
    auto* d = static_cast<unsigned char*>(dest);
    const auto* s = static_cast<const unsigned char*>(src);
    for (; n >= 8; n -= 8, d += 8, s += 8) store8(d, load8(s));
    for (; n; --n) *d++ = *s++;
    return dest;
}
