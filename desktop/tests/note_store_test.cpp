// The notebook store over HTTP on the in-process server: the record and its revisions, backups, the
// attached files with their bin, ranges and conditional requests, and large or concurrent uploads.
#include "note_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "ledger_backups.h"
#include "stored_files.h"
#include "test_host.h"

namespace {

// In seconds, the unit that clock.advance takes.
constexpr std::int64_t day = 86400;

class NoteStore : public TestHost {
protected:
    std::filesystem::path folder() const { return noteFolder(folders); }
    std::filesystem::path file(const std::string& id) const { return folder() / "files" / id; }
    // The bin sits inside the folder of dated backups, so after a delete a listing of Backups also
    // contains "files".
    std::filesystem::path binned(const std::string& id) const { return folder() / "Backups" / "files" / id; }

    HttpAnswer saveBook(const std::string& base, const std::string& body) {
        return send("PUT", "/api/note/book" + (base.empty() ? "" : "?base=" + base), body);
    }
    // Refusals are plain text ending in a newline. The 409 answer to an outdated save is not one
    // of them, as it carries the current record as JSON.
    void expectRefusal(const HttpAnswer& answer, int status, const std::string& message) {
        EXPECT_EQ(answer.status, status);
        EXPECT_EQ(answer.body, message + "\n");
        EXPECT_EQ(answer.header("Content-Type"), "text/plain; charset=utf-8");
    }
    // The error_code overloads turn a missing folder into an empty list instead of an exception.
    // Sorting is needed because a directory is read in no fixed order.
    std::vector<std::string> names(const std::filesystem::path& where) const {
        std::vector<std::string> found;
        std::error_code error;
        for (std::filesystem::directory_iterator entry(where, error), end; !error && entry != end; entry.increment(error))
            found.push_back(entry->path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }
};

}  // namespace

TEST_F(NoteStore, ReadWithNoNotebookGivesRevisionZeroAndNull) {
    const HttpAnswer answer = get("/api/note/book");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "{\"rev\":0,\"book\":null}\n");
    EXPECT_EQ(answer.header("Content-Type"), "application/json");
    EXPECT_EQ(answer.header("Cache-Control"), "no-store");
}

TEST_F(NoteStore, TheNotebookLivesInTheJobsFolderTheEstimatorNames) {
    const std::filesystem::path jobs = home.path() / "shared jobs";
    // generic_string writes forward slashes, so a Windows path needs no escaping inside the JSON
    // text.
    writeFile(folders.appData / "Quillmontane" / "estimator-demo.json",
              "{\"jobsFolder\": \"" + jobs.generic_string() + "\"}");
    ASSERT_EQ(saveBook("0", "{\"book\":{\"pages\":[]}}").status, 200);
    EXPECT_EQ(readFile(jobs / "Note" / "notebook.json"), "{\"rev\":1,\"book\":{\"pages\":[]}}");
}

TEST_F(NoteStore, SavesCountRevisionsAndTheDaysSecondSaveBacksUpTheFirst) {
    // The body has spaces and a member named extra. What is stored keeps only rev and book,
    // written compactly, with the book's members in the order sent: title before n.
    const HttpAnswer first = saveBook("0", "{\"book\": {\"title\": \"Shop notes\", \"n\": [1, 2]}, \"extra\": true}");
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body, "{\"rev\":1}\n");
    EXPECT_EQ(readFile(folder() / "notebook.json"), "{\"rev\":1,\"book\":{\"title\":\"Shop notes\",\"n\":[1,2]}}");
    EXPECT_TRUE(names(folder() / "Backups").empty()) << "no backup without an earlier notebook";

    // The backup is taken before the file is replaced, so it holds revision 1 and not the save
    // that caused it.
    EXPECT_EQ(saveBook("1", "{\"book\":{\"title\":\"Second\"}}").body, "{\"rev\":2}\n");
    const std::filesystem::path backup = folder() / "Backups" / "notebook 2026-12-20.json";
    EXPECT_EQ(readFile(backup), "{\"rev\":1,\"book\":{\"title\":\"Shop notes\",\"n\":[1,2]}}");

    EXPECT_EQ(saveBook("2", "{\"book\":{\"title\":\"Third\"}}").body, "{\"rev\":3}\n");
    EXPECT_EQ(readFile(backup), "{\"rev\":1,\"book\":{\"title\":\"Shop notes\",\"n\":[1,2]}}") << "one backup a day";

    const HttpAnswer read = get("/api/note/book");
    EXPECT_EQ(read.body, "{\"rev\":3,\"book\":{\"title\":\"Third\"}}\n");
}

