// The books store over HTTP against the in-process server: revisions and conflicts, refusals,
// backups, folder moves, and concurrent savers.
#include "ledger_api.h"

#include <gtest/gtest.h>

#include <thread>

#include "app_window.h"
#include "test_host.h"

namespace {

// Drives the books store through its HTTP routes and checks both the answers and the files on
// disk. A save names the revision it started from as base: if that is the stored one, the revision
// rises by one, otherwise the answer is 409 with the record in force. The default folder is used
// until POST /api/ledger/folder writes another into the setting file. savedRecord spells the exact
// text expected in books.json, which works because the test clock stands still. The FolderSetting
// and ParseLedger tests call the parsers directly.
class BooksStore : public TestHost {
protected:
    std::filesystem::path rezovaFolder() const {
        return folders.userProfile / "Documents" / "Quillmontane" / "Rezova DEMO";
    }
    std::filesystem::path settingFile() const { return folders.appData / "Quillmontane" / "ledger-demo.json"; }
    HttpAnswer save(const std::string& query, const std::string& body) {
        return send("PUT", "/api/ledger/books" + query, body);
    }
    std::string savedRecord(int rev, const std::string& books, const std::string& by = "") const {
        return "{\"rev\":" + std::to_string(rev) + ",\"books\":" + books + ",\"savedAt\":\"2026-12-20T11:04:05Z\"" +
               (by.empty() ? "" : ",\"savedBy\":\"" + by + "\"") + "}";
    }
};

TEST_F(BooksStore, EmptyFolderReadsAsRevisionZeroWithNullBooks) {
    const HttpAnswer books = get("/api/ledger/books");
    EXPECT_EQ(books.status, 200);
    // Revision 0 is also the base that a first save has to name.
    EXPECT_EQ(books.body, "{\"rev\":0,\"books\":null}\n");
    EXPECT_EQ(books.header("Content-Type"), "application/json");
    EXPECT_EQ(books.header("Cache-Control"), "no-store");
    const HttpAnswer info = get("/api/ledger/info");
    EXPECT_EQ(info.body, "{\"backups\":0,\"folder\":\"" + rezovaFolder().string() +
                             "\",\"rev\":0,\"savedAt\":\"\",\"savedBy\":\"\",\"user\":\"" + windowsUser() + "\"}\n");
}

TEST_F(BooksStore, FirstSaveWritesRevisionOneAndTheSecondMakesTheDaysBackup) {
    // The stored record differs from what was sent: space between the tokens of books is removed
    // and the name in "by" is trimmed.
    const HttpAnswer first = save("?base=0", "{\"books\": {\"companies\": [ ]}, \"by\": \"  ann  \"}");
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.body, "{\"rev\":1,\"savedAt\":\"2026-12-20T11:04:05Z\"}\n");
    EXPECT_EQ(readFile(rezovaFolder() / "books.json"), savedRecord(1, "{\"companies\":[]}", "ann"));
    // There was no earlier file to keep, so not even the folder for backups is made.
    EXPECT_FALSE(std::filesystem::exists(rezovaFolder() / "Backups"));

    const HttpAnswer second = save("?base=1", "{\"books\":{\"companies\":[{\"name\":\"Steel\"}]}}");
    ASSERT_EQ(second.status, 200) << second.body;
    // The backup is named after the day of the save and holds the record as it stood before it,
    // here revision 1.
    EXPECT_EQ(readFile(rezovaFolder() / "Backups" / "books 2026-12-20.json"),
              savedRecord(1, "{\"companies\":[]}", "ann"));
    // This save named nobody, so "savedBy" is left out and ann is not carried over. The answer
    // ends with a newline that the file does not have.
    EXPECT_EQ(get("/api/ledger/books").body, savedRecord(2, "{\"companies\":[{\"name\":\"Steel\"}]}") + "\n");

    const HttpAnswer info = get("/api/ledger/info");
    EXPECT_NE(info.body.find("\"backups\":1,"), std::string::npos) << info.body;
    EXPECT_NE(info.body.find("\"rev\":2,\"savedAt\":\"2026-12-20T11:04:05Z\",\"savedBy\":\"\""), std::string::npos);
}

