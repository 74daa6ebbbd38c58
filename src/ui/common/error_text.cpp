/*
 * Builds the German texts of the error boxes from a caught exception. error_explanation supplies
 * the opening words, and the two longer texts add to them, the startup text also naming the files
 * concerned. Explanation and technical message are each cut to the same limit through
 * display_text, while paths go in whole.
 */
#include "ui/common/error_text.h"

#include <QDir>
#include <string>
#include <string_view>

#include "storage/database.h"
#include "storage/database_files.h"
#include "storage/failure_words.h"
#include "ui/common/display_text.h"

namespace gewinnrechner {

namespace {

QString native_path(const std::filesystem::path& path) {
    return QDir::toNativeSeparators(QString::fromStdString(path.string()));
}

// A technical message may quote a stored value; a few hundred characters of
// it tell enough.
constexpr qsizetype TECHNICAL_MESSAGE_LIMIT = 1000;

QString shown_technical_message(const std::exception& error) {
    return display_text(std::string_view(error.what()), TECHNICAL_MESSAGE_LIMIT);
}

}  // namespace

QString error_explanation(const std::exception& error) {
    const std::string words = failure_explanation(error);
    // A German message of the error itself may quote a whole file cell.
    return display_text(std::string_view(words), TECHNICAL_MESSAGE_LIMIT);
}

QString error_text(const std::exception& error) {
    // With a German message the explanation stands alone; startup_failure_text makes no such
    // distinction and appends what() every time.
    if (failure_message_is_german(error)) return error_explanation(error);
    return error_explanation(error) + QStringLiteral("\n\nTechnische Meldung: ") + shown_technical_message(error);
}

QString startup_failure_title() { return QStringLiteral("Gewinnrechner konnte nicht starten"); }

QString startup_failure_text(const std::exception& error,
                             const std::optional<std::filesystem::path>& database_path) {
    // The caller's path is just the starting value: the two error types below carry the path of
    // their own database file, which replaces it, so the text can name a file even when the caller
    // passed none.
    std::optional<std::filesystem::path> path = database_path;
    if (const auto* damaged = dynamic_cast<const DamagedDatabaseError*>(&error)) {
        path = damaged->database_path;
    }
    std::optional<std::filesystem::path> companion;
    if (const auto* not_plain = dynamic_cast<const NotAPlainFileError*>(&error)) {
        path = not_plain->database_path;
        // The failing path gets a line of its own when it is not the database file, which the text
        // names already.
        if (not_plain->path != not_plain->database_path) companion = not_plain->path;
    }
    QString text = error_explanation(error);
    if (path) text += QStringLiteral("\n\nDatenbankdatei: ") + native_path(*path);
    if (companion) text += QStringLiteral("\nHilfsdatei: ") + native_path(*companion);
    text += QStringLiteral("\n\nTechnische Meldung: ") + shown_technical_message(error);
    return text;
}

}  // namespace gewinnrechner