TEST_F(NoteStore, SaveNotBasedOnTheCurrentRevisionIsRefusedWithTheCurrentRecord) {
    ASSERT_EQ(saveBook("0", "{\"book\":{\"v\":1}}").status, 200);
    const std::string stored = readFile(folder() / "notebook.json");
    // The stored revision is 1. A missing base, one behind, one ahead, a word and "1.0" all fail
    // to match it; unlike the library list, nothing is merged.
    for (const char* base : {"", "0", "2", "one", "1.0"}) {
        const HttpAnswer answer = saveBook(base, "{\"book\":{\"v\":2}}");
        EXPECT_EQ(answer.status, 409) << base;
        EXPECT_EQ(answer.body, "{\"rev\":1,\"book\":{\"v\":1}}\n") << base;
        EXPECT_EQ(answer.header("Content-Type"), "application/json");
    }
    EXPECT_EQ(readFile(folder() / "notebook.json"), stored);
}

TEST_F(NoteStore, SaveWhoseBookIsNotAnObjectIsABadNotebook) {
    // The book must be an object inside an object. The last body lacks its closing brace, so JSON
    // cut short is refused as well.
    for (const char* body : {"{\"book\":null}", "{\"book\":[1]}", "{\"book\":3}", "{\"book\":\"x\"}", "{}",
                                   "[{\"book\":{}}]", "not json", "", "{\"book\":{\"a\":1}"}) {
        expectRefusal(saveBook("0", body), 400, "bad notebook");
    }
    EXPECT_FALSE(std::filesystem::exists(folder() / "notebook.json"));
}

TEST_F(NoteStore, BookAnswersOtherMethodsWithNotAllowedAndUnknownPathsWithNotFound) {
    expectRefusal(send("DELETE", "/api/note/book"), 405, "not allowed");
    expectRefusal(send("POST", "/api/note/book", "{}"), 405, "not allowed");
    expectRefusal(get("/api/note/books"), 404, "not found");
    expectRefusal(get("/api/note/"), 404, "not found");
    // An empty id is answered as an unknown path before the method matters, so even PUT gets 404
    // and not 405.
    expectRefusal(send("PUT", "/api/note/files/", "x"), 404, "not found");
}

TEST_F(NoteStore, BackupsAreListedNewestFirstAndReadBackAsRecords) {
    writeFile(folder() / "Backups" / "notebook 2026-11-02.json", "{\"rev\":4,\"book\":{\"old\":true}}");
    writeFile(folder() / "Backups" / "notebook 2026-12-01.json", "{\"rev\":9, \"book\": {\"newer\": 1}}");
    // This file is listed by its name and size, but reading it gives 404, because only the read
    // looks at the content.
    writeFile(folder() / "Backups" / "notebook 2026-12-05.json", "not a record");
    // Another prefix, a temporary ending and a folder: none of these three may appear in the list,
    // although their dates are later than the others.
    writeFile(folder() / "Backups" / "books 2026-12-06.json", "{\"rev\":1,\"book\":{}}");
    writeFile(folder() / "Backups" / "notebook 2026-12-07.json.tmp", "{}");
    std::filesystem::create_directories(folder() / "Backups" / "notebook 2026-12-08.json");

    const HttpAnswer list = get("/api/note/backups");
    EXPECT_EQ(list.body,
              "[{\"name\":\"notebook 2026-12-05.json\",\"size\":12},{\"name\":\"notebook 2026-12-01.json\",\"size\":31},"
              "{\"name\":\"notebook 2026-11-02.json\",\"size\":29}]\n");
    // The space arrives as %20 and is decoded before the name is checked. The answer is written
    // afresh from the parsed record, so the spaces in the file are gone although the listed size
    // of 31 counts them.
    EXPECT_EQ(get("/api/note/backups/notebook%202026-12-01.json").body, "{\"rev\":9,\"book\":{\"newer\":1}}\n");
    expectRefusal(get("/api/note/backups/notebook%202026-12-05.json"), 404, "not found");
    expectRefusal(get("/api/note/backups/books%202026-12-06.json"), 404, "not found");
    expectRefusal(get("/api/note/backups/notebook%202026-12-09.json"), 404, "not found");
}

