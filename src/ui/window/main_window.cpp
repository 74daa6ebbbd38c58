#include "ui/window/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

#include "domain/formatting.h"
#include "storage/article_store.h"
#include "ui/articles/article_import_dialog.h"
#include "ui/articles/article_tab.h"
#include "ui/common/button_keys.h"
#include "ui/common/busy_cursor.h"
#include "ui/channel/channel_state.h"
#include "ui/channel/channel_profit_chart.h"
#include "ui/channel/channel_tab.h"
#include "ui/comparison/comparison_tab.h"
#include "ui/common/dialogs.h"
#include "ui/common/display_text.h"
#include "ui/common/error_text.h"
#include "ui/window/export_files.h"
#include "ui/history/history_panel.h"
#include "ui/window/close_guard.h"
#include "ui/window/page_keys.h"
#include "ui/window/pending_setting_writer.h"
#include "ui/window/stored_data_notice.h"
#include "ui/window/tax_settings_bar.h"
#include "ui/target_price/target_price_box.h"
#include "ui/common/theme.h"
#include "ui/window/verdict_watcher.h"
#include "ui/common/wheel_guard.h"
#include "ui/window/window_geometry.h"

namespace gewinnrechner {

namespace {

QString from_utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString channel_label(Channel channel) { return from_utf8(CHANNEL_LABELS[channel]); }

// The tab widget holds the channels in their order, then the comparison.
constexpr auto CHANNELS = enum_members<Channel>();
constexpr int COMPARISON_PAGE = MainWindow::COMPARISON_PAGE;
constexpr int ARTICLE_PAGE = MainWindow::ARTICLE_PAGE;

int page_index(Channel channel) {
    for (std::size_t index = 0; index < CHANNELS.size(); ++index) {
        if (CHANNELS[index] == channel) return static_cast<int>(index);
    }
    return 0;
}

// Settings keys of the target price goals: one per channel, one shared by
// the comparison.
std::string target_goal_key(Channel channel) { return "target_goal_" + std::string(enum_text(channel)); }
const std::string COMPARISON_TARGET_GOAL_KEY = "target_goal_comparison";

// The settings by the names the notice of unreadable settings gives them.
const QString DEFAULT_VAT_SETTING = QStringLiteral("Standard-Umsatzsteuer");
const QString THEME_SETTING = QStringLiteral("Thema");
const QString PRESET_GOAL = QStringLiteral("das voreingestellte Ziel");

QString target_goal_setting_name(const std::string& key) {
    for (Channel channel : enum_members<Channel>()) {
        if (key == target_goal_key(channel)) {
            return QStringLiteral("Ziel für den Zielpreis (%1)").arg(channel_label(channel));
        }
    }
    return QStringLiteral("Gemeinsames Ziel für den Zielpreis");
}

// Settings keys of a channel tab's folded profit chart and preset box:
// "true" or "false".
std::string profit_chart_collapsed_key(Channel channel) {
    return "profit_chart_collapsed_" + std::string(enum_text(channel));
}
std::string preset_box_collapsed_key(Channel channel) {
    return "preset_box_collapsed_" + std::string(enum_text(channel));
}

}  // namespace

MainWindow::MainWindow(const AppRepository& repository_, QWidget* parent)
    : QMainWindow(parent), repository(repository_) {
    // Everything the window reads while it is built goes over one connection.
    const AppRepository::ReadSession start_reads = repository.share_reads();
    setWindowTitle(QStringLiteral("Tarvelin Gewinnrechner"));
    resize(1160, 720);
    setMinimumSize(WINDOW_MINIMUM_SIZE);
    // The sheet is in place before any widget is made, so that each widget
    // is polished once, when it is first shown, and never again for it. The
    // window itself is polished first: a sheet set on a window not yet
    // polished is read for it once now and once more when it is shown.
    ensurePolished();
    _apply_window_style();
    // The notice of unreadable stored data is there before anything is read.
    stored_data_notice = new StoredDataNotice();
    statusBar()->addPermanentWidget(stored_data_notice);

    // The containers come first, so that every widget is made in its place:
    // a widget moved after it was polished is polished once more. The
    // toolbar leads, so that the theme choice is first in the focus chain.
    _build_toolbar();
    _build_layout();
    tab_widget->setDocumentMode(true);
    // In document mode the tab bar draws a base line of its own across the
    // window, a stray bright stroke in the dark look; the pane has its border.
    tab_widget->tabBar()->setDrawBase(false);
    pending_writer = new PendingSettingWriter(repository, this);

    _build_tabs();
    geometry_keeper = new WindowGeometryKeeper(*this, *splitter, *pending_writer);
    _connect_signals();
    _load_initial_data();
    // Only the page in view is built now; each other one when it is first
    // opened, from what its channel holds by then.
    _build_page(tab_widget->currentIndex());
    // The seller can type at once, and Ctrl+Tab reaches the other pages: the
    // page in view holds the focus from the start.
    if (auto* first = qobject_cast<CalculationTab*>(tab_widget->currentWidget())) {
        focus_into_page(*tab_widget, *first, first->sales_gross_input);
    }
    connect(tab_widget, &QTabWidget::currentChanged, this, [this](int index) { _build_page(index); });
    walk_pages_by_keyboard(*this, *tab_widget);
    _persist_last_inputs_enabled = true;
    verdict_watcher = new VerdictWatcher(repository.database, this);
    connect(verdict_watcher, &VerdictWatcher::writes_refused, this, &MainWindow::_handle_writes_refused);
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
    toolbar->addWidget(new QLabel(QStringLiteral("Thema: "), toolbar));
    theme_combo = new QComboBox(toolbar);
    for (const auto& [key, label] : THEME_OPTIONS) {
        theme_combo->addItem(from_utf8(label), from_utf8(key));
    }
    const int index = theme_combo->findData(QString::fromStdString(repository.get_theme()));
    if (index >= 0) {
        theme_combo->setCurrentIndex(index);
    } else {
        stored_data_notice->set_fallback(THEME_SETTING, QStringLiteral("'%1'").arg(theme_combo->itemText(0)));
    }
    pass_wheel_to_parent(theme_combo);  // a wheel turn must not switch the look
    toolbar->addWidget(theme_combo);
    toolbar->addSeparator();
    tax_settings_bar = new TaxSettingsBar(toolbar);
    toolbar->addWidget(tax_settings_bar);
    toolbar->addSeparator();
    toolbar->addWidget(new QLabel(QStringLiteral("Lokale Speicherung ohne Cloud"), toolbar));
    addToolBar(toolbar);
}

void MainWindow::_build_tabs() {
    bool unreadable = false;
    _default_vat_rate.emplace(repository.get_default_vat_rate(&unreadable));
    if (unreadable) {
        stored_data_notice->set_fallback(DEFAULT_VAT_SETTING,
                                         QString::fromStdString(format_percent(*_default_vat_rate)));
    }
    for (Channel channel : CHANNELS) {
        channel_states[channel] = new ChannelState(channel, calculator, this);
        tab_widget->addTab(new QWidget(), channel_label(channel));
    }
    _read_tax_settings();
    tab_widget->addTab(new QWidget(), QStringLiteral("Vergleich"));
    tab_widget->addTab(new QWidget(), QStringLiteral("Artikel"));
}

QWidget* MainWindow::_build_page(int index) {
    if (index < 0 || index > ARTICLE_PAGE) return nullptr;
    if (index == COMPARISON_PAGE) return comparison();
    if (index == ARTICLE_PAGE) return articles();
    return channel_tab(CHANNELS[static_cast<std::size_t>(index)]);
}

CalculationTab* MainWindow::channel_tab(Channel channel) {
    if (const auto built = channel_tabs.find(channel); built != channel_tabs.end()) {
        return built->second;
    }
    return _build_channel_tab(channel);
}

ComparisonTab* MainWindow::comparison() {
    return comparison_tab != nullptr ? comparison_tab : _build_comparison_tab();
}

MainWindow::~MainWindow() = default;

ArticleTab* MainWindow::articles() {
    return article_tab != nullptr ? article_tab : _build_article_tab();
}

QWidget* MainWindow::_page_parent() const {
    // The widget that holds the pages: a page made in it is not moved when
    // it takes its place, and a moved widget would be polished once more.
    return tab_widget->widget(0)->parentWidget();
}

void MainWindow::_replace_page(int index, QWidget* page) {
    QWidget* empty = tab_widget->widget(index);
    const int current = tab_widget->currentIndex();
    // Opening a page moves the window's focus onto it, so far onto the empty
    // stand-in that goes now: the focus goes into the page that takes its
    // place. Focus elsewhere (the toolbar) stays where it is.
    QWidget* const focused = focusWidget();
    const bool focus_on_stand_in = focused == nullptr || focused == empty || empty->isAncestorOf(focused);
    {
        // The page changes, not the tab in view: nothing is reported.
        const QSignalBlocker blocker(tab_widget);
        tab_widget->insertTab(index, page, tab_widget->tabText(index));
        tab_widget->removeTab(index + 1);
        tab_widget->setCurrentIndex(current);
    }
    delete empty;
    // The Tab key goes from the tab bar into the page, and from its last
    // control on to the history; a channel tab knows its own order.
    if (auto* channel_page = qobject_cast<CalculationTab*>(page)) {
        channel_page->anchor_tab_order(tab_widget->tabBar());
    } else {
        chain_page_after(tab_widget->tabBar(), page);
    }
    if (focus_on_stand_in && index == current && isVisible()) {
        // A channel's page as at the start: the seller types the price.
        auto* channel_page = qobject_cast<CalculationTab*>(page);
        focus_into_page(*tab_widget, *page, channel_page != nullptr ? channel_page->sales_gross_input : nullptr);
    }
}

CalculationTab* MainWindow::_build_channel_tab(Channel channel) {
    ChannelState* state = channel_states.at(channel);
    auto* tab = new CalculationTab(channel, calculator, *_default_vat_rate, _page_parent());
    const TaxSettings tax = tax_settings_bar->settings();
    tab->set_tax_settings(tax.status, tax.fee_vat_rate_percent);
    tab->refresh_presets(_presets[channel]);
    if (state->goal) tab->target_price_box->set_goal(*state->goal);
    // The tab takes over what its channel holds before it is connected, so
    // the state already holding these figures hears nothing and nothing is
    // written.
    if (state->restored_input()) tab->restore_calculation_input(*state->restored_input());
    channel_tabs[channel] = tab;

    connect(tab, &CalculationTab::calculation_updated, state,
            [state](Channel, const CalculationInput& input,
                    const std::optional<CalculationResult>& result,
                    const QString& message) { state->update(input, result, message); });
    // Each handler tells the tab how its request ended.
    connect(tab, &CalculationTab::save_requested, this,
            [this, tab](const CalculationInput& input, const CalculationResult& result) {
                _report_to(tab, _handle_save_calculation(input, result),
                           QStringLiteral("Die Berechnung wurde nicht gespeichert."));
            });
    connect(tab, &CalculationTab::preset_save_requested, this, [this, tab](const Preset& preset) {
        _report_to(tab, _handle_save_preset(preset), QStringLiteral("Das Preset wurde nicht gespeichert."));
    });
    connect(tab, &CalculationTab::preset_delete_requested, this, [this, tab](const Preset& preset) {
        _report_to(tab, _handle_delete_preset(preset), QStringLiteral("Das Preset wurde nicht gelöscht."));
    });
    connect(tab, &CalculationTab::default_vat_requested, this, [this, tab](const Decimal& rate) {
        _report_to(tab, _handle_default_vat_changed(rate),
                   QStringLiteral("Die Standard-Umsatzsteuer wurde nicht gespeichert."));
    });
    connect(tab, &CalculationTab::target_goal_changed, this,
            [this, state](Channel changed, const TargetGoal& goal) {
                state->goal = goal;
                _handle_target_goal_changed(
                    target_goal_key(changed), goal,
                    QStringLiteral("das Zielpreis-Ziel für %1").arg(channel_label(changed)));
            });
    // The folded chart and preset box are kept like the goal, never waiting
    // for a locked database; a saved image is confirmed in the status bar.
    const auto keep_fold = [this](std::optional<bool>& kept, const std::string& key, const QString& description) {
        return [this, &kept, key, description](bool collapsed) {
            kept = collapsed;
            pending_writer->store_setting(key, collapsed ? "true" : "false", description);
        };
    };
    if (state->chart_collapsed) tab->profit_chart->set_collapsed(*state->chart_collapsed);
    connect(tab->profit_chart, &ChannelProfitChart::collapsed_changed, this,
            keep_fold(state->chart_collapsed, profit_chart_collapsed_key(channel),
                      QStringLiteral("die Diagrammansicht für %1").arg(channel_label(channel))));
    if (tab->preset_group != nullptr) {
        if (state->preset_box_collapsed) tab->preset_group->set_collapsed(*state->preset_box_collapsed);
        connect(tab->preset_group, &PresetBox::collapsed_changed, this,
                keep_fold(state->preset_box_collapsed, preset_box_collapsed_key(channel),
                          QStringLiteral("die Presetansicht für %1").arg(channel_label(channel))));
    }
    connect(tab->profit_chart, &ChannelProfitChart::image_saved, this, &MainWindow::_show_chart_saved);
    _replace_page(page_index(channel), tab);
    return tab;
}

void MainWindow::_show_chart_saved(const QString& path) {
    statusBar()->showMessage(QStringLiteral("Diagramm gespeichert: %1.").arg(QDir::toNativeSeparators(path)),
                             8000);
}

ComparisonTab* MainWindow::_build_comparison_tab() {
    auto* tab = new ComparisonTab(_page_parent());
    if (_comparison_goal) tab->set_goal(*_comparison_goal);
    for (Channel channel : CHANNELS) {
        const ChannelState* state = channel_states.at(channel);
        if (state->input()) tab->update_channel(channel, state->input(), state->result());
    }
    comparison_tab = tab;
    connect(tab, &ComparisonTab::goal_changed, this, [this](const TargetGoal& goal) {
        _comparison_goal = goal;
        _handle_target_goal_changed(COMPARISON_TARGET_GOAL_KEY, goal,
                                    QStringLiteral("das Zielpreis-Ziel des Vergleichs"));
    });
    connect(tab, &ComparisonTab::chart_image_saved, this, &MainWindow::_show_chart_saved);
    _replace_page(COMPARISON_PAGE, tab);
    return tab;
}

void MainWindow::_build_layout() {
    auto* central = new QWidget();
    setCentralWidget(central);
    splitter = new QSplitter(Qt::Vertical, central);
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(10);
    tab_widget = new QTabWidget(splitter);
    history_panel = new HistoryPanel(splitter);
    splitter->addWidget(tab_widget);
    splitter->addWidget(history_panel);
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 2);
    splitter->setSizes({500, 180});

    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(splitter);
}

