#pragma once
// Addresses that scene data may hand to the system's browser or store: the opener takes the
// text as it is, so only well-formed ones with a host get through.
#include <string>

namespace eng {

// "https://HOST[:PORT][/PATH]": a host of letters, digits, dots and dashes (no empty label),
// and no space, quote or control character anywhere.
inline bool isWebAddress(const std::string& address) {
    const std::string scheme = "https://";
    if (address.compare(0, scheme.size(), scheme) != 0) return false;
    for (unsigned char ch : address)
        if (ch <= ' ' || ch >= 0x7f ||
            std::string("\"<>\\^`{|}").find(char(ch)) != std::string::npos)
            return false;
    const std::size_t hostStart = scheme.size();
    std::size_t hostEnd = address.find_first_of(":/?#", hostStart);
    if (hostEnd == std::string::npos) hostEnd = address.size();
    if (hostEnd == hostStart) return false;
    char last = '.';
    for (std::size_t i = hostStart; i < hostEnd; ++i) {
        const char ch = address[i];
        const bool alnum =
            (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        if (!alnum && ch != '-' && ch != '.') return false;
        if ((ch == '.' || ch == '-') && last == '.')
            return false; // empty label, or one starting with '-'
        if (ch == '.' && last == '-') return false;
        last = ch;
    }
    if (last == '-' || address[hostEnd - 1] == '.') return false;
    if (hostEnd < address.size() && address[hostEnd] == ':') {
        std::size_t portEnd = address.find_first_of("/?#", hostEnd + 1);
        if (portEnd == std::string::npos) portEnd = address.size();
        if (portEnd == hostEnd + 1 || portEnd - hostEnd - 1 > 5) return false;
        for (std::size_t i = hostEnd + 1; i < portEnd; ++i)
            if (address[i] < '0' || address[i] > '9') return false;
    }
    return true;
}

// A store package name: dot-separated parts of letters, digits and underscores, each starting
// with a letter ("com.maker.game").
inline bool isPackageName(const std::string& name) {
    bool start = true;
    for (char ch : name) {
        const bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
        const bool digit = ch >= '0' && ch <= '9';
        if (ch == '.') {
            if (start) return false;
            start = true;
        } else if (start ? letter : letter || digit || ch == '_') {
            start = false;
        } else {
            return false;
        }
    }
    return !name.empty() && !start;
}

} // namespace eng
