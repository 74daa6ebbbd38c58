#pragma once

// The tab "Artikel": the seller's articles with their figures on every
// channel, searched, filtered and sorted, edited in place. The tab never
// touches the store: it emits what the user asks for and the window carries
// it out and reports back.

#include <QString>
#include <QWidget>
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
    explicit ArticleTab(ListSettings settings, QWidget* parent = nullptr);

    // Fills each channel's preset choice with its presets, the list's choice selected.
    void set_presets(const std::map<Channel, std::vector<Preset>>& presets);
    void set_articles(std::vector<Article> articles);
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

    std::map<Channel, std::vector<Preset>> presets_;
};

}  // namespace gewinnrechner
