#pragma once

// The tab "Artikel": the seller's articles with their figures on every
// channel, searched, filtered and sorted, edited in place. The tab never
// touches the store: it emits what the user asks for and the window carries
// it out and reports back. When the window cannot read the list, the tab
// shows why in place of the list, with a button to try again.

#include <QString>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <map>
#include <vector>

#include "domain/article_list.h"
#include "domain/models.h"
#include "ui/common/metatypes.h"
#include "ui/target_price/target_goal_editor.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace gewinnrechner {

class ArticleTableModel;
class ArticleFilterModel;

class ArticleTab : public QWidget {
    Q_OBJECT

public:
    // `settings` may lack its presets until set_list_settings gives them;
    // the list is empty until then.
    explicit ArticleTab(ListSettings settings, QWidget* parent = nullptr);

    // The list's settings as stored: goal, chosen presets, tax settings.
    // Nothing is reported back.
    void set_list_settings(ListSettings settings);
    // Whether the list's settings were given (by the constructor with its
    // presets, or by set_list_settings).
    bool has_list_settings() const;
    // Fills each channel's preset choice with its presets, the list's choice selected.
    void set_presets(const std::map<Channel, std::vector<Preset>>& presets);
    // The articles as read, and how many stored articles could not be read
    // (a notice above the list says so); shows the list.
    void set_articles(std::vector<Article> articles, int unreadable_rows = 0);
    // The list could not be read: in its place the page shows the German
    // `explanation` and "Erneut versuchen".
    void show_failure(const QString& explanation);
    bool shows_failure() const;
    // Makes sure the figures of the rows (of the model; all when empty) are
    // known before `title`'s action goes on: computes them at once when that
    // is quick, else while a box says so and offers to cancel. False when
    // the user cancelled.
    bool ensure_figures(const std::vector<int>& rows, const QString& title);
    // The stored article in place of the one with its id, or added.
    void put_article(const Article& article);
    void remove_articles(const std::vector<std::int64_t>& article_ids);
    // The articles of the selected rows, in the list's order.
    std::vector<Article> selected_articles() const;
    // Selects the article's row.
    void select_article(std::int64_t article_id);
    const ArticleListComputation& list() const;

    ArticleTableModel* model = nullptr;
    ArticleFilterModel* filter = nullptr;
    QTableView* table = nullptr;
    std::map<Channel, QComboBox*> preset_combos;
    TargetGoalEditor* goal_editor = nullptr;
    QLineEdit* search_input = nullptr;
    QCheckBox* only_losses_check = nullptr;
    QPushButton* add_button = nullptr;
    QPushButton* delete_button = nullptr;
    QComboBox* take_over_channel_combo = nullptr;
    QPushButton* take_over_button = nullptr;
    QPushButton* import_button = nullptr;
    QPushButton* export_button = nullptr;
    QLabel* count_label = nullptr;
    // Above the table: how many stored articles could not be read.
    QLabel* unreadable_notice = nullptr;
    // Holds everything of the list; hidden while the failure shows.
    QWidget* list_area = nullptr;
    // Why the list could not be read, and the button to read it again.
    QWidget* failure_panel = nullptr;
    QLabel* failure_label = nullptr;
    QPushButton* retry_button = nullptr;

public slots:
    void set_tax_settings(gewinnrechner::TaxStatus tax_status, const gewinnrechner::Decimal& fee_vat_rate_percent);

signals:
    void article_save_requested(const gewinnrechner::Article& article);
    void articles_save_requested(const std::vector<gewinnrechner::Article>& articles);
    void articles_delete_requested(const std::vector<std::int64_t>& article_ids);
    void preset_chosen(gewinnrechner::Channel channel, const QString& preset_name);
    void goal_changed(const gewinnrechner::ArticleGoal& goal);
    void open_in_tab_requested(const gewinnrechner::CalculationInput& calculation_input);
    void import_requested();
    void export_requested();
    // "Erneut versuchen": read the list again.
    void retry_requested();
    // A German notice for the status bar.
    void notice(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void _keep_check_box_visible();
    void _add_article();
    void _delete_selected();
    void _take_over_target_prices();
    void _open_in_tab(const QModelIndex& proxy_index);
    void _update_count();
    // New settings: the goal editor and the preset choices show them.
    void _show_settings(const ListSettings& settings);
    // Filters and sorts again where the figures decide (the loss switch, a
    // figure column), once more of them are known.
    void _refresh_by_figures();
    bool _ensure_figures(const std::vector<int>& rows, const QString& title);
    void _figures_progressed();
    bool _sorted_by_figures() const;

    std::map<Channel, std::vector<Preset>> presets_;
    // When the loss filter last took the figures known so far.
    std::chrono::steady_clock::time_point last_refilter_{};
};

}  // namespace gewinnrechner
