// Path cleaning, decoding and query reading of request addresses.
#include "url_text.h"

#include <gtest/gtest.h>

// Calls the address functions directly with small tables of inputs and results, without a server.
// Cleaning, decoding, encoding, query reading and splitting are each tested alone, so the tables
// also show what a function leaves to the others.
TEST(CleanPath, ResolvesDotSegmentsAndDoubledSlashesAndKeepsTheFinalSlash) {
    const std::pair<const char*, const char*> cases[] = {
        {"/", "/"},
        {"/ledger/", "/ledger/"},
        {"/ledger", "/ledger"},
        {"//ledger//index.html", "/ledger/index.html"},
        {"/ledger/./index.html", "/ledger/index.html"},
        {"/ledger/../theme.js", "/theme.js"},
        {"/../../etc/passwd", "/etc/passwd"},
        {"/api/ledger/backups/../info", "/api/ledger/info"},
        {"/a/b/..", "/a"},
        {"/a/b/../", "/a/"},
        {"/a/.", "/a"},
        {"", "/"},
    };
    for (const auto& [path, cleaned] : cases) EXPECT_EQ(cleanPath(path), cleaned) << path;
}

TEST(DecodePath, DecodesPercentSequencesAndRefusesBrokenOnes) {
    EXPECT_EQ(decodePath("/api/ledger/backups/books%202026-01-02.json"), "/api/ledger/backups/books 2026-01-02.json");
    // In a path a plus sign is an ordinary character, unlike in a query.
    EXPECT_EQ(decodePath("/a+b"), "/a+b");
    // Decoding leaves the dots in place, so cleaning has to come after it to resolve them.
    EXPECT_EQ(decodePath("/%2e%2E/x"), "/../x");
    // The first lacks its second digit, and the second has letters that are not hexadecimal.
    EXPECT_FALSE(decodePath("/bad%2"));
    EXPECT_FALSE(decodePath("/bad%zz"));
}

TEST(EncodePath, KeepsSlashesAndEncodesSpacesAndControlBytes) {
    EXPECT_EQ(encodePath("/api/ledger/backups/books 2026-01-02.json"), "/api/ledger/backups/books%202026-01-02.json");
    // Encoded line ends cannot begin a new header line when the path is written into an answer.
    EXPECT_EQ(encodePath("/x\r\nLocation: evil"), "/x%0D%0ALocation:%20evil");
}

TEST(QueryValue, TakesTheFirstValueDecoded) {
    EXPECT_EQ(queryValue("base=3&base=4", "base"), "3");
    // An encoded plus stays a plus, while a bare one becomes a space in the next check.
    EXPECT_EQ(queryValue("a=1&base=%2B7", "base"), "+7");
    EXPECT_EQ(queryValue("name=a+b", "name"), "a b");
    EXPECT_EQ(queryValue("base=", "base"), "");
    // A name without an equals sign counts as present and empty, not as absent.
    EXPECT_EQ(queryValue("base", "base"), "");
    EXPECT_FALSE(queryValue("other=1", "base"));
    EXPECT_FALSE(queryValue("", "base"));
}

TEST(SplitAbsoluteTarget, SeparatesTheNamedHostFromThePathAndQuery) {
    // A missing path becomes a single slash, also in front of a query. Dot segments and doubled
    // slashes pass through, since cleaning is a separate step.
    const struct {
        const char* target;
        const char* authority;
        const char* rest;
    } cases[] = {
        {"http://127.0.0.1:47866/api/ledger/info?x=1", "127.0.0.1:47866", "/api/ledger/info?x=1"},
        {"HTTP://localhost:47866", "localhost:47866", "/"},
        {"http://localhost:47866?a=b", "localhost:47866", "/?a=b"},
        {"http://localhost:47866/a//b/../c", "localhost:47866", "/a//b/../c"},
    };
    for (const auto& [target, authority, rest] : cases) {
        const auto split = splitAbsoluteTarget(target);
        ASSERT_TRUE(split) << target;
        EXPECT_EQ(split->authority, authority) << target;
        EXPECT_EQ(split->rest, rest) << target;
    }
    // In the second target :// does occur, but the text before it holds a slash and so is no
    // scheme. The last one starts with a digit.
    for (const char* target : {"/api/ledger/info", "/x?next=http://other/", "*", "//host/path", "1http://a/"})
        EXPECT_FALSE(splitAbsoluteTarget(target)) << target;
}
