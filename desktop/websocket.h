// A small WebSocket client for the browser's DevTools on this computer: the opening handshake,
// masked text frames out, messages in (fragments joined, pings and pongs skipped), a cap on frame
// size, and one deadline for the whole exchange on a connection.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The largest frame the client accepts, in bytes (1 GiB); a message may not grow past it either.
inline constexpr std::uint64_t maxWebSocketFrame = std::uint64_t {1} << 30;

class WebSocketConnection {
public:
    ~WebSocketConnection();
    WebSocketConnection(const WebSocketConnection&) = delete;
    WebSocketConnection& operator=(const WebSocketConnection&) = delete;

    // Connects to a ws:// address on 127.0.0.1 or localhost and makes the handshake. The limit counts
    // from the start of connecting and holds for everything later done on the connection.
    // Empty pointer and `error` set on failure.
    static std::unique_ptr<WebSocketConnection> dial(std::string_view address, std::chrono::milliseconds limit,
                                                     std::string& error);

    // Sends one text message as a single masked frame. Empty text on success, else the error.
    std::string send(std::string_view text);
    // Reads the next whole data message into `message`. Empty text on success, else the error.
    std::string read(std::string& message);
    void close();

private:
    struct State;
    explicit WebSocketConnection(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// The client's frame for a text message: final, text, masked with the given key.
std::string maskedTextFrame(std::string_view payload, const unsigned char mask[4]);
