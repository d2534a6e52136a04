// "/__pdf" over HTTP on the in-process server, with a scripted DevTools endpoint standing in for the
// app window's browser: the request checks, the target list, the print command and its answers.
#include "pdf_service.h"

#include <gtest/gtest.h>

#include <mutex>

#include "base64.h"
#include "fake_devtools.h"
#include "pdf_stamp.h"
#include "test_host.h"

using tcp = boost::asio::ip::tcp;
using namespace std::chrono_literals;

namespace {

// A small PDF as a browser prints it: a classic cross-reference table and an information dictionary.
std::string makePrintedPdf() {
    // Each offset is taken as pdf.size() just before its part is appended, which keeps the table
    // in step with the bytes. The header is 9 bytes, so object 1 starts at 9; that object is 65
    // bytes long, so object 2 starts at 74. Text added between a measurement and its append would
    // make the table wrong.
    std::string pdf = "%PDF-1.4\n";
    const std::size_t info = pdf.size();
    pdf += "1 0 obj\n<</Creator (Chromium)\n/Producer (Skia/PDF m120)>>\nendobj\n";
    const std::size_t catalog = pdf.size();
    pdf += "2 0 obj\n<< /Type /Catalog >>\nendobj\n";
    const std::size_t xref = pdf.size();
    char entries[64];
    // A table entry is exactly 20 bytes: ten digits, a space, five digits, a space, the letter, a
    // space and a line feed. Two entries and the terminating null take 41 of the 64 bytes.
    std::snprintf(entries, sizeof entries, "%010zu 00000 n \n%010zu 00000 n \n", info, catalog);
    pdf += "xref\n0 3\n0000000000 65535 f \n" + std::string(entries) +
           "trailer\n<</Size 3\n/Root 2 0 R\n/Info 1 0 R>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

const std::string printedPdf = makePrintedPdf();

// How the scripted DevTools answers: its target list, then each WebSocket message in turn.
struct DevToolsScript {
    // A test fills in targets and frames before it posts, because the endpoint's handler reads
    // them while that request is being answered.
    std::string targets;
    std::vector<std::string> frames;
    std::string receivedCommand;
    std::mutex lock;
};

class PdfService : public TestHost {
protected:
    void SetUp() override {
        TestHost::SetUp();
        // One handler serves both kinds of connection: a request for the target list, and anything
        // else as a WebSocket upgrade. In the second case the order matters: handshake, then the
        // client's command, then the scripted frames, so no answer goes out before the command has
        // been read.
        devtools = std::make_unique<FakeDevTools>([this](tcp::socket& socket) {
            std::string pending;
            // pending goes on to readClientFrame, so that frame bytes which arrived together with
            // the head are not lost.
            const std::string head = fake::readHead(socket, &pending);
            if (head.rfind("GET /json/list ", 0) == 0) {
                fake::sendAll(socket, fake::httpAnswer("200 OK", script.targets));
                return;
            }
            fake::sendAll(socket, fake::switchingProtocols());
            const std::string command = fake::readClientFrame(socket, pending);
            {
                std::lock_guard<std::mutex> guard(script.lock);
                script.receivedCommand = command;
            }
            for (const std::string& frame : script.frames) fake::sendAll(socket, frame);
        });
        profile = home.path() / "profile";
        // The file is there from the start, but the service knows of no app window until a test
        // calls windowProfile.set(profile). The port stands on the first line.
        writeFile(profile / "DevToolsActivePort", std::to_string(devtools->port()) + "\n/devtools/browser/x\n");
    }
    void TearDown() override {
        TestHost::TearDown();
        // The handler captures this and reads script, so the endpoint must not outlive the
        // fixture. It goes after the host, the reverse of the order in SetUp.
        devtools.reset();
    }

    std::string pageAddress() const { return "http://127.0.0.1:" + std::to_string(port()) + "/ledger/"; }
    std::string socketAddress() const { return devtools->address("/devtools/page/P1"); }
    // Of the five targets the fourth is the one to pick for url. The first has the right address
    // but is a worker, the second is a page without a socket address, the third is another page,
    // and the fifth matches too late. The wrong ones that have a socket address use port 1, so
    // picking one would not reach the scripted endpoint.
    std::string targetList(const std::string& url) const {
        return R"([{"type":"service_worker","url":")" + url + R"(","webSocketDebuggerUrl":"ws://127.0.0.1:1/sw"},
                   {"type":"page","url":")" + url + R"(","webSocketDebuggerUrl":""},
                   {"type":"page","url":"http://127.0.0.1:1/other/","webSocketDebuggerUrl":"ws://127.0.0.1:1/o"},
                   {"type":"page","url":")" + url + R"(#top","webSocketDebuggerUrl":")" + socketAddress() + R"("},
                   {"type":"page","url":")" + url + R"(","webSocketDebuggerUrl":"ws://127.0.0.1:1/late"}])";
    }
    // A headers argument replaces the default instead of adding to it, so a test that also sends
    // Host or Origin has to repeat X-QM-PDF.
    HttpAnswer post(const std::string& body, const std::vector<std::pair<std::string, std::string>>& headers = {{"X-QM-PDF", "1"}}) {
        return send("POST", "/__pdf", body, headers);
    }
    // The address goes in without JSON escaping, so it must not contain quotes or backslashes.
    std::string bodyFor(const std::string& url) const { return "{\"url\":\"" + url + "\"}"; }

