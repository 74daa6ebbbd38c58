#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "storage/paths.h"
#include "storage_test_support.h"

namespace gewinnrechner {
namespace {

using testing_support::TempDir;

struct DefaultDirCase {
    const char* name;
    bool windows;
    std::optional<std::string> localappdata;
    std::filesystem::path expected;
};

// Test listings name the case instead of dumping its bytes.
void PrintTo(const DefaultDirCase& c, std::ostream* out) { *out << c.name; }

class DefaultAppDataDir : public ::testing::TestWithParam<DefaultDirCase> {};

TEST_P(DefaultAppDataDir, FollowsPlatformAndEnvironment) {
    const auto& c = GetParam();
    EXPECT_EQ(default_app_data_dir(c.windows, c.localappdata, "/home/anna"), c.expected);
}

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
        DefaultDirCase{"Linux", false, std::nullopt, "/home/anna/.local/share/Tarvelin/Gewinnrechner"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GetAppDataDir, CreatesAMissingChainAndAcceptsAnExistingDirectory) {
    TempDir dir;
    const auto nested = dir.path() / "a" / "b" / "c";
    EXPECT_EQ(get_app_data_dir(nested), nested);
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_EQ(get_app_data_dir(nested), nested);
}

TEST(GetAppDataDir, KeepsARelativePathRelative) {
    TempDir dir;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const auto result = get_app_data_dir(std::filesystem::path("daten/neu"));
    const auto empty = get_app_data_dir(std::filesystem::path());
    std::filesystem::current_path(previous);
    EXPECT_EQ(empty, std::filesystem::path("."));
    EXPECT_EQ(result, std::filesystem::path("daten/neu"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "daten" / "neu"));
}

TEST(GetAppDataDir, DefaultsBelowTheHomeDirectory) {
    TempDir dir;
    const char* previous = std::getenv("HOME");
    const std::string saved = previous ? previous : "";
    setenv("HOME", dir.path().c_str(), 1);
    const auto result = get_app_data_dir();
    if (previous) setenv("HOME", saved.c_str(), 1); else unsetenv("HOME");
    EXPECT_EQ(result, dir.path() / ".local" / "share" / "Tarvelin" / "Gewinnrechner");
    EXPECT_TRUE(std::filesystem::is_directory(result));
}

TEST(GetAppDataDir, FailsWithTheFileSystemErrorWhenAFileIsInTheWay) {
    TempDir dir;
    const auto file = dir.path() / "datei";
    testing_support::write_file(file, "kein Verzeichnis");
    EXPECT_THROW(get_app_data_dir(file), std::filesystem::filesystem_error);
    EXPECT_THROW(get_app_data_dir(file / "unter"), std::filesystem::filesystem_error);
    EXPECT_EQ(testing_support::read_file(file), "kein Verzeichnis");
}

}  // namespace
}  // namespace gewinnrechner