void MainWindow::_apply_window_style() {
    setStyleSheet(build_stylesheet(QString::fromStdString(repository.get_theme())));
}

void MainWindow::_connect_signals() {
    // A channel tab reports through its state; the tabs connect the rest
    // when they are built.
    for (Channel channel : CHANNELS) {
        connect(channel_states.at(channel), &ChannelState::changed, this,
                &MainWindow::_handle_calculation_updated);
    }
    connect(history_panel, &HistoryPanel::refresh_requested, this,
            [this] { _read_in_handler([this] { refresh_history(); }); });
    connect(history_panel, &HistoryPanel::export_requested, this, &MainWindow::_handle_export);
    connect(history_panel, &HistoryPanel::load_requested, this,
            &MainWindow::_handle_load_saved_calculation);
    connect(theme_combo, &QComboBox::currentIndexChanged, this,
            [this](int) { _handle_theme_changed(); });
    connect(tax_settings_bar, &TaxSettingsBar::settings_changed, this,
            &MainWindow::_handle_tax_settings_changed);
    // The notice stays until another message replaces it, or until the
    // inputs are stored after all.
    connect(pending_writer, &PendingSettingWriter::storing_delayed, this,
            [this](const QString& message) { statusBar()->showMessage(message); });
    connect(pending_writer, &PendingSettingWriter::stored_after_delay, this, [this] {
        if (statusBar()->currentMessage() == pending_writer->last_notice()) {
            statusBar()->showMessage(QStringLiteral("Letzte Eingaben gespeichert."), 5000);
        }
    });
}

