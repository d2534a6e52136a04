// The WebSocket client over a plain TCP stream. Every operation runs on the connection's own
// io_context with the connection's one deadline, so a silent or slow peer ends in a time-out error.
#include "websocket.h"

#include <utility>  // before Boost.Asio, whose coroutine header needs std::exchange

#include <boost/asio.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "base64.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

namespace {

// Also sizes the chunk in take, where a step is bounded by the bytes waiting in the buffer, so one
// constant keeps the two arrays in agreement.
constexpr std::size_t readBufferSize = 4096;
constexpr std::size_t handshakeLimit = 64 * 1024;

// One generator per thread, seeded on that thread's first call. The distribution is over int
// because the standard does not allow character types there.
void randomBytes(unsigned char* into, std::size_t count) {
    static thread_local std::mt19937 generator(std::random_device {}());
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::size_t i = 0; i < count; ++i) into[i] = static_cast<unsigned char>(byte(generator));
}

struct Address {
    std::string host;
    std::uint16_t port = 80;
    std::string hostAndPort;  // as written, for the Host header
    std::string pathAndQuery;
};

std::optional<Address> parseAddress(std::string_view text) {
    static constexpr std::string_view scheme = "ws://";
    if (text.substr(0, scheme.size()) != scheme) return std::nullopt;
    text.remove_prefix(scheme.size());
    const std::size_t slash = text.find_first_of("/?#");
    Address address;
    address.hostAndPort = std::string(text.substr(0, slash));
    std::string rest = slash == std::string_view::npos ? "" : std::string(text.substr(slash));
    const std::size_t fragment = rest.find('#');
    if (fragment != std::string::npos) rest.erase(fragment);
    address.pathAndQuery = rest.empty() || rest[0] != '/' ? "/" + rest : rest;
    const std::size_t colon = address.hostAndPort.rfind(':');
    address.host = address.hostAndPort.substr(0, colon);
    if (colon != std::string::npos) {
        const std::string digits = address.hostAndPort.substr(colon + 1);
        // Five digits reach at most 99999, so the sum below cannot overflow before the range test.
        if (digits.empty() || digits.size() > 5) return std::nullopt;
        unsigned value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        if (value == 0 || value > 65535) return std::nullopt;
        address.port = static_cast<std::uint16_t>(value);
    }
    // Both texts are pasted into the request head, where a space or line break would end a field
    // early. The cast keeps bytes above 0x7f from comparing as negative and being refused.
    for (char c : address.hostAndPort + address.pathAndQuery)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return std::nullopt;
    return address;
}

std::string describe(const boost::system::error_code& error) {
    if (error == beast::error::timeout) return "DevTools did not answer in time";
    return error.message();
}

}  // namespace

// The bytes from begin up to end are received but not yet consumed; begin == end means the buffer
// is empty. The context is declared before the stream because the stream is built on it and must
// be destroyed first.
struct WebSocketConnection::State {
    asio::io_context io;
    beast::tcp_stream stream {io};
    // Set once by dial and not renewed between operations, so time spent on one is gone for the
    // next.
    std::chrono::steady_clock::time_point deadline;
    char buffer[readBufferSize];
    std::size_t begin = 0;
    std::size_t end = 0;

    // Starts one asynchronous operation and runs the context until it completes or the deadline passes.
    template <class Start>
    boost::system::error_code run(Start&& start) {
        // A placeholder until the completion handler overwrites it.
        boost::system::error_code result = asio::error::would_block;
        // The expiry applies to operations started after it is set, so it must come before start.
        stream.expires_at(deadline);
        start(result);
        // A context that has run out of work stays stopped, and without the restart the second
        // operation's run would return at once.
        io.restart();
        // Blocks until the handler has run, which is why handlers may capture the caller's locals
        // by reference.
        io.run();
        return result;
    }

    // Reads what the peer has sent into the empty buffer.
    std::string fill() {
        begin = end = 0;
        std::size_t got = 0;
        const boost::system::error_code error = run([&](boost::system::error_code& result) {
            stream.async_read_some(asio::buffer(buffer, readBufferSize),
                                   [&](const boost::system::error_code& e, std::size_t n) {
                                       result = e;
                                       got = n;
                                   });
        });
        if (error) return describe(error);
        end = got;
        return {};
    }

