#include <vector>

#include <gtest/gtest.h>

#include "sources/package_lists.h"
#include "tests/services/support/service_support.h"

using namespace quarrynet::services;
using namespace std::string_literals;

namespace {

std::vector<Package> readPieces(std::string_view text, std::size_t pieceSize)
{
    std::vector<Package> packages;
    StanzaReader reader([&packages](const Package& package) { packages.push_back(package); });
    for (std::size_t at = 0; at < text.size(); at += pieceSize)
        reader.feed(ExactCopy(text.substr(at, pieceSize)).view());
    reader.finish();
    return packages;
}

std::vector<Package> readText(std::string_view text)
{
    return readPieces(text, std::max<std::size_t>(1, text.size()));
}

constexpr std::string_view kTwo = "Package: hello\n"
                                  "Version: 2.10-3\n"
                                  "Architecture: amd64\n"
                                  "Depends: libc6 (>= 2.34)\n"
                                  "Description: example package\n"
                                  " A first line.\n"
                                  " .\n"
                                  "  A second one.\n"
                                  "Homepage: https://example.org/hello/\n"
                                  "Description-md5: 0123\n"
                                  "Section: devel\n"
                                  "Filename: pool/main/h/hello/hello_2.10-3_amd64.deb\n"
                                  "Size: 53084\n"
                                  "\n"
                                  "Package: other\n"
                                  "Description-en: another\n";

} // namespace

TEST(StanzaReader, ReadsFieldsAndContinuationLines)
{
    const std::vector<Package> packages = readText(kTwo);
    ASSERT_EQ(packages.size(), 2U);
    EXPECT_EQ(packages[0].name, "hello");
    EXPECT_EQ(packages[0].summary, "example package");
    EXPECT_EQ(packages[0].description, "A first line. A second one.");
    EXPECT_EQ(packages[0].homepage, "https://example.org/hello/");
    EXPECT_EQ(packages[0].section, "devel");
    EXPECT_EQ(packages[0].architecture, "amd64");
    EXPECT_EQ(packages[0].file, "pool/main/h/hello/hello_2.10-3_amd64.deb");
    EXPECT_EQ(packages[0].size, 53084);
    EXPECT_EQ(packages[1].name, "other");
    EXPECT_EQ(packages[1].summary, "another");
    EXPECT_EQ(packages[1].size, 0);
}

TEST(StanzaReader, SourcePackageIsNamedWithoutItsVersion)
{
    const std::vector<Package> packages = readText("Package: vim-doc\nSource: vim (2:9.0-1)\n\n"
                                                   "Package: idle\nSource:  python3\n\nPackage: sed\n");
    ASSERT_EQ(packages.size(), 3U);
    EXPECT_EQ(packages[0].source, "vim");
    EXPECT_EQ(packages[1].source, "python3");
    EXPECT_EQ(packages[2].source, "sed");
}

TEST(StanzaReader, EmptyTextGivesNothing)
{
    EXPECT_TRUE(readText("").empty());
    EXPECT_TRUE(readText("\n\n\n").empty());
}

TEST(StanzaReader, PiecesOfAnySizeGiveTheSame)
{
    for (std::size_t size = 1; size < kTwo.size(); ++size) {
        const std::vector<Package> packages = readPieces(kTwo, size);
        ASSERT_EQ(packages.size(), 2U) << size;
        EXPECT_EQ(packages[0].description, "A first line. A second one.") << size;
        EXPECT_EQ(packages[0].size, 53084) << size;
        EXPECT_EQ(packages[1].summary, "another") << size;
    }
}

TEST(StanzaReader, CutAnywhereNeverFails)
{
    for (std::size_t size = 0; size < kTwo.size(); ++size)
        EXPECT_LE(readText(ExactCopy(kTwo.substr(0, size)).view()).size(), 2U);
}

TEST(StanzaReader, StanzaWithoutNameIsPassedOver)
{
    EXPECT_TRUE(readText("Version: 1\nSize: 3\n\nnonsense\n\n: x\n").empty());
    EXPECT_TRUE(readText("Package: \x1f\x1f\nSize: 3\n").empty()); // once gave a package with an empty name
}

TEST(StanzaReader, FieldNamesAreComparedWithoutCaseAndLinesMayEndInCrLf)
{
    const std::vector<Package> packages = readText("PACKAGE: a\r\nsize: 12\r\n\r\npackage:b\r\n");
    ASSERT_EQ(packages.size(), 2U);
    EXPECT_EQ(packages[0].name, "a");
    EXPECT_EQ(packages[0].size, 12);
    EXPECT_EQ(packages[1].name, "b");
}

TEST(StanzaReader, ControlBytesAndOtherEncodingsBecomeTidyUtf8)
{
    const std::vector<Package> packages = readText("Package: a\0b\nDescription: caf\xe9\x01\x02 \x1b[0m\n"s);
    ASSERT_EQ(packages.size(), 1U);
    EXPECT_EQ(packages[0].name, "a b");
    EXPECT_EQ(packages[0].summary, "caf\xc3\xa9 [0m");
}

TEST(StanzaReader, SizeThatIsNoNumberIsZero)
{
    for (const char* size : {"12x", "-3", "", "99999999999999999999999"}) {
        const std::vector<Package> packages = readText(std::string("Package: a\nSize: ") + size + "\n");
        ASSERT_EQ(packages.size(), 1U);
        EXPECT_EQ(packages[0].size, 0) << size;
    }
}

TEST(StanzaReader, HugeStanzaIsBounded)
{
    std::string text = "Package: a\nDescription: b\n";
    for (int i = 0; i < 100000; ++i)
        text += " forty bytes of text that say nothing...\n";
    text += "\nPackage: c\n";
    const std::vector<Package> packages = readText(text);
    ASSERT_EQ(packages.size(), 2U);
    EXPECT_LE(packages[0].description.size(), 1024U * 1024U);
    EXPECT_EQ(packages[1].name, "c");
    EXPECT_TRUE(readPieces("Package: " + std::string(8000000, 'x'), 4096).empty());
    EXPECT_EQ(readPieces("Package: a\nX: " + std::string(8000000, 'x') + "\n\nPackage: b\n", 4096).size(), 2U);
}

TEST(ReadListFile, ReadsAFileAndNamesAMissingOne)
{
    const TemporaryFolder folder;
    std::size_t count = 0;
    EXPECT_TRUE(readListFile(folder.write("list", kTwo), [&count](const Package&) { ++count; }));
    EXPECT_EQ(count, 2U);
    const auto missing = readListFile(folder.path() + "/none", [](const Package&) {});
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().message.find("none"), std::string::npos);
}

TEST(RepositoriesFrom, GroupsListsAndDropsWhatIsNoWebAddress)
{
    const std::vector<Repository> repositories =
        repositoriesFrom("http://mirror.example/debian/\t/l/a\nfile:/srv/x/\t/l/b\nhttp://mirror.example/debian\t/l/c\n"
                         "https://user:secret@safe.example/d/\t/l/d\nnonsense\n\n");
    ASSERT_EQ(repositories.size(), 2U);
    EXPECT_EQ(repositories[0].base, "http://mirror.example/debian/");
    EXPECT_EQ(repositories[0].lists, (std::vector<std::string>{"/l/a", "/l/c"}));
    EXPECT_EQ(repositories[1].base, "https://safe.example/d/");
    EXPECT_TRUE(repositoriesFrom("").empty());
    EXPECT_EQ(repositoriesFrom("http://h\t/x").at(0).base, "http://h/");
}
