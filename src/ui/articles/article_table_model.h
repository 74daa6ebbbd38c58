#pragma once

// The article list as a table: the article's own fields, editable in place,
// then for each channel its price (editable) and the figures the list
// computes for it (price, profit, margin, target price, break-even price).
// An edit recomputes its row only.

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QString>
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

    const ArticleListComputation& list() const { return list_; }
    // The channel of a channel column; none for the article's own columns.
    static std::optional<Channel> column_channel(int column);
    static int channel_column(Channel channel, ChannelColumn which);
    // The exact amount a column shows, for sorting; none for text columns
    // and empty cells.
    std::optional<Decimal> amount(int row, int column) const;
    // The text of a cell as shown.
    QString text(int row, int column) const;

    void set_articles(std::vector<Article> articles);
    void set_settings(ListSettings settings);
    // Replaces the article of the same id (or appends it); returns its row.
    int put_article(const Article& article);
    void remove_article_id(std::int64_t article_id);
    int row_of(std::int64_t article_id) const;

signals:
    // A cell edit changed the article (already shown with its new figures).
    void article_edited(const gewinnrechner::Article& article);
    // A cell edit was refused; German reason.
    void edit_refused(const QString& reason);

private:
    ArticleListComputation list_;
};

// Search over SKU, name and EAN, the loss switch, and sorting by the exact
// amounts rather than their text.
class ArticleFilterModel : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit ArticleFilterModel(QObject* parent = nullptr);

    void set_search(const QString& text);
    void set_only_losses(bool only);

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    std::string search_;
    bool only_losses_ = false;
};

}  // namespace gewinnrechner
