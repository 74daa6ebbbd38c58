#include "ui/common/error_text.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <QDir>
#include <cerrno>
#include <system_error>

#include "domain/decimal.h"
#include "domain/models.h"
#include "storage/database.h"
#include "storage/database_files.h"
#include "storage/integrity_verdict.h"
#include "storage/repository.h"
#include "ui/common/display_text.h"

namespace gewinnrechner {

namespace {

QString native_path(const std::filesystem::path& path) {
    return QDir::toNativeSeparators(QString::fromStdString(path.string()));
}

// A technical message may quote a stored value; a few hundred characters of
// it tell enough.
constexpr qsizetype TECHNICAL_MESSAGE_LIMIT = 1000;

QString technical_message(const std::exception& error) {
    return display_text(std::string_view(error.what()), TECHNICAL_MESSAGE_LIMIT);
}

// Something other than a plain file where the database or one of its
// companion files belongs.
QString not_a_plain_file_explanation(const NotAPlainFileError& error) {
    const QString name = QString::fromStdString(error.path.filename().string());
    const bool database = error.path == error.database_path;
    const QString where = database ? QStringLiteral("An der Stelle der Datenbankdatei „%1“").arg(name)
                                   : QStringLiteral("An der Stelle der Hilfsdatei „%1“ der Datenbank").arg(name);
    // What stands there, and the word that refers back to it.
    QString what;
    QString it;
    switch (error.kind) {
        case FileKind::DIRECTORY: what = QStringLiteral("ein Ordner"); it = QStringLiteral("ihn"); break;
        case FileKind::FIFO: what = QStringLiteral("eine benannte Pipe (FIFO)"); it = QStringLiteral("sie"); break;
        case FileKind::SOCKET: what = QStringLiteral("ein Socket"); it = QStringLiteral("ihn"); break;
        case FileKind::DEVICE: what = QStringLiteral("eine Gerätedatei"); it = QStringLiteral("sie"); break;
        case FileKind::OTHER:
            what = QStringLiteral("etwas anderes als eine gewöhnliche Datei");
            it = QStringLiteral("es");
            break;
    }
    return QStringLiteral("%1 steht %2. Gewinnrechner öffnet dort nur eine gewöhnliche Datei. Benennen Sie "
                          "%3 um oder verschieben Sie %3, damit Gewinnrechner %4, oder wählen Sie mit "
                          "--data-dir einen anderen Datenordner.")
        .arg(where, what, it,
             database ? QStringLiteral("seine Datenbank dort anlegen kann")
                      : QStringLiteral("die Datenbank öffnen kann"));
}

QString sqlite_explanation(int code, int extended_code) {
    if (extended_code == SQLITE_IOERR_DELETE) {
        // SQLite deletes its journal at the end of every change and after
        // rolling an unfinished one back; a folder that allows no deleting
        // (read-only, no write permission) stops it.
        return QStringLiteral(
            "Gewinnrechner kann die Hilfsdatei der Datenbank (gewinnrechner.db-journal) nicht löschen, "
            "die eine unvollständige Änderung zurücksetzt. Meist ist der Ordner der Datenbank "
            "schreibgeschützt oder Ihnen fehlen dort Schreibrechte. Geben Sie dem Ordner Schreibrechte "
            "und starten Sie Gewinnrechner erneut; löschen Sie die Hilfsdatei nicht von Hand.");
    }
    if (extended_code == SQLITE_READONLY_ROLLBACK) {
        return QStringLiteral(
            "Die Datenbank enthält eine unvollständige Änderung, die nur mit Schreibrechten "
            "zurückgesetzt werden kann. Prüfen Sie die Schreibrechte der Datei und ihres Ordners.");
    }
    switch (code) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return QStringLiteral(
                "Die Datenbank ist gerade durch ein anderes Programm gesperrt, zum Beispiel durch "
                "einen zweiten geöffneten Gewinnrechner. Schließen Sie das andere Programm oder "
                "versuchen Sie es in einigen Sekunden erneut.");
        case SQLITE_FULL:
            return QStringLiteral(
                "Auf dem Datenträger ist kein Platz mehr frei. Geben Sie Speicherplatz frei und "
                "versuchen Sie es erneut.");
        case SQLITE_READONLY:
            return QStringLiteral(
                "Die Datenbank darf nicht geändert werden (schreibgeschützt). Prüfen Sie die "
                "Schreibrechte der Datei und ihres Ordners.");
        case SQLITE_NOTADB:
            return QStringLiteral(
                "Die Datei ist keine Gewinnrechner-Datenbank oder so stark beschädigt, dass sie nicht "
                "gelesen werden kann. Stellen Sie eine Sicherung der Datei wieder her oder verschieben "
                "Sie die Datei, damit eine neue Datenbank angelegt wird.");
        case SQLITE_CORRUPT:
            return QStringLiteral(
                "Die Datenbank ist beschädigt; Gewinnrechner hat sie nicht verändert. Kopieren Sie die "
                "Datei zur Sicherheit, stellen Sie dann eine Sicherung wieder her oder verschieben Sie "
                "die Datei, damit eine neue Datenbank angelegt wird.");
        case SQLITE_IOERR:
            return QStringLiteral(
                "Beim Lesen oder Schreiben der Datenbank hat der Datenträger einen Fehler gemeldet. "
                "Prüfen Sie den Datenträger (bei einem USB-Stick oder Netzlaufwerk auch die "
                "Verbindung) und versuchen Sie es erneut.");
        case SQLITE_CANTOPEN:
            return QStringLiteral(
                "Die Datenbankdatei kann nicht geöffnet oder angelegt werden. Prüfen Sie, ob ihr "
                "Ordner besteht, ob dort eine Datei dieses Namens erlaubt ist und ob Sie Schreibrechte "
                "haben.");
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return QStringLiteral(
                "Der Zugriff auf die Datenbank wurde verweigert. Prüfen Sie die Rechte der Datei und "
                "ihres Ordners.");
        case SQLITE_NOMEM:
            return QStringLiteral(
                "Der Arbeitsspeicher reicht nicht aus. Schließen Sie andere Programme und versuchen Sie "
                "es erneut.");
        case SQLITE_NOLFS:
        case SQLITE_TOOBIG:
            return QStringLiteral("Die Datenbank oder ein Wert darin ist zu groß für dieses System.");
        case SQLITE_PROTOCOL:
            return QStringLiteral(
                "Die Sperre der Datenbank ließ sich nicht sauber setzen. Liegt die Datei auf einem "
                "Netzlaufwerk, kopieren Sie sie auf einen lokalen Datenträger.");
        default:
            return QStringLiteral(
                "Die Datenbank hat den Vorgang abgelehnt. Versuchen Sie es erneut; bleibt der Fehler, "
                "prüfen Sie die Datenbankdatei mit einer Sicherungskopie.");
    }
}

QString file_system_explanation(const std::error_code& code) {
    if (code.category() != std::generic_category() && code.category() != std::system_category()) {
        return QStringLiteral("Das Dateisystem hat einen Fehler gemeldet.");
    }
    switch (code.value()) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return QStringLiteral(
                "Auf dem Datenträger ist kein Platz mehr frei (oder die Datei wäre zu groß). Geben Sie "
                "Speicherplatz frei oder wählen Sie einen anderen Ort.");
        case EACCES:
        case EPERM:
            return QStringLiteral(
                "Der Zugriff wurde verweigert. Prüfen Sie die Rechte der Datei und ihres Ordners oder "
                "wählen Sie einen anderen Ort.");
        case EROFS:
            return QStringLiteral(
                "Der Datenträger ist schreibgeschützt. Wählen Sie einen anderen Ort.");
        case ENOENT:
            return QStringLiteral("Die Datei oder ihr Ordner ist nicht vorhanden. Prüfen Sie den Pfad.");
        case ENOTDIR:
        case EEXIST:
            return QStringLiteral(
                "Im Pfad steht eine Datei, wo ein Ordner sein müsste. Prüfen Sie den Pfad oder "
                "verschieben Sie die Datei.");
        case EISDIR:
            return QStringLiteral(
                "Im Pfad steht ein Ordner, wo eine Datei sein müsste. Wählen Sie einen anderen Namen.");
        case ENAMETOOLONG:
            return QStringLiteral("Der Pfad ist zu lang. Wählen Sie einen kürzeren Pfad.");
        case EIO:
            return QStringLiteral(
                "Der Datenträger hat einen Lese- oder Schreibfehler gemeldet. Prüfen Sie den "
                "Datenträger und versuchen Sie es erneut.");
        default:
            return QStringLiteral("Das Dateisystem hat einen Fehler gemeldet.");
    }
}

}  // namespace

