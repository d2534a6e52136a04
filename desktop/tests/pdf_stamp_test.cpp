// The document-information stamp on small hand-made PDFs, each stamped file checked by qpdf.
#include "pdf_stamp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

// A one-page PDF with a classic cross-reference table; object 4 is the information dictionary.
struct PdfParts {
    // The raw text between << and >>. Producer comes before Creator here, and the first test
    // relies on that order being kept in the stamped copy.
    std::string info = "/Producer (Skia/PDF m120)\n/Creator (Chromium)\n/CreationDate (D:20261220150405+00'00')\n"
                       "/ModDate (D:20261220150405+00'00')";
    std::string trailer = "/Size 5 /Root 1 0 R /Info 4 0 R";
    // Object number and generation. A test that changes them must change /Info in the trailer to
    // match.
    std::string infoHeader = "4 0 obj";
    bool finalLineEnd = true;
};

// Offsets in a cross-reference table have a fixed width of ten digits, so 332 becomes 0000000332.
// Tests use this to build the exact entry they expect.
std::string offset10(std::size_t offset) {
    char text[16];
    std::snprintf(text, sizeof text, "%010zu", offset);
    return text;
}

std::string buildPdf(const PdfParts& parts = {}) {
    // The second line is a comment of four bytes above 127, the customary mark of a binary file.
    // The two lines take 15 bytes, so object 1 starts at offset 15.
    std::string pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    const std::string objects[] = {
        "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n",
        "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n",
        "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>\nendobj\n",
        parts.infoHeader + "\n<<" + parts.info + ">>\nendobj\n",
    };
    // The objects stand in number order, so offsets[0] belongs to object 1 and the table can be
    // written straight from this list. Object 1 is 49 bytes long, which puts object 2 at 64.
    std::vector<std::size_t> offsets;
    for (const std::string& object : objects) {
        offsets.push_back(pdf.size());
        pdf += object;
    }
    const std::size_t xref = pdf.size();
    // "0 5" announces five entries from object 0 on. Object 0 is the head of the free list, with
    // generation 65535; the loop adds the four real objects.
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) pdf += offset10(offset) + " 00000 n \n";
    pdf += "trailer\n<< " + parts.trailer + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF";
    if (parts.finalLineEnd) pdf += "\n";
    return pdf;
}

// Error output is merged into the result, so qpdf's warnings can be searched and shown. If the
// pipe cannot be opened, status keeps the caller's value, which is why callers start it at -1: a
// command that did not run must not look like success.
std::string run(const std::string& command, int& status) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return "cannot run " + command;
    char buffer[4096];
    // fread may return less than a full buffer, so the loop goes on until it returns 0, and append
    // takes the length because the output may hold null bytes.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
    status = pclose(pipe);
    return output;
}

// Owns a temporary file for as long as the object lives. Pass it by reference, as
// expectQpdfAccepts does: the destructor removes the path, so a copy would take the file away from
// the original.
class StampedFile {
public:
    explicit StampedFile(const std::string& bytes) {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() / ("stamp-" + std::to_string(random()) + ".pdf");
        // The unnamed stream closes at the end of this statement, so the bytes are on disk before
        // qpdf opens the file. Binary mode keeps line ends, and with them the offsets, as they
        // are.
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    ~StampedFile() { std::filesystem::remove(path_); }
    // qpdf's own reading of the file: its check, and the objects it sees.
    std::string qpdf(const std::string& arguments, int& status) const {
        return run("qpdf " + arguments + " '" + path_.string() + "'", status);
    }

private:
    std::filesystem::path path_;
};

// qpdf can rebuild a damaged cross-reference table and carry on with a warning. A wrong offset may
// therefore show up as a warning instead of a failure, so the text is searched as well as the exit
// status.
void expectQpdfAccepts(const StampedFile& file) {
    int status = -1;
    const std::string check = file.qpdf("--check", status);
    EXPECT_EQ(status, 0) << check;
    EXPECT_EQ(check.find("WARNING"), std::string::npos) << check;
}

}  // namespace