void MainWindow::_load_initial_data() {
    _dialog_folder = std::make_unique<DialogFolder>(repository, *pending_writer);
    _refresh_presets();
    _restore_target_goals();
    _restore_last_inputs();
    for (Channel channel : CHANNELS) {
        if (const auto text = repository.get_setting(profit_chart_collapsed_key(channel))) {
            channel_states.at(channel)->chart_collapsed = *text != "false";
        }
        if (const auto text = repository.get_setting(preset_box_collapsed_key(channel))) {
            channel_states.at(channel)->preset_box_collapsed = *text != "false";
        }
    }
    refresh_history();
}

void MainWindow::_refresh_presets() {
    // One listing for all tabs; rows that cannot be read are counted, not shown.
    int unreadable = 0;
    const std::vector<Preset> presets = repository.list_presets(std::nullopt, &unreadable);
    for (Channel channel : CHANNELS) {
        std::vector<Preset> own;
        std::copy_if(presets.begin(), presets.end(), std::back_inserter(own),
                     [channel](const Preset& preset) { return preset.channel == channel; });
        _presets[channel] = std::move(own);
        if (const auto built = channel_tabs.find(channel); built != channel_tabs.end()) {
            built->second->refresh_presets(_presets[channel]);
        }
    }
    stored_data_notice->set_unreadable_presets(unreadable);
}

