#include "engine/link_address.h"

#include <cctype>

namespace engine {

namespace {

std::string TrimBlanks(const std::string& s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t a = 0, b = s.size();
    while (a < b && blank(s[a])) ++a;
    while (b > a && blank(s[b - 1])) --b;
    return s.substr(a, b - a);
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

LinkTarget LinkAddress(const std::string& boxText) {
    const std::string t = TrimBlanks(boxText);
    if (t.empty()) return {};
    // A scheme is letters, digits, "+", "-" and "." from a leading letter up to the first ":".
    size_t i = 0;
    if (std::isalpha(static_cast<unsigned char>(t[0])))
        while (i < t.size() && (std::isalnum(static_cast<unsigned char>(t[i])) || t[i] == '+' || t[i] == '-' ||
                                t[i] == '.'))
            ++i;
    const bool colon = i > 0 && i < t.size() && t[i] == ':';
    if (colon) {
        // "host:8080" or "host:8080/path" names a port, not a scheme.
        size_t j = i + 1;
        while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) ++j;
        const bool port = j > i + 1 && (j == t.size() || t[j] == '/');
        if (!port) {
            const std::string scheme = Lower(t.substr(0, i));
            const bool web = scheme == "http" || scheme == "https" || scheme == "ftp";
            if (web && t.compare(i, 3, "://") == 0 && t.size() > i + 3) return {LinkTarget::Kind::Address, t};
            if (scheme == "mailto" && t.size() > i + 1) return {LinkTarget::Kind::Address, t};
            return {LinkTarget::Kind::Refused, t};
        }
    }
    // A path of this machine or a network share is no web host.
    if (t[0] == '/' || t[0] == '\\' || t[0] == '.' || t[0] == '~') return {LinkTarget::Kind::Refused, t};
    return {LinkTarget::Kind::Address, "http://" + t};
}

}  // namespace engine