QString error_explanation(const std::exception& error) {
    if (const auto* not_plain = dynamic_cast<const NotAPlainFileError*>(&error)) {
        return not_a_plain_file_explanation(*not_plain);
    }
    if (dynamic_cast<const IntegrityCheckPendingError*>(&error) != nullptr) {
        return QStringLiteral(
            "Gewinnrechner prüft die Datenbank noch; bei vielen gespeicherten Berechnungen dauert das "
            "einige Sekunden. Bis dahin wird nichts gespeichert. Versuchen Sie es gleich noch einmal.");
    }
    if (const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&error)) {
        const int code = sqlite->getErrorCode();
        const int extended = sqlite->getExtendedErrorCode();
        // SQLiteCpp reports its own misuse with -1; the extended code then
        // still tells the primary one where SQLite gave it.
        const int primary = code >= 0 ? (code & 0xFF) : (extended >= 0 ? (extended & 0xFF) : -1);
        // An error made from an extended code alone carries it as its code.
        return sqlite_explanation(primary, extended >= 0 ? extended : code);
    }
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        return file_system_explanation(system->code());
    }
    if (dynamic_cast<const ExportOntoDatabaseError*>(&error) != nullptr) {
        return QStringLiteral(
            "Diese Datei ist die Datenbank des Gewinnrechners (oder gehört zu ihr) und wird nicht "
            "überschrieben. Bitte einen anderen Dateinamen wählen.");
    }
    if (dynamic_cast<const InvalidOperation*>(&error) != nullptr ||
        dynamic_cast<const DecimalOverflow*>(&error) != nullptr ||
        dynamic_cast<const EnumValueError*>(&error) != nullptr) {
        return QStringLiteral(
            "Ein gespeicherter Wert in der Datenbank kann nicht gelesen werden. Die Datei wurde nicht "
            "verändert.");
    }
    return QStringLiteral("Der Vorgang ist fehlgeschlagen.");
}

QString error_text(const std::exception& error) {
    return error_explanation(error) + QStringLiteral("\n\nTechnische Meldung: ") + technical_message(error);
}

QString startup_failure_title() { return QStringLiteral("Gewinnrechner konnte nicht starten"); }

QString startup_failure_text(const std::exception& error,
                             const std::optional<std::filesystem::path>& database_path) {
    std::optional<std::filesystem::path> path = database_path;
    if (const auto* damaged = dynamic_cast<const DamagedDatabaseError*>(&error)) {
        path = damaged->database_path;
    }
    std::optional<std::filesystem::path> companion;
    if (const auto* not_plain = dynamic_cast<const NotAPlainFileError*>(&error)) {
        path = not_plain->database_path;
        if (not_plain->path != not_plain->database_path) companion = not_plain->path;
    }
    QString text = error_explanation(error);
    if (path) text += QStringLiteral("\n\nDatenbankdatei: ") + native_path(*path);
    if (companion) text += QStringLiteral("\nHilfsdatei: ") + native_path(*companion);
    text += QStringLiteral("\n\nTechnische Meldung: ") + technical_message(error);
    return text;
}

}  // namespace gewinnrechner
