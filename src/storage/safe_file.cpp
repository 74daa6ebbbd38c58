#include "storage/safe_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <random>
#include <system_error>

namespace gewinnrechner {

namespace {

constexpr std::string_view TEMPORARY_MARK = ".gewinnrechner-tmp-";
constexpr std::size_t RANDOM_LETTERS = 8;
constexpr std::string_view LETTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

[[noreturn]] void _throw_errno(const char* what, const std::filesystem::path& path, int error) {
    throw std::filesystem::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// The path with symlinks in its last part followed, as far as they lead
// (a dangling link gives the path it points to).
std::filesystem::path _follow_links(const std::filesystem::path& path) {
    std::filesystem::path current = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error))) return current;
        const std::filesystem::path link = std::filesystem::read_symlink(current, error);
        if (error) return current;
        current = link.is_absolute() ? link : current.parent_path() / link;
    }
    return current;
}

std::filesystem::path _folder_of(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

bool _stat(const std::filesystem::path& path, struct stat& info) { return ::stat(path.c_str(), &info) == 0; }

bool _same_identity(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool _equal_ignoring_case(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

bool names_same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    const std::filesystem::path final_a = _follow_links(a);
    const std::filesystem::path final_b = _follow_links(b);
    struct stat info_a {};
    struct stat info_b {};
    const bool exists_a = _stat(final_a, info_a);
    const bool exists_b = _stat(final_b, info_b);
    if (exists_a && exists_b && _same_identity(info_a, info_b)) return true;
    struct stat folder_a {};
    struct stat folder_b {};
    if (!_stat(_folder_of(final_a), folder_a) || !_stat(_folder_of(final_b), folder_b)) return false;
    return _same_identity(folder_a, folder_b) &&
           _equal_ignoring_case(final_a.filename().string(), final_b.filename().string());
}

std::string AtomicFileWriter::temporary_prefix() { return std::string(TEMPORARY_MARK); }

bool AtomicFileWriter::is_temporary_name(std::string_view name) {
    // ".gewinnrechner-tmp-" + letters, or, from older versions, "." + target
    // name + ".gewinnrechner-tmp-" + letters: a leading dot, the mark and
    // exactly eight letters at the end.
    if (name.size() < TEMPORARY_MARK.size() + RANDOM_LETTERS || name.front() != '.') return false;
    const std::string_view letters = name.substr(name.size() - RANDOM_LETTERS);
    const std::string_view before = name.substr(0, name.size() - RANDOM_LETTERS);
    if (!before.ends_with(TEMPORARY_MARK)) return false;
    return std::all_of(letters.begin(), letters.end(),
                       [](char c) { return LETTERS.find(c) != std::string_view::npos; });
}

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& target) : final_path_(_follow_links(target)) {
    _remove_stale_temporaries();

    // Keep the permissions of a file that is replaced; a new one gets the
    // usual ones (the process's umask applies).
    struct stat existing {};
    const bool replaces = _stat(final_path_, existing) && S_ISREG(existing.st_mode);

    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<std::size_t> letter(0, LETTERS.size() - 1);
    const std::string prefix = temporary_prefix();
    for (int attempt = 0; fd_ < 0; ++attempt) {
        std::string name = prefix;
        for (std::size_t i = 0; i < RANDOM_LETTERS; ++i) name += LETTERS[letter(random)];
        temporary_path_ = _folder_of(final_path_) / name;
        fd_ = ::open(temporary_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && (errno != EEXIST || attempt >= 100)) {
            const int error = errno;
            temporary_path_.clear();
            _throw_errno("cannot create file", final_path_, error);
        }
    }
    // The lock tells the writers of later exports that this file is in use.
    // Both steps are best effort: a file system without locks (whose
    // leftovers then stay) or without permissions (a FAT stick) still takes
    // the export.
    ::flock(fd_, LOCK_EX);
    if (replaces) ::fchmod(fd_, existing.st_mode & 07777);
}

AtomicFileWriter::~AtomicFileWriter() { _discard(); }

void AtomicFileWriter::_discard() noexcept {
    if (fd_ < 0) return;
    // Removed while still locked, so no other writer takes it for its own.
    if (!committed_ && !temporary_path_.empty()) ::unlink(temporary_path_.c_str());
    ::close(fd_);
    fd_ = -1;
}

void AtomicFileWriter::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            _throw_errno("cannot write file", final_path_, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void AtomicFileWriter::commit() {
    if (::fsync(fd_) != 0) _throw_errno("cannot write file", final_path_, errno);
    if (::rename(temporary_path_.c_str(), final_path_.c_str()) != 0) {
        _throw_errno("cannot replace file", final_path_, errno);
    }
    committed_ = true;
    // The rename itself is durable once the folder is synced.
    const int folder = ::open(_folder_of(final_path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int error = 0;
    if (folder < 0 || ::fsync(folder) != 0) error = errno;
    if (folder >= 0) ::close(folder);
    const int closed = ::close(fd_);
    fd_ = -1;
    if (error == 0 && closed != 0) error = errno;
    // Some file systems cannot sync a folder; the file itself is complete.
    if (error != 0 && error != EINVAL && error != EROFS) _throw_errno("cannot write file", final_path_, error);
}

// Leftovers of writers that were killed, whatever their target: files of the
// temporary name pattern in the target's folder that nobody holds locked.
void AtomicFileWriter::_remove_stale_temporaries() const {
    std::error_code error;
    std::filesystem::directory_iterator entries(_folder_of(final_path_), error);
    if (error) return;
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (!is_temporary_name(name)) continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat opened {};
        struct stat named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            ::lstat(entry.path().c_str(), &named) == 0 && _same_identity(opened, named)) {
            ::unlink(entry.path().c_str());
        }
        ::close(fd);
    }
}

}  // namespace gewinnrechner
