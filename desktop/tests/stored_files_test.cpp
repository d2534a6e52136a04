// The stores' shared file rules: uploads within a limit (against a body that arrives in pieces),
// HTTP dates, file ids and revisions in queries.
#include "stored_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "http_server.h"
#include "test_host.h"

namespace {

// A request body handed over in small pieces, optionally breaking after some bytes.
class PiecewiseBody : public BodySource {
public:
    // Without breakAfter the limit is the largest size_t, which at_ does not reach, so the body
    // runs to its end.
    PiecewiseBody(std::string bytes, std::size_t breakAfter = std::string::npos)
        : bytes_(std::move(bytes)), breakAfter_(breakAfter) {}
    std::size_t readSome(char* buffer, std::size_t size) override {
        // Throws on the call after the break point was reached, so the receiver has already been
        // given all the bytes before it.
        if (at_ >= breakAfter_) throw BodyError("connection reset by peer");
        // Takes the smallest of the buffer, the bytes left, seven and the distance to the break.
        // Seven makes the receiver loop: with a break at 40 and a large buffer it gets five pieces
        // of 7, one of 5, and then the exception. At the end of the bytes the step is 0, which
        // marks the end of the body.
        const std::size_t step = std::min({size, bytes_.size() - at_, std::size_t {7}, breakAfter_ - at_});
        std::copy_n(bytes_.data() + at_, step, buffer);
        at_ += step;
        return step;
    }
    // Stays false for a body that breaks before its last byte.
    bool complete() const override { return at_ == bytes_.size(); }
    // Lets a test see how far the receiver read, apart from what it stored.
    std::size_t consumed() const { return at_; }

private:
    std::string bytes_;
    std::size_t breakAfter_;
    std::size_t at_ = 0;
};

// Small numbers keep the edges easy to reach: 100 bytes in all, and a marker that must lie fully
// within the first 16. The setup status equals the other refusals here, so a test that wants to
// tell them apart must change it.
UploadRules smallPdfRules() {
    UploadRules rules;
    rules.limit = 100;
    rules.tooLarge = "too large";
    rules.headBytes = 16;
    rules.headAccepted = [](std::string_view head) { return head.find("%PDF-") != std::string_view::npos; };
    rules.headRefused = "not a PDF";
    rules.setupFailureStatus = 400;
    return rules;
}

// Uses the calls that report through an error code, so a folder that does not exist gives an empty
// list and no exception. Every entry is listed, which also brings to light partial files left
// beside the target.
std::vector<std::string> folderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        names.push_back(entry->path().filename().string());
    return names;
}

// The request holds just a pointer to the body. The caller keeps the object, so it can ask
// afterwards how much was consumed.
UploadOutcome upload(PiecewiseBody& body, const std::filesystem::path& target, const UploadRules& rules) {
    Request request;
    request.method = "PUT";
    request.source = &body;
    return receiveUpload(request, target, rules);
}

}  // namespace

TEST(ReceiveUpload, StoresABodyOfExactlyTheLimitAndRefusesOneByteMore) {
    TemporaryFolder folder;
    // The folder sub does not exist yet, so the upload has to create it.
    const std::filesystem::path target = folder.path() / "sub" / "a.pdf";
    // The first line is 9 bytes long, and 91 more make exactly 100.
    const std::string exact = "%PDF-1.7\n" + std::string(91, 'x');
    ASSERT_EQ(exact.size(), 100u);

    PiecewiseBody fits(exact);
    const UploadOutcome stored = upload(fits, target, smallPdfRules());
    EXPECT_EQ(stored.status, 204) << stored.message;
    EXPECT_EQ(readFile(target), exact);

    // This body has 5101 bytes. The first 101 are enough to know that it is too long.
    PiecewiseBody over(exact + "y" + std::string(5000, 'z'));
    const UploadOutcome refused = upload(over, target, smallPdfRules());
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.message, "too large");
    EXPECT_EQ(readFile(target), exact) << "the stored file must stay as it was";
    // The one name in the folder shows that the refused upload left no partial file beside the
    // stored one.
    EXPECT_EQ(folderNames(target.parent_path()), std::vector<std::string> {"a.pdf"});
    // The source gives up to seven bytes a call and 101 is no multiple of seven, so the receiver
    // must ask for no more than what remains up to limit + 1.
    EXPECT_EQ(over.consumed(), 101u) << "no more than one byte past the limit is read";
}

TEST(ReceiveUpload, ChecksTheHeadBeforeWritingAnything) {
    TemporaryFolder folder;
    const std::filesystem::path target = folder.path() / "b.pdf";
    // The head is 16 bytes. In the second row the marker fills places 10 to 14 and is found. In
    // the third it starts at 16, just behind the head. The last two rows are shorter than the head
    // and are judged on what there is.
    const struct {
        std::string body;
        int status;
    } cases[] = {
        {"%PDF-1.4 rest", 204},
        {"0123456789%PDF-", 204},            // the marker ends inside the head
        {"0123456789ABCDEF%PDF-1.4", 400},   // only after the head
        {"", 400},
        {"%PDF", 400},
    };
    for (const auto& row : cases) {
        PiecewiseBody body(row.body);
        const UploadOutcome outcome = upload(body, target, smallPdfRules());
        EXPECT_EQ(outcome.status, row.status) << row.body;
        if (row.status == 400) {
            EXPECT_EQ(outcome.message, "not a PDF") << row.body;
        }
        std::error_code ignored;
        // Takes away the file of an accepted row, so the check below sees leftovers and the next
        // row starts with an empty folder.
        std::filesystem::remove(target, ignored);
        EXPECT_TRUE(folderNames(folder.path()).empty()) << row.body;
    }
}

