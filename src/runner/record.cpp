// record.cpp — the state hash, writing a record, reading its options back.
#include "runner/record.h"

#include "engine/registry.h"
#include "platform/store.h"
#include "engine/world.h"
#include "runner/script_text.h"
#include "runner/session.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace cw {

namespace {

// FNV-1a, 64 bits: simple, and the same on every machine and run.
struct Hasher {
    // Each byte is folded into the running value, so the order of the calls matters as much as the
    // data.
    uint64_t h = 14695981039346656037ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    template <class T> void value(const T& v) {
        // The raw bytes in memory are hashed, so a type holding pointers or padding would bring in
        // bytes that differ between runs. Pass plain numbers.
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&v, sizeof v);
    }
    void text(std::string_view s) {
        // The length goes in first so that neighbouring texts cannot run together: "ab" then "c"
        // hashes differently from "a" then "bc".
        value(uint64_t(s.size()));
        bytes(s.data(), s.size());
    }
    // Floats by their bits, except that -0 and +0 are one value.
    void number(float f) { value(f == 0 ? 0.0f : f); }
    void vec(Vec3 v) {
        number(v.x);
        number(v.y);
        number(v.z);
    }
};

void hashField(Hasher& hs, const FieldInfo& f, const Component& c) {
    // Kinds are filtered before the value is fetched. A new FieldKind falls into the default and
    // stays out of the hash until it is listed here.
    switch (f.kind) {
    case FieldKind::Int:
    case FieldKind::Float:
    case FieldKind::Bool:
    case FieldKind::String:
    case FieldKind::Vec3:
    case FieldKind::Color: break;
    default: return; // references and assets say nothing a transform does not
    }
    FieldValue v = f.get(c);
    if (auto* i = std::get_if<int32_t>(&v)) hs.value(*i);
    else if (auto* x = std::get_if<float>(&v)) hs.number(*x);
    else if (auto* b = std::get_if<bool>(&v)) hs.value(uint8_t(*b));
    else if (auto* s = std::get_if<std::string>(&v)) hs.text(*s);
    else if (auto* p = std::get_if<Vec3>(&v)) hs.vec(*p);
    else if (auto* col = std::get_if<Color>(&v)) {
        hs.number(col->r);
        hs.number(col->g);
        hs.number(col->b);
        hs.number(col->a);
    }
}

std::string floatText(float f) { return formatFloat(f); }

} // namespace

// The result depends on which values are fed in and in what order. Adding, dropping or moving one
// changes the hash of the same game, and the `expect hash` lines of existing records then no
// longer match.
uint64_t stateHash(GameSession& session) {
    Hasher hs;
    World& world = session.world();
    hs.value(world.frameCount());
    hs.value(world.time());
    hs.text(world.sceneName());
    world.forEachObject([&](GameObject& o) {
        // The runner's own objects are left out, so that their presence does not change the hash
        // of the game.
        if (session.isHelper(o.id())) return;
        hs.text(o.name);
        hs.text(o.tag);
        hs.value(uint8_t(o.activeSelf()));
        hs.vec(o.localPosition());
        hs.number(o.localRotation().x);
        hs.number(o.localRotation().y);
        hs.number(o.localRotation().z);
        hs.number(o.localRotation().w);
        hs.vec(o.localScale());
        // The count marks where this object's components end, and each component adds its enabled
        // switch even when it has no registered type.
        hs.value(uint64_t(o.components().size()));
        for (const auto& c : o.components()) {
            hs.value(uint8_t(c->enabled));
            if (const TypeInfo* t = c->type())
                for (const FieldInfo& f : t->fields) hashField(hs, f, *c);
        }
    });
    for (const StaticField& f : Registry::global().staticFields()) {
        hs.text(f.owner);
        hs.text(f.name);
        hs.value(f.read());
    }
    auto stored = session.store().snapshot();
    // Sorting by key makes the hash independent of the order in which the snapshot lists its
    // entries.
    std::vector<std::pair<std::string, Store::Value>> sorted(stored.begin(), stored.end());
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, value] : sorted) {
        hs.text(key);
        if (auto* i = std::get_if<int32_t>(&value)) hs.value(*i);
        else hs.number(std::get<float>(value));
    }
    return hs.h;
}

std::string formatHash(uint64_t h) {
    // Sixteen digits and the terminating zero. Leading zeros are kept, so 0x1f becomes
    // 000000000000001f and the text has a fixed width.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// --- writing -------------------------------------------------------------------------

std::unique_ptr<InputRecorder> InputRecorder::open(const std::string& path, std::string* error) {
    // Opening empties a file that is already there, so whether it may be replaced has to be
    // settled before this call.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        if (error) *error = "cannot write the record '" + path + "': " + std::strerror(errno);
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not reach, hence the plain new.
    return std::unique_ptr<InputRecorder>(new InputRecorder(std::move(out)));
}

// Only flushes what was already written. Pending frames and the last hash need a session, so
// finish() has to be called before the recorder is destroyed.
InputRecorder::~InputRecorder() { out_.flush(); }

void InputRecorder::begin(GameSession& session, const AppOptions& o) {
    // Kept as the reference frame time: flushFrames() leaves out `dt` for frames of exactly this
    // length.
    sessionDt_ = session.dt();
    // All options must stay on this first line, since readRecordArgs() reads one line and no
    // further. The newline is written only after the advert identifier.
    out_ << "#! args: --scene " << o.scene << " --seed " << o.seed << " --dt " << floatText(o.dt);
    if (!o.assetsDir.empty()) out_ << " --assets " << o.assetsDir;
    // The advert identifier shapes the advert service's answers: always written.
    if (o.adGameId.find_first_of(" \t\"\\") == std::string::npos && !o.adGameId.empty())
        out_ << " --ad-game-id " << o.adGameId;
    else
        out_ << " --ad-game-id \"" << (o.adGameId.find_first_of("\"\\") == std::string::npos ? o.adGameId : "")
             << "\"";
    out_ << "\n# castaway input record: replay with castaway --headless --replay FILE\n";
    // The store as the session found it: the replay starts from the same one.
    out_ << "store clear\n";
    auto stored = session.store().snapshot();
    // Sorted so that the same store is always written in the same order.
    std::vector<std::pair<std::string, Store::Value>> sorted(stored.begin(), stored.end());
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, value] : sorted) {
        if (key.empty() || key.find_first_of(" \t\"\\#") != std::string::npos) continue; // not writable as a word
        if (auto* i = std::get_if<int32_t>(&value)) out_ << "store set-int " << key << " " << *i << "\n";
        else out_ << "store set-float " << key << " " << floatText(std::get<float>(value)) << "\n";
    }
    // The settings that change how the game plays, as this session plays it:
    // the replay must not take them from whatever file lies beside its store.
    for (const GameSwitch& g : kGameSwitches)
        out_ << "setting " << g.name << (session.prefs().get().*g.member ? " on" : " off") << "\n";
    // Counted from the session's present time, not from zero: a session that begins at 12.5 s gets
    // its first hash at 13.5 s.
    nextHashAt_ = session.world().time() + 1;
    out_.flush();
}