TEST_F(BooksStore, SaveWithAMissingWrongOrOldBaseIsRefusedWithTheCurrentRecord) {
    ASSERT_EQ(save("?base=0", "{\"books\":{\"a\":1},\"by\":\"ann\"}").status, 200);
    ASSERT_EQ(save("?base=1", "{\"books\":{\"a\":2},\"by\":\"ann\"}").status, 200);
    const std::string stored = readFile(rezovaFolder() / "books.json");
    // Revision 2 is stored at this point. An old, future, missing or unreadable base counts as a
    // conflict alike, so none of these answers 400.
    for (const char* query : {"", "?base=1", "?base=", "?base=two", "?base=2.0", "?base=3", "?other=2"}) {
        const HttpAnswer refused = save(query, "{\"books\":{\"a\":3}}");
        EXPECT_EQ(refused.status, 409) << query;
        // The refusal carries the whole current record, so the saver learns the revision in force
        // without asking again.
        EXPECT_EQ(refused.body, stored + "\n") << query;
        EXPECT_EQ(refused.header("Content-Type"), "application/json");
    }
    EXPECT_EQ(readFile(rezovaFolder() / "books.json"), stored);
    // %2B decodes to a plus sign, and "+2" is read as 2.
    EXPECT_EQ(save("?base=%2B2&base=9", "{\"books\":{\"a\":3}}").status, 200);  // the first base counts
}

TEST_F(BooksStore, ABodyThatIsNotTheBooksObjectIsRefusedAsBadBooks) {
    // A good books object does not help when "by" has the wrong type, and an object written as a
    // string is no object.
    const char* bodies[] = {"{\"books\":null}", "{\"books\":[1]}", "{\"books\":5}", "{\"by\":\"ann\"}", "[]", "",
                            "not json", "{\"books\":{\"a\":1},\"by\":7}", "{\"books\":{\"a\":1}", "{\"books\":\"{}\"}"};
    for (const char* body : bodies) {
        // The base is right for an empty folder, so the refusal can come from the body alone.
        const HttpAnswer refused = save("?base=0", body);
        EXPECT_EQ(refused.status, 400) << body;
        EXPECT_EQ(refused.body, "bad books\n") << body;
        EXPECT_EQ(refused.header("Content-Type"), "text/plain; charset=utf-8");
    }
    EXPECT_FALSE(std::filesystem::exists(rezovaFolder() / "books.json"));
    // Only the first value counts: what follows it is ignored.
    EXPECT_EQ(save("?base=0", "{\"books\":{\"a\":1}} trailing words").status, 200);
}

TEST_F(BooksStore, ABooksValueThatDoesNotEndWithin256MiBIsRefusedWhole) {
    const std::string start = "{\"books\":{\"note\":\"";
    HttpCall call;
    call.method = "PUT";
    call.target = "/api/ledger/books?base=0";
    // 268435456 is 256 MiB. The string opened in start is never closed, so the value is still
    // unfinished when that limit is passed. Streaming spares the test from holding such a body in
    // memory.
    call.streamLength = 268435456 + 1024;
    std::uint64_t sent = 0;
    // sent lives outside the lambda because the opening text may be spread over several calls.
    // With a buffer of 1048576 bytes the first call writes the 18 bytes of start and 1048558 times
    // 'x'.
    call.fill = [&](char* buffer, std::size_t size) {
        std::size_t written = 0;
        for (; written < size && sent < start.size(); ++written, ++sent) buffer[written] = start[sent];
        std::fill(buffer + written, buffer + size, 'x');
        sent += size - written;
        return size;
    };
    const HttpAnswer refused = httpCall(port(), call);
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.body, "bad books\n");
    EXPECT_FALSE(std::filesystem::exists(rezovaFolder() / "books.json"));
}

TEST_F(BooksStore, MethodsAndPathsOutsideTheTableAnswerTheirRefusals) {
    EXPECT_EQ(send("POST", "/api/ledger/books").body, "not allowed\n");
    EXPECT_EQ(send("DELETE", "/api/ledger/books").status, 405);
    // The folder route answers a GET with 404, while the books route answers an unsupported method
    // with 405.
    EXPECT_EQ(send("GET", "/api/ledger/folder").body, "not found\n");
    EXPECT_EQ(send("POST", "/api/ledger/estimator").status, 404);
    EXPECT_EQ(get("/api/ledger/").status, 404);
    EXPECT_EQ(get("/api/ledger/books/x").status, 404);
    EXPECT_EQ(get("/api/ledger/Info").status, 404);
    // The info route does not look at the method: these three get the same answer as GET.
    for (const char* method : {"PUT", "DELETE", "POST"}) {
        const HttpAnswer info = send(method, "/api/ledger/info");
        EXPECT_EQ(info.status, 200) << method;
        EXPECT_EQ(info.body, get("/api/ledger/info").body);
    }
}