TEST(ReceiveUpload, ABodyThatBreaksOffLeavesNothingAndReportsTheCause) {
    TemporaryFolder folder;
    const std::filesystem::path target = folder.path() / "c.pdf";
    // The body has 89 bytes and a valid head and stays under the limit, so the break after 40
    // bytes is the one cause of failure.
    PiecewiseBody body("%PDF-1.4 " + std::string(80, 'q'), 40);
    const UploadOutcome outcome = upload(body, target, smallPdfRules());
    EXPECT_EQ(outcome.status, 400);
    // The text of the BodyError must reach the outcome unchanged.
    EXPECT_EQ(outcome.message, "connection reset by peer");
    EXPECT_TRUE(folderNames(folder.path()).empty());
}

TEST(ReceiveUpload, AFolderThatCannotBeMadeAnswersTheSetupStatus) {
    TemporaryFolder folder;
    // A regular file in the place of the parent folder makes creating it fail whatever rights the
    // user has, which removing permissions would not do for root.
    writeFile(folder.path() / "blocker", "a file where a folder should be");
    UploadRules rules = smallPdfRules();
    // Differs from the 400 of the other refusals, so the status shows which step failed.
    rules.setupFailureStatus = 500;
    PiecewiseBody body("%PDF-1.4");
    const UploadOutcome outcome = upload(body, folder.path() / "blocker" / "d.pdf", rules);
    EXPECT_EQ(outcome.status, 500);
    // The wording may come from the system, so the test asks just for some text.
    EXPECT_FALSE(outcome.message.empty());
}

TEST(HttpDate, WritesAndReadsTheThreeFormsOfOneMoment) {
    const std::int64_t moment = 784111777;  // 1994-11-06 08:49:37 UTC, a Sunday
    EXPECT_EQ(httpDate(moment), "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_EQ(httpDate(0), "Thu, 01 Jan 1970 00:00:00 GMT");
    EXPECT_EQ(parseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"), moment);
    // The two-digit year 94 must be read as 1994.
    EXPECT_EQ(parseHttpDate("Sunday, 06-Nov-94 08:49:37 GMT"), moment);
    // This form pads a one-digit day with a second space and names no zone.
    EXPECT_EQ(parseHttpDate("Sun Nov  6 08:49:37 1994"), moment);
    EXPECT_EQ(parseHttpDate(httpDate(1797764645)), 1797764645);
    // Covers empty text, a missing zone, an unknown month and hour 25. 31 February must be refused
    // and not carried over to 3 March.
    for (const char* bad : {"", "yesterday", "Sun, 06 Nov 1994 08:49:37", "Sun, 31 Feb 2026 08:49:37 GMT",
                            "Sun, 06 Foo 1994 08:49:37 GMT", "Sun, 06 Nov 1994 25:49:37 GMT"})
        EXPECT_FALSE(parseHttpDate(bad)) << bad;
}

TEST(StoreIds, AcceptOnlyShortNamesOfSafeCharacters) {
    for (const char* good : {"a", "scan_01.v2-final", "A-Z.0_9"}) EXPECT_TRUE(validStoreId(good)) << good;
    // 120 characters is the longest accepted id, and 121 is refused.
    EXPECT_TRUE(validStoreId(std::string(120, 'x')));
    EXPECT_FALSE(validStoreId(std::string(121, 'x')));
    // Single dots are accepted above, but two in a row are not. Both kinds of slash, the colon,
    // the space, the percent sign and bytes outside ASCII are refused too.
    for (const char* bad : {"", "a..b", "..", "a/b", "a\\b", "a b", "caf\xc3\xa9", "a:b", "%2e"})
        EXPECT_FALSE(validStoreId(bad)) << bad;
}

TEST(RevisionQuery, ReadsDecimalIntegersOnly) {
    EXPECT_EQ(revisionOf(std::string("0")), 0);
    EXPECT_EQ(revisionOf(std::string("+7")), 7);
    EXPECT_EQ(revisionOf(std::string("-2")), -2);
    // Both ends of the 64-bit range are still read. One more, 9223372036854775808, is among the
    // refused values below, so nothing wraps round.
    EXPECT_EQ(revisionOf(std::string("9223372036854775807")), INT64_MAX);
    EXPECT_EQ(revisionOf(std::string("-9223372036854775808")), INT64_MIN);
    for (const char* bad : {"", "x", "1.0", "1e3", " 1", "9223372036854775808", "0x10", "+"})
        EXPECT_FALSE(revisionOf(std::string(bad))) << bad;
    // A query without the value gives no revision, which is kept apart from revision 0.
    EXPECT_FALSE(revisionOf(std::nullopt));
}
