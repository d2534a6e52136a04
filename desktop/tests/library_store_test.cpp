// The library store over HTTP on the in-process server: the list, its merge of saves based on an old
// revision, the file written to disk, and the PDFs themselves.
#include "library_store.h"

#include <gtest/gtest.h>

#include <thread>

#include "test_host.h"

namespace {

// The PDF marker at the very start is enough for an upload to be accepted; the rest need not be a
// readable PDF.
const std::string minimalPdf = "%PDF-1.4\n%fake but marked\n%%EOF\n";

class LibraryStore : public TestHost {
protected:
    std::filesystem::path folder() const { return libraryFolder(folders); }
    // An empty base leaves the query out altogether. Other values go into the address unescaped,
    // so pass only text that is valid there.
    HttpAnswer saveList(const std::string& base, const std::string& body) {
        return send("PUT", "/api/library/list" + (base.empty() ? "" : "?base=" + base), body);
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the test runs on
    // without the PDF.
    void putPdf(const std::string& id) { ASSERT_EQ(send("PUT", "/api/library/files/" + id, minimalPdf).status, 204); }
    // EXPECT is used because ASSERT needs a function returning void. After a wrong status the body
    // is still parsed, and one that is not JSON throws, which also fails the test.
    nlohmann::json listJSON(const HttpAnswer& answer) {
        EXPECT_EQ(answer.status, 200) << answer.body;
        return nlohmann::json::parse(answer.body);
    }
    // Keeps the order of the list, so comparisons check order as well as membership. An id that is
    // not a string makes get throw.
    static std::vector<std::string> ids(const nlohmann::json& list) {
        std::vector<std::string> found;
        for (const auto& item : list["items"]) found.push_back(item["id"].get<std::string>());
        return found;
    }
};

}  // namespace

TEST_F(LibraryStore, ReadWithNoListGivesRevisionZeroAndEmptyLists) {
    const HttpAnswer answer = get("/api/library/list");
    EXPECT_EQ(answer.body, "{\"rev\":0,\"groups\":[],\"items\":[]}\n");
    EXPECT_EQ(answer.header("Content-Type"), "application/json");
    EXPECT_EQ(answer.header("Cache-Control"), "no-store");
    // A null member and a missing one are both served as empty arrays, while the stored revision
    // is kept.
    writeFile(folder() / "list.json", "{\"rev\":2,\"groups\":null}");
    EXPECT_EQ(get("/api/library/list").body, "{\"rev\":2,\"groups\":[],\"items\":[]}\n");
}

TEST_F(LibraryStore, TwoWindowsBasedOnOneRevisionAreMergedKeepingItemsWhosePdfIsThere) {
    writeFile(folder() / "list.json", "{\"rev\":3,\"groups\":[\"Jobs\"],\"items\":[{\"id\":\"a\"}]}");
    putPdf("a");
    putPdf("b");

    // The first window adds b (its PDF is stored) and c (its PDF never arrived).
    const nlohmann::json first = listJSON(saveList("3", R"({"rev":3,"groups":["Jobs","Bills"],
        "items":[{"id":"a"},{"id":"b","title":"Mill cert"},{"id":"c"}]})"));
    // The base equals the stored revision 3, so the list is taken as sent, including c, which has
    // no PDF. The missing PDF matters only in the merge below.
    EXPECT_EQ(first["rev"], 4);
    EXPECT_EQ(ids(first), (std::vector<std::string> {"a", "b", "c"}));
    EXPECT_EQ(first["groups"], nlohmann::json::parse(R"(["Jobs","Bills"])"));

    // The second window still holds revision 3 and adds d.
    putPdf("d");
    // The stored list is now at revision 4, so a save based on 3 is merged. The sent items come
    // first in their own order, then the stored ones it lacks, if their PDF exists: a and d, then
    // b, while c is dropped. Groups are joined the same way after trimming, so " Jobs " matches
    // the stored "Jobs" and only "Bills" is added.
    const nlohmann::json second =
        listJSON(saveList("3", R"({"rev":3,"groups":["Receipts"," Jobs "],"items":[{"id":"a"},{"id":"d"}]})"));
    // The new revision counts on from the stored 4, not from the base 3.
    EXPECT_EQ(second["rev"], 5);
    EXPECT_EQ(ids(second), (std::vector<std::string> {"a", "d", "b"}));
    EXPECT_EQ(second["items"][2]["title"], "Mill cert");
    EXPECT_EQ(second["groups"], nlohmann::json::parse(R"(["Receipts","Jobs","Bills"])"));
    // A plain json object sorts its members, which would hide their order in the answer;
    // ordered_json keeps them as they were sent.
    EXPECT_EQ(nlohmann::ordered_json::parse(get("/api/library/list").body).dump(),
              R"({"rev":5,"groups":["Receipts","Jobs","Bills"],"items":[{"id":"a"},{"id":"d"},{"id":"b","title":"Mill cert"}]})");
}

TEST_F(LibraryStore, ASaveBasedOnTheStoredRevisionReplacesItemsAndGroups) {
    putPdf("a");
    ASSERT_EQ(listJSON(saveList("0", R"({"groups":["One"],"items":[{"id":"a"}]})"))["rev"], 1);
    // Here the base matches, so leaving out a counts as removing it, although its PDF is still on
    // disk. A merge would have brought it back.
    const nlohmann::json replaced = listJSON(saveList("1", R"({"groups":["Two"],"items":[]})"));
    EXPECT_EQ(replaced["rev"], 2);
    EXPECT_TRUE(replaced["items"].empty());
    EXPECT_EQ(replaced["groups"], nlohmann::json::parse(R"(["Two"])"));
    // A base that is not a number counts as 0, so this save merges with revision 2.
    putPdf("z");
    writeFile(folder() / "list.json", R"({"rev":2,"groups":["Two"],"items":[{"id":"z"}]})");
    // The sent list is empty, so z can only come from the stored one: "two" reads as 0, which
    // differs from 2, and z has its PDF.
    const nlohmann::json merged = listJSON(saveList("two", R"({"groups":[],"items":[]})"));
    EXPECT_EQ(ids(merged), std::vector<std::string> {"z"});
}

TEST_F(LibraryStore, ItemsWithoutAUsableIdOrWithARepeatedIdAreDropped) {
    // One character over the longest id allowed; the item with 120 characters at the end of the
    // body is kept.
    const std::string longId(121, 'x');
    const nlohmann::json saved = listJSON(saveList("0", R"({"items":[
        {"title":"no id"}, {"id":7}, {"id":")" + longId + R"("}, {"id":"../up"}, {"id":""},
        {"id":"keep","n":1}, {"id":"keep","n":2}, null, {"id":")" + std::string(120, 'y') + R"("}]})"));
    // Two of the nine entries survive. Unusable ones, null among them, are skipped without
    // refusing the save, unlike the plain number in an items array that the refusal test sends.
    EXPECT_EQ(ids(saved), (std::vector<std::string> {"keep", std::string(120, 'y')}));
    EXPECT_EQ(saved["items"][0]["n"], 1) << "the first of two items with one id wins";
}

