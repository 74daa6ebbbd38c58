#pragma once

// Where the program keeps its data: one directory per user, created on demand.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace gewinnrechner {

inline constexpr std::string_view APP_VENDOR = "Tarvelin";
inline constexpr std::string_view APP_NAME = "Gewinnrechner";

// The data directory used when none is given: on Windows
// LOCALAPPDATA\Tarvelin\Gewinnrechner when `localappdata` is set and not
// empty, everywhere else (and on Windows without it)
// <home>/.local/share/Tarvelin/Gewinnrechner. The platform, the environment
// value and the home directory are passed in; nothing else is consulted.
std::filesystem::path default_app_data_dir(bool windows, const std::optional<std::string>& localappdata,
                                           const std::filesystem::path& home);

// The data directory: `custom_dir` unchanged when given (a relative path stays
// relative, "~" is not expanded, an empty path is "."), else the default of
// this user and system.
// The directory is created with every missing parent; an existing directory is
// accepted. Throws std::filesystem::filesystem_error when it cannot be created
// (no permission, a file of that name in the way), and std::runtime_error when
// no home directory can be found.
std::filesystem::path get_app_data_dir(const std::optional<std::filesystem::path>& custom_dir = std::nullopt);

}  // namespace gewinnrechner