    // Exactly count bytes; each is XORed with the mask when one is given.
    std::string take(std::uint64_t count, const unsigned char* mask, const std::function<void(const char*, std::size_t)>& use) {
        std::uint64_t done = 0;
        char chunk[readBufferSize];
        while (done < count) {
            if (begin == end) {
                const std::string failure = fill();
                if (!failure.empty()) return failure;
            }
            // For 10000 bytes arriving in full buffers the steps are 4096, 4096 and 1808. Bytes
            // beyond count stay in the buffer for the next call.
            const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(end - begin, count - done));
            for (std::size_t i = 0; i < step; ++i) {
                chunk[i] = buffer[begin + i];
                // The mask position follows the offset in the whole payload, not in the piece:
                // after a first piece of 5 bytes, the next begins with mask[1].
                if (mask) chunk[i] = static_cast<char>(chunk[i] ^ mask[(done + i) % 4]);
            }
            use(chunk, step);
            begin += step;
            done += step;
        }
        return {};
    }

    std::string takeBytes(unsigned char* into, std::size_t count) {
        // Lives outside the callback because a short header can be split across two reads and
        // arrive in two calls.
        std::size_t at = 0;
        return take(count, nullptr, [&](const char* data, std::size_t size) {
            for (std::size_t i = 0; i < size; ++i) into[at++] = static_cast<unsigned char>(data[i]);
        });
    }

    std::string write(std::string_view bytes) {
        const boost::system::error_code error = run([&](boost::system::error_code& result) {
            asio::async_write(stream, asio::buffer(bytes.data(), bytes.size()),
                              [&](const boost::system::error_code& e, std::size_t) { result = e; });
        });
        return error ? describe(error) : std::string();
    }

    // The HTTP answer to the handshake, up to its blank line; what follows stays in the buffer.
    std::string readHead(std::string& head) {
        for (;;) {
            if (begin == end) {
                const std::string failure = fill();
                if (!failure.empty()) return failure;
            }
            // Steps back three bytes because the blank line may be split between reads, with
            // "\r\n\r" ending one and "\n" starting the next.
            const std::size_t searchFrom = head.size() < 3 ? 0 : head.size() - 3;
            head.append(buffer + begin, end - begin);
            begin = end;
            const std::size_t blank = head.find("\r\n\r\n", searchFrom);
            if (blank != std::string::npos) {
                // With 200 bytes in head and the blank line at 150, extra is 46. Those bytes came
                // with the latest read, so moving begin back by 46 returns them to the buffer,
                // where read finds them as the first frame.
                const std::size_t extra = head.size() - (blank + 4);
                begin = end - extra;
                head.resize(blank + 4);
                return {};
            }
            // Tested after the search, so an answer whose blank line has just arrived is accepted
            // even if it passes the limit.
            if (head.size() > handshakeLimit) return "DevTools sent an overlong handshake answer";
        }
    }
};

WebSocketConnection::WebSocketConnection(std::unique_ptr<State> state) : state_(std::move(state)) {}

WebSocketConnection::~WebSocketConnection() { close(); }

std::unique_ptr<WebSocketConnection> WebSocketConnection::dial(std::string_view text, std::chrono::milliseconds limit,
                                                               std::string& error) {
    const std::optional<Address> address = parseAddress(text);
    if (address && address->host != "127.0.0.1" && address->host != "localhost") {
        error = "DevTools must be on this computer";
        return nullptr;
    }
    if (!address) {
        error = "bad DevTools address";
        return nullptr;
    }
    auto state = std::make_unique<State>();
    state->deadline = std::chrono::steady_clock::now() + limit;
    // No name lookup takes place: "localhost" stands for both loopback addresses, and the connect
    // tries IPv4 first, then IPv6.
    std::vector<tcp::endpoint> endpoints {tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), address->port)};
    if (address->host == "localhost") endpoints.emplace_back(asio::ip::make_address_v6("::1"), address->port);
    boost::system::error_code failure = state->run([&](boost::system::error_code& result) {
        state->stream.async_connect(endpoints, [&](const boost::system::error_code& e, const tcp::endpoint&) { result = e; });
    });
    if (failure) {
        error = describe(failure);
        return nullptr;
    }

    // The WebSocket standard asks for a 16-byte random key, new for each connection.
    unsigned char keyBytes[16];
    randomBytes(keyBytes, sizeof keyBytes);
    const std::string key = base64Encode(std::string_view(reinterpret_cast<const char*>(keyBytes), sizeof keyBytes));
    const std::string request = "GET " + address->pathAndQuery + " HTTP/1.1\r\nHost: " + address->hostAndPort +
                                "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + key +
                                "\r\nSec-WebSocket-Version: 13\r\n\r\n";
    // The constructor is private, so make_unique cannot call it. The state has moved from here on,
    // and each early return destroys the connection, which closes the socket.
    std::unique_ptr<WebSocketConnection> connection(new WebSocketConnection(std::move(state)));
    error = connection->state_->write(request);
    std::string head;
    if (error.empty()) error = connection->state_->readHead(head);
    if (!error.empty()) return nullptr;

    const std::string statusLine = head.substr(0, head.find("\r\n"));
    const std::size_t space = statusLine.find(' ');
    const std::string status = space == std::string::npos ? "" : statusLine.substr(space + 1);
    // "HTTP/1.1 101 Switching Protocols" leaves "101 Switching Protocols", which passes, as does a
    // bare "101"; "1010" does not. A line without a space leaves an empty status and is refused.
    if (status.substr(0, 3) != "101" || (status.size() > 3 && status[3] != ' ')) {
        error = "DevTools refused the connection (" + status + ")";
        return nullptr;
    }
    return connection;
}

