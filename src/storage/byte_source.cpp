/*
 * Turns a path, standard input or a string into a forward-only stream of bytes and hashes what
 * passes through. The two factories fill in either a descriptor or a text, and read() draws from
 * whichever was set. Each read() then feeds its bytes to the running hash before returning, so a
 * fingerprint always covers what callers have received. File identities come from the open
 * descriptor at first and from the path later, which lets a caller notice a file replaced or
 * changed meanwhile.
 */
#include "storage/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace gewinnrechner {

namespace {

// The error number comes in as an argument, so it is fixed before building the exception, whose
// allocations could change errno.
[[noreturn]] void throw_errno(const char* what, const std::filesystem::path& path, int error) {
    throw std::filesystem::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// Joins seconds and nanoseconds into one count: 2 s and 5 ns become 2000000005, so two writes
// within one second can still differ.
FileIdentity identity_of(const struct stat& status) {
    return {static_cast<std::uintmax_t>(status.st_dev), static_cast<std::uintmax_t>(status.st_ino),
            static_cast<std::uintmax_t>(status.st_size),
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

// Each phrase carries its German article because callers place it after "ist". They ask only once
// S_ISREG has failed, so the last line covers whatever remains, such as a directory.
std::string kind_name(mode_t mode) {
    if (S_ISFIFO(mode)) return "eine benannte Pipe (FIFO)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "eine Gerätedatei";
    if (S_ISSOCK(mode)) return "ein Socket";
    return "keine gewöhnliche Datei";
}

constexpr std::uint64_t MIX_MULTIPLIER = 0xFF51AFD7ED558CCDULL;

// The multiplication carries differences only towards higher bits; the shift brings them back down
// to the low half. Each step builds on the previous hash, so the order of words matters.
std::uint64_t mixed(std::uint64_t hash, std::uint64_t word) {
    hash ^= word;
    hash *= MIX_MULTIPLIER;
    hash ^= hash >> 32;
    return hash;
}

}  // namespace

ByteSource ByteSource::open(const std::filesystem::path& path, SourceKinds kinds) {
    ByteSource source;
    source.path_ = path;
    // Only the exact path "-" is special; a file of that name can be reached as "./-".
    if (path == "-") {
        source.fd_ = STDIN_FILENO;
        source.standard_input_ = true;
        if (kinds == SourceKinds::REGULAR_FILES) {
            struct stat status {};
            if (fstat(STDIN_FILENO, &status) != 0) throw_errno("cannot read standard input", path, errno);
            if (!S_ISREG(status.st_mode)) {
                throw ByteSourceError("Die Standardeingabe ist " + kind_name(status.st_mode) +
                                      "; hier werden nur gewöhnliche Dateien gelesen.");
            }
            source.identity_ = identity_of(status);
        }
        return source;
    }
    // A FIFO opened for reading waits for its writer; without O_NONBLOCK
    // only where waiting is wanted.
    const int flags = O_RDONLY | O_CLOEXEC | (kinds == SourceKinds::REGULAR_FILES ? O_NONBLOCK : 0);
    int fd;
    // A signal can interrupt the wait for a FIFO's writer, which is no failure of the open.
    do {
        fd = ::open(path.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw_errno("cannot open file", path, errno);
    // Stored before the checks below, so that the destructor closes the descriptor when one of
    // them throws.
    source.fd_ = fd;
    struct stat status {};
    if (fstat(fd, &status) != 0) throw_errno("cannot read file status", path, errno);
    if (S_ISDIR(status.st_mode)) throw_errno("cannot read a directory", path, EISDIR);
    if (S_ISREG(status.st_mode)) {
        source.identity_ = identity_of(status);
    } else if (kinds == SourceKinds::REGULAR_FILES) {
        throw ByteSourceError("„" + path.string() + "“ ist " + kind_name(status.st_mode) +
                              ", keine gewöhnliche Datei; hier werden nur gewöhnliche Dateien gelesen.");
    }
    // Only a regular file gets here with the flag set. The other status flags are kept.
    if ((flags & O_NONBLOCK) != 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return source;
}

ByteSource ByteSource::from_text(std::string text) {
    ByteSource source;
    source.text_ = std::move(text);
    source.from_memory_ = true;
    return source;
}

// The member defaults apply first, so the assignment finds fd_ at -1 and closes nothing.
ByteSource::ByteSource(ByteSource&& other) noexcept { *this = std::move(other); }

ByteSource& ByteSource::operator=(ByteSource&& other) noexcept {
    if (this == &other) return *this;
    if (fd_ >= 0 && !standard_input_) ::close(fd_);
    path_ = std::move(other.path_);
    fd_ = other.fd_;
    standard_input_ = other.standard_input_;
    identity_ = other.identity_;
    text_ = std::move(other.text_);
    text_position_ = other.text_position_;
    from_memory_ = other.from_memory_;
    bytes_read_ = other.bytes_read_;
    hash_ = other.hash_;
    std::memcpy(tail_, other.tail_, sizeof tail_);
    tail_size_ = other.tail_size_;
    // Ownership of the descriptor has moved; otherwise both destructors would close the same
    // number.
    other.fd_ = -1;
    return *this;
}

ByteSource::~ByteSource() {
    if (fd_ >= 0 && !standard_input_) ::close(fd_);
}

std::size_t ByteSource::read(char* buffer, std::size_t capacity) {
    std::size_t filled = 0;
    if (from_memory_) {
        filled = std::min(capacity, text_.size() - text_position_);
        std::memcpy(buffer, text_.data() + text_position_, filled);
        text_position_ += filled;
    } else {
        // A pipe may deliver less than asked: with room for 8 bytes it can give 3, then 5. Looping
        // until the buffer is full or the end is reached makes a short count mean the end.
        while (filled < capacity && fd_ >= 0) {
            const ssize_t n = ::read(fd_, buffer + filled, capacity - filled);
            if (n < 0) {
                if (errno == EINTR) continue;
                throw_errno("cannot read file", path_, errno);
            }
            if (n == 0) break;
            filled += static_cast<std::size_t>(n);
        }
    }
    _mix(buffer, filled);
    bytes_read_ += filled;
    return filled;
}

std::optional<FileIdentity> ByteSource::current_identity() const {
    if (from_memory_ || standard_input_) return std::nullopt;
    struct stat status {};
    // Asks the path, not the open descriptor, so a file put in its place shows its own inode.
    if (::stat(path_.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return identity_of(status);
}

// Hashes whole 8-byte words and keeps the rest in tail_ for the next call. Reads of 3 and 10 bytes
// leave 3, complete the word with 5 and keep 5, just as one read of 13 does.
void ByteSource::_mix(const char* bytes, std::size_t count) {
    std::size_t i = 0;
    while (tail_size_ > 0 && tail_size_ < 8 && i < count) tail_[tail_size_++] = static_cast<unsigned char>(bytes[i++]);
    if (tail_size_ == 8) {
        std::uint64_t word;
        std::memcpy(&word, tail_, 8);
        hash_ = mixed(hash_, word);
        tail_size_ = 0;
    }
    for (; i + 8 <= count; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        hash_ = mixed(hash_, word);
    }
    for (; i < count; ++i) tail_[tail_size_++] = static_cast<unsigned char>(bytes[i]);
}

// Pads the open word with zeros and leaves the state untouched, so reading can go on. Mixing in
// the length tells "a" from "a" followed by a zero byte, which pad to the same word.
std::uint64_t ByteSource::fingerprint() const {
    std::uint64_t word = 0;
    std::memcpy(&word, tail_, tail_size_);
    return mixed(mixed(hash_, word), bytes_read_);
}

}  // namespace gewinnrechner
