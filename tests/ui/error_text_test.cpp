// German explanations in front of the store's and the file system's own
// messages, by kind of failure; the original text always stays.

#include <QTest>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <system_error>

#include "domain/decimal.h"
#include "domain/models.h"
#include "storage/database.h"
#include "storage/database_files.h"
#include "storage/integrity_verdict.h"
#include "storage/repository.h"
#include "ui/common/error_text.h"

using namespace gewinnrechner;
namespace fs = std::filesystem;

namespace {

// An SQLite error as SQLiteCpp reports it from a failed call.
SQLite::Exception sqlite_error(const char* message, int code) { return SQLite::Exception(message, code); }

// The generic category takes errno values such as ENOSPC, so each row can name the failure without
// provoking it on a real disk.
fs::filesystem_error file_error(int number) {
    return fs::filesystem_error("cannot create directories", fs::path("/daten/gewinnrechner"),
                                std::error_code(number, std::generic_category()));
}

}  // namespace

// One row: how the error comes about, the beginning of its explanation and a
// word of the advice.
struct Case {
    // Appears only in the failure message, to tell which row went wrong.
    const char* name;
    // Throws the error instead of holding it, because the rows have different exception types and
    // a common base object would lose what sets them apart.
    std::function<void()> raise;
    const char* beginning;
    // Searched anywhere in the text, unlike the beginning, which has to stand at its start.
    const char* advice;
};

// E is deduced as the concrete exception type, so the lambda stores a copy of that type and throws
// it unsliced. With a std::exception parameter the kind of error would be gone.
template <class E>
std::function<void()> raising(E error) {
    return [error] { throw error; };
}