TEST_F(NoteStore, TheFirstSaveOfADayThinsBackupsOlderThanNinetyDays) {
    // This save writes no backup, as there is no notebook yet to copy. The next one does, and that
    // sets off the thinning.
    ASSERT_EQ(saveBook("0", "{\"book\":{}}").status, 200);
    writeFile(folder() / "Backups" / "notebook 2026-08-03.json", "{}");
    writeFile(folder() / "Backups" / "notebook 2026-08-10.json", "{}");
    // The cut-off is 21 September, 90 days before 20 December, so this file stays for its age. Of
    // the two from August the earliest stays, although it is not from the 1st, and the one from
    // the 10th goes.
    writeFile(folder() / "Backups" / "notebook 2026-09-25.json", "{}");
    ASSERT_EQ(saveBook("1", "{\"book\":{}}").status, 200);
    EXPECT_EQ(names(folder() / "Backups"),
              (std::vector<std::string> {"notebook 2026-08-03.json", "notebook 2026-09-25.json",
                                         "notebook 2026-12-20.json"}));
}

TEST_F(NoteStore, StoredFilesAreServedAndListedWithTheirAge) {
    // The length is given because the data holds a zero byte, at which a plain C string would end
    // after four bytes.
    EXPECT_EQ(send("PUT", "/api/note/files/sketch_1.png", std::string("\x89PNG\0\1\2", 7)).status, 204);
    EXPECT_EQ(send("PUT", "/api/note/files/a.txt", "hello").status, 204);
    const HttpAnswer served = get("/api/note/files/sketch_1.png");
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.body, std::string("\x89PNG\0\1\2", 7));
    // The type does not follow the .png ending; stored files go out as plain bytes.
    EXPECT_EQ(served.header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(served.header("Cache-Control"), "no-cache");

    // 90.7 seconds ago, by the store's clock.
    const auto stamp = std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(clock.now() * 1000 - 90700));
    // File times use a clock with its own starting point, so the system time has to be converted.
    // The age of 90.7 seconds is cut to 90, not rounded to 91.
    std::filesystem::last_write_time(file("a.txt"), std::chrono::file_clock::from_sys(stamp));
    std::filesystem::last_write_time(file("sketch_1.png"),
                                     std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(clock.now() - 5))));
    // An unfinished upload, a name that is no valid id and a folder must all be left out of the
    // list.
    writeFile(file("upload.bin.3f2a.tmp"), "half");
    writeFile(file("bad name"), "x");
    std::filesystem::create_directories(file("folder"));
    const HttpAnswer list = get("/api/note/files");
    EXPECT_EQ(list.body, "[{\"id\":\"a.txt\",\"age\":90},{\"id\":\"sketch_1.png\",\"age\":5}]\n");
    EXPECT_EQ(send("POST", "/api/note/files").status, 200) << "the list answers any method";
}

TEST_F(NoteStore, AFilesAgeCountsFromTheMomentWithItsFractionNotFromTheWholeSecond) {
    EXPECT_EQ(send("PUT", "/api/note/files/page.txt", "x").status, 204);
    // Now is 0.9 s into a second; the file changed 90.4 s before that, so its age is 90, not 89.
    clock.setFraction(0.9);
    // Measured from the whole second the gap would be 89.5 and the age 89; adding the 0.9 makes it
    // 90.4, so 90.
    const auto stamp = std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(clock.now() * 1000 - 89500));
    std::filesystem::last_write_time(file("page.txt"), std::chrono::file_clock::from_sys(stamp));
    EXPECT_EQ(get("/api/note/files").body, "[{\"id\":\"page.txt\",\"age\":90}]\n");
}

