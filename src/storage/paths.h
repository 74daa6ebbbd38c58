#pragma once

// Where the program keeps its data: one directory per user, created on demand.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace gewinnrechner {

inline constexpr std::string_view APP_VENDOR = "Tarvelin";
inline constexpr std::string_view APP_NAME = "Gewinnrechner";

// The environment values that choose the default data directory.
struct DataDirEnvironment {
    std::optional<std::string> localappdata;   // Windows only
    std::optional<std::string> xdg_data_home;  // elsewhere
};

// The data directory used when none is given: on Windows
// LOCALAPPDATA\Tarvelin\Gewinnrechner when LOCALAPPDATA is set and not
// empty; elsewhere XDG_DATA_HOME/Tarvelin/Gewinnrechner when XDG_DATA_HOME is
// an absolute path (a relative or empty one is ignored, as the XDG base
// directory rules say); otherwise <home>/.local/share/Tarvelin/Gewinnrechner.
// The platform, the environment values and the home directory (none when it
// is unknown) are passed in; nothing else is consulted. Throws
// std::runtime_error when the home directory is needed but unknown.
std::filesystem::path default_app_data_dir(bool windows, const DataDirEnvironment& environment,
                                           const std::optional<std::filesystem::path>& home);

// The data directory cannot be created, or something else than a directory
// is in its place. `directory` is the data directory, `path1()` the path the
// file system refused (the directory itself or one of its parents).
class DataDirectoryError : public std::filesystem::filesystem_error {
public:
    DataDirectoryError(const std::filesystem::filesystem_error& cause, std::filesystem::path directory);

    const std::filesystem::path& directory() const noexcept { return directory_; }

private:
    std::filesystem::path directory_;
};

// The data directory: `custom_dir` unchanged when given (a relative path stays
// relative, "~" is not expanded, an empty path is "."), else the default of
// this user and system.
// The directory is created with every missing parent; an existing directory is
// accepted. Throws DataDirectoryError when it cannot be created (no
// permission, a file of that name in the way), and std::runtime_error when no
// home directory can be found.
std::filesystem::path get_app_data_dir(const std::optional<std::filesystem::path>& custom_dir = std::nullopt);

}  // namespace gewinnrechner
