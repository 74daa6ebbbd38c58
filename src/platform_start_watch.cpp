#include "platform_start_watch.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

#include "display_check.h"

namespace gewinnrechner {

namespace {

// The one watch that is on; the message handler is a plain function.
PlatformStartWatch* active_watch = nullptr;

}  // namespace

PlatformStartWatch::PlatformStartWatch(std::string failure_title) : failure_title_(std::move(failure_title)) {
    active_watch = this;
    previous_ = qInstallMessageHandler(&PlatformStartWatch::_handle);
}

PlatformStartWatch::~PlatformStartWatch() {
    qInstallMessageHandler(previous_);
    active_watch = nullptr;
    for (const std::string& message : held_) std::fprintf(stderr, "%s\n", message.c_str());
}

void PlatformStartWatch::_handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    PlatformStartWatch& watch = *active_watch;
    watch.held_.push_back(qFormatLogMessage(type, context, message).toStdString());
    if (type != QtFatalMsg) return;
    // Qt would abort once this returns; nothing has been created that
    // needs saving.
    std::string text = watch.failure_title_ + ": " + display_failure_explanation() + "\n\nTechnische Meldung:";
    for (const std::string& held : watch.held_) text += "\n" + held;
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace gewinnrechner