TEST_F(NoteStore, ListOfFilesIsEmptyWithNoFolder) { EXPECT_EQ(get("/api/note/files").body, "[]\n"); }

TEST_F(NoteStore, FileIdsOutsideTheRuleAreNotFound) {
    const std::string tooLong(121, 'a');
    // A temporary ending, two dots, one character too many, and, once decoded, a space and a
    // letter outside ASCII.
    for (const std::string& id : std::vector<std::string> {"x.tmp", "a..b", tooLong, "a%20b", "caf%C3%A9"}) {
        expectRefusal(send("PUT", "/api/note/files/" + id, "data"), 404, "not found");
        expectRefusal(get("/api/note/files/" + id), 404, "not found");
    }
    // The id is checked before anything touches the disk, so refused uploads do not even create
    // the folder.
    EXPECT_FALSE(std::filesystem::exists(folder() / "files"));
    EXPECT_EQ(send("PUT", "/api/note/files/" + std::string(120, 'a'), "data").status, 204);
    expectRefusal(send("POST", "/api/note/files/ok.txt", "x"), 405, "not allowed");
}

TEST_F(NoteStore, ADeletedFileComesBackFromTheBinWhenAskedForAgain) {
    ASSERT_EQ(send("PUT", "/api/note/files/page.txt", "page one").status, 204);
    EXPECT_EQ(send("DELETE", "/api/note/files/page.txt").status, 204);
    EXPECT_FALSE(std::filesystem::exists(file("page.txt")));
    EXPECT_EQ(readFile(binned("page.txt")), "page one");
    // Deleting resets the file's time, so age in the bin counts from the deletion and not from the
    // last edit. With value_or a missing file fails the comparison instead of reading an empty
    // optional.
    EXPECT_EQ(modifiedSeconds(binned("page.txt")).value_or(0), static_cast<double>(clock.now()))
        << "the bin keeps the time of deletion";
    EXPECT_EQ(get("/api/note/files").body, "[]\n");

    // This GET changes the disk: the file is moved back out of the bin and then served, so
    // afterwards the bin no longer has it.
    const HttpAnswer again = get("/api/note/files/page.txt");
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body, "page one");
    EXPECT_EQ(readFile(file("page.txt")), "page one");
    EXPECT_FALSE(std::filesystem::exists(binned("page.txt")));

    EXPECT_EQ(send("DELETE", "/api/note/files/never-there.txt").status, 204);
    expectRefusal(get("/api/note/files/never-there.txt"), 404, "not found");
}

// The bin holds one copy for each id, so a second deletion overwrites the first and "first" cannot
// be brought back.
TEST_F(NoteStore, DeletingAgainReplacesTheBinnedCopy) {
    ASSERT_EQ(send("PUT", "/api/note/files/p.txt", "first").status, 204);
    ASSERT_EQ(send("DELETE", "/api/note/files/p.txt").status, 204);
    ASSERT_EQ(send("PUT", "/api/note/files/p.txt", "second").status, 204);
    ASSERT_EQ(send("DELETE", "/api/note/files/p.txt").status, 204);
    EXPECT_EQ(readFile(binned("p.txt")), "second");
}

TEST_F(NoteStore, TheBinIsClearedOfOldFilesOnlyWhenADaysFirstBackupIsWritten) {
    // Without this save there would be no notebook to back up later, and clearing depends on a
    // backup being written.
    ASSERT_EQ(saveBook("0", "{\"book\":{}}").status, 200);
    ASSERT_EQ(send("PUT", "/api/note/files/old.txt", "old").status, 204);
    ASSERT_EQ(send("DELETE", "/api/note/files/old.txt").status, 204);
    clock.advance(60 * day);
    ASSERT_EQ(send("PUT", "/api/note/files/recent.txt", "recent").status, 204);
    ASSERT_EQ(send("DELETE", "/api/note/files/recent.txt").status, 204);
    clock.advance(31 * day);  // old.txt is now 91 days in the bin, recent.txt 31

    // A day whose backup exists already clears nothing.
    writeFile(folder() / "Backups" / ("notebook " + clock.localDate(clock.now()) + ".json"), "{}");
    // The backup written by hand above already bears today's date, so this save writes none and
    // leaves the bin alone, even with a file 91 days old.
    ASSERT_EQ(saveBook("1", "{\"book\":{}}").status, 200);
    EXPECT_TRUE(std::filesystem::exists(binned("old.txt")));

    // On the new day the backup is written and the bin is cleared. The files are now 92 and 32
    // days in the bin, and only the first is past the limit.
    clock.advance(day);
    ASSERT_EQ(saveBook("2", "{\"book\":{}}").status, 200);
    EXPECT_FALSE(std::filesystem::exists(binned("old.txt")));
    EXPECT_TRUE(std::filesystem::exists(binned("recent.txt")));
}

