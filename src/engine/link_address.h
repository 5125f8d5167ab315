#pragma once
// The one rule for a link address typed into a panel box, for every operation that puts a link into a
// document (header and footer links, picture links, hyperlink replacement): a web, file-transfer or mail
// address is kept as typed; a bare host ("www.a.com", "a.com:8080/x") is a web address and gets
// "http://"; any other scheme ("javascript:", "file:", "c:\") is refused, so that no text from a panel
// turns into a link that runs or opens something on the reader's machine. A blank box means "no link".
#include <string>

namespace engine {

struct LinkTarget {
    enum class Kind { Blank, Address, Refused };
    Kind kind = Kind::Blank;
    std::string address;  // for Address: the address to set, without surrounding blanks
};

LinkTarget LinkAddress(const std::string& boxText);

// The problem line's message for a refused address (after the path and task word).
inline constexpr const char* kLinkRefused = "   × 超链接地址只能是网址（http、https、ftp）或邮件地址（mailto），未设置超链接！";

}  // namespace engine
