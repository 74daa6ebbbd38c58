#pragma once

// The program's only top-level window: toolbar with the theme selector, the
// three channel tabs and the comparison in a tab widget, the history panel
// below them, and the status bar. It carries every request of the views to
// the store and reports the outcome.

#include <QMainWindow>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "domain/calculator.h"
#include "domain/models.h"
#include "storage/repository.h"
#include "ui/common/metatypes.h"
#include "ui/target_price/target_goal_editor.h"

class QComboBox;
class QLabel;
class QTabWidget;
class QSplitter;

namespace gewinnrechner {

class CalculationTab;
class ChannelState;
class ComparisonTab;
class ArticleTab;
class ArticleStore;
class HistoryPanel;
class WindowGeometryKeeper;
class StoredDataNotice;
class TaxSettingsBar;
struct TaxSettings;
class PendingSettingWriter;
class VerdictWatcher;
class DialogFolder;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // The pages of the tab widget: the channels in their order, then the
    // comparison and the article list.
    static constexpr int COMPARISON_PAGE = static_cast<int>(enum_members<Channel>().size());
    static constexpr int ARTICLE_PAGE = COMPARISON_PAGE + 1;
    // Longest wait of the article list's reads for a lock of another
    // program before the page says that the list cannot be read now.
    static constexpr int ARTICLE_LIST_READ_WAIT_MS = 250;

    // Builds the whole window and loads presets, last inputs and history;
    // store read failures leave the constructor. The store must outlive the
    // window.
    explicit MainWindow(const AppRepository& repository, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Reads the newest calculations into the history panel; rows that cannot
    // be read are left out and counted in history_notice.
    void refresh_history();

    // The channel's tab, built now if it was not yet opened.
    CalculationTab* channel_tab(Channel channel);
    // The comparison tab, built now if it was not yet opened.
    ComparisonTab* comparison();
    // The article list, built now if it was not yet opened.
    ArticleTab* articles();

    const AppRepository& repository;
    const ProfitCalculator calculator{};
    // What each channel holds, whether or not its tab is built.
    std::map<Channel, ChannelState*> channel_states;
    // The channel tabs built so far. A tab is built when it is first opened
    // (or asked for); until then its page in the tab widget is empty.
    std::map<Channel, CalculationTab*> channel_tabs;
    // Null until the comparison is first opened (or asked for).
    ComparisonTab* comparison_tab = nullptr;
    // Null until the article list is first opened (or asked for).
    ArticleTab* article_tab = nullptr;
    HistoryPanel* history_panel = nullptr;
    QTabWidget* tab_widget = nullptr;
    QComboBox* theme_combo = nullptr;
    // "Besteuerung" and "USt auf Gebühren" in the toolbar: stored at once and
    // applied to every channel and the comparison.
    TaxSettingsBar* tax_settings_bar = nullptr;
    QSplitter* splitter = nullptr;
    // Restores and stores the window's size, position, state and splitter.
    WindowGeometryKeeper* geometry_keeper = nullptr;
    // Stores the last inputs, goals and geometry as the user works; keeps
    // them pending while the database is locked or still being checked.
    PendingSettingWriter* pending_writer = nullptr;
    // Brings the database check's verdict to the window.
    VerdictWatcher* verdict_watcher = nullptr;
    // Says lastingly in the status bar that the window only reads, when the
    // check refused the file; made then.
    QLabel* read_only_notice = nullptr;
    // Says in the status bar how many stored calculations could not be read;
    // made at the first such listing, hidden while every row reads.
    QLabel* history_notice = nullptr;
    // Says in the status bar which presets and settings could not be read;
    // hidden while everything reads.
    StoredDataNotice* stored_data_notice = nullptr;

protected:
    // Values still pending are not dropped unless the user says so.
    void closeEvent(QCloseEvent* event) override;

private:
    void _build_toolbar();
    // "Diagramm gespeichert: …" in the status bar.
    void _show_chart_saved(const QString& path);
    void _build_tabs();
    // Builds the page at the index when it is still empty; returns the page.
    QWidget* _build_page(int index);
    CalculationTab* _build_channel_tab(Channel channel);
    ComparisonTab* _build_comparison_tab();
    // The article list: built, connected, and its requests carried out.
    ArticleTab* _build_article_tab();
    void _connect_article_tab(ArticleTab* tab);
    // Reads the list into the article tab: its settings the first time, the
    // articles every time. A failure shows on the page with a way to try
    // again; false then.
    bool _load_article_list();
    void _handle_article_import();
    void _handle_article_export();
    QWidget* _page_parent() const;
    // Puts the page in place of the empty one at the index.
    void _replace_page(int index, QWidget* page);
    void _build_layout();
    void _apply_window_style();
    void _connect_signals();
    void _load_initial_data();
    void _refresh_presets();
    void _restore_last_inputs();
    void _restore_target_goals();

    void _handle_calculation_updated(Channel channel, const CalculationInput& calculation_input,
                                     const std::optional<CalculationResult>& calculation_result,
                                     const QString& message);
    // How a tab's request ended: carried out, failed (with an error box),
    // or given up by the user.
    enum class RequestOutcome { DONE, FAILED, DROPPED };
    RequestOutcome _handle_save_calculation(const CalculationInput& calculation_input,
                                            const CalculationResult& calculation_result);
    RequestOutcome _handle_save_preset(const Preset& preset);
    RequestOutcome _handle_delete_preset(const Preset& preset);
    RequestOutcome _handle_default_vat_changed(const Decimal& value);
    // Tells the tab how its request ended.
    void _report_to(CalculationTab* tab, RequestOutcome outcome, const QString& failure);
    void _handle_export();
    void _handle_load_saved_calculation(const SavedCalculation& saved);
    void _handle_theme_changed();
    // Stores the tax settings (the one place that writes them), then hands
    // them to every channel.
    void _handle_tax_settings_changed(const TaxSettings& settings);
    void _apply_tax_settings(const TaxSettings& settings);
    void _read_tax_settings();
    void _handle_target_goal_changed(const std::string& setting_key, const TargetGoal& goal,
                                     const QString& description);
    void _handle_writes_refused(const QString& title, const QString& text, const QString& notice);

    void _show_error(const QString& title, const QString& detail);
    // Runs a store read inside a handler; a failure ends only the handler.
    bool _read_in_handler(const std::function<void()>& read);

    bool _persist_last_inputs_enabled = false;
    // Read once at start: a tab built later starts with it too.
    std::optional<Decimal> _default_vat_rate;
    // The presets of each channel as last read, for tabs built later.
    std::map<Channel, std::vector<Preset>> _presets;
    // The stored goal of the comparison, for when it is built.
    std::optional<TargetGoal> _comparison_goal;
    std::unique_ptr<ArticleStore> _article_store;
    // Where the file dialogs open; made with the initial data.
    std::unique_ptr<DialogFolder> _dialog_folder;
};

}  // namespace gewinnrechner
