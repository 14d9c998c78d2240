// store.cpp — the in-memory store.
#include "platform/store.h"

namespace cw {

int32_t MemoryStore::getInt(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    // A key last written by setFloat yields null here, so after setFloat("a", 2.5f), getInt("a")
    // is 0, not 2.
    if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
    return 0;
}

float MemoryStore::getFloat(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0.0f;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return 0.0f;
}

void MemoryStore::setInt(std::string_view key, int32_t value) { values_[std::string(key)] = value; }
// Returns a reference so that callers assign through it; null until then.
StoreFlusher*& platformStoreFlusher() {
    static StoreFlusher* flusher = nullptr;
    return flusher;
}

// Overwriting replaces the stored type too, so getInt then reads 0 for this key.
void MemoryStore::setFloat(std::string_view key, float value) { values_[std::string(key)] = value; }

} // namespace cw
