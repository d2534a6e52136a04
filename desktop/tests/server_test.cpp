// The server and route table over real connections: the Host and Origin checks, path cleaning and
// redirects, keep-alive, bodies that arrive with the head, early answers, and concurrent connections.
#include <gtest/gtest.h>

#include <boost/asio.hpp>

#include "routes.h"
#include "test_host.h"

namespace {

// Checks the running server through two ways in: the client helpers for ordinary requests, and
// raw() where the exact bytes or the closing of the connection matter. raw() returns only when the
// server closes, so its requests either ask for that with "Connection: close" or are ones the
// server must end by itself; in the second case the return is part of the proof. The port differs
// from run to run, so Host and Origin values are built with own(). Handlers that a test needs for
// itself are added to the route table of the server already running.
class Server : public TestHost {
protected:
    std::string own(const char* host) const { return std::string(host) + ":" + std::to_string(port()); }

    // Sends raw bytes and reads until the server closes.
    std::string raw(const std::string& bytes) {
        boost::asio::io_context io;
        boost::asio::ip::tcp::socket socket(io);
        socket.connect({boost::asio::ip::make_address_v4("127.0.0.1"), port()});
        boost::asio::write(socket, boost::asio::buffer(bytes));
        std::string answer;
        char buffer[4096];
        boost::system::error_code error;
        for (;;) {
            const std::size_t got = socket.read_some(boost::asio::buffer(buffer), error);
            // The server's close arrives as an error, end of file, and is the normal way out. What
            // was read before it is kept.
            if (error) break;
            answer.append(buffer, got);
        }
        return answer;
    }
};

TEST_F(Server, AnswersForbiddenToAnyOtherHost) {
    // The four cases are a foreign name with the right port, the right address without a port,
    // with a wrong port, and a port that is not a number.
    for (const std::string& host : {std::string("evil.example:") + std::to_string(port()), std::string("127.0.0.1"),
                                   std::string("127.0.0.1:1"), std::string("LOCALHOST:x")}) {
        const HttpAnswer answer = httpSend(port(), "GET", "/ledger/", "", {{"Host", host}});
        EXPECT_EQ(answer.status, 403) << host;
        EXPECT_EQ(answer.body, "forbidden\n");
    }
    EXPECT_EQ(httpSend(port(), "GET", "/ledger/", "", {{"Host", own("localhost")}}).status, 200);
    EXPECT_EQ(httpSend(port(), "GET", "/ledger/", "", {{"Host", own("127.0.0.1")}}).status, 200);
}

TEST_F(Server, RefusesForeignOriginsOnTheServicesOnly) {
    const std::vector<std::pair<std::string, std::string>> foreign = {{"Origin", "https://evil.example"}};
    const HttpAnswer move = send("POST", "/api/ledger/folder", "{\"path\":\"/tmp/x\"}", foreign);
    EXPECT_EQ(move.status, 403);
    EXPECT_EQ(move.body, "forbidden\n");
    EXPECT_EQ(send("GET", "/api/handoff/qm-theme", "", foreign).status, 403);
    EXPECT_EQ(send("GET", "/__pdf", "", foreign).status, 403);
    // Browsers send "null" for pages without a real origin, such as sandboxed frames. It must
    // count as foreign, not as missing.
    EXPECT_EQ(send("GET", "/api/ledger/info", "", {{"Origin", "null"}}).status, 403);
    // The page's own origins, and calls without an Origin, pass.
    EXPECT_EQ(send("GET", "/api/ledger/info", "", {{"Origin", "http://" + own("127.0.0.1")}}).status, 200);
    EXPECT_EQ(send("GET", "/api/ledger/info", "", {{"Origin", "http://" + own("localhost")}}).status, 200);
    EXPECT_EQ(get("/api/ledger/info").status, 200);
    // The app's files are not services: another site may link them.
    EXPECT_EQ(send("GET", "/ledger/", "", foreign).status, 200);
}

TEST_F(Server, RedirectsUncleanPathsPermanentlyKeepingTheQuery) {
    // The pairs cover dot segments, doubled slashes and a missing final slash. The encoded %2e%2e
    // has to be decoded before cleaning, so that /backups/%2e%2e/books climbs one level just as a
    // plain ".." does.
    const std::pair<const char*, const char*> cases[] = {
        {"/ledger/./index.html", "/ledger/index.html"},
        {"//api//ledger/info", "/api/ledger/info"},
        {"/api/ledger/backups/../info?x=1", "/api/ledger/info?x=1"},
        {"/api/ledger/backups/%2e%2e/books", "/api/ledger/books"},
        {"/api/ledger", "/api/ledger/"},
        {"/api/handoff?a=b", "/api/handoff/?a=b"},
    };
    for (const auto& [from, to] : cases) {
        const HttpAnswer answer = get(from);
        EXPECT_EQ(answer.status, 301) << from;
        EXPECT_EQ(answer.header("Location"), to) << from;
    }
}

TEST_F(Server, KeepAliveAnswers204ForAnyMethodAndMovesTheTimeForward) {
    for (const char* method : {"GET", "POST", "PUT", "DELETE", "HEAD"}) {
        // Moving the clock before each request gives each method its own time. A method that
        // failed to record it would leave the value of the one before.
        clock.advance(7);
        const HttpAnswer answer = send(method, "/__alive");
        EXPECT_EQ(answer.status, 204) << method;
        EXPECT_EQ(answer.body, "");
        EXPECT_EQ(lastAlive.get(), clock.now()) << method;
    }
}

TEST_F(Server, ReadsABodyThatArrivesInOnePieceWithTheHead) {
    // Head and body go out in a single write, so the server may receive body bytes while still
    // reading the head. Those must be handed on, or it would wait for bytes that have already
    // come.
    const std::string body = "{\"books\":{\"companies\":[]}}";
    const std::string answer = raw("PUT /api/ledger/books?base=0 HTTP/1.1\r\nHost: " + own("127.0.0.1") +
                                   "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                                   std::to_string(body.size()) + "\r\n\r\n" + body);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
    // The first save on base 0 becomes revision 1.
    EXPECT_NE(answer.find("{\"rev\":1,"), std::string::npos) << answer;
}

TEST_F(Server, ServesSeveralRequestsOnOneKeptAliveConnection) {
    const std::string host = "Host: " + own("127.0.0.1") + "\r\n";
    // Three requests are sent without waiting for an answer, so the server must stop reading each
    // body exactly at its length: the "{}" is followed at once by the next GET. Only the last one
    // asks to close.
    const std::string answer = raw("GET /__alive HTTP/1.1\r\n" + host + "\r\nPUT /api/handoff/qm-theme HTTP/1.1\r\n" +
                                   host + "Content-Length: 2\r\n\r\n{}GET /api/handoff/qm-theme HTTP/1.1\r\n" + host +
                                   "Connection: close\r\n\r\n");
    EXPECT_NE(answer.find("HTTP/1.1 204"), std::string::npos);
    // The line break belongs to the empty line that ends the head, so the stored body comes back
    // as exactly two bytes.
    EXPECT_EQ(answer.substr(answer.size() - 3), "\n{}") << answer;
}

TEST_F(Server, ReadsChunkedBodies) {
    // The chunk sizes are 5 for {"the and 8 for me":"x"}, which join to one 13-byte object. The
    // chunk of size 0 ends the body.
    const std::string answer = raw("PUT /api/handoff/qm-theme HTTP/1.1\r\nHost: " + own("127.0.0.1") +
                                   "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                                   "5\r\n{\"the\r\n8\r\nme\":\"x\"}\r\n0\r\n\r\n");
    EXPECT_EQ(answer.rfind("HTTP/1.1 204", 0), 0u) << answer;
    EXPECT_EQ(get("/api/handoff/qm-theme").body, "{\"theme\":\"x\"}");
}

TEST_F(Server, SendsContinueOnlyWhenTheHandlerReadsTheBody) {
    const std::string body = "{\"theme\":\"dark\"}";
    const std::string answer = raw("PUT /api/handoff/qm-theme HTTP/1.1\r\nHost: " + own("127.0.0.1") +
                                   "\r\nExpect: 100-continue\r\nConnection: close\r\nContent-Length: " +
                                   std::to_string(body.size()) + "\r\n\r\n" + body);
    // The interim answer must come first, and the final one follows on the same connection.
    EXPECT_EQ(answer.rfind("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 204", 0), 0u) << answer;
    // A key outside the three is refused before the body is wanted: no 100, and the connection ends.
    const std::string refused = raw("PUT /api/handoff/other HTTP/1.1\r\nHost: " + own("127.0.0.1") +
                                    "\r\nExpect: 100-continue\r\nContent-Length: 1000000\r\n\r\n");
    // A million bytes are announced and none are sent. The server has to answer from the head
    // alone and then close, or raw() would not return.
    EXPECT_EQ(refused.rfind("HTTP/1.1 404", 0), 0u) << refused;
    EXPECT_NE(refused.find("Connection: close"), std::string::npos);
}

TEST_F(Server, AnswersALargeRefusedUploadInsteadOfResettingTheConnection) {
    // 64 MiB and one byte is over the hand-off limit; the client sends all of it and still reads the refusal.
    HttpCall call;
    call.method = "PUT";
    call.target = "/api/handoff/qm-theme";
    // 64 times 1024 times 1024 is 67108864, so this is the smallest length over the limit.
    call.streamLength = 67108865;
    // The body is made up piece by piece as it is sent, so the test never holds 64 MiB in memory.
    call.fill = [](char* buffer, std::size_t size) {
        std::fill(buffer, buffer + size, 'x');
        return size;
    };
    const HttpAnswer answer = httpCall(port(), call);
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.body, "nothing sent\n");
    // 204 here means the key is still empty: no part of the refused upload was kept.
    EXPECT_EQ(get("/api/handoff/qm-theme").status, 204);
}

TEST_F(Server, ServesConnectionsConcurrently) {
    // A connection that has sent only half its head does not hold up the others.
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket slow(io);
    slow.connect({boost::asio::ip::make_address_v4("127.0.0.1"), port()});
    // The empty line that ends a head is missing, so the server must go on waiting on this
    // connection. The socket stays open until the test ends.
    boost::asio::write(slow, boost::asio::buffer(std::string("GET /__alive HTTP/1.1\r\n")));
    std::vector<std::thread> clients;
    // Atomic because the sixteen client threads count into it at the same time. The total is read
    // after all of them are joined.
    std::atomic<int> answered {0};
    for (int i = 0; i < 16; ++i)
        clients.emplace_back([&] {
            // Failed checks are counted rather than asserted in the thread, and the comparison
            // after the joins shows how many got through.
            if (httpGet(port(), "/api/ledger/info").status == 200) ++answered;
        });
    for (auto& client : clients) client.join();
    EXPECT_EQ(answered, 16);
}

TEST_F(Server, ALineBreakInAHeaderValueCannotStartAHeaderOfItsOwn) {
    // The handler copies a decoded query value straight into a header, so the cleaning has to
    // happen in the server and not in each handler.
    server->routes().handle("/echo-name", [](Request& request, Response& response) {
        response.setHeader("X-Name", request.query("name").value_or(""));
        response.status = 204;
    });
    const std::string answer = raw("GET /echo-name?name=a%0D%0ASet-Cookie:%20x=1 HTTP/1.1\r\nHost: " +
                                   own("127.0.0.1") + "\r\nConnection: close\r\n\r\n");
    // The decoded carriage return and line feed each become a space, hence the two spaces after
    // "a".
    EXPECT_NE(answer.find("X-Name: a  Set-Cookie: x=1\r\n"), std::string::npos) << answer;
    EXPECT_EQ(answer.find("\nSet-Cookie"), std::string::npos) << answer;
}

TEST_F(Server, AStreamedBodyThatFallsShortEndsTheConnection) {
    server->routes().handle("/short", [](Request&, Response& response) {
        // The handler promises 100 bytes and writes 9. The head with that length has already gone
        // out, so closing is the only way left to tell the client that nothing more will come.
        response.streamLength = 100;
        response.streamBody = [](const std::function<bool(const char*, std::size_t)>& write) { write("only this", 9); };
    });
    // The request does not ask to close, so that raw() returns at all shows the server did it
    // unasked.
    const std::string answer = raw("GET /short HTTP/1.1\r\nHost: " + own("127.0.0.1") + "\r\n\r\n");
    EXPECT_NE(answer.find("Content-Length: 100\r\n"), std::string::npos);
    EXPECT_EQ(answer.substr(answer.size() - 9), "only this");  // and the server closed rather than wait
}

TEST_F(Server, ARequestNamingTheHostInFullIsServedByItsPathAndThatHostIsChecked) {
    // This is the form a client uses towards a proxy, with scheme and host in the request line.
    // The path and query after the host must reach the route as usual.
    const std::string info = raw("GET http://" + own("127.0.0.1") + "/api/ledger/info?x=1 HTTP/1.1\r\nHost: " +
                                 own("127.0.0.1") + "\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(info.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << info;
    EXPECT_NE(info.find("{\"backups\":0,"), std::string::npos) << info;
    // The host in the target stands for the Host header, whatever that says.
    const std::string page = raw("GET HTTP://" + own("localhost") + "/ledger/ HTTP/1.1\r\nHost: evil.example\r\n"
                                 "Connection: close\r\n\r\n");
    EXPECT_EQ(page.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << page.substr(0, 200);
    const std::string foreign = raw("GET http://evil.example/api/ledger/info HTTP/1.1\r\nHost: " + own("127.0.0.1") +
                                    "\r\nConnection: close\r\n\r\n");
    // The reverse of the case before: a good Host header does not help when the target names a
    // foreign host.
    EXPECT_EQ(foreign.rfind("HTTP/1.1 403 Forbidden\r\n", 0), 0u) << foreign;
    // Without a path the target names the root; unclean paths are redirected by their path alone.
    const std::string root = raw("GET http://" + own("127.0.0.1") + " HTTP/1.1\r\nConnection: close\r\n\r\n");
    // No Host header is sent here, so the host can only have come from the target.
    EXPECT_NE(root.find("Location: /ledger/\r\n"), std::string::npos) << root;
    const std::string unclean = raw("GET http://" + own("127.0.0.1") + "/api//ledger/./info?x=1 HTTP/1.1\r\n"
                                    "Connection: close\r\n\r\n");
    // The new address holds just the path and query, without the scheme and host of the request.
    EXPECT_NE(unclean.find("Location: /api/ledger/info?x=1\r\n"), std::string::npos) << unclean;
}

TEST_F(Server, AnswersARequestItCannotReadWith400BadRequest) {
    // One request has no valid first line; the other has a good first line but a header without
    // its colon.
    for (const std::string& request : {std::string("GARBAGE\r\n\r\n"),
                                       "GET /ledger/ HTTP/1.1\r\nHost " + own("127.0.0.1") + "\r\n\r\n"}) {
        const std::string answer = raw(request);
        ASSERT_EQ(answer.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u) << answer;
        // The 4 skips the empty line that ends the head, so this compares the whole body.
        EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), "bad request\n") << answer;
        EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << answer;
    }
}

TEST(ServerListen, ASecondServerCannotBindTheSameAddress) {
    FakeClock clock;
    // Port 0 lets the system choose a free port. The number is known only after listen(), so the
    // second server is made after it.
    HttpServer first(0, clock);
    std::string error;
    ASSERT_TRUE(first.listen(error)) << error;
    HttpServer second(first.port(), clock);
    // The failure must be returned together with a text, while the first server still holds the
    // port.
    EXPECT_FALSE(second.listen(error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
