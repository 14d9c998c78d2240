// script_text.cpp — tokens, strict numbers and value comparison of runner scripts.
#include "runner/script_text.h"

#include "engine/math.h"

#include "platform/port.h"

#include <charconv>
#include <cmath>

namespace cw::qa {

// Turns script text into tokens, numbers and comparison results, and makes arbitrary bytes
// printable. The parse functions answer bad input with an empty optional, so callers can try
// another reading; the Arg versions wrap them and throw a ScriptError through fail instead.
// compareValues builds on the same number parser, so a value counts as a number there under the
// same strict rules as in a command's arguments.
void fail(std::string message) { throw ScriptError{std::move(message)}; }

// Text made only of blanks gives an empty string, because the second loop stops where the first
// one ended. The result is an owned copy that does not depend on the input's lifetime.
std::string trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return std::string(s.substr(b, e - b));
}

// Each token keeps its offsets in the line besides its text. In `set a "x y"` the last token has
// begin 6, end 11 and the text x y: the offsets take in the quotes, the text does not.
std::vector<Token> tokenize(std::string_view line) {
    std::vector<Token> out;
    size_t i = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (i < line.size()) {
        if (blank(line[i])) {
            ++i;
            continue;
        }
        Token t;
        t.begin = i;
        // A quote opens a quoted token only at the token's start; inside a plain word it is an
        // ordinary character, so `a"b c"` splits at the blank. An empty pair of quotes still
        // yields a token, with empty text.
        if (line[i] == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // Only an escaped quote or backslash is resolved. In any other pair, such as \n,
                // the backslash stays in the text.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) c = line[i++];
                t.text += c;
            }
            if (!closed) fail("unterminated quote");
        } else {
            while (i < line.size() && !blank(line[i])) t.text += line[i++];
        }
        t.end = i;
        out.push_back(std::move(t));
    }
    return out;
}

std::optional<double> parseNumber(std::string_view s) {
    if (s.empty()) return std::nullopt;
    if (s.front() == '+') s.remove_prefix(1);
    double v = 0;
    auto res = port::fromChars(s.data(), s.data() + s.size(), v);
    // The whole string must be used up, so "12x" is refused, and so are infinities and NaN.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// "3.0" is refused because parsing stops at the dot, and a value beyond 64 bits is refused through
// the error code instead of being cut down.
std::optional<int64_t> parseInteger(std::string_view s) {
    if (s.empty()) return std::nullopt;
    if (s.front() == '+') s.remove_prefix(1);
    int64_t v = 0;
    auto res = port::fromChars(s.data(), s.data() + s.size(), v);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

double numberArg(std::string_view s) {
    auto v = parseNumber(s);
    if (!v) fail("bad number '" + std::string(s) + "'");
    return *v;
}

int64_t integerArg(std::string_view s) {
    auto v = parseInteger(s);
    if (!v) fail("bad number '" + std::string(s) + "' (a whole number is needed)");
    return *v;
}

std::optional<CompareOp> parseCompareOp(std::string_view s) {
    if (s == "==") return CompareOp::Eq;
    if (s == "!=") return CompareOp::Ne;
    if (s == "<") return CompareOp::Lt;
    if (s == "<=") return CompareOp::Le;
    if (s == ">") return CompareOp::Gt;
    if (s == ">=") return CompareOp::Ge;
    if (s == "~=") return CompareOp::Near;
    return std::nullopt;
}

bool compareValues(const std::string& got, CompareOp op, const std::string& want) {
    std::optional<double> g = parseNumber(got);
    std::optional<double> w = parseNumber(want);
    // Lets a wanted true or false match a value printed as 1 or 0. Only the wanted side is
    // converted: if got is itself the word "true", the text comparison below settles it.
    if (!w && want == "true") w = 1.0;
    if (!w && want == "false") w = 0.0;
    if (g && w) {
        double a = *g, b = *w;
        switch (op) {
        case CompareOp::Eq: return a == b;
        case CompareOp::Ne: return a != b;
        case CompareOp::Lt: return a < b;
        case CompareOp::Le: return a <= b;
        case CompareOp::Gt: return a > b;
        case CompareOp::Ge: return a >= b;
        case CompareOp::Near: return std::fabs(a - b) <= kNearTolerance + 1e-12; // decimal slack
        }
    }
    // Used when either side is not a number. The order is then by characters: "10" comes before
    // "9a" because '1' sorts before '9'.
    int c = got.compare(want);
    switch (op) {
    case CompareOp::Eq:
    case CompareOp::Near: return c == 0;
    case CompareOp::Ne: return c != 0;
    case CompareOp::Lt: return c < 0;
    case CompareOp::Le: return c <= 0;
    case CompareOp::Gt: return c > 0;
    case CompareOp::Ge: return c >= 0;
    }
    return false;
}

std::string formatDouble(double v) {
    // Whole values print without a fraction, so 3.0 gives "3". The 1e15 limit keeps the cast well
    // inside int64_t and within the range where a double holds each whole number exactly.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return std::to_string(int64_t(v));
    // Other values are narrowed to float first, so they are formatted at the precision of the
    // game's own numbers.
    return formatFloat(float(v));
}

namespace {
// Length of the well-formed UTF-8 sequence starting at s[i] (2 to 4), or 0.
size_t utf8Length(std::string_view s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    size_t n = 0;
    unsigned char lo = 0x80, hi = 0xbf; // allowed range of the second byte
    // Lead bytes 0xc0 and 0xc1 are left out because they could only begin overlong forms.
    // Continuation bytes, 0x80 to 0xbf, cannot start a sequence either and end in the final else.
    if (c >= 0xc2 && c <= 0xdf) n = 2;
    else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        if (c == 0xe0) lo = 0xa0;      // no overlong forms
        else if (c == 0xed) hi = 0x9f; // no surrogates
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        if (c == 0xf0) lo = 0x90;
        else if (c == 0xf4) hi = 0x8f; // nothing past U+10FFFF
    } else {
        return 0;
    }
    // The length test must come first: it keeps the reads of the following bytes inside the string
    // when a sequence is cut off at the end.
    if (i + n > s.size() || b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (size_t k = 2; k < n; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xbf) return 0;
    return n;
}
} // namespace

// Printable ASCII and well-formed UTF-8 pass unchanged; control characters and stray bytes become
// \x and two hex digits. A newline turns into \x0a, which keeps a report on one line. A backslash
// is printable and is not doubled.
std::string escapeBytes(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
            ++i;
        } else if (size_t n = c >= 0x80 ? utf8Length(s, i) : 0; n > 0) {
            out.append(s.substr(i, n));
            i += n;
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
            // Steps over one byte only, so whatever follows a broken lead byte is examined afresh
            // and may still be valid.
            ++i;
        }
    }
    return out;
}

} // namespace cw::qa