TEST_F(BooksStore, BackupsAreListedNewestFirstAndServedByName) {
    // The files are put in place directly, so several days of backups exist without moving the
    // clock. The sizes in the list are byte counts: {"rev":4} is 9 long.
    writeFile(rezovaFolder() / "Backups" / "books 2026-12-01.json", "{\"rev\":4}");
    writeFile(rezovaFolder() / "Backups" / "books 2026-12-19.json", "{\"rev\":9,\"books\":{}}");
    writeFile(rezovaFolder() / "Backups" / "notes.json", "{}");
    const HttpAnswer list = get("/api/ledger/backups");
    EXPECT_EQ(list.body,
              "[{\"name\":\"books 2026-12-19.json\",\"size\":20},{\"name\":\"books 2026-12-01.json\",\"size\":9}]\n");
    const HttpAnswer one = get("/api/ledger/backups/books%202026-12-19.json");
    EXPECT_EQ(one.status, 200);
    EXPECT_EQ(one.body, "{\"rev\":9,\"books\":{}}");
    EXPECT_EQ(one.header("Content-Type"), "application/json");
    EXPECT_EQ(one.header("Cache-Control"), "no-store");
    // The second name has the right form but no file, the others lack the form. notes.json exists
    // in the folder and is still neither listed nor served.
    for (const char* name : {"notes.json", "books%202026-12-02.json", "books%202026-12-19.json.tmp", "books%202026-12-19"})
        EXPECT_EQ(get(std::string("/api/ledger/backups/") + name).body, "not found\n") << name;
    // A name that climbs out of the folder is cleaned away before it reaches the store.
    const HttpAnswer climbing = get("/api/ledger/backups/..%2Fbooks.json");
    // %2F decodes to a slash, so the path becomes /api/ledger/backups/../books.json, and the
    // client is redirected to its cleaned form.
    EXPECT_EQ(climbing.status, 301);
    EXPECT_EQ(climbing.header("Location"), "/api/ledger/books.json");
    std::filesystem::remove_all(rezovaFolder() / "Backups");
    // A missing folder means an empty list, not an error.
    EXPECT_EQ(get("/api/ledger/backups").body, "[]\n");
}

TEST_F(BooksStore, ADamagedBooksFileReadsAsNoBooksAndBecomesTheDaysBackup) {
    writeFile(rezovaFolder() / "books.json", "{\"rev\":5,\"books\":{\"a\":");
    // The 5 is still readable in the damaged text, but nothing of it is used, so the next save has
    // to name base 0.
    EXPECT_EQ(get("/api/ledger/books").body, "{\"rev\":0,\"books\":null}\n");
    ASSERT_EQ(save("?base=0", "{\"books\":{\"a\":1}}").status, 200);
    // The backup copies the bytes without parsing them, so the damaged text is not lost when the
    // save replaces it.
    EXPECT_EQ(readFile(rezovaFolder() / "Backups" / "books 2026-12-20.json"), "{\"rev\":5,\"books\":{\"a\":");
}

TEST_F(BooksStore, AFileThatCannotBeWrittenAnswers500WithTheSystemsErrorAndKeepsTheRevision) {
    // A folder in place of the file reads as no books, so base 0 passes the revision check and the
    // failure comes from the write itself.
    std::filesystem::create_directories(rezovaFolder() / "books.json" / "in-the-way");
    const HttpAnswer failed = save("?base=0", "{\"books\":{\"a\":1}}");
    EXPECT_EQ(failed.status, 500);
    EXPECT_NE(failed.body.find("books.json"), std::string::npos) << failed.body;
    EXPECT_EQ(failed.body.back(), '\n');
    // The revision has not moved, so the same save can be tried again with the same base.
    EXPECT_EQ(get("/api/ledger/books").body, "{\"rev\":0,\"books\":null}\n");
}

