#include <set>

#include <gtest/gtest.h>

#include "searches/WebService.h"
#include "sources/indexing.h"
#include "tests/services/support/service_support.h"
#include "text/markup.h"

using namespace quarrynet;
using namespace quarrynet::services;

namespace {

class Web : public ::testing::Test
{
protected:
    void build(const std::string& stanzas)
    {
        const Outcome<IndexCounts> counts = buildIndex(
            data_.path(), {{input_.write("list", stanzas)}, "", {input_.path() + "/docs"}}, [](const std::string&) {});
        ASSERT_TRUE(counts) << counts.error().message;
    }

    HttpResponse get(const std::string& path, const std::string& query = "")
    {
        return service_.answer({"GET", "127.80.0.1", path, query, false});
    }

    HttpResponse search(const std::string& typed, const std::string& start = "")
    {
        return get("/search", "num=30&hl=en&filter=0&" + start + "safe=off&q=" + typed);
    }

    static std::size_t countResults(const std::string& page)
    {
        std::size_t count = 0;
        for (std::size_t at = page.find("<p><a"); at != std::string::npos; at = page.find("<p><a", at + 1))
            ++count;
        return count;
    }

    TemporaryFolder data_;
    TemporaryFolder input_;
    IndexPool pool_{data_.path()};
    WebService service_{pool_, "http://127.80.0.1"};
};

std::string packages(int count)
{
    std::string stanzas;
    for (int i = 0; i < count; ++i) {
        const std::string number = std::to_string(i);
        stanzas.append("Package: p").append(number);
        stanzas.append("\nDescription: a red apple\nHomepage: http://h/").append(number).append("\n\n");
    }
    return stanzas;
}

} // namespace

TEST_F(Web, ShowsThirtyResultsAPage)
{
    build(packages(1234));
    const HttpResponse first = search("red++apple");
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(countResults(first.body), 30U);
    EXPECT_NE(first.body.find("<b>1</b> - <b>30</b> of about <b>1,234</b>, found in <b>0."), std::string::npos);
    EXPECT_NE(first.body.find("<p><a href=http://h/0>p0 - a <b>red</b> <b>apple</b></a>"), std::string::npos);
    const HttpResponse last = search("red++apple", "start=1230&");
    EXPECT_EQ(countResults(last.body), 4U);
    EXPECT_NE(last.body.find("<b>1,231</b> - <b>1,234</b> of about"), std::string::npos);
}

TEST_F(Web, PagesDivideTheResultsWithoutGapOrOverlap)
{
    build(packages(95));
    std::set<std::string> addresses;
    for (int start = 0; start < 120; start += 30) {
        const Outcome<WebAnswer> answer = service_.search("apple", start);
        ASSERT_TRUE(answer);
        for (const WebHit& hit : answer->hits)
            EXPECT_TRUE(addresses.insert(hit.address).second) << hit.address;
    }
    EXPECT_EQ(addresses.size(), 95U);
}

TEST_F(Web, NothingFoundHoldsNoResultWhateverWasTyped)
{
    build(packages(3));
    for (const char* typed : {"pear", "", "+", "%3Cp%3E%3Ca+href=x%3E", "<p><a", "\"", "apple+-red", "\xff\xfe",
                              "</b> of about <b>5</b>"}) {
        const HttpResponse response = search(typed);
        EXPECT_EQ(response.status, 200) << typed;
        EXPECT_EQ(countResults(response.body), 0U) << typed;
    }
    EXPECT_EQ(countResults(search("apple", "start=3000&").body), 0U);
    EXPECT_EQ(countResults(search("apple", "start=999999999999999&").body), 3U);
}

TEST_F(Web, KeywordsReachToTheEndOfTheLine)
{
    build("Package: rock\nDescription: rock & roll\nHomepage: http://h/\n\n"
          "Package: other\nDescription: rock\nHomepage: http://o/\n\n");
    EXPECT_EQ(countResults(search("rock&roll").body), 1U);
    EXPECT_EQ(countResults(search("rock&start=30").body), 0U);
    EXPECT_EQ(countResults(search("rock#roll").body), 1U);
    EXPECT_EQ(countResults(get("/search", "q=rock").body), 2U);
    EXPECT_EQ(countResults(get("/search", "").body), 0U);
}

TEST_F(Web, HostileDataIsOnlyText)
{
    build("Package: evil\nDescription: </a><p><a href=x> <script>apple</script> \"' & &lt;\n"
          "Homepage: http://h/a b\"><script>\n\n");
    const std::string page = search("apple").body;
    EXPECT_EQ(countResults(page), 1U);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_NE(page.find("<p><a href=http://h/a%20b%22%3E%3Cscript%3E>"), std::string::npos);
    EXPECT_NE(page.find("&lt;/a>&lt;p>&lt;a href=x>"), std::string::npos);
}

