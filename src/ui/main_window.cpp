/*
 * Builds the main window and connects its channel tabs, comparison, history and theme choice to
 * the repository. A recalculation in a tab goes to the comparison and then to the last-input
 * writer, while explicit saves, deletions and settings write to the repository at once. After a
 * successful save or deletion, the affected list is read again and the status bar confirms it.
 * Setup has a fixed order: widgets exist before signals are connected, and signals are connected
 * before stored data is loaded. Failed explicit writes open an error box; failed writes of typed
 * goals and folded charts are dropped.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <cstdio>
#include <exception>

#include "domain/formatting.h"
#include "ui/button_keys.h"
#include "ui/busy_cursor.h"
#include "ui/channel_profit_chart.h"
#include "ui/channel_tab.h"
#include "ui/comparison_tab.h"
#include "ui/dialogs.h"
#include "ui/error_text.h"
#include "ui/history_panel.h"
#include "ui/last_input_writer.h"
#include "ui/profit_chart.h"
#include "ui/target_price_box.h"
#include "ui/theme.h"
#include "ui/wheel_guard.h"
#include "ui/window_geometry.h"

namespace gewinnrechner {

namespace {

// The length is passed explicitly because a string_view need not end in a null character.
QString from_utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString native_path(const std::filesystem::path& path) {
    return QDir::toNativeSeparators(QString::fromStdString(path.string()));
}

QString channel_label(Channel channel) { return from_utf8(CHANNEL_LABELS[channel]); }

// The file to export to: a name typed without an extension gets ".csv", any
// other extension stays. The file dialog asked about replacing the name as
// typed only, so an existing file of the completed name is asked about here.
// Empty when the user keeps that file.
QString csv_export_path(QWidget* parent, const QString& chosen) {
    // With "zahlen.txt" the suffix is "txt", so the name returns unchanged and without a second
    // question.
    if (!QFileInfo(chosen).suffix().isEmpty()) return chosen;
    // "zahlen" becomes "zahlen.csv"; "zahlen." has an empty suffix too, but already carries its
    // dot, so only "csv" is added and the result is again "zahlen.csv".
    const QString path =
        chosen + (chosen.endsWith(u'.') ? QStringLiteral("csv") : QStringLiteral(".csv"));
    if (QFileInfo::exists(path) &&
        !dialogs().ask_yes_no(parent, QStringLiteral("CSV exportieren"),
                              QStringLiteral("Die Datei '%1' existiert bereits. Soll sie "
                                             "überschrieben werden?")
                                  .arg(QFileInfo(path).fileName()))) {
        // A null QString counts as empty, which the export handler treats like a cancelled dialog.
        return {};
    }
    return path;
}

// Settings keys of the target price goals: one per channel, one shared by
// the comparison.
std::string target_goal_key(Channel channel) { return "target_goal_" + std::string(enum_text(channel)); }
// Shares its prefix with the channel keys, so no channel's enum text may be "comparison", or both
// goals would land in one setting.
const std::string COMPARISON_TARGET_GOAL_KEY = "target_goal_comparison";

// Settings key of a channel tab's folded profit chart: "true" or "false".
std::string profit_chart_collapsed_key(Channel channel) {
    return "profit_chart_collapsed_" + std::string(enum_text(channel));
}

}  // namespace

// Each step relies on the ones before it: the tabs must be in channel_tabs before signals are
// connected, and the splitter must exist before the geometry keeper receives it. Exceptions from
// the repository reads in these steps are not caught here and leave the constructor.
MainWindow::MainWindow(const AppRepository& repository_, QWidget* parent)
    : QMainWindow(parent), repository(repository_) {
    setWindowTitle(QStringLiteral("Tarvelin Gewinnrechner"));
    resize(1160, 720);

    // These widgets start without a parent; adding them to the tab widget, splitter or toolbar
    // later hands their ownership to Qt.
    comparison_tab = new ComparisonTab();
    history_panel = new HistoryPanel();
    tab_widget = new QTabWidget();
    tab_widget->setDocumentMode(true);
    // In document mode the tab bar draws a base line of its own across the
    // window, a stray bright stroke in the dark look; the pane has its border.
    tab_widget->tabBar()->setDrawBase(false);
    theme_combo = new QComboBox();
    // As a child of the window, the writer is deleted with it, and its destructor then makes the
    // last attempt to store pending inputs. The repository must therefore still be alive at that
    // point.
    last_input_writer = new LastInputWriter(repository, this);

    _build_toolbar();
    _build_tabs();
    _build_layout();
    geometry_keeper = new WindowGeometryKeeper(*this, *splitter, repository);
    _apply_window_style();
    _connect_signals();
    _load_initial_data();
    // Set only after loading, so that updates arriving while the stored inputs are restored reach
    // the comparison but are not written straight back.
    _persist_last_inputs_enabled = true;
    press_focused_buttons_on_return(this);
    statusBar()->showMessage(QStringLiteral("Datenbank: ") + native_path(repository.database.database_path),
                             8000);
}

void MainWindow::_build_toolbar() {
    auto* toolbar = new QToolBar(QStringLiteral("Ansicht"), this);
    toolbar->setMovable(false);
    // The toolbar holds the theme choice: it cannot be hidden, so neither it
    // nor the window offers the context menu that would hide it.
    toolbar->toggleViewAction()->setVisible(false);
    toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    toolbar->addWidget(new QLabel(QStringLiteral("Thema: ")));
    // Each entry carries its theme key as item data; the handler and the lookup below work with
    // that key, never with the visible label.
    for (const auto& [key, label] : THEME_OPTIONS) {
        theme_combo->addItem(from_utf8(label), from_utf8(key));
    }
    const int index = theme_combo->findData(QString::fromStdString(repository.get_theme()));
    // An unknown stored key gives index -1 and leaves the first entry selected. The change signal
    // is not connected yet, so this preselection does not write the theme back.
    if (index >= 0) theme_combo->setCurrentIndex(index);
    pass_wheel_to_parent(theme_combo);  // a wheel turn must not switch the look
    toolbar->addWidget(theme_combo);
    toolbar->addSeparator();
    toolbar->addWidget(new QLabel(QStringLiteral("Lokale Speicherung ohne Cloud")));
    addToolBar(toolbar);
}

// The default VAT rate is read once and handed to each new tab. Every channel gets an entry in
// channel_tabs here, which the at() calls elsewhere rely on; a missing entry would make them
// throw.
void MainWindow::_build_tabs() {
    const Decimal default_vat_rate = repository.get_default_vat_rate();
    for (Channel channel : enum_members<Channel>()) {
        auto* tab = new CalculationTab(channel, calculator, default_vat_rate);
        channel_tabs[channel] = tab;
        tab_widget->addTab(tab, channel_label(channel));
    }
    tab_widget->addTab(comparison_tab, QStringLiteral("Vergleich"));
}

void MainWindow::_build_layout() {
    splitter = new QSplitter(Qt::Vertical);
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(10);
    splitter->addWidget(tab_widget);
    splitter->addWidget(history_panel);
    // The stretch factors favour the tabs when the window is resized, whereas the sizes below set
    // the starting split: 500 of 680 parts, about 74 % of the height, for the tabs.
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 2);
    splitter->setSizes({500, 180});

    auto* central = new QWidget();
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(splitter);
    setCentralWidget(central);
}

// Takes the theme from the repository rather than from the combo box, so a new choice must be
// stored before this is called. The read can throw, which is why the theme handler wraps the call
// in _read_in_handler.
void MainWindow::_apply_window_style() {
    setStyleSheet(build_stylesheet(QString::fromStdString(repository.get_theme())));
}

// Must run once only, since a second call would connect everything twice and handle each signal
// twice. Passing the window as context ends the lambda connections when it is destroyed.
void MainWindow::_connect_signals() {
    for (Channel channel : enum_members<Channel>()) {
        CalculationTab* tab = channel_tabs.at(channel);
        connect(tab, &CalculationTab::calculation_updated, this,
                &MainWindow::_handle_calculation_updated);
        connect(tab, &CalculationTab::save_requested, this, &MainWindow::_handle_save_calculation);
        connect(tab, &CalculationTab::preset_save_requested, this,
                &MainWindow::_handle_save_preset);
        connect(tab, &CalculationTab::preset_delete_requested, this,
                &MainWindow::_handle_delete_preset);
        connect(tab, &CalculationTab::default_vat_requested, this,
                &MainWindow::_handle_default_vat_changed);
        // The tab reports only its channel; the lambda turns that into the settings key, so
        // channel goals and the comparison goal share one handler.
        connect(tab, &CalculationTab::target_goal_changed, this,
                [this](Channel changed, const TargetGoal& goal) {
                    _handle_target_goal_changed(target_goal_key(changed), goal);
                });
    }
    connect(comparison_tab, &ComparisonTab::goal_changed, this, [this](const TargetGoal& goal) {
        _handle_target_goal_changed(COMPARISON_TARGET_GOAL_KEY, goal);
    });
    // Profit charts: a tab's folded state is kept like its goal (a failed
    // write is ignored); a saved image is confirmed in the status bar.
    std::vector<ProfitChart*> profit_charts{comparison_tab->profit_chart};
    for (Channel channel : enum_members<Channel>()) {
        ChannelProfitChart* panel = channel_tabs.at(channel)->profit_chart;
        profit_charts.push_back(panel->chart);
        // The channel is captured by value because the loop variable is gone by the time the
        // signal arrives.
        connect(panel, &ChannelProfitChart::collapsed_changed, this, [this, channel](bool collapsed) {
            try {
                repository.set_setting(profit_chart_collapsed_key(channel), collapsed ? "true" : "false");
            } catch (const std::exception&) {
            }
        });
    }
    for (ProfitChart* chart : profit_charts) {
        connect(chart, &ProfitChart::image_saved, this, [this](const QString& path) {
            statusBar()->showMessage(QStringLiteral("Diagramm gespeichert: %1.")
                                         .arg(QDir::toNativeSeparators(path)),
                                     8000);
        });
    }
    connect(history_panel, &HistoryPanel::refresh_requested, this,
            [this] { _read_in_handler([this] { refresh_history(); }); });
    connect(history_panel, &HistoryPanel::export_requested, this, &MainWindow::_handle_export);
    connect(history_panel, &HistoryPanel::load_requested, this,
            &MainWindow::_handle_load_saved_calculation);
    connect(theme_combo, &QComboBox::currentIndexChanged, this,
            [this](int) { _handle_theme_changed(); });
    // The notice stays until another message replaces it, or until the
    // inputs are stored after all.
    connect(last_input_writer, &LastInputWriter::storing_delayed, this,
            [this](const QString& message) { statusBar()->showMessage(message); });
    connect(last_input_writer, &LastInputWriter::stored_after_delay, this, [this] {
        // The confirmation replaces only the delay notice itself. If another message has taken its
        // place in the meantime, that one stays visible.
        if (statusBar()->currentMessage() == last_input_writer->last_notice()) {
            statusBar()->showMessage(QStringLiteral("Letzte Eingaben gespeichert."), 5000);
        }
    });
}

// Runs after the signals are connected, so whatever the tabs emit while being filled already
// reaches the window's handlers.
void MainWindow::_load_initial_data() {
    _refresh_presets();
    _restore_target_goals();
    _restore_last_inputs();
    for (Channel channel : enum_members<Channel>()) {
        // Without a stored setting the chart keeps its initial state. Any stored text other than
        // "false" folds it, not just "true".
        if (const auto text = repository.get_setting(profit_chart_collapsed_key(channel))) {
            channel_tabs.at(channel)->profit_chart->set_collapsed(*text != "false");
        }
    }
    refresh_history();
}

void MainWindow::_refresh_presets() {
    for (Channel channel : enum_members<Channel>()) {
        channel_tabs.at(channel)->refresh_presets(repository.list_presets(channel));
    }
}

// A channel without a stored input keeps the values its tab was built with.
void MainWindow::_restore_last_inputs() {
    for (Channel channel : enum_members<Channel>()) {
        if (const auto input = repository.load_last_input(channel)) {
            channel_tabs.at(channel)->restore_calculation_input(*input);
        }
    }
}

void MainWindow::_restore_target_goals() {
    // Empty both when the setting is missing and when its text is not a valid goal; in either case
    // the editor keeps the goal it already has.
    auto stored = [this](const std::string& key) -> std::optional<TargetGoal> {
        const std::optional<std::string> text = repository.get_setting(key);
        if (!text) return std::nullopt;
        return target_goal_from_setting(QString::fromStdString(*text));
    };
    for (Channel channel : enum_members<Channel>()) {
        if (const auto goal = stored(target_goal_key(channel))) {
            channel_tabs.at(channel)->target_price_box->set_goal(*goal);
        }
    }
    if (const auto goal = stored(COMPARISON_TARGET_GOAL_KEY)) comparison_tab->set_goal(*goal);
}

// Replaces the history list and keeps the permanent notice in step with the number of rows that
// could not be read. It can throw, so handlers call it through _read_in_handler.
void MainWindow::refresh_history() {
    int unreadable = 0;
    // The store's default: the 200 newest.
    history_panel->set_calculations(repository.list_calculations(200, &unreadable));
    if (unreadable == 0) {
        // The label is only hidden, not deleted, and is used again when a later refresh finds
        // unreadable rows.
        if (history_notice != nullptr) history_notice->hide();
        return;
    }
    // Created the first time it is needed; the null check keeps later refreshes from adding a
    // second label to the status bar.
    if (history_notice == nullptr) {
        // A lasting part of the status bar, so that timed messages do not hide it.
        history_notice = new QLabel();
        history_notice->setObjectName(QStringLiteral("historyNotice"));
        statusBar()->addPermanentWidget(history_notice);
    }
    history_notice->setText(unreadable == 1
                                ? QStringLiteral("1 gespeicherte Berechnung konnte nicht gelesen werden.")
                                : QStringLiteral("%1 gespeicherte Berechnungen konnten nicht gelesen werden.")
                                      .arg(unreadable));
    history_notice->show();
}

// Runs a read that follows a user action and keeps its exception from escaping into the Qt event
// loop. Callers stop on false, so the success message is not shown when the display could not be
// refreshed, even though the write itself went through.
bool MainWindow::_read_in_handler(const std::function<void()>& read) {
    try {
        read();
        return true;
    } catch (const std::exception& error) {
        // The write before it stands; only this handler ends here.
        std::fprintf(stderr, "Gewinnrechner: Lesen fehlgeschlagen: %s\n", error.what());
        return false;
    }
}

void MainWindow::_handle_calculation_updated(Channel channel,
                                             const CalculationInput& calculation_input,
                                             const std::optional<CalculationResult>& calculation_result,
                                             const QString&) {
    // The comparison is updated before the persistence check, so it also receives the inputs
    // restored at startup. An absent result is passed on as well.
    comparison_tab->update_channel(channel, calculation_input, calculation_result);
    if (!_persist_last_inputs_enabled) return;
    // Never waits for a locked database; a failure stays pending and is
    // retried, with one notice in the status bar.
    last_input_writer->store(calculation_input);
}

void MainWindow::_handle_save_calculation(const CalculationInput& calculation_input,
                                          const CalculationResult& calculation_result) {
    // An optional outside the try block, because the saved record is needed for the message below
    // while the busy cursor must already be gone by then.
    std::optional<SavedCalculation> saved;
    try {
        // The save may wait for a lock of another program; the cursor shows it
        // and is back before any box opens.
        const BusyCursor busy;
        saved.emplace(repository.save_calculation(calculation_input, calculation_result));
    } catch (const std::exception& error) {
        _show_error(QStringLiteral("Berechnung speichern"), error_text(error));
        return;
    }
    // A failed refresh ends the handler without an error box, since the calculation is already
    // stored and a box could suggest otherwise.
    if (!_read_in_handler([this] { refresh_history(); })) return;
    statusBar()->showMessage(
        QStringLiteral("Berechnung für %1 gespeichert.")
            .arg(channel_label(saved->calculation_input.channel)),
        6000);
}

void MainWindow::_handle_save_preset(const Preset& preset) {
    // Holds the preset as the repository returned it; the name and channel used below come from
    // this record, not from the request.
    std::optional<Preset> stored;
    try {
        stored.emplace(repository.save_preset(preset));
    } catch (const std::exception& error) {
        _show_error(QStringLiteral("Preset speichern"), error_text(error));
        return;
    }
    // The lists must be reloaded before the selection below, or a newly saved name would not be
    // among the entries yet.
    if (!_read_in_handler([this] { _refresh_presets(); })) return;
    const QString name = QString::fromStdString(stored->name);
    channel_tabs.at(stored->channel)->select_preset_by_name(name);
    statusBar()->showMessage(QStringLiteral("Preset '%1' gespeichert.").arg(name), 6000);
}

void MainWindow::_handle_delete_preset(const Preset& preset) {
    // A preset without an id has no stored row to delete, and dereferencing the empty optional
    // below would be undefined behaviour.
    if (!preset.preset_id) return;
    const QString name = QString::fromStdString(preset.name);
    // Asked before anything is touched; declining leaves both the database and the lists as they
    // are.
    if (!dialogs().ask_yes_no(this, QStringLiteral("Preset löschen"),
                              QStringLiteral("Soll das Preset '%1' wirklich gelöscht werden?")
                                  .arg(name))) {
        return;
    }
    try {
        repository.delete_preset(*preset.preset_id);
    } catch (const std::exception& error) {
        _show_error(QStringLiteral("Preset löschen"), error_text(error));
        return;
    }
    if (!_read_in_handler([this] { _refresh_presets(); })) return;
    statusBar()->showMessage(QStringLiteral("Preset '%1' gelöscht.").arg(name), 6000);
}

// Stores the rate for later use and confirms it; the tabs already open are not changed from here.
void MainWindow::_handle_default_vat_changed(const Decimal& value) {
    try {
        repository.set_default_vat_rate(value);
    } catch (const std::exception& error) {
        _show_error(QStringLiteral("Standard-Umsatzsteuer speichern"), error_text(error));
        return;
    }
    statusBar()->showMessage(QStringLiteral("Standard-Umsatzsteuer auf %1 gesetzt.")
                                 .arg(QString::fromStdString(format_percent(value))),
                             6000);
}

void MainWindow::_handle_export() {
    // The parts in single quotes are literal text in a Qt date format; the rest is the local time
    // down to the second, so exports made in different seconds are normally offered different
    // names.
    const QString file_name = QDateTime::currentDateTime().toString(
        QStringLiteral("'berechnungen-'yyyyMMdd-HHmmss'.csv'"));
    const QString default_path = native_path(repository.database.base_dir / file_name.toStdString());
    QString chosen = dialogs().get_save_file_name(
        this, QStringLiteral("Berechnungen nach CSV exportieren"), default_path,
        QStringLiteral("CSV-Datei (*.csv)"));
    // Empty when the dialog was cancelled. The second check below covers the other way out, where
    // the user keeps an existing file of the completed name.
    if (chosen.isEmpty()) return;
    chosen = csv_export_path(this, chosen);
    if (chosen.isEmpty()) return;
    std::filesystem::path written;
    int left_out = 0;
    try {
        // The export returns the path it wrote, which the message shows, and reports through
        // left_out how many calculations it had to skip.
        written = repository.export_calculations_to_csv(std::filesystem::path(chosen.toStdString()),
                                                        std::nullopt, &left_out);
    } catch (const std::exception& error) {
        _show_error(QStringLiteral("CSV exportieren"), error_text(error));
        return;
    }
    QString message = QStringLiteral("CSV exportiert nach %1.").arg(native_path(written));
    // Zero adds nothing to the message, one uses the singular sentence, and 2 or more the plural
    // with the number.
    if (left_out == 1) {
        message += QStringLiteral(" 1 nicht lesbare Berechnung wurde ausgelassen.");
    } else if (left_out > 1) {
        message += QStringLiteral(" %1 nicht lesbare Berechnungen wurden ausgelassen.").arg(left_out);
    }
    statusBar()->showMessage(message, 8000);
}

void MainWindow::_handle_load_saved_calculation(const SavedCalculation& saved) {
    // The calculation's own channel decides which tab receives it, whichever tab is open at the
    // moment.
    const Channel channel = saved.calculation_input.channel;
    CalculationTab* tab = channel_tabs.at(channel);
    tab->load_saved_calculation(saved);
    tab_widget->setCurrentWidget(tab);
    statusBar()->showMessage(QStringLiteral("Berechnung in %1 geladen.").arg(channel_label(channel)),
                             6000);
}

// Stores the choice first, then restyles the application and finally the window. If storing fails,
// the handler returns before the look changes, so a theme that was not saved is not applied.
void MainWindow::_handle_theme_changed() {
    const QVariant data = theme_combo->currentData();
    // The data is invalid when the combo box has no current entry.
    if (!data.isValid()) return;
    const QString key = data.toString();
    try {
        repository.set_theme(key.toStdString());
    } catch (const std::exception& error) {
        _show_error(QStringLiteral("Thema speichern"), error_text(error));
        return;
    }
    // The cast gives null when the running instance is not a QApplication, and the
    // application-wide theme is then skipped.
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        apply_theme(*application, key);
    }
    if (!_read_in_handler([this] { _apply_window_style(); })) return;
    QString label;
    // The message needs the visible label, so the table is searched for the key; the label stays
    // empty if no entry matches.
    for (const auto& [option_key, option_label] : THEME_OPTIONS) {
        if (from_utf8(option_key) == key) label = from_utf8(option_label);
    }
    statusBar()->showMessage(QStringLiteral("Thema aktualisiert: %1.").arg(label), 5000);
}

void MainWindow::_handle_target_goal_changed(const std::string& setting_key,
                                             const TargetGoal& goal) {
    try {
        repository.set_setting(setting_key, target_goal_to_setting(goal).toStdString());
    } catch (const std::exception&) {
        // Like the last input, the goal is kept with every keystroke; a failed
        // write must not disturb typing.
    }
}

// Goes through dialogs() like the other questions and boxes here, so the window never opens a
// message box directly.
void MainWindow::_show_error(const QString& title, const QString& detail) {
    dialogs().show_critical(this, title, detail);
}

}  // namespace gewinnrechner
