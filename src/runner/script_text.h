// script_text.h — the words of a runner script: tokens, numbers, comparisons.
//
//   ScriptError      thrown by a command that cannot be carried out; the runner
//                    prints it as one `error: line N: ...` line
//   Token / tokenize words split on blanks; "double quotes" keep blanks (\" and \\ escape)
//   parseNumber / parseInteger / parseFloat   strict: the whole word, finite
//   CompareOp / compareValues   == != < <= > >= ~= on numbers when both sides are
//                    numbers, else on text
//   formatDouble     integral values as integers, others as the shortest float text
//   escapeBytes      text fit for one line of a terminal: control bytes and bytes
//                    that are not UTF-8 written as \xNN
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cw::qa {

struct ScriptError {
    std::string message;
};
[[noreturn]] void fail(std::string message);

struct Token {
    std::string text;
    bool quoted = false;
    size_t begin = 0, end = 0; // byte range in the line, quotes included
};

/// Splits a line into words; throws ScriptError on an unterminated quote.
[[nodiscard]] std::vector<Token> tokenize(std::string_view line);

[[nodiscard]] std::optional<double> parseNumber(std::string_view s);
[[nodiscard]] std::optional<int64_t> parseInteger(std::string_view s);

/// The number a command argument must be; throws "bad number 'x'" otherwise.
[[nodiscard]] double numberArg(std::string_view s);
[[nodiscard]] int64_t integerArg(std::string_view s);

enum class CompareOp { Eq, Ne, Lt, Le, Gt, Ge, Near };
[[nodiscard]] std::optional<CompareOp> parseCompareOp(std::string_view s);
/// Tolerance of `~=`.
inline constexpr double kNearTolerance = 1e-4;
/// `got OP want`: numeric when both parse as numbers ("true"/"false" count as 1/0
/// on the expected side), else text (`~=` on text is equality).
[[nodiscard]] bool compareValues(const std::string& got, CompareOp op, const std::string& want);

[[nodiscard]] std::string formatDouble(double v);
[[nodiscard]] std::string trim(std::string_view s);

/// `s` with every control byte, DEL and byte outside a well-formed UTF-8
/// sequence written as \xNN (a backslash itself stays as it is).
[[nodiscard]] std::string escapeBytes(std::string_view s);

} // namespace cw::qa
