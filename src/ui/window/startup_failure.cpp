/*
 * Builds the failure text once and sends the same words to standard error and, outside a smoke
 * test, to a critical box that has no parent window.
 */
#include "ui/window/startup_failure.h"

#include <iostream>

#include "ui/common/dialogs.h"
#include "ui/common/error_text.h"

namespace gewinnrechner {

void report_startup_failure(const std::exception& error,
                            const std::optional<std::filesystem::path>& database_path, bool smoke_test) {
    const QString text = startup_failure_text(error, database_path);
    std::cerr << startup_failure_title().toStdString() << ": " << text.toStdString() << std::endl;
    if (!smoke_test) dialogs().show_critical(nullptr, startup_failure_title(), text);
}

}  // namespace gewinnrechner
