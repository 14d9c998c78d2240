// store_bench.cpp — what the settings file costs the frame loop.
//
//   BM_StoreFrameCommit   one frame's writes (20 keys) committed
//   BM_StoreDurableSave   an explicit save: 30 keys, committed and synced
//   BM_StoreRead          20 reads from memory, the per-frame read cost
//   BM_StoreOpen          opening a file of 500 keys (start of the game)
#include "platform/sqlite_store.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Gives one benchmark a directory of its own and removes it with everything in it at the end of
// the scope. Declare it before the store, as the benchmarks here do: locals die in reverse order,
// so the store is gone before its file is deleted.
struct BenchDir {
    std::string path;
    BenchDir() {
        char tmpl[] = "/tmp/castaway-bench-XXXXXX";
        // mkdtemp writes the chosen name over the X's in place, so tmpl has to be a writable
        // array.
        path = mkdtemp(tmpl) ? tmpl : "/tmp";
    }
    ~BenchDir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path, ec);
    }
    [[nodiscard]] std::string file() const { return path + "/settings.sqlite"; }
};

std::vector<std::string> keys(int n, const char* stem) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back(stem + std::to_string(i));
    return out;
}

// Despite the name it does not end the program: it marks the run as failed and returns. A store
// without a file behind it counts as a failure too, since its timings would say nothing about the
// file.
std::unique_ptr<cw::SqliteStore> openOrDie(const std::string& path, benchmark::State& state) {
    auto r = cw::SqliteStore::open(path);
    if (!r.message.empty() || r.store->backing() != cw::SqliteStore::Backing::File)
        state.SkipWithError(r.message.c_str());
    return std::move(r.store);
}

// Half ints, half floats, every value new each time so every key is dirty.
void writeAll(cw::SqliteStore& store, const std::vector<std::string>& ks, int32_t round) {
    // A key keeps its type from round to round. In round 2, key 2 gets the int 4 and key 3 the
    // float 3.5.
    for (size_t i = 0; i < ks.size(); ++i) {
        if (i % 2 == 0)
            store.setInt(ks[i], round + static_cast<int32_t>(i));
        else
            store.setFloat(ks[i], static_cast<float>(round) * 0.25f + static_cast<float>(i));
    }
}

void BM_StoreFrameCommit(benchmark::State& state) {
    BenchDir dir;
    auto store = openOrDie(dir.file(), state);
    const auto ks = keys(20, "Frame.");
    int32_t round = 0;
    for (auto _ : state) {
        writeAll(*store, ks, ++round);
        store->commitFrame();
    }
    // Looked at once after the loop, which keeps the check out of the timing.
    if (store->pendingCount() != 0) state.SkipWithError("frame commits are failing");
    // Counts keys, not commits: 20 per iteration.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ks.size()));
}
BENCHMARK(BM_StoreFrameCommit)->Unit(benchmark::kMicrosecond);

void BM_StoreDurableSave(benchmark::State& state) {
    BenchDir dir;
    auto store = openOrDie(dir.file(), state);
    const auto ks = keys(30, "Save.");
    int32_t round = 0;
    for (auto _ : state) {
        writeAll(*store, ks, ++round);
        if (!store->commitDurable()) state.SkipWithError("durable save failed");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ks.size()));
}
BENCHMARK(BM_StoreDurableSave)->Unit(benchmark::kMicrosecond);

void BM_StoreRead(benchmark::State& state) {
    BenchDir dir;
    auto store = openOrDie(dir.file(), state);
    const auto ks = keys(20, "Frame.");
    // Nothing is committed before the reads start.
    writeAll(*store, ks, 1);
    for (auto _ : state) {
        int64_t sum = 0;
        for (const auto& k : ks)
            sum += store->getInt(k);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ks.size()));
}
BENCHMARK(BM_StoreRead);

void BM_StoreOpen(benchmark::State& state) {
    BenchDir dir;
    {
        // The inner block destroys the filling store before the first timed open.
        auto store = openOrDie(dir.file(), state);
        writeAll(*store, keys(500, "Key."), 1);
    }
    for (auto _ : state) {
        // The store dies at the end of each pass, so its closing is timed along with the opening.
        auto store = openOrDie(dir.file(), state);
        benchmark::DoNotOptimize(store.get());
    }
}
BENCHMARK(BM_StoreOpen)->Unit(benchmark::kMicrosecond);

} // namespace