TEST(PdfStamp, ReplacesCreatorAndProducerInAnUpdateAppendedAfterTheUntouchedBytes) {
    const std::string pdf = buildPdf();
    const std::string stamped = stampPDFInfo(pdf, "Quillmontane Rezova");
    // This has to stop the test on failure: once the old bytes are known to lead the result, the
    // substr calls below cannot start past its end.
    ASSERT_EQ(stamped.substr(0, pdf.size()), pdf);

    const std::size_t oldXref = pdf.find("xref\n0 5");
    const std::size_t objectOffset = pdf.size();
    // Replaced values stay where the old ones stood, Producer before Creator, and the two dates
    // are carried over unchanged.
    const std::string object =
        "4 0 obj\n<</Producer (Quillmontane)\n/Creator (Quillmontane Rezova)\n"
        "/CreationDate (D:20261220150405+00'00')\n/ModDate (D:20261220150405+00'00')>>\nendobj\n";
    const std::size_t newXref = objectOffset + object.size();
    // "4 1" is a section of one entry starting at object 4. The other objects are still found
    // through /Prev, which points at the old table, while startxref now points at the new one.
    const std::string update = object + "xref\n4 1\n" + offset10(objectOffset) +
                               " 00000 n \ntrailer\n<</Size 5\n/Root 1 0 R\n/Info 4 0 R\n/Prev " +
                               std::to_string(oldXref) + ">>\nstartxref\n" + std::to_string(newXref) + "\n%%EOF\n";
    EXPECT_EQ(stamped.substr(pdf.size()), update);

    // The comparison above proves the bytes. qpdf looks object 4 up through the tables, which
    // proves that a reader arrives at the new copy and not the old one.
    StampedFile file(stamped);
    expectQpdfAccepts(file);
    int status = -1;
    const std::string info = file.qpdf("--show-object=4", status);
    EXPECT_NE(info.find("/Creator (Quillmontane Rezova)"), std::string::npos) << info;
    EXPECT_NE(info.find("/Producer (Quillmontane)"), std::string::npos) << info;
    EXPECT_NE(info.find("/CreationDate (D:20261220150405+00'00')"), std::string::npos) << info;
    const std::string trailer = file.qpdf("--show-object=trailer", status);
    EXPECT_NE(trailer.find("/Info 4 0 R"), std::string::npos) << trailer;
}

TEST(PdfStamp, AddsMissingCreatorThenProducerAfterTheExistingEntries) {
    PdfParts parts;
    parts.info = "/Title (Pay application 7)\n/Author <FEFF0041>";
    const std::string stamped = stampPDFInfo(buildPdf(parts), "Quillmontane Rezova");
    EXPECT_NE(stamped.find("<</Title (Pay application 7)\n/Author <FEFF0041>\n/Creator (Quillmontane Rezova)\n"
                           "/Producer (Quillmontane)>>"),
              std::string::npos)
        << stamped;
    // The temporary lives until the end of the full expression, so its file is still there while
    // qpdf runs.
    expectQpdfAccepts(StampedFile(stamped));
}

TEST(PdfStamp, PutsALineFeedBeforeTheUpdateWhenTheFileEndsWithoutOne) {
    PdfParts parts;
    parts.finalLineEnd = false;
    const std::string pdf = buildPdf(parts);
    ASSERT_EQ(pdf.back(), 'F');
    const std::string stamped = stampPDFInfo(pdf, "Quillmontane Rezova");
    // Guards the substr below, which throws if it starts past the end of the string.
    ASSERT_GT(stamped.size(), pdf.size() + 1);
    EXPECT_EQ(stamped.substr(0, pdf.size() + 1), pdf + "\n");
    EXPECT_EQ(stamped.substr(pdf.size() + 1, 8), "4 0 obj\n");
    // The added line feed moves the object by one byte, so its entry must say pdf.size() + 1. An
    // offset counted from the old end would point at the line feed.
    EXPECT_NE(stamped.find("xref\n4 1\n" + offset10(pdf.size() + 1) + " 00000 n \n"), std::string::npos);
    expectQpdfAccepts(StampedFile(stamped));
}

TEST(PdfStamp, WritesTheGenerationOfTheInformationObject) {
    PdfParts parts;
    // The generation must appear in three places of the update: the object header, the table
    // entry, where it is padded to five digits, and the /Info reference.
    parts.infoHeader = "4 2 obj";
    parts.trailer = "/Size 5 /Root 1 0 R /Info 4 2 R";
    const std::string pdf = buildPdf(parts);
    const std::string stamped = stampPDFInfo(pdf, "Quillmontane Rezova");
    EXPECT_NE(stamped.find("4 2 obj\n<</Producer (Quillmontane)"), std::string::npos);
    EXPECT_NE(stamped.find(offset10(pdf.size()) + " 00002 n \n"), std::string::npos);
    EXPECT_NE(stamped.find("/Info 4 2 R\n/Prev"), std::string::npos);
}

TEST(PdfStamp, EscapesParenthesesAndBackslashesInTheCreatorName) {
    // The name holds one backslash, written twice in C++ source. Balanced parentheses would be
    // legal in a PDF string without escapes, but they are escaped all the same.
    const std::string stamped = stampPDFInfo(buildPdf(), "Rezova (test) \\ build");
    EXPECT_NE(stamped.find("/Creator (Rezova \\(test\\) \\\\ build)"), std::string::npos);
    expectQpdfAccepts(StampedFile(stamped));
}

