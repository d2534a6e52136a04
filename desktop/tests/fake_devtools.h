// A stand-in for the browser's DevTools endpoint in tests: a real TCP listener on 127.0.0.1 whose
// connections are served, one after another, by a script that the test writes with the frame
// helpers below (server frames, unmasking the client's frames).
#pragma once

#include <utility>  // before Boost.Asio, whose coroutine header needs std::exchange

#include <boost/asio.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

class FakeDevTools {
public:
    using Script = std::function<void(boost::asio::ip::tcp::socket&)>;
    explicit FakeDevTools(Script script);
    ~FakeDevTools();
    std::uint16_t port() const { return port_; }
    std::string address(const std::string& path) const;  // ws://127.0.0.1:port + path
    int connections() const { return connections_.load(); }

private:
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_ {false};
    std::atomic<int> connections_ {0};
    std::thread thread_;
};

namespace fake {

// The request head up to its blank line (the first bytes after it are kept in `rest`).
std::string readHead(boost::asio::ip::tcp::socket& socket, std::string* rest = nullptr);
void sendAll(boost::asio::ip::tcp::socket& socket, const std::string& bytes);
// The server's handshake answer.
std::string switchingProtocols();
// A frame as a server sends it (unmasked unless a mask is given).
std::string frame(int opcode, const std::string& payload, bool final = true, const unsigned char* mask = nullptr);
// Reads one client frame and returns its payload unmasked; `masked` tells whether it was.
std::string readClientFrame(boost::asio::ip::tcp::socket& socket, std::string& pending, bool* masked = nullptr,
                            unsigned char* firstByte = nullptr);
// An HTTP/1.1 answer with a body and its length.
std::string httpAnswer(const std::string& statusLine, const std::string& body);

}  // namespace fake
