// The accept loop, one thread per connection, request parsing with Beast, the Host/Origin checks,
// and answers written with their Content-Length (or streamed).
#include "http_server.h"

#include <utility>  // before Asio, whose coroutine header needs std::exchange
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <limits>
#include <thread>

#include "platform.h"
#include "routes.h"
#include "url_text.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Folds only ASCII letters, independent of the locale, which suits header names: 'A' + 32 is 'a'.
bool equalsIgnoringCase(std::string_view left, std::string_view right) {
    if (left.size() != right.size()) return false;
    for (std::size_t i = 0; i < left.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
        if (lower(left[i]) != lower(right[i])) return false;
    }
    return true;
}

// The body of one request, read straight from the connection as the handler asks for it. A body of
// known length is read from the socket directly into the handler's buffer; Beast's parser reads the
// chunked ones.
class ConnectionBody : public BodySource {
public:
    ConnectionBody(tcp::socket& socket, beast::flat_buffer& buffer, http::request_parser<http::buffer_body>& parser,
                   bool expectsContinue)
        : socket_(socket), buffer_(buffer), parser_(parser), expectsContinue_(expectsContinue) {
        // remaining_ is set only for a body with a Content-Length; for a chunked or absent body it
        // stays empty and the parser says when the end is reached.
        if (!parser_.chunked() && !parser_.is_done() && parser_.content_length()) remaining_ = *parser_.content_length();
    }

    // Returns 0 only when the body is complete or size is 0, so callers can take 0 as the end. A
    // connection that breaks off earlier throws BodyError.
    std::size_t readSome(char* data, std::size_t size) override {
        if (complete() || size == 0) return 0;
        // The go-ahead is sent at the first read, not before, so a handler that refuses without
        // reading never invites the client to send its body.
        if (expectsContinue_ && !continueSent_) {
            static const char continueLine[] = "HTTP/1.1 100 Continue\r\n\r\n";
            beast::error_code error;
            asio::write(socket_, asio::buffer(continueLine, sizeof continueLine - 1), error);
            if (error) throw BodyError(error.message());
            continueSent_ = true;
        }
        if (remaining_) return readKnownLength(data, size);
        for (;;) {
            // The parser moves data and size on as it fills the buffer; with 4096 offered and 1096
            // left, 3000 bytes arrived.
            parser_.get().body().data = data;
            parser_.get().body().size = size;
            beast::error_code error;
            http::read_some(socket_, buffer_, parser_, error);
            // This code only says that the handler's buffer is full.
            if (error == http::error::need_buffer) error = {};
            if (error) throw BodyError(error.message());
            const std::size_t got = size - parser_.get().body().size;
            // A read may consume nothing but chunk framing. Returning 0 for that would look like
            // the end of the body, so the loop reads again.
            if (got > 0 || parser_.is_done()) return got;
        }
    }

    // Bytes of known length bypass the parser, which would therefore never report such a body as
    // done; the count decides instead.
    bool complete() const override { return remaining_ ? *remaining_ == 0 : parser_.is_done(); }
    bool continueSent() const { return continueSent_; }

private:
    std::size_t readKnownLength(char* data, std::size_t size) {
        // Asking for no more than the body still owes leaves the next request on the connection
        // untouched. The comparison is made in 64 bits because a body can be longer than size_t
        // holds on a 32-bit build.
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(size, *remaining_));
        std::size_t got = 0;
        if (buffer_.size() > 0) {
            // Bytes that arrived with the head come first.
            got = asio::buffer_copy(asio::buffer(data, want), buffer_.data());
            // Only the bytes taken are dropped; anything after them may be the start of the next
            // request and stays for read_header.
            buffer_.consume(got);
        } else {
            beast::error_code error;
            got = socket_.read_some(asio::buffer(data, want), error);
            if (error) throw BodyError(error.message());
        }
        *remaining_ -= got;
        return got;
    }

    tcp::socket& socket_;
    beast::flat_buffer& buffer_;
    http::request_parser<http::buffer_body>& parser_;
    bool expectsContinue_;
    bool continueSent_ = false;
    // Body bytes still to come, for Content-Length bodies only.
    std::optional<std::uint64_t> remaining_;
};

