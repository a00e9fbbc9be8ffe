#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "common/SearchHistory.h"

using namespace quarrynet;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

/// Reads from a copy with no spare bytes after it, so that the sanitizer detects reads beyond its end.
SearchHistory read(const std::string& text)
{
    const std::vector<char> exact(text.begin(), text.end());
    return SearchHistory::fromText({exact.data(), exact.size()});
}

bool keeps(HistoryKind kind, const std::string& text)
{
    SearchHistory history;
    history.add(kind, text);
    return !history.entries(kind).empty();
}

} // namespace

TEST(SearchHistory, EmptyTextGivesNoEntries)
{
    const SearchHistory history = read("");
    EXPECT_THAT(history.entries(HistoryKind::Keywords), IsEmpty());
    EXPECT_THAT(history.entries(HistoryKind::Addresses), IsEmpty());
    EXPECT_THAT(history.entries(HistoryKind::FileNames), IsEmpty());
    EXPECT_EQ(history.text(), "");
}

TEST(SearchHistory, NewestComesFirstAndARepeatedOneMovesUp)
{
    SearchHistory history;
    for (const char* words : {"apple", "pear", "quince", "apple"})
        history.add(HistoryKind::Keywords, words);
    EXPECT_THAT(history.entries(HistoryKind::Keywords), ElementsAre("apple", "quince", "pear"));
}

TEST(SearchHistory, EachKindHasItsOwnList)
{
    SearchHistory history;
    history.add(HistoryKind::Keywords, "apple");
    history.add(HistoryKind::Addresses, "example.org/orchard");
    history.add(HistoryKind::FileNames, "readme");
    EXPECT_EQ(history.text(), "keywords\tapple\naddress\texample.org/orchard\nfile\treadme\n");
    history.remove(HistoryKind::Keywords, "readme");
    EXPECT_THAT(history.entries(HistoryKind::FileNames), ElementsAre("readme"));
}

TEST(SearchHistory, TextIsReadAsWritten)
{
    SearchHistory history;
    for (const char* words : {"apple pie", "=x", "\xC3\xA4pfel", "[section]", "tab's"})
        history.add(HistoryKind::Keywords, words);
    history.add(HistoryKind::FileNames, "read me.txt");
    const SearchHistory again = read(history.text());
    EXPECT_EQ(again.text(), history.text());
    EXPECT_EQ(again.entries(HistoryKind::Keywords).size(), 5U);
}

TEST(SearchHistory, BlanksAroundWordsAreDropped)
{
    SearchHistory history;
    history.add(HistoryKind::Keywords, "  apple pie ");
    history.add(HistoryKind::Keywords, "   ");
    EXPECT_THAT(history.entries(HistoryKind::Keywords), ElementsAre("apple pie"));
}

TEST(SearchHistory, TheOldestEntryGivesWay)
{
    SearchHistory history;
    for (std::size_t i = 0; i <= SearchHistory::kMaxEntries; ++i)
        history.add(HistoryKind::Keywords, "word " + std::to_string(i));
    const std::vector<std::string>& entries = history.entries(HistoryKind::Keywords);
    EXPECT_EQ(entries.size(), SearchHistory::kMaxEntries);
    EXPECT_EQ(entries.front(), "word " + std::to_string(SearchHistory::kMaxEntries));
    EXPECT_EQ(entries.back(), "word 1");
}

TEST(SearchHistory, AnEntryHasABound)
{
    EXPECT_TRUE(keeps(HistoryKind::Keywords, std::string(SearchHistory::kMaxEntryBytes, 'x')));
    EXPECT_FALSE(keeps(HistoryKind::Keywords, std::string(SearchHistory::kMaxEntryBytes + 1, 'x')));
}

TEST(SearchHistory, TheLongestTextFitsIntoTheFile)
{
    SearchHistory history;
    for (const HistoryKind kind : {HistoryKind::Keywords, HistoryKind::Addresses, HistoryKind::FileNames}) {
        for (std::size_t i = 0; i < SearchHistory::kMaxEntries; ++i) {
            const std::string number = std::to_string(1000 + i);
            history.add(kind, number + std::string(SearchHistory::kMaxEntryBytes - number.size(), 'x'));
        }
    }
    EXPECT_LT(history.text().size(), SearchHistory::kMaxFileBytes);
    EXPECT_EQ(read(history.text()).text(), history.text());
}

