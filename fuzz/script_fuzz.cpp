// script_fuzz.cpp — libFuzzer entry: one input through fuzzing::script (fuzz_inputs.h).
#include "fuzz_inputs.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)fuzzing::script(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
