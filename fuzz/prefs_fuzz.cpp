// prefs_fuzz.cpp — libFuzzer entry: one input through fuzzing::prefs (fuzz_inputs.h).
#include "fuzz_inputs.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::prefs(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