// Builds the status line and headers up to the blank line. The length passed in is written only
// with withLength, which is off for statuses that carry no body.
std::string headText(const Response& response, std::uint64_t length, bool closing, bool withLength) {
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + std::string(statusText(response.status)) +
                       "\r\n";
    for (const auto& [name, value] : response.headers) {
        // These two are decided by the connection code; a handler's own values could contradict
        // the lines added below.
        if (equalsIgnoringCase(name, "Content-Length") || equalsIgnoringCase(name, "Connection")) continue;
        // A line break inside a value would start a header of its own.
        std::string safe = value;
        for (char& c : safe)
            if (c == '\r' || c == '\n') c = ' ';
        head += name + ": " + safe + "\r\n";
    }
    if (withLength) head += "Content-Length: " + std::to_string(length) + "\r\n";
    if (closing) head += "Connection: close\r\n";
    head += "\r\n";
    return head;
}

// After these statuses a client expects no body and would read any bytes sent as the start of the
// next answer.
bool statusHasBody(int status) { return !(status < 200 || status == 204 || status == 304); }

// After an answer that left part of the body unread: stop sending, then read what the client
// still sends until it closes, so it sees the answer instead of a reset connection.
void closeGently(tcp::socket& socket) {
    beast::error_code error;
    socket.shutdown(tcp::socket::shutdown_send, error);
    char discard[16384];
    while (!error) socket.read_some(asio::buffer(discard), error);
    socket.close(error);
}

// Whether the head that came in could not be read as a request (rather than the connection ending).
bool unreadable(const beast::error_code& error) {
    // bad_method serves only to get at Beast's HTTP error category, which tells parse errors from
    // socket errors. The two exceptions belong to that category too but mean that the client
    // closed, between requests or in the middle of a head.
    return error.category() == http::make_error_code(http::error::bad_method).category() &&
           error != http::error::end_of_stream && error != http::error::partial_message;
}

// Always closes the connection, since after a head that could not be parsed nobody knows where the
// next request begins.
void refuseUnreadable(tcp::socket& socket) {
    Response response;
    response.refuse(400, "bad request");
    const std::string bytes = headText(response, response.body.size(), true, true) + response.body;
    beast::error_code error;
    asio::write(socket, asio::buffer(bytes), error);
    if (!error) closeGently(socket);
}

}  // namespace

// Gives the first match. A missing header and an empty one both yield empty text; hasHeader()
// tells them apart.
std::string Request::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (equalsIgnoringCase(key, name)) return value;
    return {};
}

bool Request::hasHeader(std::string_view name) const {
    for (const auto& entry : headers)
        if (equalsIgnoringCase(entry.first, name)) return true;
    return false;
}

std::optional<std::string> Request::query(std::string_view name) const { return queryValue(rawQuery, name); }

// A request without a source acts as one with an empty body that is already complete.
std::size_t Request::readSome(char* buffer, std::size_t size) { return source ? source->readSome(buffer, size) : 0; }

bool Request::bodyComplete() const { return !source || source->complete(); }

// Asks for one byte more than allowed so that an overlong body shows. With limit 10, a body of 10
// bytes is complete, while one of 11 fills the extra byte and is tooLarge. The limit must be below
// the largest size_t, or adding 1 wraps to 0. After failed, the contents of into are not usable.
Request::BodyRead Request::readBody(std::string& into, std::size_t limit) {
    try {
        return readUpTo(into, limit + 1) && into.size() <= limit ? BodyRead::complete : BodyRead::tooLarge;
    } catch (const BodyError&) {
        return BodyRead::failed;
    }
}

