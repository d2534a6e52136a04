// Writes files so that readers, and a host stopped at any moment, see the old or the new content and
// never a part: each write goes to a temporary file of its own beside the target (the target's name,
// a random part and ".tmp"), is flushed to disk, renamed over the target, and the folder is flushed.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform.h"

// Writes bytes to target, creating its folder and missing parents. Empty text on success, else the error.
std::string writeAtomic(const std::filesystem::path& target, std::string_view bytes);

// The same for content that arrives in pieces (uploads): open, write as often as needed, then commit.
// Until commit succeeds the target is untouched; a writer dropped without commit deletes its temporary file.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path target);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Each returns an empty text on success, else the error.
    std::string open();
    std::string write(const char* data, std::size_t size);
    std::string commit();
    // Closes and deletes the temporary file; the target stays as it was.
    void abandon();

    const std::filesystem::path& temporaryPath() const { return temporary_; }

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::unique_ptr<platform::WritableFile> file_;
    bool committed_ = false;
};
