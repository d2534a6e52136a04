// Atomic writes: content replaced whole, temporary files of each write's own, nothing left after failures.
#include "atomic_file.h"

#include <gtest/gtest.h>

#include <thread>

#include "test_host.h"

namespace {

// Checks writeAtomic and AtomicFileWriter on real folders: each test makes its own
// TemporaryFolder, writes a target through one of the two, then compares the target's text and the
// folder's listing. The listing is what shows leftovers, since a stray temporary file appears as
// an extra name. namesIn sorts because directory_iterator gives names in no fixed order, and the
// tests compare with literal lists.
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(WriteAtomic, CreatesMissingFoldersAndReplacesTheFileWhole) {
    TemporaryFolder folder;
    const auto target = folder.path() / "a" / "b" / "books.json";
    EXPECT_EQ(writeAtomic(target, "first version, longer"), "");
    // The second text is shorter than the first, so overwriting the old bytes in place would leave
    // the tail of the first version after "second".
    EXPECT_EQ(writeAtomic(target, "second"), "");
    EXPECT_EQ(readFile(target), "second");
    EXPECT_EQ(namesIn(target.parent_path()), std::vector<std::string> {"books.json"});
}

TEST(WriteAtomic, ReportsTheFailureAndLeavesTheOldFile) {
    TemporaryFolder folder;
    const auto target = folder.path() / "books.json";
    ASSERT_EQ(writeAtomic(target, "old"), "");
    // A folder where the file should go makes the rename fail.
    const auto blocked = folder.path() / "blocked";
    std::filesystem::create_directories(blocked / "inside");
    const std::string failure = writeAtomic(blocked, "x");
    EXPECT_NE(failure, "");
    EXPECT_NE(failure.find("blocked"), std::string::npos) << failure;
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string> {"blocked", "books.json"}));
}

TEST(AtomicFileWriter, LeavesTheTargetUntouchedUntilCommitAndCleansUpWhenAbandoned) {
    TemporaryFolder folder;
    const auto target = folder.path() / "upload.pdf";
    ASSERT_EQ(writeAtomic(target, "before"), "");
    {
        // This scope ends without a commit, so the writer's destructor has to remove the temporary
        // file before the folder is listed below.
        AtomicFileWriter writer(target);
        ASSERT_EQ(writer.open(), "");
        ASSERT_EQ(writer.write("half", 4), "");
        EXPECT_TRUE(std::filesystem::exists(writer.temporaryPath()));
        EXPECT_EQ(writer.temporaryPath().extension(), ".tmp");
        EXPECT_EQ(readFile(target), "before");
    }
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string> {"upload.pdf"});
    AtomicFileWriter writer(target);
    ASSERT_EQ(writer.open(), "");
    ASSERT_EQ(writer.write("after", 5), "");
    ASSERT_EQ(writer.commit(), "");
    EXPECT_EQ(readFile(target), "after");
}

TEST(WriteAtomic, ConcurrentWritersOfOneFileNeverMixTheirContent) {
    TemporaryFolder folder;
    const auto target = folder.path() / "qm-theme.json";
    // Each text is 1 MiB of a single letter, so a file mixed from two writers equals neither a nor
    // b. Eight threads with five writes each make 40 replacements of the same target.
    const std::string a(1 << 20, 'a'), b(1 << 20, 'b');
    std::vector<std::thread> writers;
    for (int i = 0; i < 8; ++i)
        writers.emplace_back([&, i] {
            for (int n = 0; n < 5; ++n) EXPECT_EQ(writeAtomic(target, i % 2 ? a : b), "");
        });
    for (auto& writer : writers) writer.join();
    const std::string result = readFile(target);
    EXPECT_TRUE(result == a || result == b);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string> {"qm-theme.json"});
}
