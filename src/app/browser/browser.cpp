// browser.cpp — the page's calls into the game and the game's into the page.
//
//   Flusher                    StoreFlusher over shell.js's IndexedDB write-outs
//   castaway_background        page hidden, frozen or left / back again
//   castaway_back              Android's back gesture: the game's Escape key
//   castaway_store_flushed     a write-out asked for by Flusher::flush finished
//   castaway_storage_state     whether the browser keeps the storage, and how much it uses
//   castaway_check_store       an imported file checked as the store's open checks it
//   castaway_qa                a runner expression's value (QA, tests)
//   castaway_qa_do             a runner command carried out (QA, tests: `goto`)
//   castaway_ui_targets        the touch targets of the last frame, as JSON
//   setPlaying, setRenderScale the governor's word to the page (wake lock, canvas size)
//   castaway_allocations       the game's heap allocations so far (the page benchmark
//                              counts them per frame): every operator new is counted
#include "app/frontend/browser.h"

#include "app/frontend/lifecycle.h"

#include "engine/object.h"
#include "platform/sqlite_store.h"
#include "runner/expressions.h"
#include "runner/script.h"
#include "runner/script_text.h"
#include "runner/session.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <utility>

namespace cw::desktop::browser {

namespace {
Lifecycle* gLifecycle = nullptr;
GameSession* gSession = nullptr;
const std::vector<UiTarget>* gTargets = nullptr;
} // namespace

void attach(Lifecycle* lifecycle, GameSession* session, const std::vector<UiTarget>* targets) {
    gLifecycle = lifecycle;
    gSession = session;
    gTargets = targets;
}


namespace {

class Flusher final : public StoreFlusher {
public:
    void changed() override { EM_ASM(if (Module.castawayFlushSoon) Module.castawayFlushSoon();); }
    void flush(std::function<void(bool ok)> done) override {
        const int id = next_++;
        waiting_.emplace(id, std::move(done));
        // A page without the shell has nothing more durable to offer than the file itself.
        if (!EM_ASM_INT(if (!Module.castawayFlush) return 0; Module.castawayFlush($0); return 1;, id))
            finished(id, true);
    }
    /// `how` as the page tells it: 1 written out, else why not (see shell.js).
    void finished(int id, int how) {
        if (how != 1) why_ = whyOf(how);
        auto it = waiting_.find(id);
        if (it == waiting_.end()) return;
        auto done = std::move(it->second);
        waiting_.erase(it);
        done(how == 1);
    }
    [[nodiscard]] std::string failureWhy() const override { return why_; }

private:
    static std::string whyOf(int how) {
        switch (how) {
        case 2: return "the browser's storage for the game is full";
        case 3: return "the browser's storage did not answer";
        case 4: return "the game is open in another tab";
        default: return "the browser did not keep the game's storage";
        }
    }

    std::string why_;
    int next_ = 1;
    std::map<int, std::function<void(bool)>> waiting_;
};

bool gShown = false;    // the page was told of the first frame
int gEscapeFrames = 0;  // frames the back gesture's Escape stays down

Flusher& flusher() {
    static Flusher f;
    return f;
}

void pushKey(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&e);
}

} // namespace

StoreFlusher* storeFlusher() { return &flusher(); }

namespace {
int gPersisted = -1; // -1: the page has not said
double gStorageBytes = 0;
} // namespace

bool carriesSaves() { return true; }
void exportSave() { EM_ASM(if (Module.castawayExport) Module.castawayExport();); }
void importSave() { EM_ASM(if (Module.castawayImport) Module.castawayImport();); }

std::string storageLine() {
    if (gPersisted < 0) return {};
    const long kb = std::lround(gStorageBytes / 1024.0);
    return std::string(gPersisted ? "Storage kept by the browser" : "Storage the browser may clear") +
           ": " + std::to_string(kb) + " kB used";
}

void frameShown() {
    if (!gShown) EM_ASM(if (Module.castawayReady) Module.castawayReady(););
    gShown = true;
    if (gEscapeFrames > 0 && --gEscapeFrames == 0) pushKey(SDL_KEYUP);
}