// True means that into holds the whole body; false means that the limit was reached with more to
// come.
bool Request::readUpTo(std::string& into, std::size_t limit) {
    into.clear();
    const std::size_t chunk = 1 << 20;
    while (into.size() < limit) {
        const std::size_t start = into.size();
        // The string grows geometrically on its own; only the piece being read is made ready.
        into.resize(start + std::min(limit - start, chunk));
        const std::size_t got = readSome(into.data() + start, into.size() - start);
        // Cuts the string back to what arrived, as a read may return far less than the piece made
        // ready.
        into.resize(start + got);
        if (got == 0) return true;
    }
    // A body exactly as long as the limit leaves the loop without a closing read of 0, so its end
    // is checked here.
    return bodyComplete();
}

// Replaces an existing header of that name in any letter case, so one set twice still goes out
// once.
void Response::setHeader(std::string_view name, std::string value) {
    for (auto& entry : headers) {
        if (equalsIgnoringCase(entry.first, name)) {
            entry.second = std::move(value);
            return;
        }
    }
    headers.emplace_back(std::string(name), std::move(value));
}

std::string Response::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (equalsIgnoringCase(key, name)) return value;
    return {};
}

void Response::refuse(int code, std::string_view message) {
    status = code;
    setHeader("Content-Type", "text/plain; charset=utf-8");
    body = std::string(message) + "\n";
    // serveConnection prefers streamBody over body, so a stream left from earlier would be sent in
    // place of this message.
    streamBody = nullptr;
}

void Response::sendJSON(std::string jsonText, int code) {
    status = code;
    setHeader("Content-Type", "application/json");
    setHeader("Cache-Control", "no-store");
    body = std::move(jsonText);
    body += "\n";
    streamBody = nullptr;
}

void Response::redirect(int code, std::string location) {
    status = code;
    setHeader("Location", std::move(location));
    body.clear();
}

struct HttpServer::Listener {
    // Declared before the acceptor, which is built on it and must be destroyed first.
    asio::io_context io;
    tcp::acceptor acceptor {io};
};

HttpServer::HttpServer(std::uint16_t port, Clock& clock)
    : port_(port), clock_(clock), router_(std::make_unique<Router>()), listener_(std::make_unique<Listener>()) {}

HttpServer::~HttpServer() { stop(); }

// Listens on the loopback address only, so other machines cannot connect. Each step runs only if
// those before it succeeded; on failure the acceptor is closed and error holds the reason.
bool HttpServer::listen(std::string& error) {
    beast::error_code failure;
    const tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), port_);
    tcp::acceptor& acceptor = listener_->acceptor;
    acceptor.open(endpoint.protocol(), failure);
    // Has to come between open and bind: the native handle exists by now and the address is not
    // yet taken.
    if (!failure) platform::prepareListeningSocket(static_cast<std::intptr_t>(acceptor.native_handle()));
    if (!failure) acceptor.bind(endpoint, failure);
    if (!failure) acceptor.listen(asio::socket_base::max_listen_connections, failure);
    if (failure) {
        error = failure.message();
        beast::error_code ignored;
        acceptor.close(ignored);
        return false;
    }
    // With port 0 the system chooses a port. The real number is needed because answer() compares
    // the Host header with it and stop() connects to it.
    port_ = acceptor.local_endpoint().port();
    return true;
}

