/*
 * Works out from environment variables, and in one case a file lookup, whether some platform Qt
 * would try has a display to use, and words the German message when none has. missing_display
 * builds the list of candidate platforms and asks usable about each in turn; the first usable one
 * settles the matter. The environment is reached through a lookup function passed in, so the
 * decision can be run on made-up values. Nothing here connects to a display server.
 */
#include "display_check.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

namespace gewinnrechner {

namespace {

// What the user can do in either case.
constexpr std::string_view WHAT_TO_DO =
    " Starten Sie Gewinnrechner in einer grafischen Sitzung (über SSH mit „ssh -X“); ohne Fenster "
    "arbeiten --import-articles, --export-articles, --help und --version.";

bool set_and_not_empty(const std::optional<std::string>& value) { return value && !value->empty(); }

// Empty parts are kept, so "a;;b" gives three parts and an empty text gives one empty part; the
// result holds at least one element.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

bool usable(const std::string& platform, const EnvironmentLookup& environment) {
    if (platform == "xcb") return set_and_not_empty(environment("DISPLAY"));
    // The prefix test also covers longer names such as "wayland-egl".
    if (platform.starts_with("wayland")) {
        if (set_and_not_empty(environment("WAYLAND_DISPLAY"))) return true;
        // Without WAYLAND_DISPLAY the client library tries "wayland-0" in
        // the runtime folder.
        const auto runtime = environment("XDG_RUNTIME_DIR");
        // The overload with an error code does not throw when the folder cannot be read; such a
        // failure counts as no socket.
        std::error_code error;
        return set_and_not_empty(runtime) &&
               std::filesystem::exists(std::filesystem::path(*runtime) / "wayland-0", error);
    }
    // offscreen, minimal, vnc, eglfs, linuxfb, ...: no display server to
    // look for; and a name Qt does not know is Qt's to judge.
    return true;
}

}  // namespace

std::optional<std::string> process_environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::optional<std::string> missing_display(const EnvironmentLookup& environment) {
#if defined(__unix__) && !defined(__APPLE__)
    const auto chosen = environment("QT_QPA_PLATFORM");
    std::vector<std::string> platforms;
    // A variable that is set but empty is treated like an unset one.
    if (set_and_not_empty(chosen)) {
        platforms = split(*chosen, ';');
    } else {
        // Qt's own choice: X11, with Wayland first in a Wayland session.
        if (set_and_not_empty(environment("WAYLAND_DISPLAY")) || environment("XDG_SESSION_TYPE") == "wayland") {
            platforms.push_back("wayland");
        }
        platforms.push_back("xcb");
    }
    for (const std::string& platform : platforms) {
        // Cuts off the arguments: "xcb:arg" is judged as "xcb". Without a colon, find gives npos
        // and substr keeps the whole name.
        if (usable(platform.substr(0, platform.find(':')), environment)) return std::nullopt;
    }
    std::string text =
        "Es ist keine grafische Oberfläche erreichbar: Weder DISPLAY (X11) noch WAYLAND_DISPLAY (Wayland) ist "
        "gesetzt";
    if (set_and_not_empty(chosen)) text += ", und QT_QPA_PLATFORM wählt „" + *chosen + "“";
    return text + "." + std::string(WHAT_TO_DO);
#else
    (void)environment;
    return std::nullopt;
#endif
}

std::string display_failure_explanation() {
    return "Die grafische Oberfläche lässt sich nicht öffnen: Der Anzeige-Server (DISPLAY, WAYLAND_DISPLAY) "
           "antwortet nicht, oder Qt fehlt das passende Plattformmodul." +
           std::string(WHAT_TO_DO);
}

}  // namespace gewinnrechner