TEST_F(NoteStore, FilesAreServedWithRangesAndConditionalRequests) {
    ASSERT_EQ(send("PUT", "/api/note/files/r.bin", "0123456789").status, 204);
    const HttpAnswer whole = get("/api/note/files/r.bin");
    const std::string lastModified = whole.header("Last-Modified");
    const std::string tag = whole.header("ETag");
    ASSERT_FALSE(lastModified.empty());
    ASSERT_FALSE(tag.empty());
    EXPECT_EQ(whole.header("Accept-Ranges"), "bytes");
    // An HTTP date has no fractions, so the file's time is cut to whole seconds before comparing.
    EXPECT_EQ(parseHttpDate(lastModified), static_cast<std::int64_t>(*modifiedSeconds(file("r.bin"))));

    // An empty contentRange means the header must be absent. A range running past the end is cut
    // to the last byte, 9, and one starting at 10 is refused with 416. A reversed or multiple
    // range, or one whose If-Range tag is outdated, is ignored and the whole file sent.
    // If-None-Match outranks If-Modified-Since: a tag that differs gives 200 although the date
    // alone would give 304.
    const struct {
        std::vector<std::pair<std::string, std::string>> headers;
        int status;
        std::string body;
        std::string contentRange;
    } cases[] = {
        {{{"Range", "bytes=2-5"}}, 206, "2345", "bytes 2-5/10"},
        {{{"Range", "bytes=7-"}}, 206, "789", "bytes 7-9/10"},
        {{{"Range", "bytes=-3"}}, 206, "789", "bytes 7-9/10"},
        {{{"Range", "bytes=8-100"}}, 206, "89", "bytes 8-9/10"},
        {{{"Range", "bytes=10-"}}, 416, "range not satisfiable\n", "bytes */10"},
        {{{"Range", "bytes=5-2"}}, 200, "0123456789", ""},
        {{{"Range", "bytes=0-1,4-5"}}, 200, "0123456789", ""},
        {{{"Range", "bytes=2-5"}, {"If-Range", "\"stale\""}}, 200, "0123456789", ""},
        {{{"Range", "bytes=2-5"}, {"If-Range", tag}}, 206, "2345", "bytes 2-5/10"},
        {{{"If-Modified-Since", lastModified}}, 304, "", ""},
        {{{"If-Modified-Since", "Thu, 01 Jan 2026 00:00:00 GMT"}}, 200, "0123456789", ""},
        {{{"If-Modified-Since", "not a date"}}, 200, "0123456789", ""},
        {{{"If-None-Match", tag}}, 304, "", ""},
        {{{"If-None-Match", "W/" + tag}}, 304, "", ""},
        {{{"If-None-Match", "\"other\""}, {"If-Modified-Since", lastModified}}, 200, "0123456789", ""},
        {{{"If-Match", "\"other\""}}, 412, "precondition failed\n", ""},
        {{{"If-Unmodified-Since", "Thu, 01 Jan 2026 00:00:00 GMT"}}, 412, "precondition failed\n", ""},
    };
    for (const auto& row : cases) {
        const HttpAnswer answer = send("GET", "/api/note/files/r.bin", "", row.headers);
        const std::string about = row.headers.front().first + ": " + row.headers.front().second;
        EXPECT_EQ(answer.status, row.status) << about;
        EXPECT_EQ(answer.body, row.body) << about;
        EXPECT_EQ(answer.header("Content-Range"), row.contentRange) << about;
    }
    // HEAD answers with the headers of the partial GET, so the length is 2 and not 10, but without
    // the bytes.
    const HttpAnswer head = send("HEAD", "/api/note/files/r.bin", "", {{"Range", "bytes=1-2"}});
    EXPECT_EQ(head.status, 206);
    EXPECT_EQ(head.header("Content-Length"), "2");
    EXPECT_EQ(head.body, "");
}