void MainWindow::_restore_last_inputs() {
    for (Channel channel : CHANNELS) {
        if (const auto input = repository.load_last_input(channel)) {
            channel_states.at(channel)->restore(*input);
        }
    }
}

void MainWindow::_restore_target_goals() {
    // A goal stored but unreadable leaves the preset goal for this session.
    auto stored = [this](const std::string& key) -> std::optional<TargetGoal> {
        const std::optional<std::string> text = repository.get_setting(key);
        if (!text) return std::nullopt;
        std::optional<TargetGoal> goal = target_goal_from_setting(QString::fromStdString(*text));
        if (!goal) stored_data_notice->set_fallback(target_goal_setting_name(key), PRESET_GOAL);
        return goal;
    };
    for (Channel channel : CHANNELS) {
        channel_states.at(channel)->goal = stored(target_goal_key(channel));
    }
    _comparison_goal = stored(COMPARISON_TARGET_GOAL_KEY);
}

void MainWindow::refresh_history() {
    int unreadable = 0;
    // The store's default: the 200 newest.
    history_panel->set_calculations(repository.list_calculations(200, &unreadable));
    if (unreadable == 0) {
        if (history_notice != nullptr) history_notice->hide();
        return;
    }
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
    if (comparison_tab != nullptr) {
        comparison_tab->update_channel(channel, calculation_input, calculation_result);
    }
    if (!_persist_last_inputs_enabled) return;
    // Never waits for a locked database; a failure stays pending and is
    // retried, with one notice in the status bar.
    pending_writer->store_last_input(calculation_input);
}

