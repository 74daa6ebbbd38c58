/*
 * Checks how the data directory is chosen and created, in two layers. The table-driven cases pass
 * platform, environment values and home directory to default_app_data_dir as arguments, so Windows
 * rows run on any host. The later tests call get_app_data_dir against real temporary directories
 * and the real process environment. Environment and current directory belong to the whole process,
 * so each test that changes them puts them back: ScopedVariable does it for variables, and the
 * relative-path test does it by hand.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "storage/paths.h"
#include "storage_test_support.h"

namespace gewinnrechner {
namespace {

using testing_support::TempDir;

// One row of the table. For both variables nullopt means unset, which is a different case from a
// variable set to an empty string.
struct DefaultDirCase {
    const char* name;
    bool windows;
    std::optional<std::string> localappdata;
    std::filesystem::path expected;
    // Last and with a default, so that rows not concerned with XDG_DATA_HOME can leave it out.
    std::optional<std::string> xdg_data_home = std::nullopt;
};

// Test listings name the case instead of dumping its bytes.
void PrintTo(const DefaultDirCase& c, std::ostream* out) { *out << c.name; }

class DefaultAppDataDir : public ::testing::TestWithParam<DefaultDirCase> {};

TEST_P(DefaultAppDataDir, FollowsPlatformAndEnvironment) {
    const auto& c = GetParam();
    EXPECT_EQ(default_app_data_dir(c.windows, {c.localappdata, c.xdg_data_home}, "/home/anna"), c.expected);
}

// The lambda at the end turns each row's name into part of the test name, so names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultAppDataDir,
    ::testing::Values(
        DefaultDirCase{"WindowsWithLocalAppData", true, "C:/Users/anna/AppData/Local",
                       "C:/Users/anna/AppData/Local/Tarvelin/Gewinnrechner"},
        DefaultDirCase{"WindowsWithEmptyLocalAppData", true, "", "/home/anna/.local/share/Tarvelin/Gewinnrechner"},
        DefaultDirCase{"WindowsWithoutLocalAppData", true, std::nullopt,
                       "/home/anna/.local/share/Tarvelin/Gewinnrechner"},
        // Elsewhere LOCALAPPDATA means nothing, even when set.
        DefaultDirCase{"LinuxIgnoresLocalAppData", false, "/tmp/local", "/home/anna/.local/share/Tarvelin/Gewinnrechner"},
        DefaultDirCase{"Linux", false, std::nullopt, "/home/anna/.local/share/Tarvelin/Gewinnrechner"},
        DefaultDirCase{"LinuxWithXdgDataHome", false, std::nullopt, "/daten/anna/Tarvelin/Gewinnrechner",
                       "/daten/anna"},
        // The XDG rules ignore a relative or empty value.
        DefaultDirCase{"LinuxWithRelativeXdgDataHome", false, std::nullopt,
                       "/home/anna/.local/share/Tarvelin/Gewinnrechner", "daten/anna"},
        DefaultDirCase{"LinuxWithEmptyXdgDataHome", false, std::nullopt,
                       "/home/anna/.local/share/Tarvelin/Gewinnrechner", ""},
        DefaultDirCase{"WindowsIgnoresXdgDataHome", true, std::nullopt,
                       "/home/anna/.local/share/Tarvelin/Gewinnrechner", "/daten/anna"},
        DefaultDirCase{"WindowsLocalAppDataBeforeXdgDataHome", true, "C:/Local", "C:/Local/Tarvelin/Gewinnrechner",
                       "/daten/anna"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GetAppDataDir, CreatesAMissingChainAndAcceptsAnExistingDirectory) {
    TempDir dir;
    const auto nested = dir.path() / "a" / "b" / "c";
    EXPECT_EQ(get_app_data_dir(nested), nested);
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    // The second call meets the chain the first one made, so an existing directory must not count
    // as an error.
    EXPECT_EQ(get_app_data_dir(nested), nested);
}

TEST(GetAppDataDir, KeepsARelativePathRelative) {
    TempDir dir;
    const auto previous = std::filesystem::current_path();
    // Relative paths resolve against the current directory, so daten/neu is created inside the
    // temporary directory.
    std::filesystem::current_path(dir.path());
    const auto result = get_app_data_dir(std::filesystem::path("daten/neu"));
    const auto empty = get_app_data_dir(std::filesystem::path());
    std::filesystem::current_path(previous);
    // An empty path comes back as the current directory, not as the default location.
    EXPECT_EQ(empty, std::filesystem::path("."));
    EXPECT_EQ(result, std::filesystem::path("daten/neu"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "daten" / "neu"));
}

// Sets an environment variable (unsets it for nothing) for the life of the
// object.
class ScopedVariable {
public:
    // Only the pointer to the name is kept, so the name must outlive the object; the string
    // literals used here do.
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        // Copied before the variable is changed, because setenv may invalidate the pointer getenv
        // returned.
        if (const char* previous = std::getenv(name)) previous_ = previous;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable() {
        // A variable that was set but empty is restored as empty, not removed.
        if (previous_) {
            setenv(name_, previous_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> previous_;
};

TEST(GetAppDataDir, DefaultsBelowTheHomeDirectory) {
    TempDir dir;
    const ScopedVariable home("HOME", dir.path().string());
    // A value inherited from the tester's environment would otherwise take precedence over HOME.
    const ScopedVariable xdg("XDG_DATA_HOME", std::nullopt);
    const auto result = get_app_data_dir();
    EXPECT_EQ(result, dir.path() / ".local" / "share" / "Tarvelin" / "Gewinnrechner");
    EXPECT_TRUE(std::filesystem::is_directory(result));
}

TEST(GetAppDataDir, DefaultFollowsXdgDataHome) {
    TempDir dir;
    const ScopedVariable home("HOME", (dir.path() / "home").string());
    const ScopedVariable xdg("XDG_DATA_HOME", (dir.path() / "xdg").string());
    const auto result = get_app_data_dir();
    EXPECT_EQ(result, dir.path() / "xdg" / "Tarvelin" / "Gewinnrechner");
    EXPECT_TRUE(std::filesystem::is_directory(result));
    // With XDG_DATA_HOME in use, nothing may be created below HOME.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "home"));
}

TEST(GetAppDataDir, FailsNamingTheDataDirectoryWhenAFileIsInTheWay) {
    TempDir dir;
    const auto file = dir.path() / "datei";
    testing_support::write_file(file, "kein Verzeichnis");
    // The file stands in the way once as the directory itself and once as its parent; the path of
    // datei must appear in the message both times.
    for (const auto& directory : {file, file / "unter"}) {
        try {
            get_app_data_dir(directory);
            ADD_FAILURE() << directory;
        } catch (const DataDirectoryError& error) {
            EXPECT_EQ(error.directory(), directory);
            // An error code converts to true only when its value is not zero, so the error must
            // carry a real cause.
            EXPECT_TRUE(error.code()) << directory;
            EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(testing_support::read_file(file), "kein Verzeichnis");
}

}  // namespace
}  // namespace gewinnrechner
