// Entry point: reads the command line, opens the store, applies the stored
// theme, shows the main window and runs the event loop.

#include <QApplication>
#include <QLocale>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include "check_start.h"
#include "cli_actions.h"
#include "storage/database.h"
#include "storage/paths.h"
#include "storage/repository.h"
#include "ui/window/app_icon.h"
#include "ui/window/main_window.h"
#include "ui/window/startup_failure.h"
#include "ui/common/theme.h"
#include "ui/common/translations.h"

namespace gewinnrechner {
namespace {

struct Arguments {
    std::optional<std::string> data_dir;
    bool smoke_test = false;
    // Actions without a window.
    std::optional<std::string> import_articles;
    std::optional<std::string> export_articles;
};

// The outcome of reading the command line: the arguments, or the text to
// print and the status to end with.
struct ParseOutcome {
    std::optional<Arguments> arguments;
    std::string output;
    bool to_standard_error = false;
    int exit_status = 0;
};

// Reads the program's own options only, before Qt sees the command line:
// long options may be shortened to any unambiguous prefix and take their
// value attached with "=" or as the next argument; the last occurrence of an
// option counts; positional arguments are rejected.
class ArgumentParser {
public:
    explicit ArgumentParser(std::string program) : program_(std::move(program)) {}

    std::string usage() const {
        return "Aufruf: " + program_ +
               " [-h] [--data-dir DATA_DIR] [--smoke-test] [--import-articles FILE | --export-articles FILE]\n";
    }

    std::string help() const {
        return usage() +
               "\n"
               "Lokaler Gewinnrechner für Shop, eBay und Amazon\n"
               "\n"
               "Optionen:\n"
               "  -h, --help              Diese Hilfe anzeigen und beenden\n"
               "  --data-dir DATA_DIR     Optionales Verzeichnis für lokale Daten und SQLite-Datei\n"
               "  --smoke-test            Startet die Anwendung kurz für einen lokalen Funktionstest "
               "und beendet sie wieder\n"
               "  --import-articles FILE  Importiert Artikel aus einer CSV-Datei ohne Fenster und "
               "zeigt eine Zusammenfassung\n"
               "                          (Status 0: alle Zeilen importiert, 3: Zeilen abgelehnt, "
               "1: Datei oder Speicher fehlerhaft)\n"
               "  --export-articles FILE  Exportiert die Artikelliste mit Ergebnissen als CSV-Datei "
               "ohne Fenster\n";
    }

    ParseOutcome parse(const std::vector<std::string>& args) const {
        Arguments result;
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string& arg = args[i];
            if (arg == "-h") return help_outcome();
            if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
                return error("unbekanntes Argument: " + arg);
            }
            const std::size_t equals = arg.find('=');
            const std::string name = arg.substr(0, equals);
            const std::optional<std::string> attached =
                equals == std::string::npos ? std::nullopt
                                            : std::optional<std::string>(arg.substr(equals + 1));
            std::vector<std::string_view> matches;
            for (std::string_view option : OPTIONS) {
                if (option == name) {
                    matches = {option};
                    break;
                }
                if (option.substr(0, name.size()) == name) matches.push_back(option);
            }
            if (matches.empty()) return error("unbekanntes Argument: " + arg);
            if (matches.size() > 1) {
                std::string candidates;
                for (std::string_view m : matches) {
                    candidates += (candidates.empty() ? "" : ", ") + std::string(m);
                }
                return error("mehrdeutige Option: " + name + " passt zu " + candidates);
            }
            const std::string_view option = matches.front();
            if (option == "--help") {
                if (attached) return error("Argument --help: erwartet keinen Wert");
                return help_outcome();
            }
            if (option == "--smoke-test") {
                if (attached) return error("Argument --smoke-test: erwartet keinen Wert");
                result.smoke_test = true;
                continue;
            }
            // --data-dir, --import-articles, --export-articles
            std::string value;
            if (attached) {
                value = *attached;
            } else if (i + 1 < args.size() &&
                       !(args[i + 1].size() > 1 && args[i + 1].front() == '-')) {
                value = args[++i];
            } else {
                return error("Argument " + std::string(option) + ": erwartet einen Wert");
            }
            if (option == "--data-dir") {
                result.data_dir = value;
            } else if (option == "--import-articles") {
                result.import_articles = value;
            } else {
                result.export_articles = value;
            }
        }
        const int actions = (result.import_articles ? 1 : 0) + (result.export_articles ? 1 : 0) +
                            (result.smoke_test ? 1 : 0);
        if (actions > 1) {
            return error("--import-articles, --export-articles und --smoke-test schließen einander aus");
        }
        return ParseOutcome{result, {}, false, 0};
    }

private:
    static constexpr std::string_view OPTIONS[] = {"--help", "--data-dir", "--smoke-test", "--import-articles",
                                                   "--export-articles"};

