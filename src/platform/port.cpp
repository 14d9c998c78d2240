// port.cpp — hand-made number text for toolchains whose library lacks it.
//
//   shortestFloat   fewest digits that read back (via printf/strtof), then to_chars' layout
//   parseDouble     strtod held to from_chars' stricter grammar and its error codes
//   renameNoReplace renameat2(RENAME_NOREPLACE), or a check and rename() where it is missing
#include "platform/port.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cw::port {

namespace {

std::to_chars_result put(char* first, char* last, const std::string& s) noexcept {
    if (static_cast<size_t>(last - first) < s.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, s.data(), s.size());
    return {first + s.size(), std::errc()};
}

} // namespace

std::to_chars_result shortestFloat(char* first, char* last, float v) noexcept {
    std::string out;
    if (std::signbit(v)) out = "-";
    if (std::isnan(v)) return put(first, last, out + "nan");
    if (std::isinf(v)) return put(first, last, out + "inf");
    if (v == 0.0f) return put(first, last, out + "0");
    // Nine significant digits always read back as the same float; find the fewest.
    char buf[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(std::fabs(v)));
        if (std::strtof(buf, nullptr) == std::fabs(v)) break;
    }
    std::string mant;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') mant += *p;
    const int exp = std::atoi(p + 1);
    const int n = static_cast<int>(mant.size());

    std::string fixed;
    if (exp < 0) {
        fixed = "0." + std::string(static_cast<size_t>(-exp - 1), '0') + mant;
    } else if (exp + 1 >= n) {
        // A whole number longer than its shortest digits is written out exactly
        // (123456792, not 123456790), as the standard library does.
        char whole[48];
        std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(v)));
        fixed = whole;
    } else {
        fixed = mant.substr(0, static_cast<size_t>(exp + 1)) + "." +
                mant.substr(static_cast<size_t>(exp + 1));
    }
    char e[16];
    std::snprintf(e, sizeof e, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    const std::string sci = mant.substr(0, 1) + (n > 1 ? "." + mant.substr(1) : "") + e;
    return put(first, last, out + (fixed.size() <= sci.size() ? fixed : sci));
}

std::from_chars_result parseDouble(const char* first, const char* last, double& out) noexcept {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    // strtod would take leading space, a '+', hex and "infinity" spelled in any
    // case; from_chars takes no space, no '+' and no hex prefix, so "0x1" reads as 0.
    if (p == last || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' ||
                       *p == 'I' || *p == 'n' || *p == 'N'))
        return {first, std::errc::invalid_argument};
    std::string text(first, last);
    const size_t hex = text.find_first_of("xX", static_cast<size_t>(p - first));
    if (hex != std::string::npos && hex == static_cast<size_t>(p - first) + 1 && *p == '0')
        text.resize(hex);
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE && (std::isinf(v) || v == 0.0))
        return {stop, std::errc::result_out_of_range};
    out = v;
    return {stop, std::errc()};
}

bool renameNoReplace(const std::string& from, const std::string& to) noexcept {
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    struct stat st;
    if (lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace cw::port