// Checks the explanations at three levels: error_text for each kind of failure,
// startup_failure_text with the lines naming the files, and both with a message too long to show.
// No database or file is opened, since the errors are built by hand.
class ErrorTextTest : public QObject {
    Q_OBJECT

private slots:
    void explanation_by_kind_and_the_original_text_after_it() {
        // Several rows share an explanation on purpose, such as SQLITE_BUSY with SQLITE_LOCKED, or
        // SQLITE_FULL with ENOSPC and EFBIG. Extended SQLite codes carry the primary code in their
        // low byte: SQLITE_IOERR_FSYNC is 1034, and 1034 & 255 gives 10, SQLITE_IOERR.
        // SQLITE_IOERR_DELETE has the same low byte but expects a text of its own, so it has to be
        // told apart by its full code. A code of -1 ends in the general database explanation.
        const Case cases[] = {
            {"locked", raising(sqlite_error("database is locked", SQLITE_BUSY)),
             "Die Datenbank ist gerade durch ein anderes Programm gesperrt", "in einigen Sekunden erneut"},
            {"check still running", raising(IntegrityCheckPendingError()),
             "Gewinnrechner prüft die Datenbank noch", "gleich noch einmal"},
            {"table locked", raising(sqlite_error("database table is locked", SQLITE_LOCKED)),
             "Die Datenbank ist gerade durch ein anderes Programm gesperrt", "Schließen Sie das andere Programm"},
            {"full", raising(sqlite_error("database or disk is full", SQLITE_FULL)),
             "Auf dem Datenträger ist kein Platz mehr frei", "Geben Sie Speicherplatz frei"},
            {"read-only", raising(sqlite_error("attempt to write a readonly database", SQLITE_READONLY)),
             "Die Datenbank darf nicht geändert werden", "Schreibrechte"},
            {"not a database", raising(sqlite_error("file is not a database", SQLITE_NOTADB)),
             "Die Datei ist keine Gewinnrechner-Datenbank", "Sicherung"},
            {"damaged", raising(DamagedDatabaseError("/daten/gewinnrechner.db", "row 2 missing from index")),
             "Die Datenbank ist beschädigt; Gewinnrechner hat sie nicht verändert", "Sicherung"},
            {"malformed", raising(sqlite_error("database disk image is malformed", SQLITE_CORRUPT)),
             "Die Datenbank ist beschädigt", "verschieben Sie die Datei"},
            {"disk I/O", raising(sqlite_error("disk I/O error", SQLITE_IOERR)),
             "Beim Lesen oder Schreiben der Datenbank hat der Datenträger einen Fehler gemeldet",
             "Prüfen Sie den Datenträger"},
            {"extended I/O code", raising(sqlite_error("disk I/O error", SQLITE_IOERR_FSYNC)),
             "Beim Lesen oder Schreiben der Datenbank", "Prüfen Sie den Datenträger"},
            {"a journal the folder does not let go", raising(sqlite_error("disk I/O error", SQLITE_IOERR_DELETE)),
             "Gewinnrechner kann die Hilfsdatei der Datenbank (gewinnrechner.db-journal) nicht löschen",
             "Schreibrechte"},
            {"a pipe at the database path",
             raising(NotAPlainFileError("/daten/gewinnrechner.db", "/daten/gewinnrechner.db", FileKind::FIFO)),
             "An der Stelle der Datenbankdatei „gewinnrechner.db“ steht eine benannte Pipe (FIFO).", "--data-dir"},
            {"a folder at the database path",
             raising(NotAPlainFileError("/daten/gewinnrechner.db", "/daten/gewinnrechner.db", FileKind::DIRECTORY)),
             "An der Stelle der Datenbankdatei „gewinnrechner.db“ steht ein Ordner.", "Benennen Sie ihn um"},
            {"a folder at the journal path",
             raising(NotAPlainFileError("/daten/gewinnrechner.db-journal", "/daten/gewinnrechner.db",
                                        FileKind::DIRECTORY)),
             "An der Stelle der Hilfsdatei „gewinnrechner.db-journal“ der Datenbank steht ein Ordner.",
             "die Datenbank öffnen kann"},
            {"a device at the database path",
             raising(NotAPlainFileError("/daten/gewinnrechner.db", "/daten/gewinnrechner.db", FileKind::DEVICE)),
             "An der Stelle der Datenbankdatei „gewinnrechner.db“ steht eine Gerätedatei.", "verschieben"},
            {"cannot open", raising(sqlite_error("unable to open database file", SQLITE_CANTOPEN)),
             "Die Datenbankdatei kann nicht geöffnet oder angelegt werden", "Schreibrechte"},
            {"other SQLite", raising(sqlite_error("UNIQUE constraint failed: presets.name", SQLITE_CONSTRAINT)),
             "Die Datenbank hat den Vorgang abgelehnt", "Versuchen Sie es erneut"},
            {"SQLiteCpp's own", raising(sqlite_error("no such column: channel", -1)),
             "Die Datenbank hat den Vorgang abgelehnt", "Versuchen Sie es erneut"},
            {"no space", raising(file_error(ENOSPC)), "Auf dem Datenträger ist kein Platz mehr frei",
             "Speicherplatz"},
            {"file too large", raising(file_error(EFBIG)), "Auf dem Datenträger ist kein Platz mehr frei",
             "anderen Ort"},
            {"permission", raising(file_error(EACCES)), "Der Zugriff wurde verweigert", "Rechte"},
            {"read-only file system", raising(file_error(EROFS)), "Der Datenträger ist schreibgeschützt",
             "anderen Ort"},
            {"missing", raising(file_error(ENOENT)), "Die Datei oder ihr Ordner ist nicht vorhanden", "Pfad"},
            {"file in the way", raising(file_error(EEXIST)),
             "Im Pfad steht eine Datei, wo ein Ordner sein müsste", "verschieben"},
            {"not a folder", raising(file_error(ENOTDIR)),
             "Im Pfad steht eine Datei, wo ein Ordner sein müsste", "Pfad"},
            {"other file system", raising(file_error(EXDEV)), "Das Dateisystem hat einen Fehler gemeldet", ""},
            {"unreadable decimal", raising(InvalidOperation("invalid decimal text: 'abc'")),
             "Ein gespeicherter Wert in der Datenbank kann nicht gelesen werden", "nicht verändert"},
            {"unreadable enumeration", raising(EnumValueError("'etsy' is not a valid Channel")),
             "Ein gespeicherter Wert in der Datenbank kann nicht gelesen werden", "nicht verändert"},
            {"export onto the database", raising(ExportOntoDatabaseError("export target is the database file")),
             "Diese Datei ist die Datenbank des Gewinnrechners", "anderen Dateinamen"},
            {"anything else", raising(std::runtime_error("no home directory")), "Der Vorgang ist fehlgeschlagen",
             ""},
        };
        // A failed check leaves the whole test at once, so rows after the first failure are not
        // reported in that run.
        for (const Case& c : cases) {
            try {
                c.raise();
            } catch (const std::exception& error) {
                // The error arrives as a plain std::exception reference, so error_text has to find
                // the kind from the dynamic type and the code it carries.
                const QString text = error_text(error);
                // Row name and full text together, so a failure shows what was actually produced.
                const QString where = QString::fromUtf8(c.name) + QStringLiteral(": ") + text;
                QVERIFY2(text.startsWith(QString::fromUtf8(c.beginning)), qPrintable(where));
                QVERIFY2(text.contains(QString::fromUtf8(c.advice)), qPrintable(where));
                // The original text stays, unchanged, at the end.
                QVERIFY2(text.endsWith(QStringLiteral("\n\nTechnische Meldung: ") + QString::fromUtf8(error.what())),
                         qPrintable(where));
            }
        }
    }