// Call it after listen() has succeeded; stop() joins this thread.
void HttpServer::serveInBackground() {
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

void HttpServer::acceptLoop() {
    while (!stopping_) {
        auto socket = std::make_shared<tcp::socket>(listener_->io);
        beast::error_code error;
        listener_->acceptor.accept(*socket, error);
        // Checked again after accept returns, because the connection that woke it may be the one
        // stop() made.
        if (stopping_) break;
        if (error) {
            // Out of file handles and the like: give connections a moment to close rather
            // than spin on the same failure.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        platform::keepFromChildren(static_cast<std::intptr_t>(socket->native_handle()));
        // Answers go out in more than one write; without this a kept-alive connection waits
        // for the peer's delayed acknowledgement (about 40 ms) before each next answer.
        socket->set_option(tcp::no_delay(true), error);
        {
            // The socket is entered before its thread starts, so the thread cannot remove it too
            // early, and on the accept thread, so once stop() has joined that thread no new entry
            // can appear.
            std::lock_guard<std::mutex> guard(connectionsLock_);
            connections_.insert(socket.get());
        }
        // The detached thread shares ownership of the socket; stop() follows its end through
        // connections_ instead of joining it.
        std::thread([this, socket] { serveConnection(socket); }).detach();
    }
}

// Does nothing if serving never began or has already been stopped, so the destructor may call it
// again. It must not be called from a handler: it would wait for that handler's own connection to
// finish.
void HttpServer::stop() {
    if (!acceptThread_.joinable()) return;
    // Must be set before the waking connection is made, or the accept loop would serve it and
    // block again.
    stopping_ = true;
    {
        // A connection of our own wakes the blocking accept, which then sees the flag.
        asio::io_context io;
        tcp::socket waker(io);
        beast::error_code ignored;
        waker.connect(tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), port_), ignored);
        acceptThread_.join();
    }
    beast::error_code ignored;
    listener_->acceptor.close(ignored);
    std::unique_lock<std::mutex> guard(connectionsLock_);
    // Shutting the sockets down makes blocked reads and writes return, which lets their threads
    // finish. The pointers are valid under the lock because a thread keeps its socket alive until
    // it has removed the entry.
    for (void* open : connections_) static_cast<tcp::socket*>(open)->shutdown(tcp::socket::shutdown_both, ignored);
    // The connection threads use this object's members, so it may not be destroyed before the last
    // has signed off.
    connectionsDone_.wait(guard, [this] { return connections_.empty(); });
}

// Serves requests on one connection until either side closes it. The handle must hold a
// tcp::socket, as acceptLoop passes.
void HttpServer::serveConnection(std::shared_ptr<void> handle) {
    tcp::socket& socket = *static_cast<tcp::socket*>(handle.get());
    // Lives across requests, because a read may bring in the start of the next request along with
    // the current one.
    beast::flat_buffer buffer;
    try {
        for (;;) {
            http::request_parser<http::buffer_body> parser;
            // Beast's own limit on request bodies would cut off large uploads; how much to accept
            // is left to each handler.
            parser.body_limit(std::numeric_limits<std::uint64_t>::max());
            // A head over 64 KiB fails as a parse error and is answered with 400.
            parser.header_limit(64 * 1024);
            beast::error_code error;
            http::read_header(socket, buffer, parser, error);
            // Body bytes that came in with the head are kept for the handler to read.
            if (error == http::error::need_buffer) error = {};
            if (error) {
                if (unreadable(error)) refuseUnreadable(socket);
                break;
            }
            const auto& message = parser.get();
            Request request;
            request.method = std::string(message.method_string());
            request.target = std::string(message.target());
            for (const auto& field : message) request.headers.emplace_back(field.name_string(), field.value());
            const bool expectsContinue = equalsIgnoringCase(request.header("Expect"), "100-continue");
            ConnectionBody body(socket, buffer, parser, expectsContinue);
            // body and request last for this turn of the loop only, so a handler must not keep a
            // reference to either.
            request.source = &body;
            const bool clientCloses = !message.keep_alive();

            Response response;
            try {
                answer(request, response);
            } catch (const std::exception& failure) {
                // Starts afresh so that headers or a stream set before the exception do not end up
                // in the error answer.
                response = Response();
                response.refuse(500, failure.what());
            }

            // A small unread remainder is skipped so the connection can carry on; a larger one ends it.
            bool closing = clientCloses;
            if (!body.complete()) {
                // The client was never told to go on and may or may not send its body, so the
                // start of the next request cannot be known.
                if (expectsContinue && !body.continueSent()) closing = true;
                else {
                    try {
                        char discard[16384];
                        // Skipping goes on while less than 262144 bytes are gone: a rest of 100 KB
                        // is read away and the connection is kept, while a rest of 1 GB stops soon
                        // after the mark and leads to closing.
                        std::size_t skipped = 0;
                        while (!body.complete() && skipped < 256 * 1024) skipped += body.readSome(discard, sizeof discard);
                    } catch (const BodyError&) {
                        // The connection broke while the rest was being read, so it ends here
                        // without an answer.
                        break;
                    }
                    if (!body.complete()) closing = true;
                }
            }

            // HEAD gets the same head as GET, Content-Length included, but no body bytes.
            const bool head = request.method == "HEAD";
            const bool hasBody = statusHasBody(response.status);
            const std::uint64_t length = response.streamBody ? response.streamLength : response.body.size();
            const std::string headBytes = headText(response, length, closing, hasBody);
            asio::write(socket, asio::buffer(headBytes), error);
            if (!error && hasBody && !head) {
                if (response.streamBody) {
                    std::uint64_t written = 0;
                    response.streamBody([&](const char* data, std::size_t size) {
                        asio::write(socket, asio::buffer(data, size), error);
                        written += size;
                        // False tells the streaming function to stop, as further writes would fail
                        // too.
                        return !error;
                    });
                    // A body that fell short of its length leaves the client waiting: end the connection.
                    if (written != length) break;
                } else {
                    asio::write(socket, asio::buffer(response.body), error);
                }
            }
            if (error) break;
            if (closing) {
                // The slow close is needed only with unread body bytes; otherwise the plain
                // shutdown below is enough.
                if (!body.complete()) closeGently(socket);
                break;
            }
        }
    } catch (const std::exception&) {
        // The connection broke; nothing more can be sent on it.
    }
    beast::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    // The socket is closed before its entry goes, so an empty connections_ means that every
    // connection is closed.
    socket.close(ignored);
    std::lock_guard<std::mutex> guard(connectionsLock_);
    connections_.erase(handle.get());
    // Signalled with the lock still held, so stop() cannot return and let the members be destroyed
    // between the removal and this call.
    connectionsDone_.notify_all();
}

