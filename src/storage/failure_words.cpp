/*
 * Turns an exception into German advice for the user and, separately, into a coarse category the
 * program can act on. The explanation is found by testing the exception's dynamic type in a fixed
 * order; SQLite errors and file system errors are then worded by their numeric code through two
 * lookup functions. The one-line form joins that explanation with the error's own shortened text,
 * unless the text is German already. No state is kept, so each call depends only on the error
 * passed in.
 */
#include "storage/failure_words.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <cerrno>
#include <new>
#include <system_error>

#include "domain/calculator.h"
#include "domain/decimal.h"
#include "domain/models.h"
#include "storage/article_csv.h"
#include "storage/article_store.h"
#include "storage/byte_source.h"
#include "storage/csv_file_reader.h"
#include "storage/database.h"
#include "storage/database_files.h"
#include "storage/integrity_verdict.h"
#include "storage/paths.h"
#include "storage/repository.h"

namespace gewinnrechner {

namespace {

// A technical message may quote a stored value; so many bytes of it tell
// enough.
constexpr std::size_t TECHNICAL_MESSAGE_LIMIT = 1000;

// Something other than a plain file where the database or one of its
// companion files belongs.
std::string not_a_plain_file_explanation(const NotAPlainFileError& error) {
    // Only the file name goes into the sentence; the full path is in the error's own message,
    // which failure_line appends.
    const std::string name = error.path.filename().string();
    // require_plain_database_files passes the same path twice when it tests the database itself,
    // and a path with a suffix added for a companion, so equality tells the two apart.
    const bool database = error.path == error.database_path;
    const std::string where = database ? "An der Stelle der Datenbankdatei „" + name + "“"
                                       : "An der Stelle der Hilfsdatei „" + name + "“ der Datenbank";
    // What stands there, and the word that refers back to it.
    std::string what;
    // An accusative pronoun that must match the gender of the noun in `what`: "ein Ordner" gives
    // "Benennen Sie ihn um oder verschieben Sie ihn". A new kind has to set both words, or the
    // sentence is left with gaps.
    std::string it;
    switch (error.kind) {
        case FileKind::DIRECTORY: what = "ein Ordner"; it = "ihn"; break;
        case FileKind::FIFO: what = "eine benannte Pipe (FIFO)"; it = "sie"; break;
        case FileKind::SOCKET: what = "ein Socket"; it = "ihn"; break;
        case FileKind::DEVICE: what = "eine Gerätedatei"; it = "sie"; break;
        case FileKind::OTHER:
            what = "etwas anderes als eine gewöhnliche Datei";
            it = "es";
            break;
    }
    // With the obstacle gone from the database's place a new database can be created there; with
    // it gone from a companion's place the database can be opened. Hence the two endings.
    return where + " steht " + what + ". Gewinnrechner öffnet dort nur eine gewöhnliche Datei. Benennen Sie " + it +
           " um oder verschieben Sie " + it + ", damit Gewinnrechner " +
           (database ? "seine Datenbank dort anlegen kann" : "die Datenbank öffnen kann") +
           ", oder wählen Sie mit --data-dir einen anderen Datenordner.";
}

// `code` is the primary code (the low byte) or -1 when none is known. The two extended codes are
// tested first because their primary codes, SQLITE_IOERR and SQLITE_READONLY, would select a more
// general text below.
std::string sqlite_explanation(int code, int extended_code) {
    if (extended_code == SQLITE_IOERR_DELETE) {
        // SQLite deletes its journal at the end of every change and after
        // rolling an unfinished one back; a folder that allows no deleting
        // (read-only, no write permission) stops it.
        return "Gewinnrechner kann die Hilfsdatei der Datenbank (gewinnrechner.db-journal) nicht löschen, "
            "die eine unvollständige Änderung zurücksetzt. Meist ist der Ordner der Datenbank "
            "schreibgeschützt oder Ihnen fehlen dort Schreibrechte. Geben Sie dem Ordner Schreibrechte "
            "und starten Sie Gewinnrechner erneut; löschen Sie die Hilfsdatei nicht von Hand.";
    }
    if (extended_code == SQLITE_READONLY_ROLLBACK) {
        return "Die Datenbank enthält eine unvollständige Änderung, die nur mit Schreibrechten "
            "zurückgesetzt werden kann. Prüfen Sie die Schreibrechte der Datei und ihres Ordners.";
    }
    // The cases match primary codes only, so an extended code passed here unmasked would miss
    // them. An unlisted code and -1 both reach the default.
    switch (code) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "Die Datenbank ist gerade durch ein anderes Programm gesperrt, zum Beispiel durch "
                "einen zweiten geöffneten Gewinnrechner. Schließen Sie das andere Programm oder "
                "versuchen Sie es in einigen Sekunden erneut.";
        case SQLITE_FULL:
            return "Auf dem Datenträger ist kein Platz mehr frei. Geben Sie Speicherplatz frei und "
                "versuchen Sie es erneut.";
        case SQLITE_READONLY:
            return "Die Datenbank darf nicht geändert werden (schreibgeschützt). Prüfen Sie die "
                "Schreibrechte der Datei und ihres Ordners.";
        case SQLITE_NOTADB:
            return "Die Datei ist keine Gewinnrechner-Datenbank oder so stark beschädigt, dass sie nicht "
                "gelesen werden kann. Stellen Sie eine Sicherung der Datei wieder her oder verschieben "
                "Sie die Datei, damit eine neue Datenbank angelegt wird.";
        case SQLITE_CORRUPT:
            return "Die Datenbank ist beschädigt; Gewinnrechner hat sie nicht verändert. Kopieren Sie die "
                "Datei zur Sicherheit, stellen Sie dann eine Sicherung wieder her oder verschieben Sie "
                "die Datei, damit eine neue Datenbank angelegt wird.";
        case SQLITE_IOERR:
            return "Beim Lesen oder Schreiben der Datenbank hat der Datenträger einen Fehler gemeldet. "
                "Prüfen Sie den Datenträger (bei einem USB-Stick oder Netzlaufwerk auch die "
                "Verbindung) und versuchen Sie es erneut.";
        case SQLITE_CANTOPEN:
            return "Die Datenbankdatei kann nicht geöffnet oder angelegt werden. Prüfen Sie, ob ihr "
                "Ordner besteht, ob dort eine Datei dieses Namens erlaubt ist und ob Sie Schreibrechte "
                "haben.";
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return "Der Zugriff auf die Datenbank wurde verweigert. Prüfen Sie die Rechte der Datei und "
                "ihres Ordners.";
        case SQLITE_NOMEM:
            return "Der Arbeitsspeicher reicht nicht aus. Schließen Sie andere Programme und versuchen Sie "
                "es erneut.";
        case SQLITE_NOLFS:
        case SQLITE_TOOBIG:
            return "Die Datenbank oder ein Wert darin ist zu groß für dieses System.";
        case SQLITE_PROTOCOL:
            return "Die Sperre der Datenbank ließ sich nicht sauber setzen. Liegt die Datei auf einem "
                "Netzlaufwerk, kopieren Sie sie auf einen lokalen Datenträger.";
        default:
            return "Die Datenbank hat den Vorgang abgelehnt. Versuchen Sie es erneut; bleibt der Fehler, "
                "prüfen Sie die Datenbankdatei mit einer Sicherungskopie.";
    }
}

std::string file_system_explanation(const std::error_code& code) {
    // A number means an errno value only in these two categories; in another category the same
    // number could stand for something unrelated, so it gets the general sentence.
    if (code.category() != std::generic_category() && code.category() != std::system_category()) {
        return "Das Dateisystem hat einen Fehler gemeldet.";
    }
    switch (code.value()) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return "Auf dem Datenträger ist kein Platz mehr frei (oder die Datei wäre zu groß). Geben Sie "
                "Speicherplatz frei oder wählen Sie einen anderen Ort.";
        case EACCES:
        case EPERM:
            return "Der Zugriff wurde verweigert. Prüfen Sie die Rechte der Datei und ihres Ordners oder "
                "wählen Sie einen anderen Ort.";
        case EROFS:
            return "Der Datenträger ist schreibgeschützt. Wählen Sie einen anderen Ort.";
        case ENOENT:
            return "Die Datei oder ihr Ordner ist nicht vorhanden. Prüfen Sie den Pfad.";
        // ENOTDIR comes from a path that leads through a file, EEXIST from creating something
        // where an entry already stands; both get the same advice.
        case ENOTDIR:
        case EEXIST:
            return "Im Pfad steht eine Datei, wo ein Ordner sein müsste. Prüfen Sie den Pfad oder "
                "verschieben Sie die Datei.";
        case EISDIR:
            return "Im Pfad steht ein Ordner, wo eine Datei sein müsste. Wählen Sie einen anderen Namen.";
        case ENAMETOOLONG:
            return "Der Pfad ist zu lang. Wählen Sie einen kürzeren Pfad.";
        case EIO:
            return "Der Datenträger hat einen Lese- oder Schreibfehler gemeldet. Prüfen Sie den "
                "Datenträger und versuchen Sie es erneut.";
        default:
            return "Das Dateisystem hat einen Fehler gemeldet.";
    }
}

}  // namespace

