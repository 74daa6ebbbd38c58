// Whether the window's start finds a display, judged from the environment
// as Qt will choose its platform.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>

#include <unistd.h>

#include "display_check.h"

namespace gewinnrechner {
namespace {

// Feeds missing_display a lookup function in place of the real environment and checks its answer:
// nothing when a display can be reached, otherwise a German message. The parameterised cases pair
// an environment map with the expected verdict and reach the test through GetParam. The last test
// uses a real folder, because there the answer turns on a file rather than on variables.
struct DisplayCase {
    const char* name;
    std::map<std::string, std::string> environment;
    bool usable;
};

// GoogleTest finds this overload by argument lookup when it prints a parameter; without it a
// report would show the struct's raw bytes.
void PrintTo(const DisplayCase& c, std::ostream* out) { *out << c.name; }

class MissingDisplay : public testing::TestWithParam<DisplayCase> {};

TEST_P(MissingDisplay, FollowsThePlatformQtWillTry) {
    const DisplayCase& c = GetParam();
    // Keeps unset apart from set but empty: a name missing from the map gives nullopt, while
    // EmptyDisplay gives "", which must count as no display too.
    const auto lookup = [&c](const char* name) -> std::optional<std::string> {
        const auto found = c.environment.find(name);
        if (found == c.environment.end()) return std::nullopt;
        return found->second;
    };
    const std::optional<std::string> missing = missing_display(lookup);
    EXPECT_EQ(!missing.has_value(), c.usable) << missing.value_or("");
    if (missing) {
        EXPECT_TRUE(missing->starts_with("Es ist keine grafische Oberfläche erreichbar")) << *missing;
        EXPECT_NE(missing->find("--import-articles"), std::string::npos) << *missing;
        // A message has to quote the choice that led to it. The case with an empty choice is
        // usable, so it never gets here.
        if (c.environment.contains("QT_QPA_PLATFORM")) {
            EXPECT_NE(missing->find("QT_QPA_PLATFORM wählt „" + c.environment.at("QT_QPA_PLATFORM") + "“"),
                      std::string::npos)
                << *missing;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingDisplay,
    testing::Values(
        DisplayCase{"EmptyEnvironment", {}, false},
        DisplayCase{"X11", {{"DISPLAY", ":0"}}, true},
        DisplayCase{"EmptyDisplay", {{"DISPLAY", ""}}, false},
        DisplayCase{"WaylandSession", {{"WAYLAND_DISPLAY", "wayland-1"}}, true},
        DisplayCase{"WaylandSessionTypeAlone", {{"XDG_SESSION_TYPE", "wayland"}}, false},
        DisplayCase{"Offscreen", {{"QT_QPA_PLATFORM", "offscreen"}}, true},
        DisplayCase{"MinimalWithArguments", {{"QT_QPA_PLATFORM", "minimal:enable_fonts"}}, true},
        DisplayCase{"VncNeedsNoDisplay", {{"QT_QPA_PLATFORM", "vnc"}}, true},
        DisplayCase{"ChosenX11WithoutDisplay", {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}}, false},
        DisplayCase{"ChosenWaylandWithoutSocket", {{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":0"}}, false},
        DisplayCase{"ChosenListWithOneUsable", {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":0"}}, true},
        DisplayCase{"EmptyChoiceIsQtsDefault", {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ":1"}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Without WAYLAND_DISPLAY, Wayland's client library looks for "wayland-0"
// in the runtime folder.
TEST(MissingDisplayWayland, DefaultSocketInTheRuntimeFolder) {
    const std::filesystem::path runtime =
        std::filesystem::temp_directory_path() / ("gewinnrechner-runtime-" + std::to_string(::getpid()));
    std::filesystem::create_directories(runtime);
    // WAYLAND_DISPLAY stays unset here, which is what sends the check to the default name.
    const auto lookup = [&runtime](const char* name) -> std::optional<std::string> {
        if (std::string(name) == "QT_QPA_PLATFORM") return "wayland";
        if (std::string(name) == "XDG_RUNTIME_DIR") return runtime.string();
        return std::nullopt;
    };
    EXPECT_TRUE(missing_display(lookup).has_value());
    // The temporary stream closes at the end of this statement, so the file exists before the
    // second call. An ordinary empty file is enough to turn the answer round.
    std::ofstream(runtime / "wayland-0") << "";
    EXPECT_FALSE(missing_display(lookup).has_value());
    std::filesystem::remove_all(runtime);
}

}  // namespace
}  // namespace gewinnrechner