void InputRecorder::command(std::string_view line) {
    if (finished_) return;
    // The frames already played must be written before the input that follows them. After 30
    // frames, a key press gives `frames 30` and then `key down 119`; the other way round, the
    // replay would press the key 30 frames early.
    flushFrames();
    out_ << qa::trim(line) << "\n";
}

void InputRecorder::key(bool down, int code) {
    command(std::string(down ? "key down " : "key up ") + std::to_string(code));
}

void InputRecorder::joystick(float h, float v) {
    // Exact comparison is enough to drop repeats from a frontend that reports the stick every
    // frame. Both values start at 0, so a centred stick writes nothing at first.
    if (h == stickH_ && v == stickV_) return;
    stickH_ = h;
    stickV_ = v;
    command("joystick " + floatText(h) + " " + floatText(v));
}

void InputRecorder::button(ButtonUse use, std::string_view action) {
    const char* verb = use == ButtonUse::Hold ? "hold " : use == ButtonUse::Release ? "release " : "tap ";
    command(verb + std::string(action));
}

void InputRecorder::flushFrames() {
    // Makes the call harmless when nothing is pending, so two commands before the same frame have
    // no `frames 0` between them.
    if (pendingFrames_ == 0) return;
    out_ << "frames " << pendingFrames_;
    if (pendingDt_ != sessionDt_) out_ << " dt " << floatText(pendingDt_);
    out_ << "\n";
    pendingFrames_ = 0;
}

void InputRecorder::frameDone(GameSession& session, float dt) {
    if (finished_) return;
    // A run holds frames of one length only. In a session at 1/60 s, three ordinary frames
    // followed by one of 0.02 s become `frames 3` and `frames 1 dt 0.02`.
    if (pendingFrames_ > 0 && dt != pendingDt_) flushFrames();
    pendingDt_ = dt;
    ++pendingFrames_;
    const double now = session.world().time();
    // World time is a sum of rounded steps, so it may land just short of a whole second; the small
    // tolerance still counts that frame as reaching it.
    if (now + 1e-6 >= nextHashAt_) {
        // One hash is written even when a frame passes several marks. With a hash due at 1 and the
        // time at 2.3, the loop below moves the mark to 3.
        writeHash(session);
        while (now + 1e-6 >= nextHashAt_) nextHashAt_ += 1;
    }
}

void InputRecorder::writeHash(GameSession& session) {
    // The replay must have played these frames before it compares, because the hash describes the
    // state after them.
    flushFrames();
    out_ << "expect hash == " << formatHash(stateHash(session)) << "\n";
    // Flushing here hands the record over up to this hash, so a session that ends abruptly loses
    // only what came later.
    out_.flush();
}

void InputRecorder::finish(GameSession& session) {
    if (finished_) return;
    writeHash(session);
    // From here on command(), frameDone() and a second finish() do nothing, so the last hash stays
    // the end of the record.
    finished_ = true;
    out_.flush();
}

// --- reading ---------------------------------------------------------------------------

bool readRecordArgs(const std::string& path, AppOptions& out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    std::string first;
    // An empty file fails here too, because getline finds nothing to read, and gets the same
    // message as one that cannot be opened.
    if (!in || !std::getline(in, first)) {
        if (error) *error = "cannot read the record '" + path + "'";
        return false;
    }
    constexpr std::string_view kArgs = "#! args:";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (first.rfind(kArgs, 0) != 0) {
        if (error) *error = "'" + path + "' is not a record (no #! args: line)";
        return false;
    }
    std::vector<qa::Token> words;
    // The words are split as in a script line. A ScriptError becomes a message here, so the caller
    // sees a bad line as false, like the other failures.
    try {
        words = qa::tokenize(std::string_view(first).substr(kArgs.size()));
    } catch (const qa::ScriptError& e) {
        if (error) *error = "'" + path + "': " + e.message;
        return false;
    }
    // The parser starts at argv[1], so a program name has to fill the first place.
    std::vector<std::string> args{"castaway"};
    for (const qa::Token& w : words) args.push_back(w.text);
    // The pointers refer to the characters inside args, so they are collected only once args is
    // complete: a later push_back could move the strings and leave them dangling.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::string why;
    if (!parseAppOptions(int(argv.size()), argv.data(), out, &why)) {
        if (error) *error = "'" + path + "': " + why;
        return false;
    }
    return true;
}

} // namespace cw
