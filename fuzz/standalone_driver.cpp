// standalone_driver.cpp — a fuzz target run without libFuzzer, in the normal build.
//
//   main         every seed input once, then --runs inputs made from the seeds by
//                small random edits, with a fixed --seed so a run repeats exactly
//   mutate       the edits: bytes flipped, put in, taken out, repeated, spliced
//                from another seed, or numbers and JSON/script tokens dropped in
//   keepOnCrash  the input being played is written to fuzz-crash-<target> when
//                the process dies on it, so the finding can be replayed
//
// The test command builds and runs every target this way for a few seconds: the
// targets cannot rot unseen, and the loader and parsers meet odd input on every
// change. Long searches use libFuzzer (fuzz/run), which links the same targets.
#include "fuzz_seeds.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

struct Rng {
    uint64_t s;
    uint64_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    size_t below(size_t n) { return n == 0 ? 0 : size_t(next() % n); }
};

const char* const kTokens[] = {"{", "}", "[", "]", "\"", ":", ",", "\n", " ", "0", "-1", "1e999",
                               "-0.0", "nan", "99999999999999999999", "\"template\"", "\"children\"",
                               "\"components\"", "\"set\"", "\"parent\"", "\"extend\"", "frames 3",
                               "expect ", "==", "tap ", "store clear", "#", "\\u0000", "= 1", "="};

std::string mutate(const std::string& in, const std::vector<std::string>& seeds, Rng& r) {
    std::string s = in;
    const int edits = 1 + int(r.below(4));
    for (int e = 0; e < edits; ++e) {
        const size_t at = r.below(s.size() + 1);
        switch (r.below(6)) {
        case 0:
            if (!s.empty()) s[r.below(s.size())] ^= char(1u << r.below(8));
            break;
        case 1: s.insert(at, 1, char(r.below(256))); break;
        case 2: s.erase(at, 1 + r.below(16)); break;
        case 3: {
            const size_t n = std::min<size_t>(s.size() - std::min(at, s.size()), 1 + r.below(64));
            s.insert(at, s.substr(std::min(at, s.size()), n));
            break;
        }
        case 4: {
            const std::string& other = seeds[r.below(seeds.size())];
            const size_t from = r.below(other.size() + 1);
            s.insert(at, other.substr(from, 1 + r.below(128)));
            break;
        }
        default: s.insert(at, kTokens[r.below(std::size(kTokens))]); break;
        }
    }
    return s;
}

// What is being played, for the crash handler (no allocation there).
const std::string* g_current = nullptr;
char g_crashFile[256];

void keepOnCrash(int sig) {
    if (g_current) {
        const int fd = ::open(g_crashFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            (void)!::write(fd, g_current->data(), g_current->size());
            ::close(fd);
        }
        const char msg[] = "fuzz: the input that crashed is kept in ";
        (void)!::write(2, msg, sizeof msg - 1);
        (void)!::write(2, g_crashFile, std::strlen(g_crashFile));
        (void)!::write(2, "\n", 1);
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void play(const std::string& input) {
    g_current = &input;
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    g_current = nullptr;
}

std::string readFile(const fuzzing::fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

int main(int argc, char** argv) {
    long runs = 200;
    uint64_t seed = 1;
    std::vector<fuzzing::fs::path> dirs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) runs = std::strtol(argv[++i], nullptr, 10);
        else if (a == "--seed" && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
        else if (!a.empty() && a[0] == '-') {
            std::cerr << "usage: " << argv[0] << " [--runs N] [--seed S] [DIR|FILE ...]\n";
            return 2;
        } else dirs.emplace_back(a);
    }
    if (dirs.empty()) dirs = fuzzing::seedDirs(CASTAWAY_FUZZ_TARGET);
    std::vector<std::string> seeds;
    for (const auto& f : fuzzing::seedFiles(dirs, CASTAWAY_FUZZ_TARGET))
        seeds.push_back(readFile(f));
    for (const auto& d : dirs)
        if (fuzzing::fs::is_regular_file(d)) seeds.push_back(readFile(d));
    if (seeds.empty()) {
        std::cerr << "fuzz_" << CASTAWAY_FUZZ_TARGET << ": no seed inputs found\n";
        return 2;
    }
    std::snprintf(g_crashFile, sizeof g_crashFile, "fuzz-crash-%s", CASTAWAY_FUZZ_TARGET);
    for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        std::signal(sig, keepOnCrash);
    for (const std::string& s : seeds)
        play(s);
    Rng r{seed * 0x9E3779B97F4A7C15ull + 1};
    for (long i = 0; i < runs; ++i)
        play(mutate(seeds[r.below(seeds.size())], seeds, r));
    std::cout << "fuzz_" << CASTAWAY_FUZZ_TARGET << ": " << seeds.size() << " seeds and " << runs
              << " edited inputs, no finding\n";
    return 0;
}
