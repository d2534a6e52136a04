// What the stores and services share: the clock, the user's folders, the keep-alive time and the app
// window's profile. main.cpp makes one; tests make one over a temporary folder and a fixed clock.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

#include "clock.h"
#include "platform.h"

// The last time, in seconds since 1970, that a page of the app said it was open.
class LastAlive {
public:
    void set(std::int64_t seconds) { seconds_.store(seconds); }
    std::int64_t get() const { return seconds_.load(); }

private:
    std::atomic<std::int64_t> seconds_ {0};
};

// The app window's browser profile folder: empty until the host has started the window's browser,
// then set once. Read by server threads while the main thread sets it.
class WindowProfile {
public:
    void set(const std::filesystem::path& folder) {
        std::lock_guard<std::mutex> guard(lock_);
        folder_ = folder;
    }
    std::filesystem::path get() const {
        std::lock_guard<std::mutex> guard(lock_);
        return folder_;
    }

private:
    mutable std::mutex lock_;
    std::filesystem::path folder_;
};

struct HostContext {
    Clock& clock;
    platform::UserFolders folders;
    LastAlive& lastAlive;
    WindowProfile& windowProfile;
    std::string buildLabel;
};
