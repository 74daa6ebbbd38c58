#pragma once

// Watches the making of the application object: when Qt finds no platform
// it can start on (a display that is named but does not answer, a missing
// platform module), Qt would end the program with an English message and
// an abort. The watch ends it instead with a German message and status 1.

#include <string>
#include <vector>

#include <QtGlobal>

namespace gewinnrechner {

class PlatformStartWatch {
public:
    // `failure_title` starts the line on standard error ("... konnte nicht
    // starten").
    explicit PlatformStartWatch(std::string failure_title);
    // Gives Qt's messages back to the handler before, and prints those that
    // came meanwhile.
    ~PlatformStartWatch();

    PlatformStartWatch(const PlatformStartWatch&) = delete;
    PlatformStartWatch& operator=(const PlatformStartWatch&) = delete;

private:
    static void _handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    std::string failure_title_;
    // Qt's messages while the watch is on: printed after a failure's German
    // text, or after the watch when all went well.
    std::vector<std::string> held_;
    QtMessageHandler previous_ = nullptr;
};

}  // namespace gewinnrechner
