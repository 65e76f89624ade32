// Forced into every file of the browser build: what Emscripten's libc++ 13 lacks of C++20
// and the game uses, written on the C library. Floating-point <charconv> is the gap.
#pragma once
#ifdef __cplusplus
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    // strtod accepts what from_chars does not (leading blanks, '+', hex): refuse those first.
    if (first == last || *first == ' ' || *first == '+' || *first == '\t' || *first == '\n')
        return {first, errc::invalid_argument};
    std::string text(first, last);
    if (text.find_first_of("xX") != std::string::npos) return {first, errc::invalid_argument};
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    if (errno == ERANGE) return {first + (end - text.c_str()), errc::result_out_of_range};
    value = v;
    return {first + (end - text.c_str()), errc{}};
}

// The shortest text that reads back as the same float.
inline to_chars_result to_chars(char* first, char* last, float value) {
    char buf[48];
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, double(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    size_t n = std::strlen(buf);
    if (n > size_t(last - first)) return {last, errc::value_too_large};
    std::memcpy(first, buf, n);
    return {first + n, errc{}};
}

} // namespace std
#endif