TEST(PdfStamp, LeavesFilesItCannotReadWithCertaintyByteForByte) {
    // The two helpers break one part of an otherwise readable file, so a row tests a single reason
    // for leaving it alone.
    const auto withInfo = [](std::string info) {
        PdfParts parts;
        parts.info = std::move(info);
        return buildPdf(parts);
    };
    const auto withTrailer = [](std::string trailer) {
        PdfParts parts;
        parts.trailer = std::move(trailer);
        return buildPdf(parts);
    };
    std::string pointsPastTheEnd = buildPdf();
    // The number starts 10 characters after the start of "startxref\n". It has three digits, since
    // the table of the default file starts at offset 332.
    pointsPastTheEnd.replace(pointsPastTheEnd.rfind("startxref\n") + 10, 3, "999999");
    std::string pointsAtZero = buildPdf();
    const std::size_t digits = pointsAtZero.rfind("startxref\n") + 10;
    pointsAtZero.replace(digits, pointsAtZero.find('\n', digits) - digits, "0");
    std::string pointsAtAnObject = buildPdf();
    const std::size_t at = pointsAtAnObject.rfind("startxref\n") + 10;
    // The first "1 0 obj" is at offset 15, so startxref leads to a real object in the file that is
    // not a table.
    pointsAtAnObject.replace(at, pointsAtAnObject.find('\n', at) - at, std::to_string(pointsAtAnObject.find("1 0 obj")));

    const struct {
        const char* why;
        std::string pdf;
    } cases[] = {
        {"no startxref at the end", buildPdf() + "trailing words\n"},
        {"a cross-reference offset past the end", pointsPastTheEnd},
        {"a cross-reference offset of 0", pointsAtZero},
        {"an offset that is not a classic table", pointsAtAnObject},
        {"no Info in the trailer", withTrailer("/Size 5 /Root 1 0 R")},
        {"no Root in the trailer", withTrailer("/Size 5 /Info 4 0 R")},
        {"no Size in the trailer", withTrailer("/Root 1 0 R /Info 4 0 R")},
        {"an encrypted file", withTrailer("/Size 5 /Root 1 0 R /Info 4 0 R /Encrypt 9 0 R")},
        {"an Info object that is not there", withTrailer("/Size 5 /Root 1 0 R /Info 7 0 R")},
        {"a name among the values", withInfo("/Title (Bill)\n/Trapped /False")},
        {"a number among the values", withInfo("/Title (Bill)\n/Pages 3")},
        {"a literal string that does not close", withInfo("/Title (Bill (draft)")},
        {"a hexadecimal string that does not close", withInfo("/Title <FEFF")},
        {"a nested dictionary", withInfo("/Extra <</A (b)>>")},
        {"text that is not an entry", withInfo("Title (Bill)")},
        {"a name with no value", withInfo("/Title (Bill) /Subject")},
        {"an empty file", ""},
    };
    // Refusal is silent: the input comes back unchanged, with no error to examine, so equality is
    // the whole test and why tells which row failed.
    for (const auto& row : cases) EXPECT_EQ(stampPDFInfo(row.pdf, "Quillmontane Rezova"), row.pdf) << row.why;
}

TEST(PdfStamp, LeavesAFileWhoseLastCrossReferenceIsAStreamUnchanged) {
    // The layout a cross-reference stream gives: startxref points at an object, not at "xref".
    std::string pdf = "%PDF-1.5\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    // The header takes 9 bytes and object 1 takes 49, so startxref says 58, where "5 0 obj"
    // stands. A plain trailer follows the stream object, so finding the word trailer is no proof
    // of a classic table.
    const std::size_t streamOffset = pdf.size();
    pdf += "5 0 obj\n<< /Type /XRef /Size 6 /Root 1 0 R /Info 4 0 R /W [1 2 1] /Length 0 >>\nstream\n\nendstream\n"
           "endobj\ntrailer\n<< /Size 6 /Root 1 0 R /Info 4 0 R >>\nstartxref\n" +
           std::to_string(streamOffset) + "\n%%EOF\n";
    EXPECT_EQ(stampPDFInfo(pdf, "Quillmontane Rezova"), pdf);
}