TEST_F(BooksStore, MovingToAFolderWithBooksKeepsThemAndMakesThemTheBooksInForce) {
    ASSERT_EQ(save("?base=0", "{\"books\":{\"here\":1}}").status, 200);
    const auto shared = home.path() / "shared";
    writeFile(shared / "books.json", "{\"rev\":7,\"books\":{\"there\":1}}");
    // The path is trimmed and its trailing slashes are cleaned away before use, as the folder in
    // the answer shows.
    const HttpAnswer moved = send("POST", "/api/ledger/folder", "{\"path\": \"  " + shared.string() + "//  \"}");
    ASSERT_EQ(moved.status, 200) << moved.body;
    EXPECT_EQ(moved.body, "{\"folder\":\"" + shared.string() + "\",\"had\":true}\n");
    // The books already there win; nothing from the old folder is merged in or written over them.
    EXPECT_EQ(readFile(shared / "books.json"), "{\"rev\":7,\"books\":{\"there\":1}}");
    EXPECT_EQ(readFile(settingFile()), "{\n  \"folder\": \"" + shared.string() + "\"\n}");
    // The revision jumps from 1 to 7 with the move, so a client that still names base 1 would be
    // refused.
    EXPECT_EQ(get("/api/ledger/books").body, "{\"rev\":7,\"books\":{\"there\":1}}\n");
    EXPECT_NE(get("/api/ledger/info").body.find("\"folder\":\"" + shared.string() + "\""), std::string::npos);
    // The old folder is left as it was.
    EXPECT_EQ(readFile(rezovaFolder() / "books.json"), savedRecord(1, "{\"here\":1}"));
}

TEST_F(BooksStore, MovingToAnEmptyFolderCopiesTheBooksThere) {
    ASSERT_EQ(save("?base=0", "{\"books\":{\"here\":1}}").status, 200);
    ASSERT_EQ(save("?base=1", "{\"books\":{\"here\":2}}").status, 200);  // makes a backup, which is not copied
    // The ".." is resolved in the path itself, giving new/place.
    const auto target = home.path() / "new" / "deeper" / ".." / "place";
    const HttpAnswer moved = send("POST", "/api/ledger/folder", "{\"path\":\"" + target.string() + "\"}");
    ASSERT_EQ(moved.status, 200) << moved.body;
    const auto cleaned = home.path() / "new" / "place";
    EXPECT_EQ(moved.body, "{\"folder\":\"" + cleaned.string() + "\",\"had\":false}\n");
    EXPECT_EQ(readFile(cleaned / "books.json"), readFile(rezovaFolder() / "books.json"));
    EXPECT_FALSE(std::filesystem::exists(cleaned / "Backups"));
    // The revision travels with the copied file, so the next save goes on from 2.
    EXPECT_EQ(save("?base=2", "{\"books\":{\"moved\":1}}").status, 200);
    EXPECT_EQ(readLedger(cleaned).books, "{\"moved\":1}");
}

TEST_F(BooksStore, AFolderMoveWithoutAUsablePathIsRefused) {
    const std::string usage = "send {\"path\": \"...\"}\n";
    // Text after the object spoils this request, whereas a save of books ignores what follows its
    // first value.
    for (const char* body : {"{\"path\":\"   \"}", "{}", "{\"path\":5}", "[\"/x\"]", "not json", "",
                             "{\"path\":\"/x\"} extra"}) {
        const HttpAnswer refused = send("POST", "/api/ledger/folder", body);
        EXPECT_EQ(refused.status, 400) << body;
        EXPECT_EQ(refused.body, usage) << body;
    }
    writeFile(home.path() / "a-file", "x");
    // A regular file cannot serve as the folder. The reason after the colon comes from the system,
    // so just the start of the answer is compared.
    const HttpAnswer refused = send("POST", "/api/ledger/folder", "{\"path\":\"" + (home.path() / "a-file").string() + "\"}");
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.body.rfind("cannot use that folder: ", 0), 0u) << refused.body;
    // A refused move must leave the setting unwritten, or later requests would look for the books
    // in a folder that cannot be used.
    EXPECT_FALSE(std::filesystem::exists(settingFile()));
    // The JSON escape decodes to a NUL character, at which a C string ends. Passed on unchecked,
    // the path would be cut to "a" in the home folder, so the test also looks for that folder.
    const HttpAnswer cut = send("POST", "/api/ledger/folder", "{\"path\":\"" + home.path().string() + "/a\\u0000b\"}");
    EXPECT_EQ(cut.status, 400);
    EXPECT_EQ(cut.body, "cannot use that folder: the path holds a NUL character\n");
    EXPECT_FALSE(std::filesystem::exists(home.path() / "a"));
    EXPECT_FALSE(std::filesystem::exists(settingFile()));
}