MainWindow::RequestOutcome MainWindow::_handle_save_calculation(const CalculationInput& calculation_input,
                                                               const CalculationResult& calculation_result) {
    std::optional<SavedCalculation> saved;
    try {
        // The save may wait for a lock of another program; the cursor shows it
        // and is back before any box opens.
        const BusyCursor busy;
        saved.emplace(repository.save_calculation(calculation_input, calculation_result));
    } catch (const std::exception& error) {
        _show_error(QStringLiteral("Berechnung speichern"), error_text(error));
        return RequestOutcome::FAILED;
    }
    // Saved, even when the list cannot be read afresh.
    if (!_read_in_handler([this] { refresh_history(); })) return RequestOutcome::DONE;
    statusBar()->showMessage(
        QStringLiteral("Berechnung für %1 gespeichert.")
            .arg(channel_label(saved->calculation_input.channel)),
        6000);
    return RequestOutcome::DONE;
}

MainWindow::RequestOutcome MainWindow::_handle_save_preset(const Preset& preset) {
    std::optional<Preset> stored;
    try {
        stored.emplace(repository.save_preset(preset));
    } catch (const std::exception& error) {
        _show_error(QStringLiteral("Preset speichern"), error_text(error));
        return RequestOutcome::FAILED;
    }
    if (!_read_in_handler([this] { _refresh_presets(); })) return RequestOutcome::DONE;
    const QString name = QString::fromStdString(stored->name);
    if (const auto built = channel_tabs.find(stored->channel); built != channel_tabs.end()) {
        built->second->select_preset_by_name(name);
    }
    statusBar()->showMessage(QStringLiteral("Preset '%1' gespeichert.").arg(display_text(name)), 6000);
    return RequestOutcome::DONE;
}

