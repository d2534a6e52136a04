// The host's HTTP/1.1 server: a synchronous accept loop on 127.0.0.1 and one thread per connection
// (Boost.Beast parses requests; answers are written as they are).
//
// How a store plugs in: write a handler `void(Request&, Response&)` and register it in routes.cpp
// (registerRoutes) under its pattern; a pattern ending in "/" takes its whole subtree, the longest
// pattern wins, and handlers check the method themselves. The handler sees the decoded, cleaned path.
// Nothing of the body is read before the handler runs: it reads it through readBody (whole, with a
// limit) or readSome (streaming, e.g. an upload copied to an AtomicFileWriter), and it may answer
// without reading it at all; the server then ends the connection after the answer. An answer is
// `body`, or for large files `streamBody` with `streamLength`. Refusals: Response::refuse. The Host
// check (every route) and the Origin check ("/api/" and "/__pdf") answer 403 "forbidden" before any
// handler runs.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

class Clock;
class Router;

// A body could not be read because the connection broke.
struct BodyError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class BodySource {
public:
    virtual ~BodySource() = default;
    virtual std::size_t readSome(char* buffer, std::size_t size) = 0;
    virtual bool complete() const = 0;
};

class Request {
public:
    std::string method;     // as sent, e.g. "GET"
    std::string target;     // the request target as sent
    std::string path;       // percent-decoded path, without the query
    std::string rawQuery;   // the text after "?", undecoded
    std::vector<std::pair<std::string, std::string>> headers;

    // The first header of that name (compared without regard to case), or empty text.
    std::string header(std::string_view name) const;
    bool hasHeader(std::string_view name) const;
    // The first value of a query parameter, decoded; empty when the parameter is absent.
    std::optional<std::string> query(std::string_view name) const;

    // Reads up to size bytes of the body; 0 at its end. Throws BodyError when the connection breaks.
    std::size_t readSome(char* buffer, std::size_t size);

    enum class BodyRead { complete, tooLarge, failed };
    // Reads the whole body into `into` when it holds at most limit bytes; with more, reads limit + 1
    // bytes, stops, and says tooLarge (nothing beyond that is buffered).
    BodyRead readBody(std::string& into, std::size_t limit);
    // Reads at most limit bytes into `into`; says whether the body ended within them.
    bool readUpTo(std::string& into, std::size_t limit);

    bool bodyComplete() const;

    BodySource* source = nullptr;
};

class Response {
public:
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // A body too large to hold in memory: called once after the head is written, it writes the
    // streamLength bytes through `write`, which returns false once the client has gone.
    std::function<void(const std::function<bool(const char*, std::size_t)>& write)> streamBody;
    std::uint64_t streamLength = 0;

    // Sets a header, replacing any of the same name.
    void setHeader(std::string_view name, std::string value);
    std::string header(std::string_view name) const;
    // A plain-text refusal: the message and a line end.
    void refuse(int status, std::string_view message);
    // A JSON answer (Content-Type application/json, Cache-Control no-store) of already encoded text;
    // a line end is added.
    void sendJSON(std::string jsonText, int status = 200);
    // A redirect to location with the given status.
    void redirect(int status, std::string location);
};

using Handler = std::function<void(Request&, Response&)>;

class HttpServer {
public:
    // port 0 binds a free port (tests); the program always uses 47866.
    HttpServer(std::uint16_t port, Clock& clock);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds 127.0.0.1 on the port. False, with the reason, when the address is taken or cannot be bound.
    bool listen(std::string& error);
    std::uint16_t port() const { return port_; }
    Clock& clock() { return clock_; }
    Router& routes() { return *router_; }

    // Serves on a background thread until stop().
    void serveInBackground();
    // Stops accepting, cuts open connections and waits for their threads.
    void stop();

    // Handles one parsed request as a connection would (Host and Origin checks, then routing).
    void answer(Request& request, Response& response);

private:
    struct Listener;
    void acceptLoop();
    void serveConnection(std::shared_ptr<void> socket);

    std::uint16_t port_;
    Clock& clock_;
    std::unique_ptr<Router> router_;
    std::unique_ptr<Listener> listener_;
    std::thread acceptThread_;
    std::atomic<bool> stopping_ {false};
    std::mutex connectionsLock_;
    std::condition_variable connectionsDone_;
    std::set<void*> connections_;
};

// The reason phrase of a status code.
std::string_view statusText(int status);