TEST_F(BooksStore, ASettingFileThatCannotBeWrittenAnswers500) {
    // The target folder itself is fine here; what fails is recording it, hence 500 and not 400.
    std::filesystem::create_directories(settingFile() / "in-the-way");
    const HttpAnswer failed = send("POST", "/api/ledger/folder", "{\"path\":\"" + (home.path() / "x").string() + "\"}");
    EXPECT_EQ(failed.status, 500);
    EXPECT_NE(failed.body.find("ledger-demo.json"), std::string::npos) << failed.body;
}

TEST(FolderSetting, ReadsATrimmedNonEmptyFolderAndNothingElse) {
    EXPECT_EQ(folderSetting("{\n  \"folder\": \"/srv/books\"\n}"), "/srv/books");
    // Trimming serves to tell whether the name is blank; the value comes back with its spaces.
    EXPECT_EQ(folderSetting("{\"folder\":\" /srv/books \",\"other\":1}"), " /srv/books ");  // used as stored
    for (const char* text : {"", "{", "{\"folder\":\"   \"}", "{\"folder\":7}", "[\"/x\"]", "{\"other\":\"/x\"}",
                             "{\"folder\":null}"})
        EXPECT_FALSE(folderSetting(text)) << text;
}

TEST_F(BooksStore, ADamagedSettingFileMeansTheDefaultFolder) {
    writeFile(settingFile(), "{\"folder\": ");
    EXPECT_EQ(ledgerFolder(folders), rezovaFolder());
    writeFile(settingFile(), "{\"folder\": \"" + (home.path() / "kept").string() + "\"}");
    // The new setting takes effect on the next call, so ledgerFolder has to read the file each
    // time.
    EXPECT_EQ(ledgerFolder(folders), home.path() / "kept");
}

TEST_F(BooksStore, OfTwoSaversOnTheSameRevisionExactlyOneWins) {
    ASSERT_EQ(save("?base=0", "{\"books\":{\"start\":1}}").status, 200);
    // The 4 MiB of padding make each save take longer, so that the two are more likely to overlap.
    const std::string big(4 << 20, 'x');
    for (int round = 0; round < 5; ++round) {
        // The first save left revision 1, so round 0 uses base 1 and must end at revision 2, which
        // is round + 2. A round with two winners would show up as a higher revision.
        const std::string base = "?base=" + std::to_string(round + 1);
        // Each thread fills its own element, and both are read after the joins, so no lock is
        // needed.
        HttpAnswer answers[2];
        std::thread first([&] { answers[0] = save(base, "{\"books\":{\"who\":\"first\",\"pad\":\"" + big + "\"}}"); });
        std::thread second([&] { answers[1] = save(base, "{\"books\":{\"who\":\"second\",\"pad\":\"" + big + "\"}}"); });
        first.join();
        second.join();
        const int wins = (answers[0].status == 200) + (answers[1].status == 200);
        const int conflicts = (answers[0].status == 409) + (answers[1].status == 409);
        EXPECT_EQ(wins, 1);
        EXPECT_EQ(conflicts, 1);
        EXPECT_EQ(readLedger(rezovaFolder()).rev, round + 2);
    }
}

TEST(ParseLedger, TakesTheMembersThatParse) {
    // Members are judged one by one: the revision given as a string becomes 0 and the numeric time
    // becomes empty, while the other two are kept.
    const LedgerRecord record = parseLedger("{\"rev\":\"3\",\"books\":{\"a\":1},\"savedAt\":5,\"savedBy\":\"bo\"}");
    EXPECT_EQ(record.rev, 0);
    EXPECT_EQ(record.books, "{\"a\":1}");
    EXPECT_EQ(record.savedAt, "");
    EXPECT_EQ(record.savedBy, "bo");
    EXPECT_EQ(parseLedger("[1]").books, "null");
    // The parser takes an array as books, though a save would refuse it, and the encoder leaves
    // out an empty time and name.
    EXPECT_EQ(encodeLedger(parseLedger("{\"rev\":2,\"books\":[]}")), "{\"rev\":2,\"books\":[]}");
}

}  // namespace