MainWindow::RequestOutcome MainWindow::_handle_delete_preset(const Preset& preset) {
    if (!preset.preset_id) return RequestOutcome::DROPPED;
    const QString name = display_text(preset.name);
    if (!dialogs().ask_yes_no(this, QStringLiteral("Preset löschen"),
                              QStringLiteral("Soll das Preset '%1' wirklich gelöscht werden?")
                                  .arg(name))) {
        return RequestOutcome::DROPPED;
    }
    try {
        repository.delete_preset(*preset.preset_id);
    } catch (const std::exception& error) {
        _show_error(QStringLiteral("Preset löschen"), error_text(error));
        return RequestOutcome::FAILED;
    }
    if (!_read_in_handler([this] { _refresh_presets(); })) return RequestOutcome::DONE;
    statusBar()->showMessage(QStringLiteral("Preset '%1' gelöscht.").arg(name), 6000);
    return RequestOutcome::DONE;
}

MainWindow::RequestOutcome MainWindow::_handle_default_vat_changed(const Decimal& value) {
    try {
        repository.set_default_vat_rate(value);
    } catch (const std::exception& error) {
        _show_error(QStringLiteral("Standard-Umsatzsteuer speichern"), error_text(error));
        return RequestOutcome::FAILED;
    }
    stored_data_notice->clear_fallback(DEFAULT_VAT_SETTING);
    statusBar()->showMessage(QStringLiteral("Standard-Umsatzsteuer auf %1 gesetzt.")
                                 .arg(QString::fromStdString(format_percent(value))),
                             6000);
    return RequestOutcome::DONE;
}

void MainWindow::_report_to(CalculationTab* tab, RequestOutcome outcome, const QString& failure) {
    if (outcome == RequestOutcome::DONE) tab->report_request_done();
    if (outcome == RequestOutcome::FAILED) tab->report_request_failed(failure);
}