TEST_F(LibraryStore, GroupNamesAreTrimmedAndKeptOnce) {
    // Blank names vanish once trimmed, and " Jobs" repeats "Jobs". In the raw string \t is a JSON
    // escape, so the reader sees a real tab after "Bills" and trims it.
    const nlohmann::json saved = listJSON(saveList("0", R"({"groups":["  ", "Jobs", " Jobs", "", "Bills\t", null]})"));
    EXPECT_EQ(saved["groups"], nlohmann::json::parse(R"(["Jobs","Bills"])"));
}

TEST_F(LibraryStore, ABodyThatIsNotAListRecordIsRefusedWithTheReadersReason) {
    // Covers text that is not JSON, a wrong type at each level, a revision that is not a whole
    // number, and arrays nested 300 deep, which must end in a refusal too.
    for (const std::string& body : std::vector<std::string> {"", "not json", "[1,2]", "{\"groups\":3}", "{\"groups\":[1]}", "{\"items\":[5]}",
                                   "{\"items\":{}}", "{\"rev\":\"3\"}", "{\"rev\":1.5}",
                                   std::string(300, '[') + std::string(300, ']')}) {
        const HttpAnswer answer = saveList("0", body);
        EXPECT_EQ(answer.status, 400) << body;
        // Searching backwards from position 0 can match only there, so this tests that the body
        // starts with the prefix.
        EXPECT_EQ(answer.body.rfind("bad list: ", 0), 0u) << body << " -> " << answer.body;
        // A body longer than the bare prefix and newline proves that a reason was given.
        EXPECT_GT(answer.body.size(), std::string("bad list: \n").size()) << body;
    }
    EXPECT_FALSE(std::filesystem::exists(folder() / "list.json"));
    EXPECT_EQ(send("DELETE", "/api/library/list").status, 405);
}

TEST_F(LibraryStore, TheListFileIsIndentedWithMembersInOrderAndNumbersAsDoubles) {
    // The item's members are sent out of order and come back sorted by name, while the top level
    // keeps rev, groups, items. Numbers pass through a double: 1.50 becomes 1.5, 3.0 becomes 3,
    // and the 20-digit value moves to the nearest double, 723 lower.
    ASSERT_EQ(saveList("0", R"({"groups":["G"],"items":[{"zeta":1.50,"id":"a","big":12345678901234567891,
        "alpha":{"y":true,"b":null},"whole":3.0}]})").status, 200);
    EXPECT_EQ(readFile(folder() / "list.json"),
              "{\n \"rev\": 1,\n \"groups\": [\n  \"G\"\n ],\n \"items\": [\n  {\n   \"alpha\": {\n    \"b\": null,\n"
              "    \"y\": true\n   },\n   \"big\": 12345678901234567168,\n   \"id\": \"a\",\n   \"whole\": 3,\n"
              "   \"zeta\": 1.5\n  }\n ]\n}");
}

