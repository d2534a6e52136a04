// The hand-off store: three keys, bytes kept as sent, 204 for nothing yet, and its refusals.
#include "handoff_api.h"

#include <gtest/gtest.h>

#include <thread>

#include "test_host.h"

namespace {

// Checks the hand-off store, which keeps one text per known key in a file of its own and serves it
// back through /api/handoff/. Tests put and get through the TestHost's server and use keyFile to
// look at, or block, the file behind a key. The path is judged first, then the method, then the
// body, and a refused or failed put must not pass for a stored text.
class HandoffStore : public TestHost {
protected:
    std::filesystem::path keyFile(const std::string& key) const {
        return folders.appData / "Quillmontane" / "handoff-demo" / (key + ".json");
    }
};

TEST_F(HandoffStore, AKeyNotYetPutAnswers204WithNoBody) {
    const HttpAnswer answer = get("/api/handoff/qm-theme");
    EXPECT_EQ(answer.status, 204);
    EXPECT_EQ(answer.body, "");
}

TEST_F(HandoffStore, KeepsEachKeysTextByteForByte) {
    for (const std::string key : {"qm-theme", "qm-cashflow-link", "qm-material-ledger"}) {
        // The text is neither JSON nor valid UTF-8, so it would not survive a store that parsed or
        // converted it, though the answer is labelled application/json.
        const std::string text = "not json at all \x01\xff " + key;
        const HttpAnswer put = send("PUT", "/api/handoff/" + key, text);
        EXPECT_EQ(put.status, 204) << key;
        EXPECT_EQ(put.body, "");
        const HttpAnswer answer = get("/api/handoff/" + key);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body, text);
        EXPECT_EQ(answer.header("Content-Type"), "application/json");
        EXPECT_EQ(answer.header("Cache-Control"), "no-store");
        // The file holds the bare text, with no wrapper or added newline.
        EXPECT_EQ(readFile(keyFile(key)), text);
    }
}

TEST_F(HandoffStore, AnEmptyOrOversizedPutIsRefusedAndLeavesTheStoredText) {
    ASSERT_EQ(send("PUT", "/api/handoff/qm-theme", "{\"theme\":\"dark\"}").status, 204);
    const HttpAnswer empty = send("PUT", "/api/handoff/qm-theme", "");
    EXPECT_EQ(empty.status, 400);
    EXPECT_EQ(empty.body, "nothing sent\n");
    // 67108865 is 64 MiB plus one byte (64 * 1048576 = 67108864). It gets the same answer as an
    // empty body.
    const HttpAnswer large = send("PUT", "/api/handoff/qm-theme", std::string(67108865, 'x'));
    EXPECT_EQ(large.status, 400);
    EXPECT_EQ(large.body, "nothing sent\n");
    EXPECT_EQ(get("/api/handoff/qm-theme").body, "{\"theme\":\"dark\"}");
    // Exactly the limit is kept.
    EXPECT_EQ(send("PUT", "/api/handoff/qm-theme", std::string(67108864, 'y')).status, 204);
    EXPECT_EQ(std::filesystem::file_size(keyFile("qm-theme")), 67108864u);
}

TEST_F(HandoffStore, UnknownKeysAre404AndOtherMethods405) {
    // DELETE on an unknown key gives 404, not 405, because the key is looked up before the method.
    // Keys match exactly, with no folding of case and no file suffix.
    for (const char* method : {"GET", "PUT", "DELETE"})
        for (const char* path : {"/api/handoff/qm-other", "/api/handoff/", "/api/handoff/qm-theme/x",
                                 "/api/handoff/QM-THEME", "/api/handoff/qm-theme.json"}) {
            const HttpAnswer answer = send(method, path, "x");
            EXPECT_EQ(answer.status, 404) << method << " " << path;
            EXPECT_EQ(answer.body, "not found\n");
        }
    // HEAD is refused too, not treated as a GET without a body.
    for (const char* method : {"DELETE", "POST", "HEAD"})
        EXPECT_EQ(send(method, "/api/handoff/qm-theme", "x").status, 405) << method;
    EXPECT_EQ(send("DELETE", "/api/handoff/qm-theme").body, "not allowed\n");
}

TEST_F(HandoffStore, AKeyThatCannotBeWrittenAnswers500) {
    // A folder that is not empty stands where the key's file belongs, so the new text cannot be
    // moved into place.
    std::filesystem::create_directories(keyFile("qm-theme") / "in-the-way");
    const HttpAnswer failed = send("PUT", "/api/handoff/qm-theme", "{}");
    EXPECT_EQ(failed.status, 500);
    EXPECT_NE(failed.body.find("qm-theme.json"), std::string::npos) << failed.body;
    EXPECT_EQ(get("/api/handoff/qm-theme").status, 204);  // a folder is no stored text
}

TEST_F(HandoffStore, ConcurrentWritersOfOneKeyLeaveOneWholeText) {
    const std::string a(2 << 20, 'a'), b(2 << 20, 'b');
    std::vector<std::thread> writers;
    for (int i = 0; i < 6; ++i)
        writers.emplace_back([&, i] { EXPECT_EQ(send("PUT", "/api/handoff/qm-cashflow-link", i % 2 ? a : b).status, 204); });
    for (auto& writer : writers) writer.join();
    const std::string stored = get("/api/handoff/qm-cashflow-link").body;
    EXPECT_TRUE(stored == a || stored == b);
    std::size_t files = 0;
    // keyFile("x") just serves to reach the store's folder; no such key exists. Each regular file
    // adds one to the count.
    for (const auto& entry : std::filesystem::directory_iterator(keyFile("x").parent_path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u);  // no temporary file left behind
}

}  // namespace