    std::filesystem::path profile;
    DevToolsScript script;
    std::unique_ptr<FakeDevTools> devtools;
};

}  // namespace

TEST_F(PdfService, ProbeAnswersNoContentOnlyWithAnAppWindowPort) {
    const HttpAnswer without = get("/__pdf");
    EXPECT_EQ(without.status, 501);
    EXPECT_EQ(without.body, "Save PDF needs the Edge app window\n");
    windowProfile.set(profile);
    EXPECT_EQ(get("/__pdf").status, 204);
    EXPECT_EQ(send("HEAD", "/__pdf").status, 204);
    // The first line trims to nothing, and the second is not taken in its place. The answer
    // changes without another windowProfile.set, so the port file is read anew for a probe.
    writeFile(profile / "DevToolsActivePort", "  \nsecond line\n");
    EXPECT_EQ(get("/__pdf").status, 501);
}

TEST_F(PdfService, DevToolsPortIsTheTrimmedFirstLineOfTheProfilesFile) {
    std::string error;
    EXPECT_FALSE(devtoolsPort({}, error));
    EXPECT_EQ(error, "no Edge app window");
    EXPECT_FALSE(devtoolsPort(home.path() / "nowhere", error));
    EXPECT_NE(error.find("DevToolsActivePort"), std::string::npos) << error;
    writeFile(profile / "DevToolsActivePort", "\t9222 \r\n/devtools/browser/abc\n");
    EXPECT_EQ(devtoolsPort(profile, error), "9222");
    writeFile(profile / "DevToolsActivePort", "");
    EXPECT_FALSE(devtoolsPort(profile, error));
    EXPECT_EQ(error, "no DevTools port");
}

TEST_F(PdfService, PostWithoutTheExactHeaderIsForbiddenWithOrWithoutAWindow) {
    // Without a window a request with the right header gets 501, so 403 in both rounds shows that
    // the header is checked first. The value "01" shows that it is compared as text, not as a
    // number.
    for (bool window : {false, true}) {
        if (window) windowProfile.set(profile);
        for (const auto& headers : std::vector<std::vector<std::pair<std::string, std::string>>> {
                 {}, {{"X-QM-PDF", "true"}}, {{"X-QM-PDF", "01"}}, {{"X-QM-PDF", "0"}}}) {
            const HttpAnswer answer = post(bodyFor(pageAddress()), headers);
            EXPECT_EQ(answer.status, 403);
            EXPECT_EQ(answer.body, "forbidden\n");
        }
    }
    EXPECT_EQ(devtools->connections(), 0);
}

TEST_F(PdfService, OtherMethodsAreAnsweredWithTheMethodsItTakes) {
    // The header is right and no window is set, so 405 instead of 501 shows that the method is
    // judged before the window.
    const HttpAnswer answer = send("PUT", "/__pdf", "{}", {{"X-QM-PDF", "1"}});
    EXPECT_EQ(answer.status, 405);
    EXPECT_EQ(answer.body, "GET or POST\n");
}