// The cast to a pointer yields null for an exception of another type instead of throwing, which
// gives NONE. IntegrityCheckPendingError carries SQLITE_BUSY and so counts as BUSY, while
// NotAPlainFileError carries SQLITE_CANTOPEN and ends in OTHER.
StoreFailure store_failure(const std::exception& error) {
    const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&error);
    if (sqlite == nullptr) return StoreFailure::NONE;
    const int code = sqlite->getErrorCode() >= 0 ? sqlite->getErrorCode() : sqlite->getExtendedErrorCode();
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xFF is 5, SQLITE_BUSY. If both codes are -1, the mask gives 255, which matches no case and
    // falls to OTHER.
    switch (code & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return StoreFailure::BUSY;
        case SQLITE_CORRUPT:
            return StoreFailure::DAMAGED;
        case SQLITE_FULL:
            return StoreFailure::FULL;
        case SQLITE_READONLY:
            return StoreFailure::READ_ONLY;
        default:
            return StoreFailure::OTHER;
    }
}

// Both failure_explanation and failure_line rely on this list. A type added here has its what()
// shown to the user unchanged and uncut, with no technical message after it, so that text must be
// complete German.
bool failure_message_is_german(const std::exception& error) {
    return dynamic_cast<const CsvFileError*>(&error) != nullptr ||
           dynamic_cast<const ByteSourceError*>(&error) != nullptr ||
           dynamic_cast<const ImportFileChangedError*>(&error) != nullptr ||
           dynamic_cast<const DuplicateSkuError*>(&error) != nullptr ||
           dynamic_cast<const InvalidArticleError*>(&error) != nullptr ||
           dynamic_cast<const ValidationError*>(&error) != nullptr;
}

