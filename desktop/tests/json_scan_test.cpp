// The byte-level JSON reader the stores use on documents they pass through.
#include "json_scan.h"

#include <gtest/gtest.h>

using namespace json_scan;

// Pins down the json_scan functions with literal documents. isValue and valueEnd judge the text,
// objectMembers splits an object into keys and the raw text of their values, member and findMember
// look a key up in that list, and stringValue and integerValue decode a single value. A failure
// shows as an empty result, not an exception, so callers have to test before use.
TEST(JsonScan, AcceptsWholeValuesAndRefusesBrokenOnes) {
    const char* valid[] = {"{}", "[]", "0", "-1.5e+3", "\"a\\u00e9\\n\"", "true", "null", " {\"a\":[1,{\"b\":null}]} ",
                           "[[],[[]],{}]", "{\"\":\"\"}"};
    for (const char* text : valid) EXPECT_TRUE(isValue(text)) << text;
    // The line break in "a\nb" is a real one inside a JSON string, which is forbidden; the valid
    // list holds the escape sequence instead.
    const char* invalid[] = {"", "{", "[1,]", "{\"a\":1,}", "{\"a\" 1}", "{a:1}", "01", "1.", "-", "tru", "\"\\x\"",
                             "\"a\nb\"", "[1 2]", "{} {}", "\"\\u12\"", "{\"a\":}", "[,1]", ",", "nul"};
    for (const char* text : invalid) EXPECT_FALSE(isValue(text)) << text;
}

TEST(JsonScan, FindsTheEndOfTheFirstValueAndIgnoresWhatFollows) {
    EXPECT_EQ(valueEnd("{\"a\":1} trailing"), 7u);
    // The end is an offset from the start of the text, leading spaces included: two spaces and the
    // five characters of [1,2] give 7.
    EXPECT_EQ(valueEnd("  [1,2]x"), 7u);
    EXPECT_FALSE(valueEnd("{\"a\":1"));
}

TEST(JsonScan, NestingDeeperThanAnyStackIsReadWithoutCrashing) {
    // A reader that called itself for each level would need 200000 stack frames here.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    EXPECT_TRUE(isValue(deep));
    EXPECT_FALSE(isValue(std::string(200000, '[')));
}

TEST(JsonScan, ListsObjectMembersAsSpansAndTheLastOfARepeatedKeyWins) {
    const auto members = objectMembers("{\"books\" : {\"x\": [1, 2]}, \"by\":\"ann\", \"by\": \"bo\"}");
    ASSERT_TRUE(members);
    // Both "by" members stay in the list; the last one wins at lookup.
    ASSERT_EQ(members->size(), 3u);
    EXPECT_EQ((*members)[0].key, "books");
    EXPECT_EQ((*members)[0].value, "{\"x\": [1, 2]}");
    EXPECT_EQ(member(*members, "by"), "\"bo\"");
    EXPECT_FALSE(member(*members, "none"));
    EXPECT_FALSE(objectMembers("[1]"));
    EXPECT_TRUE(objectMembers("{}")->empty());
}

TEST(JsonScan, MarksMembersWithSpaceBetweenTheirTokens) {
    const auto members = objectMembers("{ \"a\" : {\"x\":[1,2]} , \"b\":{ \"y\":1}, \"c\":\" spaced string \", \"d\":[1 ]}");
    ASSERT_TRUE(members);
    // Space around a value does not count, only space between tokens inside it: "a" has some on
    // both sides, while "b" has one after its brace.
    EXPECT_FALSE(findMember(*members, "a")->spaced);
    EXPECT_TRUE(findMember(*members, "b")->spaced);
    EXPECT_FALSE(findMember(*members, "c")->spaced);
    EXPECT_TRUE(findMember(*members, "d")->spaced);
    EXPECT_FALSE(findMember(*members, "e"));
}

TEST(JsonScan, FirstObjectMembersIgnoresWhatFollowsTheObject) {
    EXPECT_TRUE(firstObjectMembers("{\"a\":1} and more"));
    EXPECT_FALSE(objectMembers("{\"a\":1} and more"));
    EXPECT_FALSE(firstObjectMembers("[1] {\"a\":1}"));
}

TEST(JsonScan, CompactRemovesSpaceBetweenTokensButNotInsideStrings) {
    // The escaped quote must not end the string, or the spaces after it would be removed as well.
    EXPECT_EQ(compact("{ \"a b\" : [ 1 ,\n 2 ] ,\t\"c\":\" x \\\" y \" }"), "{\"a b\":[1,2],\"c\":\" x \\\" y \"}");
}

TEST(JsonScan, DecodesStringsWithEscapesAndSurrogatePairs) {
    EXPECT_EQ(stringValue("\"a\\\"b\\\\c\\/d\\n\""), "a\"b\\c/d\n");
    EXPECT_EQ(stringValue("\"\\u00e9\""), "\xC3\xA9");
    // The pair joins into one code point: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, four bytes in
    // UTF-8.
    EXPECT_EQ(stringValue("\"\\ud83d\\ude00\""), "\xF0\x9F\x98\x80");
    EXPECT_FALSE(stringValue("12"));
    EXPECT_FALSE(stringValue("null"));
}

TEST(JsonScan, ReadsOnlyWhole64BitIntegers) {
    EXPECT_EQ(integerValue("42"), 42);
    EXPECT_EQ(integerValue("-7"), -7);
    EXPECT_EQ(integerValue("9223372036854775807"), INT64_MAX);
    // One above the largest value is refused, not wrapped or clamped. 1.0 and 1e3 are refused for
    // their spelling, though their values are whole.
    EXPECT_FALSE(integerValue("9223372036854775808"));
    EXPECT_FALSE(integerValue("1.0"));
    EXPECT_FALSE(integerValue("1e3"));
    EXPECT_FALSE(integerValue("\"1\""));
    EXPECT_FALSE(integerValue(""));
}
