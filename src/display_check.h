#pragma once

// Whether the window can be shown at all: checked before the application
// object is made, since Qt ends a program without a usable display with an
// English message and an abort.

#include <functional>
#include <optional>
#include <string>

namespace gewinnrechner {

// Reads one environment variable; nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The process's own environment.
std::optional<std::string> process_environment(const char* name);

// Why no window can be shown, in German, or nothing when the platforms Qt
// will try include one that can work: QT_QPA_PLATFORM (a list separated by
// ";", arguments after ":"), else X11, or Wayland when the session names
// one. X11 needs DISPLAY, Wayland WAYLAND_DISPLAY or its default socket;
// the platforms without a display server (offscreen, minimal, vnc, eglfs,
// ...) count as usable. A display that is named but cannot be reached is
// found only when Qt connects (see ApplicationStartGuard).
std::optional<std::string> missing_display(const EnvironmentLookup& environment = process_environment);

// The German explanation when Qt found no platform it could start on,
// though a display seemed to be there.
std::string display_failure_explanation();

}  // namespace gewinnrechner