TEST_F(LibraryStore, PdfsAreStoredServedAndDeleted) {
    // The marker fills bytes 1000 to 1004, inside the first 1024, so leading blanks do not spoil
    // the upload.
    const std::string pdf = std::string(1000, ' ') + "%PDF-1.7 marker near the end of the first kilobyte";
    EXPECT_EQ(send("PUT", "/api/library/files/cert-77", pdf).status, 204);
    const HttpAnswer served = get("/api/library/files/cert-77");
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.body, pdf);
    EXPECT_EQ(served.header("Content-Type"), "application/pdf");
    EXPECT_EQ(served.header("Cache-Control"), "no-cache");
    EXPECT_EQ(readFile(folder() / "cert-77.pdf"), pdf);

    // Both ends of a range are included, so 1000-1004 is five bytes, exactly the marker.
    const HttpAnswer part = send("GET", "/api/library/files/cert-77", "", {{"Range", "bytes=1000-1004"}});
    EXPECT_EQ(part.status, 206);
    EXPECT_EQ(part.body, "%PDF-");
    EXPECT_EQ(send("GET", "/api/library/files/cert-77", "", {{"If-Modified-Since", served.header("Last-Modified")}}).status,
              304);
    const HttpAnswer head = send("HEAD", "/api/library/files/cert-77");
    EXPECT_EQ(head.header("Content-Length"), std::to_string(pdf.size()));

    EXPECT_EQ(send("DELETE", "/api/library/files/cert-77").status, 204);
    EXPECT_FALSE(std::filesystem::exists(folder() / "cert-77.pdf"));
    EXPECT_EQ(get("/api/library/files/cert-77").status, 404);
    // Deleting a PDF that was never stored succeeds as well, so a delete can be repeated without
    // an error.
    EXPECT_EQ(send("DELETE", "/api/library/files/never").status, 204);
    EXPECT_EQ(send("POST", "/api/library/files/cert-77", pdf).status, 405);
    EXPECT_EQ(get("/api/library/files/a..b").status, 404);
    EXPECT_EQ(get("/api/library/other").status, 404);
}

TEST_F(LibraryStore, AnUploadWithoutThePdfMarkerInItsFirstKilobyteIsRefusedAndLeavesNothing) {
    putPdf("kept");
    // The marker would fill bytes 1020 to 1024, and its last character falls just past the first
    // kilobyte, which ends at byte 1023.
    const std::string late = std::string(1020, ' ') + "%PDF-1.7";
    // The id already holds a PDF, so the test also shows that a refused upload leaves the earlier
    // file as it was.
    const HttpAnswer answer = send("PUT", "/api/library/files/kept", late);
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.body, "not a PDF\n");
    EXPECT_EQ(readFile(folder() / "kept.pdf"), minimalPdf);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder())) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string> {"kept.pdf"});
}

TEST_F(LibraryStore, ConcurrentUploadsOfOneIdLeaveOneWholePdf) {
    constexpr int writers = 6;
    constexpr std::size_t size = 2 * 1024 * 1024;
    std::vector<std::thread> threads;
    // Sized before the threads start, so each thread writes its own element without a lock and the
    // vector never moves.
    std::vector<int> statuses(writers);
    for (int i = 0; i < writers; ++i) {
        // The index is captured by value because the loop goes on changing it while the threads
        // run.
        threads.emplace_back([&, i] {
            HttpCall call;
            call.method = "PUT";
            call.target = "/api/library/files/same";
            call.streamLength = size;
            std::size_t sent = 0;
            call.fill = [&sent, i](char* buffer, std::size_t room) {
                const std::size_t step = std::min<std::size_t>(room, 8192);
                std::fill_n(buffer, step, static_cast<char>('a' + i));
                // Only the first piece carries the marker, without which the upload would be
                // refused. The rest is the writer's own letter.
                if (sent == 0) std::copy_n("%PDF-", 5, buffer);
                sent += step;
                return step;
            };
            statuses[i] = httpCall(port(), call).status;
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int status : statuses) EXPECT_EQ(status, 204);
    const std::string stored = readFile(folder() / "same.pdf");
    ASSERT_EQ(stored.size(), size);
    // Byte 5 is the first after the marker and names the upload that won; a different byte further
    // on must come from another one.
    EXPECT_EQ(stored.find_first_not_of(stored[5], 5), std::string::npos) << "bytes of two uploads were mixed";
}
