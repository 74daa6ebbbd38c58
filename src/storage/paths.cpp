/*
 * Picks the per-user data directory and makes sure it exists. get_app_data_dir takes the caller's
 * path or gathers the environment values and the home directory and hands them to
 * default_app_data_dir, which decides from its arguments alone. The chosen path is then created,
 * and a file system failure is rethrown with that path attached. No state is kept, so a later call
 * reads the environment again.
 */
#include "storage/paths.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace gewinnrechner {

namespace {

std::optional<std::string> _environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

// The user's home directory: HOME (USERPROFILE on Windows), else the
// password database; none when neither knows it.
std::optional<std::filesystem::path> _home_directory() {
#ifdef _WIN32
    if (auto profile = _environment("USERPROFILE"); profile && !profile->empty()) return *profile;
#else
    if (auto home = _environment("HOME"); home && !home->empty()) return *home;
    // sysconf returns -1 when the system names no limit; the buffer then gets 16384 bytes.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 also when the user has no entry, so `found` must be checked too.
    // `pw_dir` points into `buffer`; the returned path is a copy that outlives it.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
        return found->pw_dir;
    }
#endif
    return std::nullopt;
}

}  // namespace

std::filesystem::path default_app_data_dir(bool windows, const DataDirEnvironment& environment,
                                           const std::optional<std::filesystem::path>& home) {
    if (windows) {
        if (environment.localappdata && !environment.localappdata->empty()) {
            return std::filesystem::path(*environment.localappdata) / APP_VENDOR / APP_NAME;
        }
    } else if (environment.xdg_data_home && !environment.xdg_data_home->empty() &&
               environment.xdg_data_home->front() == '/') {
        return std::filesystem::path(*environment.xdg_data_home) / APP_VENDOR / APP_NAME;
    }
    // Checked only here, so an unknown home is no error while an environment value decides.
    if (!home) throw std::runtime_error("Could not determine home directory.");
    return *home / ".local" / "share" / APP_VENDOR / APP_NAME;
}

DataDirectoryError::DataDirectoryError(const std::filesystem::filesystem_error& cause,
                                       std::filesystem::path directory)
    : std::filesystem::filesystem_error("create_directories", cause.path1(), cause.code()),
      directory_(std::move(directory)) {}

std::filesystem::path get_app_data_dir(const std::optional<std::filesystem::path>& custom_dir) {
    std::filesystem::path directory;
    if (custom_dir) {
        // An empty path names the working directory, as "." does.
        directory = custom_dir->empty() ? std::filesystem::path(".") : *custom_dir;
    } else {
#ifdef _WIN32
        directory = default_app_data_dir(true, {_environment("LOCALAPPDATA"), std::nullopt}, _home_directory());
#else
        directory = default_app_data_dir(false, {std::nullopt, _environment("XDG_DATA_HOME")}, _home_directory());
#endif
    }
    try {
        std::filesystem::create_directories(directory);
    } catch (const std::filesystem::filesystem_error& error) {
        // Without this, callers would see only the path the file system refused, not the directory
        // that was wanted.
        throw DataDirectoryError(error, directory);
    }
    return directory;
}

}  // namespace gewinnrechner