void setPlaying(bool playing) {
    static int told = -1;
    if (told == (playing ? 1 : 0)) return;
    told = playing ? 1 : 0;
    EM_ASM(if (Module.castawayPlaying) Module.castawayPlaying($0 != 0);, told);
}

void setRenderScale(float scale) {
    static float told = 1;
    if (told == scale) return;
    told = scale;
    EM_ASM(if (Module.castawayRenderScale) Module.castawayRenderScale($0);
           , static_cast<double>(scale));
}

} // namespace cw::desktop::browser

namespace {
double gAllocations = 0; // a double: the page reads it as a plain number
void* counted(size_t bytes) {
    ++gAllocations;
    if (void* p = std::malloc(bytes ? bytes : 1)) return p;
    throw std::bad_alloc();
}
} // namespace

// One counter in front of the allocator; delete stays the library's (free).
void* operator new(size_t bytes) {
    return counted(bytes);
}
void* operator new[](size_t bytes) {
    return counted(bytes);
}

extern "C" {

EMSCRIPTEN_KEEPALIVE double castaway_allocations() {
    return gAllocations;
}

EMSCRIPTEN_KEEPALIVE void castaway_background(int hidden) {
    if (cw::desktop::browser::gLifecycle) cw::desktop::browser::gLifecycle->toBackground(hidden != 0);
}

EMSCRIPTEN_KEEPALIVE void castaway_back() {
    // Held over two frames, like a finger on a key: the game asks whether Escape
    // is down, and a press let go before the next frame would never be seen
    // (on a slow phone that next frame may come after any fixed delay).
    using namespace cw::desktop::browser;
    if (gEscapeFrames == 0) pushKey(SDL_KEYDOWN);
    gEscapeFrames = 2;
}

EMSCRIPTEN_KEEPALIVE void castaway_storage_state(int persisted, double bytes) {
    cw::desktop::browser::gPersisted = persisted ? 1 : 0;
    cw::desktop::browser::gStorageBytes = bytes;
}

// Empty when the file may become the store; else what is wrong ("is damaged (...)").
EMSCRIPTEN_KEEPALIVE const char* castaway_check_store(const char* path) {
    static std::string answer;
    answer = cw::checkStoreFile(path ? path : "");
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE void castaway_store_flushed(int id, int how) {
    cw::desktop::browser::flusher().finished(id, how);
}

// The answer lives until the next call, as the page reads it at once.
EMSCRIPTEN_KEEPALIVE const char* castaway_qa(const char* expr) {
    static std::string answer;
    using namespace cw::desktop::browser;
    if (!gSession) return (answer = "error: no game is running").c_str();
    try {
        answer = cw::qa::evaluate(*gSession, cw::qa::tokenize(expr ? expr : ""));
    } catch (const cw::qa::ScriptError& e) {
        answer = "error: " + e.message;
    }
    return answer.c_str();
}

// Empty when done, else "error: " and why; the answer lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* castaway_qa_do(const char* line) {
    static std::string answer;
    static std::ostringstream out;
    static std::unique_ptr<cw::ScriptRunner> runner;
    static cw::GameSession* runnerOf = nullptr;
    using namespace cw::desktop::browser;
    if (!gSession) return (answer = "error: no game is running").c_str();
    if (runnerOf != gSession) {
        runner = std::make_unique<cw::ScriptRunner>(*gSession, out);
        runnerOf = gSession;
    }
    std::string why;
    answer = runner->perform(line ? line : "", &why) ? std::string() : "error: " + why;
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* castaway_ui_targets() {
    static std::string answer;
    using namespace cw::desktop::browser;
    nlohmann::json out = nlohmann::json::array();
    if (gSession && gTargets)
        for (const cw::UiTarget& t : *gTargets) {
            const cw::GameObject* o = gSession->world().get(t.object);
            out.push_back({{"name", o ? o->name : ""},
                           {"kind", t.kind == cw::UiTarget::Kind::Joystick ? "joystick"
                                    : t.kind == cw::UiTarget::Kind::Cover  ? "cover"
                                                                           : "button"},
                           {"x", t.rect.x}, {"y", t.rect.y}, {"w", t.rect.w}, {"h", t.rect.h}});
        }
    answer = out.dump();
    return answer.c_str();
}

} // extern "C"

