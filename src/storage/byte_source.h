#pragma once

// The bytes of a file read once, front to back, without seeking: a regular
// file, a pipe, a named pipe (FIFO), /dev/stdin, a shell's `<(...)`, or the
// program's standard input when the path is "-". A reader that must not
// block on a FIFO that never delivers (the window) accepts regular files
// only; that check happens before the first read and never waits.
//
// While it reads, the source keeps a fingerprint of the bytes so far, so that
// a second reading of the same file can tell whether it still holds the
// same bytes; a regular file also has an identity (device, inode, size,
// modification time) known right after opening.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace gewinnrechner {

// The path names something that cannot be read as a file here: not a
// regular file where only those are read. The message is German.
class ByteSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Which kinds of file a source opens.
enum class SourceKinds {
    ANY,            // regular files, pipes, FIFOs, character devices, "-"
    REGULAR_FILES,  // regular files only, refused before anything blocks
};

// A regular file's identity when it was opened: equal for the same file
// unchanged since.
struct FileIdentity {
    std::uintmax_t device = 0;
    std::uintmax_t inode = 0;
    std::uintmax_t size = 0;
    std::int64_t modified_ns = 0;

    bool operator==(const FileIdentity&) const = default;
};

class ByteSource {
public:
    // The path "-" means standard input (left open at the end). Throws
    // std::filesystem::filesystem_error when the file cannot be opened (its
    // error number kept), ByteSourceError for a directory and, with
    // REGULAR_FILES, for anything but a regular file. Opening a FIFO with
    // ANY waits for its writer, as reading it would.
    static ByteSource open(const std::filesystem::path& path, SourceKinds kinds = SourceKinds::ANY);
    // Bytes held in memory, for tests and texts already read.
    static ByteSource from_text(std::string text);

    ByteSource(ByteSource&& other) noexcept;
    ByteSource& operator=(ByteSource&& other) noexcept;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;
    ~ByteSource();

    // Fills `buffer` with up to `capacity` bytes, fewer only at the end of
    // the file; 0 at the end. Retries interrupted reads. Throws
    // std::filesystem::filesystem_error when reading fails.
    std::size_t read(char* buffer, std::size_t capacity);

    const std::filesystem::path& path() const { return path_; }
    bool is_standard_input() const { return standard_input_; }
    // The identity of a regular file as opened; none for pipes and texts.
    const std::optional<FileIdentity>& identity() const { return identity_; }
    // The identity the file at path() has now (none when it is gone or no
    // regular file): unchanged files compare equal with identity().
    std::optional<FileIdentity> current_identity() const;
    std::uint64_t bytes_read() const { return bytes_read_; }
    // A 64-bit fingerprint of every byte read so far, independent of how
    // the reads were cut into pieces.
    std::uint64_t fingerprint() const;

private:
    ByteSource() = default;
    void _mix(const char* bytes, std::size_t count);

    std::filesystem::path path_;
    int fd_ = -1;
    bool standard_input_ = false;
    std::optional<FileIdentity> identity_;
    // In-memory bytes (from_text) and how far they are read.
    std::string text_;
    std::size_t text_position_ = 0;
    bool from_memory_ = false;

    std::uint64_t bytes_read_ = 0;
    std::uint64_t hash_ = 0x9E3779B97F4A7C15ULL;
    // Bytes of a word not yet complete.
    unsigned char tail_[8] = {};
    std::size_t tail_size_ = 0;
};

}  // namespace gewinnrechner
