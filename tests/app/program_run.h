#pragma once

// Running the built program as a whole process from a test: a shell command
// with its output and error streams caught in files.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace gewinnrechner::program_run {

struct ProcessRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The text as one shell word.
inline std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Runs `command` followed by the quoted `args`, its standard output and error
// going to files in `folder`; the exit status is -1 when it did not exit.
inline ProcessRun run(std::string command, const std::vector<std::string>& args,
                      const std::filesystem::path& folder) {
    for (const auto& arg : args) command += " " + quoted(arg);
    command += " >" + quoted((folder / "out.txt").string()) + " 2>" + quoted((folder / "err.txt").string());
    const int raw = std::system(command.c_str());
    ProcessRun result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = read_file(folder / "out.txt");
    result.err = read_file(folder / "err.txt");
    return result;
}

// A test's own folder below the temporary directory, named after the test,
// with "home" in it for the program's HOME; removed afterwards.
class ProgramTest : public testing::Test {
protected:
    explicit ProgramTest(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                (prefix_ + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "home");
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::filesystem::path root_;

private:
    std::string prefix_;
};

}  // namespace gewinnrechner::program_run