// Checks the host, then decodes the path, then checks the origin, and only then passes the request
// to the router. A refusal at any step means that no handler runs.
void HttpServer::answer(Request& request, Response& response) {
    const std::string port = std::to_string(port_);
    std::string host = request.header("Host");
    std::string target = request.target;
    // A target that names the host in full stands for the Host header (as HTTP/1.1 has it).
    if (const std::optional<AbsoluteTarget> absolute = splitAbsoluteTarget(target)) {
        host = absolute->authority;
        target = absolute->rest;
    }
    if (host != "127.0.0.1:" + port && host != "localhost:" + port) {
        response.refuse(403, "forbidden");
        return;
    }
    const std::size_t question = target.find('?');
    // "/a?b=1" gives the path "/a" and the raw query "b=1". The query is split off before
    // decoding, so an encoded question mark stays part of the path.
    request.rawQuery = question == std::string::npos ? "" : target.substr(question + 1);
    const std::optional<std::string> decoded = decodePath(target.substr(0, question));
    if (!decoded) {
        response.refuse(400, "bad request");
        return;
    }
    request.path = *decoded;
    const std::string cleaned = cleanPath(request.path);
    // The tests cover "/api" itself and whatever lies below it, but not a name such as "/apix".
    // They use the cleaned form, while request.path keeps the decoded one.
    const bool guarded = cleaned == "/api" || cleaned.rfind("/api/", 0) == 0 || cleaned == "/__pdf";
    // A request without Origin passes, since browsers leave it out of ordinary same-origin GETs.
    // If present, it must name this server, so the "null" of a sandboxed page is refused.
    if (guarded && request.hasHeader("Origin")) {
        const std::string origin = request.header("Origin");
        if (origin != "http://127.0.0.1:" + port && origin != "http://localhost:" + port) {
            response.refuse(403, "forbidden");
            return;
        }
    }
    router_->dispatch(request, response);
}

// The phrase is for display and clients go by the number, so a code without an entry still makes a
// valid status line.
std::string_view statusText(int status) {
    switch (status) {
        case 100: return "Continue";
        case 200: return "OK";
        case 204: return "No Content";
        case 206: return "Partial Content";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 304: return "Not Modified";
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 409: return "Conflict";
        case 412: return "Precondition Failed";
        case 413: return "Payload Too Large";
        case 416: return "Range Not Satisfiable";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 502: return "Bad Gateway";
        default: return "Status";
    }
}