std::string maskedTextFrame(std::string_view payload, const unsigned char mask[4]) {
    std::string frame;
    // The longest header is 14 bytes: two fixed, eight of length and four of mask.
    frame.reserve(payload.size() + 14);
    // The final-frame bit 0x80 together with opcode 1, text.
    frame += static_cast<char>(0x81);
    const std::uint64_t length = payload.size();
    // Lengths up to 125 fit beside the mask bit: 5 bytes give 0x85. The values 126 and 127
    // announce a longer field instead.
    if (length < 126) {
        frame += static_cast<char>(0x80 | length);
    } else if (length < 65536) {
        // The mask bit with 126, then two length bytes, high byte first: 300 becomes 0x01 0x2C.
        frame += static_cast<char>(0xFE);
        for (int shift = 8; shift >= 0; shift -= 8) frame += static_cast<char>((length >> shift) & 0xff);
    } else {
        // The mask bit with 127, then the length in eight bytes, high byte first.
        frame += static_cast<char>(0xFF);
        for (int shift = 56; shift >= 0; shift -= 8) frame += static_cast<char>((length >> shift) & 0xff);
    }
    frame.append(reinterpret_cast<const char*>(mask), 4);
    for (std::size_t i = 0; i < payload.size(); ++i) frame += static_cast<char>(payload[i] ^ mask[i % 4]);
    return frame;
}

std::string WebSocketConnection::send(std::string_view text) {
    unsigned char mask[4];
    randomBytes(mask, sizeof mask);
    return state_->write(maskedTextFrame(text, mask));
}

// Takes frames off the stream until a data frame with the final bit ends the message. After an
// error, message may hold the fragments read so far.
std::string WebSocketConnection::read(std::string& message) {
    message.clear();
    State& state = *state_;
    for (;;) {
        unsigned char head[2];
        std::string failure = state.takeBytes(head, 2);
        if (!failure.empty()) return failure;
        const int opcode = head[0] & 0x0f;
        const bool final = (head[0] & 0x80) != 0;
        const bool masked = (head[1] & 0x80) != 0;
        std::uint64_t length = head[1] & 0x7f;
        if (length >= 126) {
            unsigned char extended[8];
            const std::size_t size = length == 126 ? 2 : 8;
            failure = state.takeBytes(extended, size);
            if (!failure.empty()) return failure;
            // The 126 or 127 was a marker, not a length, so counting starts again: 0x01 0x2C gives
            // 1 * 256 + 44 = 300.
            length = 0;
            for (std::size_t i = 0; i < size; ++i) length = (length << 8) | extended[i];
        }
        // Refused before any payload is read. It also keeps the sum in the later size test far
        // below 64-bit overflow.
        if (length > maxWebSocketFrame) return "DevTools message too large";
        unsigned char mask[4];
        if (masked) {
            failure = state.takeBytes(mask, 4);
            if (!failure.empty()) return failure;
        }
        // Close, ping and pong may arrive between the fragments of a message. Their payload is
        // still read, so the next header starts at the right byte, but it is kept out of message,
        // and their final bit does not end it.
        const bool control = opcode == 8 || opcode == 9 || opcode == 10;
        if (!control && message.size() + length > maxWebSocketFrame) return "DevTools message too large";
        failure = state.take(length, masked ? mask : nullptr, [&](const char* data, std::size_t size) {
            if (!control) message.append(data, size);
        });
        if (!failure.empty()) return failure;
        if (opcode == 8) return "DevTools closed the connection";
        if (control) continue;
        if (final) return {};
    }
}

// The error-code overloads keep this from throwing, which matters because the destructor calls it.
// A repeated call merely gets errors that are ignored.
void WebSocketConnection::close() {
    if (!state_) return;
    boost::system::error_code ignored;
    state_->stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    state_->stream.socket().close(ignored);
}
