#pragma once

// The article list as a table: the article's own fields, editable in place,
// then for each channel its price (editable) and the figures the list
// computes for it (price, profit, margin, target price, break-even price).
// An edit recomputes its row only.
//
// A long list is shown before its figures are all known: a row shown is
// computed when the view asks for it, the others in slices on the GUI
// thread between the window's events (figures_progress, figures_complete).
// Sorting and the loss filter use the figures known so far.

#include <QAbstractTableModel>
#include <QCollatorSortKey>
#include <QSortFilterProxyModel>
#include <QString>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "domain/article_list.h"
#include "ui/common/metatypes.h"

namespace gewinnrechner {

class ArticleTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        SKU_COLUMN = 0,
        NAME_COLUMN,
        EAN_COLUMN,
        PURCHASE_COLUMN,
        FIRST_CHANNEL_COLUMN,
    };
    // The columns of each channel, in this order from its first column.
    enum ChannelColumn { PRICE = 0, PROFIT, MARGIN, TARGET_PRICE, BREAK_EVEN, CHANNEL_COLUMNS };

    // True in the cells of a channel where the article loses money.
    static constexpr int LOSS_ROLE = Qt::UserRole + 1;

    explicit ArticleTableModel(ListSettings settings, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // At most this long the figures are computed at once when the list or
    // its settings change (a short list is complete then), and in each
    // slice between the window's events after that.
    static constexpr std::chrono::milliseconds FIRST_SLICE{40};
    static constexpr std::chrono::milliseconds SLICE{12};

    const ArticleListComputation& list() const { return list_; }
    // The channel of a channel column; none for the article's own columns.
    static std::optional<Channel> column_channel(int column);
    static int channel_column(Channel channel, ChannelColumn which);
    // Whether the column shows a figure the list computes (not a price or
    // one of the article's own fields).
    static bool is_figure_column(int column);
    // The exact amount a column shows, for sorting; none for text columns,
    // empty cells and figures not yet known. Never computes.
    std::optional<Decimal> amount(int row, int column) const;
    // The text of a cell as shown; computes the row's figures when needed.
    // Texts of the article are cut to DISPLAY_TEXT_LIMIT characters.
    QString text(int row, int column) const;

    void set_articles(std::vector<Article> articles);
    void set_settings(ListSettings settings);
    // Replaces the article of the same id (or appends it); returns its row.
    int put_article(const Article& article);
    void remove_article_id(std::int64_t article_id);
    // Removes the articles of the ids in one pass.
    void remove_article_ids(const std::vector<std::int64_t>& article_ids);
    int row_of(std::int64_t article_id) const;

    // Computes figures not yet known until the deadline: those of `rows`
    // when given, else the list's in order. True when all of them are known.
    bool compute_figures(std::chrono::steady_clock::time_point deadline, const std::vector<int>& rows = {});
    // Changes with every change of the articles, the settings or the figures
    // known, so that what was derived from them can tell it is out of date.
    std::uint64_t generation() const { return generation_; }

signals:
    // A cell edit changed the article (already shown with its new figures).
    void article_edited(const gewinnrechner::Article& article);
    // A cell edit was refused; German reason.
    void edit_refused(const QString& reason);
    // More figures are known; not every one yet.
    void figures_progress();
    // Every row's figures are known (after the list or its settings changed).
    void figures_complete();

private:
    // The row's figures, computed when `compute` and not yet known.
    const ArticleFigures* _figures(int row, bool compute) const;
    std::optional<Decimal> _amount(int row, int column, bool compute) const;
    // Computes a first slice at once, then goes on between events.
    void _start_computing();
    void _compute_slice();

    ArticleListComputation list_;
    QTimer compute_timer_;
    // Counts the changes; see generation(). A row computed as the view asks
    // for it counts too.
    mutable std::uint64_t generation_ = 0;
};

// Search over SKU, name and EAN, the loss switch, and sorting by the exact
// amounts rather than their text. A sort takes each row's key (the amount,
// or the text's collation key) once, not at every comparison.
class ArticleFilterModel : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit ArticleFilterModel(QObject* parent = nullptr);

    void set_search(const QString& text);
    void set_only_losses(bool only);
    bool only_losses() const { return only_losses_; }
    // Filters again with the figures known now (sorting stays as it is).
    void refilter() { invalidateFilter(); }

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    // The sort keys of every source row for the column, made again when the
    // column or the model's generation changed.
    void _ensure_keys(const ArticleTableModel& model, int column) const;

    std::string search_;
    bool only_losses_ = false;
    mutable int keys_column_ = -1;
    mutable std::uint64_t keys_generation_ = 0;
    mutable std::vector<std::optional<Decimal>> amount_keys_;
    mutable std::vector<QCollatorSortKey> text_keys_;
};

}  // namespace gewinnrechner