std::string failure_explanation(const std::exception& error) {
    if (failure_message_is_german(error)) return error.what();
    // NotAPlainFileError and IntegrityCheckPendingError derive from SQLite::Exception, so both
    // must be tested before it. Otherwise the first would get the general SQLITE_CANTOPEN text,
    // and the second would blame another program for a lock.
    if (const auto* not_plain = dynamic_cast<const NotAPlainFileError*>(&error)) {
        return not_a_plain_file_explanation(*not_plain);
    }
    if (dynamic_cast<const IntegrityCheckPendingError*>(&error) != nullptr) {
        return "Gewinnrechner prüft die Datenbank noch; bei vielen gespeicherten Berechnungen dauert das "
               "einige Sekunden. Bis dahin wird nichts gespeichert. Versuchen Sie es gleich noch einmal.";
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
    if (const auto* folder = dynamic_cast<const DataDirectoryError*>(&error)) {
        return "Der Datenordner „" + folder->directory().string() + "“ lässt sich nicht anlegen. " +
               file_system_explanation(folder->code()) + " Mit --data-dir lässt sich ein anderer Datenordner wählen.";
    }
    // Also takes std::filesystem::filesystem_error, which derives from std::system_error.
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        return file_system_explanation(system->code());
    }
    if (dynamic_cast<const ExportOntoDatabaseError*>(&error) != nullptr) {
        return "Diese Datei ist die Datenbank des Gewinnrechners (oder gehört zu ihr) und wird nicht "
               "überschrieben. Bitte einen anderen Dateinamen wählen.";
    }
    // The type alone decides here: the words speak of a stored value wherever the error was
    // raised.
    if (dynamic_cast<const InvalidOperation*>(&error) != nullptr ||
        dynamic_cast<const DecimalOverflow*>(&error) != nullptr ||
        dynamic_cast<const EnumValueError*>(&error) != nullptr) {
        return "Ein gespeicherter Wert in der Datenbank kann nicht gelesen werden. Die Datei wurde nicht "
               "verändert.";
    }
    // Covers a failed allocation in C++ code; SQLite reports its own as SQLITE_NOMEM, which
    // sqlite_explanation words.
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        return "Der Arbeitsspeicher reicht für diesen Vorgang nicht aus. Schließen Sie andere Programme "
               "und versuchen Sie es erneut.";
    }
    return "Der Vorgang ist fehlgeschlagen.";
}

std::string technical_message(const std::exception& error) {
    std::string message = error.what();
    if (message.size() <= TECHNICAL_MESSAGE_LIMIT) return message;
    // The message is longer than the limit here, so message[cut] exists. If a three-byte character
    // starts at byte 998, bytes 999 and 1000 are continuation bytes; cut moves from 1000 to 998
    // and the whole character is dropped.
    std::size_t cut = TECHNICAL_MESSAGE_LIMIT;
    // Not inside a UTF-8 sequence: back to the byte that starts one.
    while (cut > 0 && (static_cast<unsigned char>(message[cut]) & 0xC0) == 0x80) --cut;
    message.resize(cut);
    // The ellipsis comes on top of the cut and takes three bytes in UTF-8, so the result can be
    // slightly longer than the limit.
    return message + "…";
}

std::string failure_line(const std::exception& error) {
    std::string line = failure_explanation(error);
    // A locked database thus gives the German advice followed by " (Technische Meldung: database
    // is locked)". The test is the same one failure_explanation makes first, so a German message
    // is not printed twice.
    if (!failure_message_is_german(error)) line += " (Technische Meldung: " + technical_message(error) + ")";
    return line;
}

}  // namespace gewinnrechner