TEST_F(PdfService, PostWithoutAnAppWindowNeedsIt) {
    const HttpAnswer answer = post(bodyFor(pageAddress()));
    EXPECT_EQ(answer.status, 501);
    EXPECT_EQ(answer.body, "Save PDF needs the Edge app window\n");
}

TEST_F(PdfService, ABodyWithoutAPageAddressIsRefused) {
    windowProfile.set(profile);
    // The last body holds an address but its object is not closed: a parse failure gets the same
    // answer as a missing, empty or non-string url.
    for (const char* body : {"", "{}", "{\"url\":\"\"}", "{\"url\":7}", "[\"url\"]", "nonsense", "{\"url\":\"x\""}) {
        const HttpAnswer answer = post(body);
        EXPECT_EQ(answer.status, 400) << body;
        EXPECT_EQ(answer.body, "page address missing\n") << body;
    }
}

TEST_F(PdfService, AnAddressOfAnotherHostOrPortIsNotThisAppsPage) {
    windowProfile.set(profile);
    // The new variable hides the method of the same name even in its own initializer, so this-> is
    // needed.
    const std::string port = std::to_string(this->port());
    // The address must match in both host and port, so localhost does not pass for the numeric
    // loopback address, and a missing port does not pass either. The last one carries the right
    // host and port in its query, which a plain text search would accept.
    for (const std::string& url : std::vector<std::string> {"http://localhost:" + port + "/ledger/", "http://127.0.0.1:1/ledger/",
                                  "http://127.0.0.1/ledger/", "/ledger/", "http://127.0.0.1:" + port + "/a b",
                                  "http://127.0.0.1:" + port + "/%zz", "http://evil.example/?h=127.0.0.1:" + port}) {
        const HttpAnswer answer = post(bodyFor(url));
        EXPECT_EQ(answer.status, 400) << url;
        EXPECT_EQ(answer.body, "not this app's page\n") << url;
    }
    // The same check the other way round: a request that came to localhost.
    const HttpAnswer crossed = post(bodyFor(pageAddress()), {{"X-QM-PDF", "1"}, {"Host", "localhost:" + port}});
    EXPECT_EQ(crossed.status, 400);
    EXPECT_EQ(devtools->connections(), 0);
}

TEST_F(PdfService, APageThatIsNotOpenIsNotFound) {
    windowProfile.set(profile);
    script.targets = targetList("http://127.0.0.1:1/elsewhere/");
    const HttpAnswer answer = post(bodyFor(pageAddress()));
    EXPECT_EQ(answer.status, 404);
    EXPECT_EQ(answer.body, "the page was not found in Edge\n");
    // A list that cannot be parsed counts as one without the page, so it gives 404 and not the 502
    // of a failed print.
    script.targets = "<html>not json</html>";
    EXPECT_EQ(post(bodyFor(pageAddress())).status, 404);
}

TEST_F(PdfService, AnUnreachableTargetListIsNotFoundWithTheConnectionsError) {
    windowProfile.set(profile);
    // The number is saved for the failure message, since devtools is null after the reset. The
    // profile's file still names this port, where nothing listens any more.
    const std::uint16_t closedPort = devtools->port();
    devtools.reset();
    const HttpAnswer answer = post(bodyFor(pageAddress()));
    EXPECT_EQ(answer.status, 404);
    EXPECT_NE(answer.body.find("refused"), std::string::npos) << answer.body << " on port " << closedPort;
}

