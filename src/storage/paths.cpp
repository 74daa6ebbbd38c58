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
// password database.
std::filesystem::path _home_directory() {
#ifdef _WIN32
    if (auto profile = _environment("USERPROFILE"); profile && !profile->empty()) return *profile;
#else
    if (auto home = _environment("HOME"); home && !home->empty()) return *home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
        return found->pw_dir;
    }
#endif
    throw std::runtime_error("Could not determine home directory.");
}

}  // namespace

std::filesystem::path default_app_data_dir(bool windows, const std::optional<std::string>& localappdata,
                                           const std::filesystem::path& home) {
    if (windows && localappdata && !localappdata->empty()) {
        return std::filesystem::path(*localappdata) / APP_VENDOR / APP_NAME;
    }
    return home / ".local" / "share" / APP_VENDOR / APP_NAME;
}

std::filesystem::path get_app_data_dir(const std::optional<std::filesystem::path>& custom_dir) {
    std::filesystem::path directory;
    if (custom_dir) {
        // An empty path names the working directory, as "." does.
        directory = custom_dir->empty() ? std::filesystem::path(".") : *custom_dir;
    } else {
#ifdef _WIN32
        constexpr bool windows = true;
        const auto localappdata = _environment("LOCALAPPDATA");
        if (localappdata && !localappdata->empty()) {
            directory = default_app_data_dir(windows, localappdata, {});
        } else {
            directory = default_app_data_dir(windows, localappdata, _home_directory());
        }
#else
        directory = default_app_data_dir(false, std::nullopt, _home_directory());
#endif
    }
    std::filesystem::create_directories(directory);
    return directory;
}

}  // namespace gewinnrechner
