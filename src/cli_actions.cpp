/*
 * Runs the article import and export without a window and turns the outcome into German text and
 * an exit status. Both actions take the same path: open the repository, put an ArticleStore on it,
 * let the store do the work, then write the summary to `out`. Notices and failures go to `err`, so
 * `out` carries just the result. A std::exception from any of these steps ends in report_failure
 * and EXIT_ACTION_FAILED.
 */
#include "cli_actions.h"

#include <exception>
#include <string>

#include "domain/article_list.h"
#include "storage/article_store.h"
#include "storage/failure_words.h"
#include "storage/integrity_verdict.h"
#include "storage/repository.h"

namespace gewinnrechner {

namespace {

// "-" is the command line's sign for standard input and is named in words, in the dative that fits
// "aus" in the import summary.
std::string quoted(const std::filesystem::path& path) {
    if (path == "-") return "der Standardeingabe";
    return "„" + path.string() + "“";
}

// The German cause first, the facility's own message after it: the same
// words the window shows, led by the file they concern when it is the
// action's file.
void report_failure(std::ostream& err, const std::string& action, const std::filesystem::path& file,
                    const std::exception& error) {
    err << action << ": ";
    // Only a filesystem error carries a path to compare. When it names another file, for instance
    // one in the data directory, the sentence about the user's file is left out and the general
    // line below has to explain it.
    if (const auto* fs_error = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
        if (!file.empty() && fs_error->path1() == file) {
            // The verb is chosen by comparing the action's text, so this literal must stay
            // identical to the one import_articles_action passes; otherwise a failed import would
            // be reported as a failed write.
            err << (file == "-" ? std::string("Die Standardeingabe") : "Die Datei " + quoted(file)) << " lässt sich nicht "
                << (action == "Artikel importieren" ? "lesen" : "schreiben") << ". ";
        }
    }
    err << failure_line(error) << "\n";
}

}  // namespace

int import_articles_action(const std::optional<std::filesystem::path>& data_dir,
                           const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
    try {
        // Opened inside the try block, so that a data directory that cannot be used is reported
        // like other failures.
        const AppRepository repository(data_dir);
        // The file's check decides before anything is read or written: a
        // damaged file stays as it is, however long the check takes.
        repository.database.integrity().require_sound(IntegrityVerdict::UNTIL_DECIDED);
        const ArticleStore store(repository);
        const ArticleImportResult result = store.import_in_one_pass(file);
        const ArticleImportOutcome& outcome = result.outcome;
        const ArticleFileReport& reading = result.reading;

        // A tab would be invisible between quotation marks, so it is written as a word; other
        // separators are shown as they are.
        out << "Artikel importiert aus " << quoted(file) << " ("
            << reading.encoding << ", Trennzeichen "
            << (reading.separator == '\t' ? std::string("Tabulator") : "„" + std::string(1, reading.separator) + "“")
            << ").\n";
        out << "Erkannte Spalten:";
        for (const RecognisedColumn& column : reading.columns) {
            out << " „" << column.header << "“";
            // The field's own header follows in brackets only where the file calls the column
            // something else, so the user can see how a differing name was understood.
            if (column.header != article_field_header(column.field)) out << " (" << article_field_header(column.field) << ")";
        }
        out << "\n";
        if (!reading.unknown_columns.empty()) {
            out << "Unbekannte Spalten, ignoriert:";
            for (const std::string& name : reading.unknown_columns) out << " „" << name << "“";
            out << "\n";
        }
        out << "Neu: " << outcome.new_articles << ", geändert: " << outcome.changed_articles
            << ", unverändert: " << outcome.unchanged_articles << ", abgelehnt: " << outcome.refused_rows
            << (outcome.refused_rows == 1 ? " Zeile" : " Zeilen") << ".\n";
        // This list holds single cells with their reasons, whereas refused_rows counts rows, so
        // the two numbers need not agree. The exit status depends on the row count alone.
        if (!reading.refused.empty()) {
            out << "Abgelehnte Zeilen (nicht importiert):\n";
            for (const RefusedCell& cell : reading.refused) {
                out << "  Zeile " << cell.line;
                if (!cell.column.empty()) out << ", Spalte „" << cell.column << "“";
                out << ": " << cell.reason << "\n";
            }
            if (reading.unlisted_refusals > 0) {
                out << "  … und " << german_count(reading.unlisted_refusals) << " weitere Gründe, nicht einzeln "
                    << "aufgeführt.\n";
            }
        }
        out.flush();
        return outcome.refused_rows > 0 ? EXIT_ROWS_REFUSED : EXIT_ACTION_DONE;
    } catch (const std::exception& error) {
        report_failure(err, "Artikel importieren", file, error);
        return EXIT_ACTION_FAILED;
    }
}

int export_articles_action(const std::optional<std::filesystem::path>& data_dir,
                           const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
    try {
        const AppRepository repository(data_dir);
        const ArticleStore store(repository);
        ArticleListSetup setup = store.load_list_settings();
        // Notices are printed before the settings are moved into the list computation, and they do
        // not change the exit status.
        for (const std::string& notice : setup.notices) err << "Hinweis: " << notice << "\n";
        int unreadable = 0;
        // list_articles reports through the pointer how many stored articles it had to leave out;
        // the count starts at 0 and is told to the user only after the export has succeeded.
        const ArticleListComputation list(std::move(setup.settings), store.list_articles(&unreadable));
        store.export_articles(file, list);
        out << list.size() << " Artikel exportiert nach " << quoted(file)
            << ".\n";
        if (unreadable == 1) {
            err << "Hinweis: 1 gespeicherter Artikel konnte nicht gelesen werden und fehlt im Export; in der "
                   "Datenbank bleibt er unverändert.\n";
        } else if (unreadable > 1) {
            err << "Hinweis: " << unreadable << " gespeicherte Artikel konnten nicht gelesen werden und fehlen im "
                << "Export; in der Datenbank bleiben sie unverändert.\n";
        }
        out.flush();
        return EXIT_ACTION_DONE;
    } catch (const std::exception& error) {
        report_failure(err, "Artikel exportieren", file, error);
        return EXIT_ACTION_FAILED;
    }
}

}  // namespace gewinnrechner
