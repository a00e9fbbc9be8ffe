#include <gtest/gtest.h>

#include "searches/served_files.h"

using namespace quarrynet::services;

TEST(ServedPlace, IsAFoldersNumberAndADecodedPath)
{
    const std::optional<ServedPlace> place = servedPlace("12/sub/a%20b.html");
    ASSERT_TRUE(place);
    EXPECT_EQ(place->folder, 12);
    EXPECT_EQ(place->path, "sub/a b.html");
    EXPECT_EQ(servedPlace("0/")->path, "");
    EXPECT_EQ(servedPlace("0//a")->path, "/a");
}

TEST(ServedPlace, TextsWithoutAFolderAreNone)
{
    for (const char* text : {"", "/", "7", "x/a", "-1/a", "+1/a", " 1/a", "1 /a", "1234567890123/a", "%31/a", "0x1/a"})
        EXPECT_FALSE(servedPlace(text)) << text;
}

TEST(MediaTypes, PicturesGoByContentAndStylesByEndingAndText)
{
    EXPECT_EQ(pageType("a.HTML"), "text/html");
    EXPECT_EQ(pageType("a.xhtml"), "application/xhtml+xml");
    EXPECT_EQ(pictureType("\x89PNG\r\n\x1A\n"), "image/png");
    EXPECT_EQ(pictureType("<svg/>"), "image/svg+xml");
    EXPECT_EQ(pictureType("-----BEGIN PRIVATE KEY-----"), "");
    EXPECT_EQ(pictureType("<p>not indexed</p>"), "");
    EXPECT_EQ(styleType("a.CSS", "p {}"), "text/css");
    EXPECT_EQ(styleType("a.css", std::string_view("p\0{}", 5)), "");
    EXPECT_EQ(styleType("a.js", "x"), "");
    EXPECT_EQ(styleType("", ""), "");
}