void MainWindow::_handle_export() {
    const QString file_name = QDateTime::currentDateTime().toString(
        QStringLiteral("'berechnungen-'yyyyMMdd-HHmmss'.csv'"));
    const QString default_path =
        QDir::toNativeSeparators(QDir(_dialog_folder->start_dir()).filePath(file_name));
    QString chosen = dialogs().get_save_file_name(
        this, QStringLiteral("Berechnungen nach CSV exportieren"), default_path,
        QStringLiteral("CSV-Datei (*.csv)"));
    if (chosen.isEmpty()) return;
    chosen = csv_export_path(this, chosen);
    if (chosen.isEmpty()) return;
    std::filesystem::path written;
    int left_out = 0;
    try {
        written = repository.export_calculations_to_csv(std::filesystem::path(chosen.toStdString()),
                                                        std::nullopt, &left_out);
    } catch (const std::exception& error) {
        _show_error(QStringLiteral("CSV exportieren"), error_text(error));
        return;
    }
    _dialog_folder->remember(written);
    QString message = QStringLiteral("CSV exportiert nach %1.").arg(native_path(written));
    if (left_out == 1) {
        message += QStringLiteral(" 1 nicht lesbare Berechnung wurde ausgelassen.");
    } else if (left_out > 1) {
        message += QStringLiteral(" %1 nicht lesbare Berechnungen wurden ausgelassen.").arg(left_out);
    }
    statusBar()->showMessage(message, 8000);
}

void MainWindow::_handle_load_saved_calculation(const SavedCalculation& saved) {
    const Channel channel = saved.calculation_input.channel;
    CalculationTab* tab = channel_tab(channel);
    tab->load_saved_calculation(saved);
    tab_widget->setCurrentWidget(tab);
    const TaxSettings current = tax_settings_bar->settings();
    const CalculationInput& input = saved.calculation_input;
    if (input.tax_status == current.status &&
        input.fee_vat_rate_percent == current.fee_vat_rate_percent) {
        statusBar()->showMessage(
            QStringLiteral("Berechnung in %1 geladen.").arg(channel_label(channel)), 6000);
        return;
    }
    // The tab calculates with the loaded calculation's own settings until
    // the toolbar's settings next change; the message says so, and stays.
    const QString status = input.tax_status == TaxStatus::SMALL_BUSINESS
                               ? QStringLiteral("Kleinunternehmer-Besteuerung")
                               : QStringLiteral("Regelbesteuerung");
    statusBar()->showMessage(
        QStringLiteral("Berechnung in %1 mit %2 und %3 USt auf Gebühren geladen; die Einstellung "
                       "oben bleibt unverändert.")
            .arg(channel_label(channel), status,
                 QString::fromStdString(format_percent(input.fee_vat_rate_percent))));
}

void MainWindow::_handle_theme_changed() {
    const QVariant data = theme_combo->currentData();
    if (!data.isValid()) return;
    const QString key = data.toString();
    try {
        repository.set_theme(key.toStdString());
    } catch (const std::exception& error) {
        _show_error(QStringLiteral("Thema speichern"), error_text(error));
        return;
    }
    stored_data_notice->clear_fallback(THEME_SETTING);
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        apply_theme(*application, key);
    }
    if (!_read_in_handler([this] { _apply_window_style(); })) return;
    QString label;
    for (const auto& [option_key, option_label] : THEME_OPTIONS) {
        if (from_utf8(option_key) == key) label = from_utf8(option_label);
    }
    statusBar()->showMessage(QStringLiteral("Thema aktualisiert: %1.").arg(label), 5000);
}

void MainWindow::_handle_target_goal_changed(const std::string& setting_key, const TargetGoal& goal,
                                             const QString& description) {
    // Like the last input, the goal is kept with every keystroke and never
    // waits for a locked database.
    pending_writer->store_setting(setting_key, target_goal_to_setting(goal).toStdString(), description);
    stored_data_notice->clear_fallback(target_goal_setting_name(setting_key));
}

void MainWindow::_handle_writes_refused(const QString& title, const QString& text, const QString& notice) {
    if (read_only_notice == nullptr) {
        // A lasting part of the status bar, so that timed messages do not hide it.
        read_only_notice = new QLabel();
        read_only_notice->setObjectName(QStringLiteral("readOnlyNotice"));
        statusBar()->addPermanentWidget(read_only_notice);
    }
    read_only_notice->setText(notice);
    read_only_notice->setToolTip(text);
    read_only_notice->show();
    dialogs().show_critical(this, title, text);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!may_close_with_pending(this, *pending_writer)) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::_show_error(const QString& title, const QString& detail) {
    dialogs().show_critical(this, title, detail);
}

}  // namespace gewinnrechner
