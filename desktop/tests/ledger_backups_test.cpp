// Backup names, the thinning rule with a fixed date, and the daily backup on disk.
#include "ledger_backups.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fake_clock.h"
#include "test_host.h"

// The date is cut out by position and form, not checked against a calendar, so month 13 and day 45
// still come back as a date.
TEST(BackupNames, RecogniseOnlyThePrefixADateFormAndJson) {
    EXPECT_EQ(backupName("books", "2026-12-20"), "books 2026-12-20.json");
    EXPECT_EQ(backupDate("books", "books 2026-12-20.json"), "2026-12-20");
    EXPECT_EQ(backupDate("books", "books 2026-13-45.json"), "2026-13-45");  // only the form is checked
    // Each name spoils one thing: a one-digit day, a longer prefix, text after the suffix, upper
    // case, a doubled space, other separators or a letter among the digits.
    for (const char* name : {"books 2026-12-2.json", "xbooks 2026-12-20.json", "books 2026-12-20.json.tmp",
                             "books 2026-12-20.JSON", "books  2026-12-20.json", "books 2026_12_20.json",
                             "notebook 2026-12-20.json", "books 2026-12-20.json ", "books 2026-1a-20.json"})
        EXPECT_FALSE(backupDate("books", name)) << name;
}

TEST(BackupThinning, KeepsNinetyDaysAndTheFirstOfEachOlderMonth) {
    // A backup for every day from 3 January to 27 June, then the first save of 28 June.
    std::vector<std::string> names;
    // Dates in year-month-day form with leading zeros sort as text in calendar order, which is
    // what lets the loop compare strings with <=.
    for (std::string date = "2026-01-03"; date <= "2026-06-27"; date = addDays(date, 1))
        names.push_back(backupName("books", date));
    // A file that is no backup must not be picked for deletion; it would raise the count at the
    // end from 83 to 84.
    names.push_back("books notes.txt");
    const std::vector<std::string> doomed = backupsToThin("books", names, "2026-06-28");
    const auto deleted = [&](const std::string& date) {
        return std::find(doomed.begin(), doomed.end(), backupName("books", date)) != doomed.end();
    };
    EXPECT_FALSE(deleted("2026-01-03"));  // January's first backup fell on the 3rd
    EXPECT_TRUE(deleted("2026-01-04"));
    EXPECT_FALSE(deleted("2026-02-01"));
    EXPECT_TRUE(deleted("2026-02-02"));
    EXPECT_FALSE(deleted("2026-03-01"));
    EXPECT_TRUE(deleted("2026-03-29"));   // the day before the cut-off
    EXPECT_FALSE(deleted("2026-03-30"));  // 90 days before 28 June
    EXPECT_FALSE(deleted("2026-06-27"));
    // January 4-31, February 2-28, March 2-29.
    EXPECT_EQ(doomed.size(), 28u + 27u + 28u);
}

TEST(DailyBackup, CopiesTheFileOnceADayAndThinsOnlyWhenWritten) {
    TemporaryFolder folder;
    FakeClock clock;  // 2026-12-20
    const auto file = folder.path() / "books.json";
    const auto backups = folder.path() / "Backups";
    // With no source file the call returns false before it creates the backup folder.
    EXPECT_FALSE(makeDailyBackup(file, backups, "books", clock));  // nothing to copy yet
    EXPECT_FALSE(std::filesystem::exists(backups));

    writeFile(file, "first");
    // Ninety days before 20 December is 21 September, so both August files are past the cut-off
    // and only the rule for the first of a month can save one.
    writeFile(backups / "books 2026-08-02.json", "old");  // older than 90 days, not the first of August
    writeFile(backups / "books 2026-08-01.json", "old");
    EXPECT_TRUE(makeDailyBackup(file, backups, "books", clock));
    EXPECT_EQ(readFile(backups / "books 2026-12-20.json"), "first");
    EXPECT_FALSE(std::filesystem::exists(backups / "books 2026-08-02.json"));
    EXPECT_TRUE(std::filesystem::exists(backups / "books 2026-08-01.json"));

    // The day's backup exists already, so the call returns false and the newer text does not
    // replace "first".
    writeFile(file, "second");
    EXPECT_FALSE(makeDailyBackup(file, backups, "books", clock));
    EXPECT_EQ(readFile(backups / "books 2026-12-20.json"), "first");

    // One day of seconds moves the clock to 21 December, where the same call writes again.
    clock.advance(86400);
    EXPECT_TRUE(makeDailyBackup(file, backups, "books", clock));
    EXPECT_EQ(readFile(backups / "books 2026-12-21.json"), "second");
}

TEST(ListBackups, GivesMatchingFilesNewestFirstWithSizes) {
    TemporaryFolder folder;
    EXPECT_TRUE(listBackups(folder.path() / "missing", "books").empty());
    writeFile(folder.path() / "books 2026-01-02.json", "12345");
    writeFile(folder.path() / "books 2026-03-01.json", "1");
    writeFile(folder.path() / "other.json", "1");
    // A folder with a matching name and the latest date would head the list if entries were not
    // also checked to be files.
    std::filesystem::create_directories(folder.path() / "books 2026-04-01.json");
    const auto list = listBackups(folder.path(), "books");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "books 2026-03-01.json");
    EXPECT_EQ(list[0].size, 1u);
    EXPECT_EQ(list[1].name, "books 2026-01-02.json");
    EXPECT_EQ(list[1].size, 5u);
}
