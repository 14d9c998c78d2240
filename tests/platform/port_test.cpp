// port_test.cpp — the hand-made number text must match the standard library's
// exactly, since the WebAssembly build prints and reads every runner value with it.
//
//   ShortestFloat   table of awkward floats plus a sweep of bit patterns vs std::to_chars
//   ParseDouble     table of accepted/rejected texts vs std::from_chars (value, stop, error)
#include "platform/port.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace cw::port {
namespace {

// The reference text. Without a precision argument std::to_chars writes the shortest text that
// reads back as the same float. It adds no terminating NUL, so the string is built from the
// returned end pointer.
std::string viaStd(float v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Takes the same steps as viaStd, so the two strings compare directly. The error check is
// non-fatal and a sweep carries on after it.
std::string viaPort(float v) {
    char buf[64];
    auto r = shortestFloat(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

// Picks values where hand-made printing tends to slip: signed zeros, the switch between plain and
// exponent form, the smallest denormal, the largest float, infinities and NaNs. 16777217 is 2^24 +
// 1, which a float cannot hold, so it arrives as 16777216.
TEST(ShortestFloat, MatchesToCharsOnAwkwardValues) {
    const float cases[] = {0.0f,
                           -0.0f,
                           1.0f,
                           -1.0f,
                           0.1f,
                           1.0f / 60.0f,
                           1.0f / 3.0f,
                           100.0f,
                           1e5f,
                           1e6f,
                           1234567.0f,
                           123456792.0f,
                           1e10f,
                           3.4028235e38f,
                           1e-5f,
                           1e-4f,
                           0.001f,
                           1.17549435e-38f,
                           1e-45f,
                           16777216.0f,
                           16777217.0f,
                           0.30000001f,
                           360.0f,
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(),
                           -std::numeric_limits<float>::quiet_NaN()};
    // Comparing texts instead of numbers lets NaN match itself and keeps -0 apart from 0.
    for (float v : cases)
        EXPECT_EQ(viaPort(v), viaStd(v)) << "bits " << bitCast<uint32_t>(v);
}

TEST(ShortestFloat, MatchesToCharsOverRandomBitPatterns) {
    // The fixed seed gives the same patterns on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    int mismatches = 0;
    // Stops after five mismatches, so a broken printer does not flood the log.
    for (int i = 0; i < 200000 && mismatches < 5; ++i) {
        // Random bits, unlike random values, spread over all exponents and also hit denormals,
        // infinities and NaNs.
        const float v = bitCast<float>(static_cast<uint32_t>(rng()));
        if (viaPort(v) != viaStd(v)) {
            ++mismatches;
            ADD_FAILURE() << "bits " << bitCast<uint32_t>(v) << ": " << viaPort(v) << " vs "
                          << viaStd(v);
        }
    }
}

TEST(ShortestFloat, ReportsTooSmallBuffer) {
    char buf[3];
    // "123.25" needs six characters and the buffer has three.
    EXPECT_EQ(shortestFloat(buf, buf + sizeof buf, 123.25f).ec, std::errc::value_too_large);
}

TEST(ParseDouble, MatchesFromCharsOnValidAndInvalidText) {
    const char* cases[] = {"0",
                           "-0",
                           "1.5",
                           "-2.25e3",
                           "1e",
                           "1e+",
                           ".5",
                           "5.",
                           "1.5abc",
                           "+1",
                           " 1",
                           "",
                           "-",
                           "abc",
                           "0x10",
                           "-0x1p3",
                           "inf",
                           "-INF",
                           "nan",
                           "1e400",
                           "-1e400",
                           "1e-400",
                           "4.9e-324",
                           "0.016666666666666666",
                           "123456789012345678901234567890",
                           "1..2",
                           "e5"};
    for (const char* text : cases) {
        const std::string s = text;
        // Both start at -7, which none of the texts spells, so a parser that reports success
        // without storing a value is noticed.
        double a = -7, b = -7;
        auto ra = std::from_chars(s.data(), s.data() + s.size(), a);
        auto rb = parseDouble(s.data(), s.data() + s.size(), b);
        EXPECT_EQ(rb.ec, ra.ec) << "'" << s << "'";
        // Compares how far each parser read. "1e" has to stop after the "1", because an exponent
        // without digits is not part of the number, and "1.5abc" stops after three characters.
        EXPECT_EQ(rb.ptr - s.data(), ra.ptr - s.data()) << "'" << s << "'";
        // The value counts only when parsing succeeded. NaN is left out because it never equals
        // itself; its stop position and error code are still compared above.
        if (ra.ec == std::errc() && !std::isnan(a)) {
            EXPECT_EQ(b, a) << "'" << s << "'";
        }
    }
}

} // namespace
} // namespace cw::port
