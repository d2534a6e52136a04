// Temporary file, flush, rename, folder flush: the one way the host writes a file.
#include "atomic_file.h"

#include <random>
#include <system_error>

#include "text_path.h"

namespace {

// A random part for temporary names, so that concurrent writes of one target never share a file.
std::string randomHex(std::size_t bytes) {
    // One generator per thread, seeded on the thread's first use, so concurrent writers need no
    // lock here.
    static thread_local std::mt19937_64 generator(std::random_device {}());
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes; ++i) {
        const unsigned value = static_cast<unsigned>(generator() & 0xff);
        // Each byte gives two digits, high half first: 0xaf becomes "af", and six bytes make
        // twelve characters.
        text += digits[value >> 4];
        text += digits[value & 15];
    }
    return text;
}

std::string describe(const std::string& action, const std::filesystem::path& path, const std::error_code& error) {
    return action + " " + textFromPath(path) + ": " + error.message();
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target) : target_(std::move(target)) {}

AtomicFileWriter::~AtomicFileWriter() {
    if (!committed_) abandon();
}

// Creates the target's folder, then tries up to eight fresh random names; when none can be
// created, the error of the last attempt comes back.
std::string AtomicFileWriter::open() {
    const std::filesystem::path folder = target_.parent_path();
    if (!folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) return describe("mkdir", folder, error);
    }
    std::string failure;
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string suffix = ".";
        suffix += randomHex(6);
        suffix += ".tmp";
        temporary_ = target_;
        temporary_ += suffix;
        file_ = platform::createNewFile(temporary_, failure);
        if (file_) return {};
    }
    // Forgetting the name keeps abandon() from deleting a file that this writer did not create.
    temporary_.clear();
    return failure;
}

std::string AtomicFileWriter::write(const char* data, std::size_t size) {
    if (!file_) return "write " + textFromPath(target_) + ": file not open";
    return file_->write(data, size);
}

// The order matters: the bytes must be on disk before the rename makes them visible, and the file
// is closed first because Windows can refuse to rename an open one. The handle is dropped even
// when flushing or closing failed.
std::string AtomicFileWriter::commit() {
    if (!file_) return "write " + textFromPath(target_) + ": file not open";
    std::string failure = file_->flushToDisk();
    if (failure.empty()) failure = file_->close();
    file_.reset();
    if (failure.empty()) failure = platform::replaceFile(temporary_, target_);
    if (!failure.empty()) {
        abandon();
        return failure;
    }
    // From here the new content is in place, so the destructor must not clean up. The folder flush
    // that follows has no part in the result.
    committed_ = true;
    platform::syncFolder(target_.parent_path().empty() ? std::filesystem::path(".") : target_.parent_path());
    return {};
}

// Closes before deleting, since an open file may not be removable on Windows. Both members are
// cleared, so a second call, such as the destructor's after a failed commit, does nothing.
void AtomicFileWriter::abandon() {
    if (file_) {
        file_->close();
        file_.reset();
    }
    if (!temporary_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
        temporary_.clear();
    }
}

// When a step fails, the later ones are skipped and the writer's destructor removes the temporary
// file on return.
std::string writeAtomic(const std::filesystem::path& target, std::string_view bytes) {
    AtomicFileWriter writer(target);
    std::string failure = writer.open();
    if (failure.empty()) failure = writer.write(bytes.data(), bytes.size());
    if (failure.empty()) failure = writer.commit();
    return failure;
}
