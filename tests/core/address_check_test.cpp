#include <random>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/address_check.h"
#include "tests/support/test_data.h"

namespace quarrynet {
namespace {

using namespace std::string_literals;
using testing::Eq;
using testing::Optional;

std::optional<std::string> check(const std::string& address)
{
    return openableAddress(samples::ExactBytes(address));
}

TEST(OpenableAddress, AllowedSchemesStandAsTheyAre)
{
    for (const auto* address :
         {"http://127.80.0.1/", "https://example.org/a/b.html?x=1&y=2#part", "ftp://mirror.example/pub/file.tar.gz",
          "ftps://user:secret@mirror.example:2121/x", "mailto:authors@quarrynet.example",
          "mailto:a@b.example?subject=Hello%20there&body=x", "http://[2001:db8::1]:8080/x", "http://host",
          "http://host?q", "http://host#f", "http://host:80/a;v=1,2/!*~_-.+@:=", "http://host/#!/place"})
        EXPECT_THAT(check(address), Optional(std::string(address)));
}

TEST(OpenableAddress, SchemeIsLowered)
{
    EXPECT_THAT(check("HTTP://Host/Path"), Optional("http://Host/Path"s));
    EXPECT_THAT(check("MailTo:a@b.example"), Optional("mailto:a@b.example"s));
}

TEST(OpenableAddress, NothingToOpenIsRefused)
{
    for (const auto* address : {"", " ", ":", "http", "http:", "http:/", "http://", "http:///path", "http://:80/",
                                "http://?q", "http://#f", "http://user@/", "mailto:", "//host/x", "www.example.org"})
        EXPECT_THAT(check(address), Eq(std::nullopt)) << address;
}

TEST(OpenableAddress, OtherSchemesAreRefused)
{
    for (const auto* address :
         {"file:///etc/passwd", "FILE://host/share", "javascript:alert(1)", "java\tscript:x", "data:text/html,x",
          "vbscript:x", "smb://host/share", "ssh://host", "telnet://host", "about:blank", "view-source:http://host",
          "ms-settings:x", "search-ms:query=x", "httpx://host", "http+x://host", "http ://host", "x:http://host"})
        EXPECT_THAT(check(address), Eq(std::nullopt)) << address;
}

TEST(OpenableAddress, PathsSharesAndOptionsAreRefused)
{
    for (const auto* address :
         {"/etc/passwd", "C:\\Windows\\System32\\calc.exe", "c:/windows", "\\\\host\\share\\x.exe", "..\\x", "./x",
          "-h", "--help", "-http://host/", "--url=http://host/", "http://-oProxyCommand/", "ftp://-x@host/",
          "ftp://user@-host/", "mailto:-x@host", "http://host\\@other/", "http:\\\\host\\x"})
        EXPECT_THAT(check(address), Eq(std::nullopt)) << address;
}

TEST(OpenableAddress, BlanksAroundAreDroppedInsideEncoded)
{
    EXPECT_THAT(check("  http://host/a  "), Optional("http://host/a"s));
    EXPECT_THAT(check("ftp://host/pub/My Files/a b.zip"), Optional("ftp://host/pub/My%20Files/a%20b.zip"s));
    EXPECT_THAT(check("http://host /a"), Eq(std::nullopt));
}

TEST(OpenableAddress, WhatAShellWouldReadIsEncoded)
{
    EXPECT_THAT(check("http://h/\"a\""), Optional("http://h/%22a%22"s));
    EXPECT_THAT(check("http://h/'a'"), Optional("http://h/%27a%27"s));
    EXPECT_THAT(check("http://h/$(touch x)"), Optional("http://h/%24%28touch%20x%29"s));
    EXPECT_THAT(check("http://h/`touch x`"), Optional("http://h/%60touch%20x%60"s));
    EXPECT_THAT(check("http://h/a|b>c<d^e{f}[g]\\h"), Optional("http://h/a%7Cb%3Ec%3Cd%5Ee%7Bf%7D%5Bg%5D%5Ch"s));
    EXPECT_THAT(check("http://h/?a=$HOME&b=\"x\""), Optional("http://h/?a=%24HOME&b=%22x%22"s));
}

TEST(OpenableAddress, LegalDelimitersKeepTheirMeaning)
{
    EXPECT_THAT(check("http://h/a;rm -rf x&calc"), Optional("http://h/a;rm%20-rf%20x&calc"s));
}

TEST(OpenableAddress, ShellCharactersInTheHostAreRefused)
{
    for (const auto* address : {"http://h;x/", "http://$(x)/", "http://`x`/", "http://h&calc/", "http://h|x/",
                                "http://\"h\"/", "http://'h'/", "http://h<x>/", "http://us er@h/", "http://a\\b@h/"})
        EXPECT_THAT(check(address), Eq(std::nullopt)) << address;
}

TEST(OpenableAddress, PercentThatEncodesNothingIsEncoded)
{
    EXPECT_THAT(check("http://h/%41%2f%"), Optional("http://h/%41%2f%25"s));
    EXPECT_THAT(check("http://h/%4"), Optional("http://h/%254"s));
    EXPECT_THAT(check("http://h/%zz%PATH%"), Optional("http://h/%25zz%25PATH%25"s));
    EXPECT_THAT(check("http://h/%s%n%x"), Optional("http://h/%25s%25n%25x"s));
}

TEST(OpenableAddress, SecondNumberSignIsEncoded)
{
    EXPECT_THAT(check("http://h/a#b#c?d"), Optional("http://h/a#b%23c?d"s));
}

TEST(OpenableAddress, NonAsciiBytesAreEncodedByteByByte)
{
    EXPECT_THAT(check("http://h/caf\xc3\xa9"), Optional("http://h/caf%C3%A9"s));
    EXPECT_THAT(check("http://h/caf\xe9?\xff"), Optional("http://h/caf%E9?%FF"s));
    EXPECT_THAT(check("http://b\xc3\xbc"
                      "cher.example/"),
                Optional("http://b%C3%BCcher.example/"s));
}

TEST(OpenableAddress, ControlCharactersAreRefused)
{
    for (int code = 0; code < 0x20; ++code)
        EXPECT_THAT(check("http://h/a"s + static_cast<char>(code) + "b"), Eq(std::nullopt)) << code;
    EXPECT_THAT(check("http://h/a\x7f"), Eq(std::nullopt));
    EXPECT_THAT(check("http://h/\0"s), Eq(std::nullopt));
    EXPECT_THAT(check("http://h/a\n"), Eq(std::nullopt));
    EXPECT_THAT(check("\thttp://h/"), Eq(std::nullopt));
}

TEST(OpenableAddress, BrokenPortsAndAddressLiteralsAreRefused)
{
    for (const auto* address : {"http://h:x/", "http://h:123456/", "http://h:80:80/", "http://[::1/", "http://[]/",
                                "http://[::1]x/", "http://[::1]80/", "http://[h]/", "http://a[::1]/", "http://h]/"})
        EXPECT_THAT(check(address), Eq(std::nullopt)) << address;
    EXPECT_THAT(check("http://h:/"), Optional("http://h:/"s));
    EXPECT_THAT(check("http://h:65535/"), Optional("http://h:65535/"s));
}

TEST(OpenableAddress, MailFieldsThatTakeAFileAlongAreRefused)
{
    EXPECT_THAT(check("mailto:a@b.example?attach=/etc/passwd"), Eq(std::nullopt));
    EXPECT_THAT(check("mailto:a@b.example?subject=x&Attachment=/etc/passwd"), Eq(std::nullopt));
    EXPECT_THAT(check("mailto:a@b.example?%61ttach=/etc/passwd"), Eq(std::nullopt));
    EXPECT_THAT(check("mailto:a@b.example#?attach=/etc/passwd"), Eq(std::nullopt));
    EXPECT_THAT(check("mailto:?to=a@b.example&cc=c&bcc=d&In-Reply-To=e&keywords=f"),
                Optional("mailto:?to=a@b.example&cc=c&bcc=d&In-Reply-To=e&keywords=f"s));
    EXPECT_THAT(check("mailto:a@b.example?"), Optional("mailto:a@b.example?"s));
    EXPECT_THAT(check("mailto:a\"b@c.example?subject=it's"), Optional("mailto:a%22b@c.example?subject=it%27s"s));
}

TEST(OpenableAddress, HugeAddressesAreRefusedByTheirEncodedLength)
{
    const std::string host = "http://h/";
    const std::string longest(65536 - host.size(), 'a');
    EXPECT_THAT(check(host + longest), Optional(host + longest));
    EXPECT_THAT(check(host + longest + "a"), Eq(std::nullopt));
    EXPECT_THAT(check(host + std::string(30000, ' ') + "a"), Eq(std::nullopt));
    EXPECT_THAT(check(host + std::string(100 * 1024, 'a')), Eq(std::nullopt));
    EXPECT_THAT(check(std::string(10 << 20, '@')), Eq(std::nullopt));
}

TEST(OpenableAddress, WhatIsOpenableStaysAsItIsWhenCheckedAgain)
{
    std::mt19937 random(20240611); // any seed works: the property holds for all texts
    const std::string alphabet = "ahtp:/?#[]@!$&'()*+,;=%2F \"<>\\^`{|}~-._\xc3\xa9";
    int openable = 0;
    for (int i = 0; i < 50000; ++i) {
        std::string address = i % 4 == 0 ? "mailto:" : "http://h/";
        for (auto length = random() % 12; length > 0; --length)
            address += alphabet[random() % alphabet.size()];
        const std::optional<std::string> once = check(address);
        if (!once)
            continue;
        ++openable;
        EXPECT_THAT(check(*once), Optional(*once)) << address;
        EXPECT_EQ(once->find_first_of(" \"'<>\\^`{|}$()"), std::string::npos) << address;
    }
    EXPECT_GT(openable, 30000);
}

} // namespace
} // namespace quarrynet