    // The path of the database can come from two places, the error itself or the second argument.
    // The cases here cover an error that knows its path, one that needs the argument, and one with
    // neither.
    void startup_failure_names_the_database_file() {
        const DamagedDatabaseError damaged("/daten/gewinnrechner.db", "row 2 missing from index sqlite_autoindex_settings_1");
        // No path is passed, so the one in the expected text can only come from the
        // DamagedDatabaseError.
        const QString text = startup_failure_text(damaged, std::nullopt);
        QVERIFY(text.startsWith(QStringLiteral("Die Datenbank ist beschädigt; Gewinnrechner hat sie nicht verändert.")));
        // The file line stands as a paragraph of its own between the explanation and the technical
        // message, hence the blank lines on both sides.
        QVERIFY2(text.contains(QStringLiteral("\n\nDatenbankdatei: /daten/gewinnrechner.db\n\n")), qPrintable(text));
        QVERIFY(text.endsWith(QStringLiteral(
            "Technische Meldung: database disk image is malformed: row 2 missing from index "
            "sqlite_autoindex_settings_1")));

        // An SQLite exception holds a message and a code but no path, so the same error is used
        // with and without the argument.
        const SQLite::Exception locked("database is locked", SQLITE_BUSY);
        const QString with_path = startup_failure_text(locked, fs::path("/home/u/daten/gewinnrechner.db"));
        QVERIFY(with_path.contains(QStringLiteral("Datenbankdatei: /home/u/daten/gewinnrechner.db")));
        // Without any known path the line is left out entirely, rather than shown with nothing
        // behind it.
        QVERIFY(!startup_failure_text(locked, std::nullopt).contains(QStringLiteral("Datenbankdatei")));
        QCOMPARE(startup_failure_title(), QStringLiteral("Gewinnrechner konnte nicht starten"));

        // The first path is the file in the way, the second the database it belongs to. They
        // differ here, so both are listed, the database first and the journal as "Hilfsdatei".
        const NotAPlainFileError journal("/daten/gewinnrechner.db-journal", "/daten/gewinnrechner.db", FileKind::FIFO);
        const QString companion = startup_failure_text(journal, std::nullopt);
        QVERIFY2(companion.contains(QStringLiteral("\n\nDatenbankdatei: /daten/gewinnrechner.db\n"
                                                   "Hilfsdatei: /daten/gewinnrechner.db-journal\n\n")),
                 qPrintable(companion));
    }

    // A message that quotes a stored value of millions of characters is
    // shortened; its beginning stays.
    void a_technical_message_quoting_a_huge_stored_value_is_shortened() {
        // Two million digits and an "x" at the end make a message as it would arise from a huge
        // unreadable value in the database.
        const InvalidOperation error("invalid decimal text: '" + std::string(2'000'000, '9') + "x'");
        const QString text = error_text(error);
        // The limit covers the German explanation and the shortened message together, so it is
        // looser than the limit of the message alone.
        QVERIFY(text.size() < 2000);
        // The cut has to fall inside the quoted digits, so the words that name the problem stay
        // readable.
        QVERIFY(text.contains(QStringLiteral("Technische Meldung: invalid decimal text: '999")));
        // The text ends with the ellipsis and not with the closing quote of the message, which
        // shows that the end was dropped.
        QVERIFY(text.endsWith(u'…'));
        // The startup text is held to the same bound, so a huge value cannot blow up the message
        // shown when the program fails to start.
        QVERIFY(startup_failure_text(error, std::nullopt).size() < 2000);
    }

};

// The generated moc code has to be included after the class, since it defines the meta-object
// through which the test slots are found.
QTEST_MAIN(ErrorTextTest)
#include "error_text_test.moc"