TEST_F(NoteStore, ConcurrentUploadsOfOneIdLeaveOneWholeUploadAndNoTemporaryFiles) {
    constexpr int writers = 8;
    // 17 bytes over 768 pieces of 4096, so the upload does not end on a piece boundary.
    constexpr std::size_t size = 3 * 1024 * 1024 + 17;
    std::vector<int> statuses(writers, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < writers; ++i) {
        threads.emplace_back([&, i] {
            HttpCall call;
            call.method = "PUT";
            call.target = "/api/note/files/shared.bin";
            call.streamLength = size;
            call.fill = [i](char* buffer, std::size_t room) {
                const std::size_t step = std::min<std::size_t>(room, 4096);  // small pieces interleave the writers
                std::fill_n(buffer, step, static_cast<char>('A' + i));
                return step;
            };
            statuses[i] = httpCall(port(), call).status;
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int status : statuses) EXPECT_EQ(status, 204);
    const std::string stored = readFile(file("shared.bin"));
    ASSERT_EQ(stored.size(), size);
    // Each writer sends one letter throughout, so the first byte names the winner and any other
    // letter means mixed uploads.
    EXPECT_EQ(stored.find_first_not_of(stored[0]), std::string::npos) << "bytes of two uploads were mixed";
    EXPECT_EQ(names(folder() / "files"), std::vector<std::string> {"shared.bin"});
}

namespace {

// Peak resident memory of this process in KiB since the last reset.
long peakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The value follows the six characters of the label; stol skips the blanks before it and stops
    // at the unit.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    // Without this file or line, as on systems other than Linux, the result is -1 and the caller
    // skips its memory check.
    return -1;
}

// Writing 5 here makes Linux lower the recorded peak to the present use. The temporary stream
// closes at the end of the statement, so the reset is done before the next reading.
void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The body is made piece by piece and never held whole. The server runs in this same process, so a
// large buffer on the sending side would count towards the measured peak.
HttpCall generatedUpload(const std::string& target, std::uint64_t length) {
    HttpCall call;
    call.method = "PUT";
    call.target = target;
    call.streamLength = length;
    call.fill = [](char* buffer, std::size_t room) {
        std::fill_n(buffer, room, 'n');
        return room;
    };
    return call;
}

}  // namespace

TEST_F(NoteStore, AFileOfExactlyTheLimitIsStoredAndOneByteMoreIsRefusedLeavingNothing) {
    // 512 times 1024 times 1024 bytes, the 512 MB named in the refusal.
    constexpr std::uint64_t limit = 536870912;
    // A small file under the same id shows whether the refused upload damages what was there; the
    // accepted one then replaces it.
    ASSERT_EQ(send("PUT", "/api/note/files/big.bin", "the earlier version").status, 204);
    resetPeakResident();
    // Must be read after the reset, or an earlier test's higher peak would become the starting
    // point and hide growth.
    const long before = peakResidentKiB();

    const HttpAnswer refused = httpCall(port(), generatedUpload("/api/note/files/big.bin", limit + 1));
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.body, "the file is larger than 512 MB\n");
    EXPECT_EQ(readFile(file("big.bin")), "the earlier version");
    EXPECT_EQ(names(folder() / "files"), std::vector<std::string> {"big.bin"}) << "a temporary file was left";

    const HttpAnswer stored = httpCall(port(), generatedUpload("/api/note/files/big.bin", limit));
    EXPECT_EQ(stored.status, 204) << stored.body;
    EXPECT_EQ(std::filesystem::file_size(file("big.bin")), limit);
    // Covers the refused and the stored upload together, since the peak is not reset between them.
    const long grown = peakResidentKiB() - before;
    if (before > 0) {
        // The bound of 64 MiB is an eighth of the file, so holding even one upload whole in memory
        // would exceed it.
        EXPECT_LT(grown, 64 * 1024) << "uploads must stream to disk, not into memory";
    }
}
