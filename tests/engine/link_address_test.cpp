// The one rule for link addresses typed into panels.
#include "engine/link_address.h"

#include <gtest/gtest.h>

namespace {

using Kind = engine::LinkTarget::Kind;

TEST(LinkAddress, KeepsWebAndMailAddressesGivesBareHostsHttpAndRefusesOtherSchemes) {
    struct Case {
        const char* typed;
        Kind kind;
        // Compared only in Address rows; the empty string in Blank and Refused rows is a filler,
        // so those rows pin the kind alone.
        const char* address;
    } const cases[] = {
        {"", Kind::Blank, ""},
        {"   ", Kind::Blank, ""},
        {"\t ", Kind::Blank, ""},
        {" a.com ", Kind::Address, "http://a.com"},
        {"www.abc", Kind::Address, "http://www.abc"},
        {"a.com:8080/x", Kind::Address, "http://a.com:8080/x"},
        {"localhost:8080", Kind::Address, "http://localhost:8080"},
        {" http://a.com ", Kind::Address, "http://a.com"},
        {"HTTP://a.com", Kind::Address, "HTTP://a.com"},
        {"https://a.com/p?q=1", Kind::Address, "https://a.com/p?q=1"},
        {"ftp://files.a.com/x.zip", Kind::Address, "ftp://files.a.com/x.zip"},
        {"mailto:someone@a.com", Kind::Address, "mailto:someone@a.com"},
        {"MailTo:someone@a.com", Kind::Address, "MailTo:someone@a.com"},
        {"javascript:alert(1)", Kind::Refused, ""},
        {"file:///etc/passwd", Kind::Refused, ""},
        {"c:\\windows\\x.exe", Kind::Refused, ""},
        {"smb://server/share", Kind::Refused, ""},
        {"http:", Kind::Refused, ""},
        {"http:/a.com", Kind::Refused, ""},
        {"/home/user/x.doc", Kind::Refused, ""},
        {"\\\\server\\share", Kind::Refused, ""},
        {"mailto:", Kind::Refused, ""},
    };
    for (const Case& c : cases) {
        // Every row fails at the same source lines, so the typed text is what tells which one
        // broke.
        SCOPED_TRACE(c.typed);
        const engine::LinkTarget t = engine::LinkAddress(c.typed);
        EXPECT_EQ(t.kind, c.kind);
        if (c.kind == Kind::Address) EXPECT_EQ(t.address, c.address);
    }
}

}  // namespace