TEST_F(PdfService, PrintsThePageSkippingEventsAndStampsTheAnswer) {
    windowProfile.set(profile);
    script.targets = targetList(pageAddress());
    const std::string encoded = base64Encode(printedPdf);
    const std::string answer = "{\"id\":1,\"result\":{\"data\":\"" + encoded + "\"}}";
    // Three messages must be passed over: an event without an id, text that is not JSON, and an
    // answer to id 2. The real answer is then cut after 20 characters, inside the name "data",
    // with a ping between the halves. WebSocket allows control frames there, so the reader must
    // keep the first half while it handles the ping.
    script.frames = {fake::frame(1, "{\"method\":\"Page.frameNavigated\",\"params\":{}}"), fake::frame(1, "not json"),
                     fake::frame(1, "{\"id\":2,\"result\":{\"data\":\"QUJD\"}}"),
                     fake::frame(1, answer.substr(0, 20), false), fake::frame(9, ""),
                     fake::frame(0, answer.substr(20), true)};
    // The request ends in #section and the listed page in #top, so they match only if fragments
    // are left out of the comparison.
    const HttpAnswer printed = post(bodyFor(pageAddress() + "#section"));
    ASSERT_EQ(printed.status, 200) << printed.body;
    EXPECT_EQ(printed.header("Content-Type"), "application/pdf");
    EXPECT_EQ(printed.header("Cache-Control"), "no-store");
    EXPECT_EQ(printed.body, stampPDFInfo(printedPdf, "Quillmontane Rezova"));
    // stampPDFInfo returns a file it cannot read unchanged, so the comparison above would also
    // hold if nothing had been stamped. This line rules that out.
    EXPECT_NE(printed.body, printedPdf);
    // The command is compared as text, so the order of the keys counts as well as their values.
    // DevTools takes paper size and margins in inches.
    EXPECT_EQ(script.receivedCommand,
              R"({"id":1,"method":"Page.printToPDF","params":{"displayHeaderFooter":false,"marginBottom":0.4,)"
              R"("marginLeft":0.4,"marginRight":0.4,"marginTop":0.4,"paperHeight":11,"paperWidth":8.5,)"
              R"("preferCSSPageSize":true,"printBackground":true}})");
}

TEST_F(PdfService, ADevToolsErrorIsPassedOnAsBadGatewayWithItsMessage) {
    windowProfile.set(profile);
    script.targets = targetList(pageAddress());
    // The id marks this as the answer to the print command. Its message reaches the client, its
    // numeric code does not.
    script.frames = {fake::frame(1, R"({"id":1,"error":{"code":-32000,"message":"Printing failed"}})")};
    const HttpAnswer answer = post(bodyFor(pageAddress()));
    EXPECT_EQ(answer.status, 502);
    EXPECT_EQ(answer.body, "Edge could not make the PDF: Printing failed\n");
}

TEST_F(PdfService, BrokenAnswersAreBadGatewayNeverAPartialPdf) {
    windowProfile.set(profile);
    script.targets = targetList(pageAddress());
    // The third row sends the start of an answer and then a close frame (opcode 8). The fragment
    // is not taken for a result, and the close ends the wait with an error.
    const struct {
        std::vector<std::string> frames;
        std::string body;
    } cases[] = {
        {{fake::frame(1, R"({"id":1,"result":{"data":"not*base64"}})")},
         "Edge could not make the PDF: DevTools sent a PDF that is not valid base64\n"},
        {{fake::frame(1, R"({"id":1,"result":{}})")}, "Edge could not make the PDF: DevTools sent no PDF\n"},
        {{fake::frame(1, "{\"id\":1,\"res"), fake::frame(8, "")}, "Edge could not make the PDF: DevTools closed the connection\n"},
    };
    for (const auto& row : cases) {
        script.frames = row.frames;
        const HttpAnswer answer = post(bodyFor(pageAddress()));
        EXPECT_EQ(answer.status, 502);
        EXPECT_EQ(answer.body, row.body);
    }
}

TEST_F(PdfService, ATargetOffThisComputerIsNeverDialled) {
    windowProfile.set(profile);
    // The page address matches, so the target is found and the failure is 502, not 404. The
    // socket's host lies in a range reserved for documentation.
    script.targets = R"([{"type":"page","url":")" + pageAddress() + R"(","webSocketDebuggerUrl":"ws://192.0.2.7:9222/p"}])";
    const HttpAnswer answer = post(bodyFor(pageAddress()));
    EXPECT_EQ(answer.status, 502);
    EXPECT_EQ(answer.body, "Edge could not make the PDF: DevTools must be on this computer\n");
}

TEST_F(PdfService, AnotherSitesOriginIsForbiddenBeforeTheServiceRuns) {
    windowProfile.set(profile);
    // Header, body and window are all in order, so the Origin alone causes the 403. No connection
    // means that not even the target list was fetched.
    const HttpAnswer answer = post(bodyFor(pageAddress()), {{"X-QM-PDF", "1"}, {"Origin", "http://evil.example"}});
    EXPECT_EQ(answer.status, 403);
    EXPECT_EQ(devtools->connections(), 0);
}