TEST(SearchHistory, AFileOfTooManyEntriesIsCutToTheNewest)
{
    std::string text;
    for (std::size_t i = 0; i < 3 * SearchHistory::kMaxEntries; ++i)
        text += "keywords\tword " + std::to_string(i) + "\n";
    const SearchHistory history = read(text);
    EXPECT_EQ(history.entries(HistoryKind::Keywords).size(), SearchHistory::kMaxEntries);
    EXPECT_EQ(history.entries(HistoryKind::Keywords).front(), "word 0");
}

TEST(SearchHistory, ALineThatMayBeCutIsLeftOut)
{
    const std::string text = "keywords\tapple\nkeywords\tpear tree\n";
    for (std::size_t length = 0; length < text.size(); ++length) {
        const std::string kept = read(text.substr(0, length)).text();
        EXPECT_EQ(kept, length < std::string_view("keywords\tapple\n").size() ? "" : "keywords\tapple\n") << length;
    }
}

TEST(SearchHistory, LinesOfOtherKindsAndRepeatedEntriesAreLeftOut)
{
    const SearchHistory history =
        read("# comment\n\n\t\nkeywords\nkeywords\t\nwords\tpear\nkeywords\tapple\nkeywords\tapple\nKeywords\tplum\n");
    EXPECT_EQ(history.text(), "keywords\tapple\n");
}

TEST(SearchHistory, BytesThatCannotBeShownAreLeftOut)
{
    const std::string nul("a\0b", 3);
    for (const std::string& entry :
         {nul, std::string("a\rb"), std::string("a\tb"), std::string("a\x7F"), std::string("\xC2\x85"),
          std::string("\xFF"), std::string("\xC3"), std::string("\xED\xA0\x80"),
          std::string("\xE2\x80\xAE"
                      "gpj.exe"),
          std::string("\xE2\x80\xA8")}) {
        EXPECT_FALSE(mayBeKept(HistoryKind::Keywords, entry)) << testing::PrintToString(entry);
        EXPECT_EQ(read("keywords\t" + entry + "\nkeywords\tgood\n").text(), "keywords\tgood\n");
    }
}

TEST(SearchHistory, AddressesThatMayCarryAPasswordAreNotKept)
{
    for (const char* address :
         {"user:password@example.org", "http://user:password@example.org/", "https://token@example.org/path",
          "ftp://user:pass/word@example.org", "user:pa ss@example.org", "http://user:p?w@example.org",
          "http://user:p#w@example.org", "http:\\\\user:password@example.org",
          // More slashes than belong there, which browsers ignore.
          "http:///user:password@example.org/", "//user:password@example.org/", "https:////token@example.org",
          "http://\\user:password@example.org", "/token@example.org", "\\/user:password@example.org",
          "http:/// /user:password@example.org"}) {
        EXPECT_FALSE(keeps(HistoryKind::Addresses, address)) << address;
        EXPECT_EQ(read(std::string("address\t") + address + "\n").text(), "") << address;
    }
    for (const char* words :
         {"http://user:password@example.org", "see ftp://me@example.org/", "http:///user:password@example.org"}) {
        EXPECT_FALSE(keeps(HistoryKind::Keywords, words)) << words;
        EXPECT_FALSE(keeps(HistoryKind::FileNames, words)) << words;
    }
}

TEST(SearchHistory, OtherAddressesAreKept)
{
    for (const char* address : {"example.org", "http://example.org:8080/page", "https://example.org/@someone",
                                "example.org/a?b=c@d", "https://[::1]/page", "///", "http:///example.org/@someone"})
        EXPECT_TRUE(keeps(HistoryKind::Addresses, address)) << address;
    EXPECT_TRUE(keeps(HistoryKind::Keywords, "someone@example.org"));
    EXPECT_TRUE(keeps(HistoryKind::Keywords, "ratio 3:2 @ home"));
}