TEST(PdfStamp, StampingTwiceChainsTheUpdatesAndKeepsTheFileValid) {
    const std::string once = stampPDFInfo(buildPdf(), "First name");
    const std::string twice = stampPDFInfo(once, "Quillmontane Rezova");
    ASSERT_EQ(twice.substr(0, once.size()), once);
    const std::size_t firstUpdateXref = once.rfind("xref\n4 1");
    // The search starts at once.size() because the first update has a /Prev of its own. The second
    // must point at the first update's table, which in turn points at the original one.
    EXPECT_NE(twice.find("/Prev " + std::to_string(firstUpdateXref) + ">>", once.size()), std::string::npos);
    StampedFile file(twice);
    expectQpdfAccepts(file);
    int status = -1;
    const std::string info = file.qpdf("--show-object=4", status);
    EXPECT_NE(info.find("/Creator (Quillmontane Rezova)"), std::string::npos) << info;
}

TEST(PdfStamp, ReadsTheInformationObjectAndTrailerOfTheLatestRevision) {
    // An earlier update retitled the document; stamping must build on that version, not the first.
    const std::string pdf = buildPdf();
    std::string updated = pdf;
    const std::size_t objectOffset = updated.size();
    // This revision has no Producer and no dates, unlike object 4 in the first one. If the old
    // copy were read, its dates would turn up in the stamped dictionary and the match below would
    // fail.
    updated += "4 0 obj\n<</Title (Second title)\n/Creator (Chromium)>>\nendobj\n";
    const std::size_t xref = updated.size();
    updated += "xref\n4 1\n" + offset10(objectOffset) + " 00000 n \ntrailer\n<< /Size 5 /Root 1 0 R /Info 4 0 R /Prev " +
               std::to_string(pdf.find("xref\n0 5")) + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    const std::string stamped = stampPDFInfo(updated, "Quillmontane Rezova");
    EXPECT_NE(stamped.find("<</Title (Second title)\n/Creator (Quillmontane Rezova)\n/Producer (Quillmontane)>>",
                           updated.size()),
              std::string::npos);
    // The new /Prev must name the table of this update. Pointing at the first table would drop the
    // middle revision from the chain.
    EXPECT_NE(stamped.find("/Prev " + std::to_string(xref) + ">>", updated.size()), std::string::npos);
    expectQpdfAccepts(StampedFile(stamped));
}

TEST(PdfInfoEntries, KeepsTheFirstPlaceAndTheLastValueOfARepeatedName) {
    // The second Title overwrites "(one)" in slot 0 and adds no third entry, so Author stays in
    // slot 1. The separators cover a line feed, a carriage return with line feed, and a tab.
    const auto entries = infoEntries("/Title (one)\n/Author (Ann)\r\n/Title (two)\t");
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].name, "Title");
    EXPECT_EQ((*entries)[0].value, "(two)");
    EXPECT_EQ((*entries)[1].name, "Author");
}

TEST(PdfInfoEntries, ReadsStringsExactlyAsWritten) {
    const struct {
        const char* body;
        const char* name;
        const char* value;
    } cases[] = {
        {"/Title (a (nested) b)", "Title", "(a (nested) b)"},
        {"/Title (a \\) b)", "Title", "(a \\) b)"},
        {"/Title (a \\\\)", "Title", "(a \\\\)"},
        {"/Title(tight)", "Title", "(tight)"},
        {"/Title<FEFF0041>", "Title", "<FEFF0041>"},
        {"/Subject \n (spaced)", "Subject", "(spaced)"},
        {"/Keywords (caf\xc3\xa9)", "Keywords", "(caf\xc3\xa9)"},
    };
    for (const auto& row : cases) {
        const auto entries = infoEntries(row.body);
        ASSERT_TRUE(entries) << row.body;
        ASSERT_EQ(entries->size(), 1u) << row.body;
        EXPECT_EQ((*entries)[0].name, row.name);
        EXPECT_EQ((*entries)[0].value, row.value);
    }
    // Blank text is a valid dictionary body with no entries, which differs from the empty optional
    // that means unreadable.
    EXPECT_TRUE(infoEntries("  \r\n"));
    EXPECT_TRUE(infoEntries("  \r\n")->empty());
    // The one closing parenthesis is escaped, so the string runs off the end. The two lines below
    // fail because an array and a boolean are not strings.
    EXPECT_FALSE(infoEntries("/Title (a \\)"));
    EXPECT_FALSE(infoEntries("/Title [ (a) ]"));
    EXPECT_FALSE(infoEntries("/Title true"));
}

TEST(PdfString, EscapesOnlyParenthesesAndBackslashes) {
    EXPECT_EQ(pdfString("Quillmontane Rezova"), "(Quillmontane Rezova)");
    EXPECT_EQ(pdfString("a(b)c\\d"), "(a\\(b\\)c\\\\d)");
    // Bytes above 127 and the line feed pass through as they are, and the enclosing parentheses
    // are added by pdfString itself.
    EXPECT_EQ(pdfString("caf\xc3\xa9\n"), "(caf\xc3\xa9\n)");
}
