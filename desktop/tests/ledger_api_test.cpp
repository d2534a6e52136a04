// The books store over HTTP against the in-process server: revisions, conflicts, backups, folder moves.
#include <gtest/gtest.h>

#include "ledger_api.h"
#include "test_host.h"

namespace {

class BooksStore : public TestHost {
protected:
    std::filesystem::path rezovaFolder() const { return folders.userProfile / "Documents" / "Quillmontane" / "Rezova DEMO"; }
    HttpAnswer save(const std::string& base, const std::string& body) {
        return send("PUT", "/api/ledger/books" + base, body);
    }
};

TEST_F(BooksStore, EmptyFolderReadsAsRevisionZeroWithNullBooks) {
    const HttpAnswer books = get("/api/ledger/books");
    EXPECT_EQ(books.status, 200);
    EXPECT_EQ(books.body, "{\"rev\":0,\"books\":null}\n");
    EXPECT_EQ(books.header("Content-Type"), "application/json");
    EXPECT_EQ(books.header("Cache-Control"), "no-store");
}

TEST_F(BooksStore, SaveOnBaseZeroWritesRevisionOneWithTheTrimmedSigner) {
    const HttpAnswer saved = save("?base=0", "{\"books\": {\"companies\": [ ]}, \"by\": \"  ann  \"}");
    ASSERT_EQ(saved.status, 200) << saved.body;
    EXPECT_EQ(saved.body, "{\"rev\":1,\"savedAt\":\"2026-12-20T11:04:05Z\"}\n");
    EXPECT_EQ(readFile(rezovaFolder() / "books.json"),
              "{\"rev\":1,\"books\":{\"companies\":[]},\"savedAt\":\"2026-12-20T11:04:05Z\",\"savedBy\":\"ann\"}");
    EXPECT_FALSE(std::filesystem::exists(rezovaFolder() / "Backups"));
}

}  // namespace
