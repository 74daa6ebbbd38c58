// Entry point: reads the command line, opens the store, applies the stored
// theme, shows the main window and runs the event loop.

#include <QApplication>
#include <QLocale>
#include <QTimer>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "check_start.h"
#include "cli_actions.h"
#include "command_line.h"
#include "display_check.h"
#include "platform_start_watch.h"
#include "storage/database.h"
#include "storage/failure_words.h"
#include "storage/paths.h"
#include "storage/repository.h"
#include "ui/window/app_icon.h"
#include "ui/window/main_window.h"
#include "ui/window/startup_failure.h"
#include "ui/common/error_text.h"
#include "ui/common/theme.h"
#include "ui/common/translations.h"

namespace gewinnrechner {
namespace {

std::string program_name(const char* argv0) {
    return argv0 && *argv0 ? std::filesystem::path(argv0).filename().string() : "gewinnrechner";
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
    const ParseOutcome outcome = parse_command_line(program_name(argc > 0 ? argv[0] : nullptr),
                                                    std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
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

    // Without a display Qt would end the program with an English message
    // and an abort; nothing is created before the check.
    if (const std::optional<std::string> missing = missing_display()) {
        std::cerr << startup_failure_title().toStdString() << ": " << *missing << std::endl;
        return 1;
    }
    std::unique_ptr<QApplication> made;
    {
        // A display named but not answering shows only now.
        const PlatformStartWatch watch(startup_failure_title().toStdString());
        made = std::make_unique<QApplication>(argc, argv);
    }
    QApplication& application = *made;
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
        if (repository && store_failure(caught) == StoreFailure::DAMAGED &&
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
    made.reset();
    return status;
}

}  // namespace
}  // namespace gewinnrechner

int main(int argc, char* argv[]) { return gewinnrechner::run(argc, argv); }
