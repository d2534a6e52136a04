// The Zorevadev's job list: which folder, which files, and what each brief holds.
#include "estimator_jobs.h"

#include <gtest/gtest.h>

#include "test_host.h"

namespace {

// Checks the job list that GET /api/ledger/estimator builds from the *.qmejob.json files of one
// folder. Each test writes files into that folder, or names another in the setting file, and then
// asks the TestHost's server for the list. Bodies are compared byte for byte, so the order of
// members, the spacing and the spelling of numbers all count.
class EstimatorJobs : public TestHost {
protected:
    std::filesystem::path defaultFolder() const {
        return folders.userProfile / "Documents" / "Quillmontane" / "Jobs DEMO";
    }
    std::filesystem::path settingFile() const { return folders.appData / "Quillmontane" / "estimator-demo.json"; }
};

TEST_F(EstimatorJobs, ListsBriefsOfJobFilesInNameOrderFromTheDefaultFolder) {
    EXPECT_EQ(get("/api/ledger/estimator").body, "[]\n");
    // b is written before a, so the expected order cannot come from the order of creation. The
    // member "extra" is dropped from the brief, and 12.50 keeps its last zero because the number's
    // text is passed on, not reformatted.
    writeFile(defaultFolder() / "b.qmejob.json",
              "{\"id\":\"J2\",\"status\":\"won\",\"updated\":\"2026-12-01\",\"extra\":[1],\"sum\":{\"total\": 12.50}}");
    writeFile(defaultFolder() / "a.qmejob.json",
              "{\"created\":\"2026-11-01\",\"info\": {\"no\": \"1001\", \"name\": \"Mill\"},\"id\":\"J1\"}");
    // A name that is nothing but the suffix still counts as a job file, and it sorts first because
    // '.' comes before 'a'.
    writeFile(defaultFolder() / ".qmejob.json", "{\"id\":\"J0\",\"info\":null}");
    const HttpAnswer list = get("/api/ledger/estimator");
    EXPECT_EQ(list.status, 200);
    EXPECT_EQ(list.header("Content-Type"), "application/json");
    EXPECT_EQ(list.header("Cache-Control"), "no-store");
    // Members come in the brief's own order, not the file's: a.qmejob.json starts with "created",
    // but its brief starts with "id".
    EXPECT_EQ(list.body,
              "[{\"id\":\"J0\",\"info\":null},"
              "{\"id\":\"J1\",\"info\":{\"no\":\"1001\",\"name\":\"Mill\"},\"created\":\"2026-11-01\"},"
              "{\"id\":\"J2\",\"status\":\"won\",\"updated\":\"2026-12-01\",\"sum\":{\"total\":12.50}}]\n");
}

TEST_F(EstimatorJobs, LeavesOutFilesWithoutIdOrWithAMemberOfTheWrongTypeOrTheWrongName) {
    writeFile(defaultFolder() / "no-id.qmejob.json", "{\"info\":{}}");
    writeFile(defaultFolder() / "empty-id.qmejob.json", "{\"id\":\"\"}");
    writeFile(defaultFolder() / "number-status.qmejob.json", "{\"id\":\"J1\",\"status\":3}");
    writeFile(defaultFolder() / "number-id.qmejob.json", "{\"id\":5}");
    writeFile(defaultFolder() / "broken.qmejob.json", "{\"id\":\"J2\"");
    writeFile(defaultFolder() / "list.qmejob.json", "[{\"id\":\"J3\"}]");
    writeFile(defaultFolder() / "capital.QMEJOB.JSON", "{\"id\":\"J4\"}");
    writeFile(defaultFolder() / "other.json", "{\"id\":\"J5\"}");
    std::filesystem::create_directories(defaultFolder() / "folder.qmejob.json");
    // A null status is accepted but left out of the brief, unlike the null info above, which is
    // passed on.
    writeFile(defaultFolder() / "good.qmejob.json", "{\"id\":\"J6\",\"status\":null}");
    EXPECT_EQ(get("/api/ledger/estimator").body, "[{\"id\":\"J6\"}]\n");
}

TEST_F(EstimatorJobs, FollowsTheJobsFolderOfTheSettingFileWhenItNamesOne) {
    const auto elsewhere = home.path() / "jobs elsewhere";
    writeFile(elsewhere / "x.qmejob.json", "{\"id\":\"E1\"}");
    writeFile(defaultFolder() / "y.qmejob.json", "{\"id\":\"D1\"}");
    writeFile(settingFile(), "{\"jobsFolder\":\"" + elsewhere.string() + "\",\"theme\":\"dark\"}");
    EXPECT_EQ(savedJobsFolder(folders), elsewhere);
    EXPECT_EQ(get("/api/ledger/estimator").body, "[{\"id\":\"E1\"}]\n");
    // An empty name, a wrong type and broken JSON all fall back to the default folder. The answer
    // changes without a restart, so the setting has to be read again for each request.
    for (const char* setting : {"{\"jobsFolder\":\"\"}", "{\"jobsFolder\":7}", "not json"}) {
        writeFile(settingFile(), setting);
        EXPECT_EQ(savedJobsFolder(folders), defaultFolder()) << setting;
        EXPECT_EQ(get("/api/ledger/estimator").body, "[{\"id\":\"D1\"}]\n");
    }
}

}  // namespace