TEST_F(Web, TitleMatchesGoBeforeTextMatches)
{
    input_.write("docs/a.html", "<title>Other</title>some words and then an apple and more words");
    input_.write("docs/b.html", "<title>The apple</title>some words and then more words of no interest");
    build("");
    const Outcome<WebAnswer> answer = service_.search("apple", 0);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->hits.size(), 2U);
    EXPECT_EQ(answer->hits[0].address, "http://127.80.0.1/doc/1/b.html");
    EXPECT_NE(answer->hits[1].description.find(std::string(1, kMatchBegin) + "apple"), std::string::npos);
}

TEST_F(Web, ServesDocumentsAndNothingElse)
{
    input_.write("docs/sub/a b.html", "<p>apple</p>");
    input_.write("docs/shows.html", "<img src=a.gif><img src='key.png'><img src=id_key.pem><img src=../secret.html>"
                                    "<a href=private.gif>pear</a>");
    input_.write("docs/style.css", "p {}");
    input_.write("docs/book/index.html", "<p>book</p>");
    input_.write("docs/a.gif", "GIF89a");
    input_.write("docs/private.gif", "GIF89a");
    input_.write("docs/id_key.pem", "-----BEGIN PRIVATE KEY-----\n");
    input_.write("docs/key.png", "-----BEGIN PRIVATE KEY-----\n");
    input_.write("docs/notes.txt", "private");
    input_.write("docs/.later/b.html", "hidden");
    input_.write("secret.html", "secret");
    std::filesystem::create_symlink("../secret.html", input_.path() + "/docs/link.html");
    build("");
    input_.write("docs/later.html", "not indexed");
    const HttpResponse page = get("/doc/1/sub/a%20b.html");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, "text/html");
    ASSERT_NE(page.file, nullptr);
    EXPECT_EQ(page.file->content(100), "<p>apple</p>");
    EXPECT_EQ(get("/doc/1/book/").contentType, "text/html");
    EXPECT_EQ(get("//doc/1/style.css").contentType, "text/css");
    EXPECT_EQ(get("/doc/1/a.gif").contentType, "image/gif");
    for (const char* path : {"/doc/1/link.html",
                             "/doc/1/../secret.html",
                             "/doc/1/%2e%2e/secret.html",
                             "/doc/1/sub/..%2f..%2fsecret.html",
                             "/doc/2/a.html",
                             "/doc/x/a.html",
                             "/doc/1",
                             "/doc/",
                             "/doc/1/",
                             "/doc/1/none",
                             "/doc/-1/a",
                             "/doc/1/%00",
                             "/none",
                             "/searchx",
                             "/doc/1/private.gif",
                             "/doc/1/id_key.pem",
                             "/doc/1/key.png",
                             "/doc/1/notes.txt",
                             "/doc/1/later.html",
                             "/doc/1/.later/b.html",
                             "/doc/1/sub",
                             "/doc/1/sub/",
                             "/doc/1/book"})
        EXPECT_EQ(get(path).status, 404) << path;
}

TEST_F(Web, DocumentsMayShowWhatLiesBesideThemAndDoNothing)
{
    input_.write("docs/a.html", "<script>apple</script><img src='a.svg'>");
    input_.write("docs/a.svg", "<svg/>");
    build("");
    for (const char* path : {"/doc/1/a.html", "/doc/1/a.svg"}) {
        const std::string head = responseHead(get(path));
        const std::size_t policy = head.find("\r\nContent-Security-Policy: default-src 'none';");
        ASSERT_NE(policy, std::string::npos) << head;
        EXPECT_EQ(head.find("script", policy), std::string::npos) << head;
        EXPECT_NE(head.find("; sandbox\r\n", policy), std::string::npos) << head;
        EXPECT_NE(head.find("\r\nX-Content-Type-Options: nosniff\r\n"), std::string::npos) << head;
    }
}

TEST_F(Web, AnIndexedFileThatBecameALinkIsNotServed)
{
    const std::string page = input_.write("docs/a.html", "apple");
    const std::string secret = input_.write("secret.html", "secret");
    build("");
    std::filesystem::remove(page);
    std::filesystem::create_symlink(secret, page);
    EXPECT_EQ(get("/doc/1/a.html").status, 404);
    std::filesystem::remove(page);
    std::filesystem::create_hard_link(secret, page);
    EXPECT_EQ(get("/doc/1/a.html").status, 404);
}

TEST_F(Web, FrontPageHoldsTheForm)
{
    EXPECT_NE(get("/").body.find("<form action=\"/search\">"), std::string::npos);
    EXPECT_EQ(get("//").status, 200);
}

TEST_F(Web, WithoutAnIndexItSaysSo)
{
    const HttpResponse response = search("apple");
    EXPECT_EQ(response.status, 503);
    EXPECT_EQ(countResults(response.body), 0U);
    EXPECT_EQ(get("/doc/1/a.html").status, 503);
}

TEST_F(Web, MatchesThatSpellTheCountMarkerDoNotComeBeforeIt)
{
    build("Package: p\nDescription: apple of about pie\nHomepage: http://h/\n\n");
    const std::string page = search("apple+pie").body;
    const std::size_t first = page.find("</b> of about <b>");
    EXPECT_EQ(page.substr(first, 19), "</b> of about <b>1<");
    EXPECT_NE(page.find("</b> of about <b>", first + 1), std::string::npos);
}
