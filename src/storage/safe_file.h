#pragma once

// Writing a file so that it is either replaced completely or left as it was,
// and telling whether two paths name the same file.

#include <filesystem>
#include <string>
#include <string_view>

namespace gewinnrechner {

// True when `a` and `b` name the same file: for paths that both exist, the
// same device and inode (another spelling, a symlink or a hard link all
// count); otherwise the same folder (by identity) and the same file name,
// letters compared without case, so that a file that does not exist yet
// cannot be created under the other's name on a file system that ignores case.
bool names_same_file(const std::filesystem::path& a, const std::filesystem::path& b);

// Replaces a file atomically: the content goes into a temporary file next to
// the target, which is synced and then renamed over the target, and the
// folder is synced too. Until commit() the target keeps its old bytes (or
// stays absent); a writer destroyed before commit() removes its temporary
// file.
//
// The temporary file is named ".gewinnrechner-tmp-" and eight random
// letters, whatever the target's name, so that a target name as long as the
// file system allows still has room for it. It is locked (flock) for as long
// as its writer lives. A process killed while writing cannot remove it; every
// later writer into the same folder removes each such file that no living
// writer holds locked, also those that older versions named
// "." + target name + ".gewinnrechner-tmp-" + eight letters.
//
// A symlink as target is followed: the file it points to is replaced and the
// link stays. Errors are std::filesystem::filesystem_error with the system's
// error code.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::filesystem::path& target);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // The file that commit() replaces (the target with symlinks resolved).
    const std::filesystem::path& final_path() const { return final_path_; }
    const std::filesystem::path& temporary_path() const { return temporary_path_; }

    void write(std::string_view bytes);
    // Syncs the temporary file, renames it over the target and syncs the folder.
    void commit();

    // The name prefix of the temporary files.
    static std::string temporary_prefix();
    // True for a name this class gives (or older versions gave) its
    // temporary files.
    static bool is_temporary_name(std::string_view name);

private:
    void _remove_stale_temporaries() const;
    void _discard() noexcept;

    std::filesystem::path final_path_;
    std::filesystem::path temporary_path_;
    int fd_ = -1;
    bool committed_ = false;
};

}  // namespace gewinnrechner