    ParseOutcome help_outcome() const { return ParseOutcome{std::nullopt, help(), false, 0}; }

    ParseOutcome error(const std::string& message) const {
        return ParseOutcome{std::nullopt, usage() + program_ + ": Fehler: " + message + "\n", true, 2};
    }

    std::string program_;
};

ArgumentParser build_argument_parser(const char* argv0) {
    const std::string program =
        argv0 && *argv0 ? std::filesystem::path(argv0).filename().string() : "gewinnrechner";
    return ArgumentParser(program);
}

void report_start_failure(const std::exception& error, const Arguments& arguments) {
    // The data directory exists once SQLite fails, so its database file
    // can be named; a failure before has its path in its own message.
    std::optional<std::filesystem::path> database_path;
    if (dynamic_cast<const SQLite::Exception*>(&error) != nullptr) {
        try {
            std::optional<std::filesystem::path> data_dir;
            if (arguments.data_dir) data_dir = std::filesystem::path(*arguments.data_dir);
            database_path = get_app_data_dir(data_dir) / DATABASE_FILE_NAME;
        } catch (const std::exception&) {
        }
    }
    report_startup_failure(error, database_path, arguments.smoke_test);
}

int run(int argc, char* argv[]) {
    const ArgumentParser parser = build_argument_parser(argc > 0 ? argv[0] : nullptr);
    const ParseOutcome outcome = parser.parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (!outcome.arguments) {
        (outcome.to_standard_error ? std::cerr : std::cout) << outcome.output << std::flush;
        return outcome.exit_status;
    }
    const Arguments& arguments = *outcome.arguments;

    // The actions without a window run before any Qt object exists, so
    // they need no display.
    if (arguments.import_articles || arguments.export_articles) {
        std::optional<std::filesystem::path> data_dir;
        if (arguments.data_dir) data_dir = std::filesystem::path(*arguments.data_dir);
        if (arguments.import_articles) {
            return import_articles_action(data_dir, *arguments.import_articles, std::cout, std::cerr);
        }
        return export_articles_action(data_dir, *arguments.export_articles, std::cout, std::cerr);
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelin Gewinnrechner"));
    QApplication::setOrganizationName(QStringLiteral("Tarvelin"));
    QApplication::setDesktopFileName(QString::fromLatin1(DESKTOP_ENTRY_ID));
    QApplication::setWindowIcon(application_icon());
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Qt's own buttons, dialogs and menus in German; without the system's
    // translation they stay English.
    install_qt_translations(application);

    std::unique_ptr<AppRepository> repository;
    std::unique_ptr<MainWindow> window;
    try {
        std::optional<std::filesystem::path> data_dir;
        if (arguments.data_dir) data_dir = std::filesystem::path(*arguments.data_dir);
        // The check of the file starts once the window is up (below); a write
        // before that waits for the check, which it starts itself.
        repository = std::make_unique<AppRepository>(data_dir, CheckStart::WHEN_ASKED);
        // The start's reads (theme, settings, last inputs, presets, history)
        // share one connection.
        const AppRepository::ReadSession start_reads = repository->share_reads();
        apply_theme(application, QString::fromStdString(repository->get_theme()));
        window = std::make_unique<MainWindow>(*repository);
    } catch (const std::exception& caught) {
        // A damaged page met while the window was built: the check of the
        // file, which the wait starts, names the damage.
        std::exception_ptr damage;
        const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&caught);
        if (repository && sqlite != nullptr && (sqlite->getErrorCode() & 0xFF) == SQLITE_CORRUPT &&
            repository->database.integrity().wait(IntegrityVerdict::UNTIL_DECIDED) ==
                IntegrityVerdict::State::REFUSED) {
            damage = repository->database.integrity().refusal();
        }
        try {
            if (damage) std::rethrow_exception(damage);
            throw;
        } catch (const std::exception& error) {
            report_start_failure(error, arguments);
            return 1;
        }
    }
    window->show();
    start_check_after_first_paint(*window, repository->database.integrity());
    if (arguments.smoke_test) {
        // The window is hidden and the event loop ends as soon as the shown
        // window is up, as a quit would, but without the window's close
        // round: that waits for the database check to store the window's
        // size and, on a large store whose check still runs, would ask a
        // question nobody is there to answer. Nothing the user entered is
        // pending at this point.
        QTimer::singleShot(0, &application, [&window] {
            window->hide();
            QCoreApplication::exit(0);
        });
    }
    const int status = QApplication::exec();
    window.reset();
    repository.reset();
    return status;
}

}  // namespace
}  // namespace gewinnrechner

int main(int argc, char* argv[]) { return gewinnrechner::run(argc, argv); }
