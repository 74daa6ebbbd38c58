#include "ui/history/history_panel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStringList>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "domain/cost_parts.h"
#include "domain/formatting.h"
#include "ui/common/display_text.h"
#include "ui/history/history_header.h"

namespace gewinnrechner {

namespace {

constexpr int COLUMN_COUNT = 8;
// Sales total, total cost, profit and margin.
constexpr int FIRST_AMOUNT_COLUMN = 4;

// 05.03.2026 09:05
QString _format_created_at(const LocalDateTime& time) {
    const QChar zero(u'0');
    return QStringLiteral("%1.%2.%3 %4:%5")
        .arg(time.day, 2, 10, zero)
        .arg(time.month, 2, 10, zero)
        .arg(time.year, 4, 10, zero)
        .arg(time.hour, 2, 10, zero)
        .arg(time.minute, 2, 10, zero);
}

std::array<QString, COLUMN_COUNT> _row_texts(const SavedCalculation& saved) {
    const CalculationInput& input = saved.calculation_input;
    const CalculationResult& result = saved.calculation_result;
    const std::string_view channel = CHANNEL_LABELS[input.channel];
    return {
        _format_created_at(saved.created_at),
        display_text(input.product_name),
        QString::fromUtf8(channel.data(), static_cast<qsizetype>(channel.size())),
        // How the figures were counted: "FBA · Konservative Cash-Sicht".
        QString::fromStdString(calculation_view_label(input)),
        QString::fromStdString(format_currency(result.sales_gross_total)),
        QString::fromStdString(format_currency(result.total_cost)),
        QString::fromStdString(format_currency(result.profit_eur)),
        QString::fromStdString(format_percent(result.profit_margin_percent)),
    };
}

// The history table sizes the columns that fit their contents to the rows in
// view, so a long history costs no more to lay out than a short one; the
// columns follow when other rows come into view.
class HistoryTable final : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

protected:
    int sizeHintForColumn(int column) const override {
        ensurePolished();
        const int rows = rowCount();
        const int first = std::max(0, rowAt(0));
        int last = rowAt(viewport()->height() - 1);
        if (last < 0) {
            // The rows end above the bottom, or the table is not laid out yet:
            // as many as its height holds.
            const int row_height = std::max(1, verticalHeader()->defaultSectionSize());
            last = std::min(rows - 1, first + viewport()->height() / row_height);
        }
        int hint = 0;
        for (int row = first; row <= last; ++row) {
            if (isRowHidden(row)) continue;
            hint = std::max(hint, sizeHintForIndex(model()->index(row, column)).width());
        }
        return showGrid() ? hint + 1 : hint;
    }

    void scrollContentsBy(int dx, int dy) override {
        QTableWidget::scrollContentsBy(dx, dy);
        if (dy != 0) _fit_columns();
    }

    void resizeEvent(QResizeEvent* event) override {
        QTableWidget::resizeEvent(event);
        if (event->size().height() != event->oldSize().height()) _fit_columns();
    }

private:
    // Without rows the columns are as wide as their headers, whatever the
    // table's height or scroll position.
    void _fit_columns() {
        if (rowCount() == 0) return;
        QMetaObject::invokeMethod(horizontalHeader(), "resizeSections");
    }
};

}  // namespace

HistoryPanel::HistoryPanel(QWidget* parent)
    : QGroupBox(QStringLiteral("Gespeicherte Berechnungen"), parent),
      info_label(new QLabel(this)),
      table(new HistoryTable(this)),
      load_button(new QPushButton(QStringLiteral("In Kanal laden"), this)),
      refresh_button(new QPushButton(QStringLiteral("Aktualisieren"), this)),
      export_button(new QPushButton(QStringLiteral("CSV exportieren"), this)) {
    auto* layout = new QVBoxLayout(this);

    info_label->setText(QStringLiteral(
        "Doppelklick oder 'In Kanal laden' übernimmt eine gespeicherte Berechnung in den "
        "passenden Tab."));
    info_label->setWordWrap(true);
    info_label->setObjectName(QStringLiteral("sectionHint"));

    // Its own header, which keeps the sizes of its sections' contents, in
    // place before there are columns to size.
    table->setHorizontalHeader(new HistoryHeader(table));
    table->setColumnCount(COLUMN_COUNT);
    table->setHorizontalHeaderLabels({
        QStringLiteral("Zeitpunkt"),
        QStringLiteral("Produkt"),
        QStringLiteral("Kanal"),
        QStringLiteral("Rechenweise"),
        QStringLiteral("Gesamtverkauf"),
        QStringLiteral("Gesamtkosten"),
        QStringLiteral("Gewinn"),
        QStringLiteral("Marge"),
    });
    // The amounts' headers stand over them, at the right.
    for (int column = FIRST_AMOUNT_COLUMN; column < COLUMN_COUNT; ++column) {
        table->horizontalHeaderItem(column)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    table->setAlternatingRowColors(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and Shift+Tab leave the table for the buttons; the arrow keys walk
    // its rows.
    table->setTabKeyNavigation(false);
    QHeaderView* header = table->horizontalHeader();
    for (int column = 0; column < COLUMN_COUNT; ++column) {
        header->setSectionResizeMode(column, column == 1 ? QHeaderView::Stretch
                                                         : QHeaderView::ResizeToContents);
    }

    load_button->setEnabled(false);
    load_button->setProperty("buttonStyle", QStringLiteral("secondary"));
    refresh_button->setProperty("buttonStyle", QStringLiteral("secondary"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(load_button);
    buttons->addWidget(refresh_button);
    buttons->addStretch(1);
    buttons->addWidget(export_button);

    layout->addWidget(info_label);
    layout->addWidget(table);
    layout->addLayout(buttons);

    connect(table, &QTableWidget::itemSelectionChanged, this, &HistoryPanel::_update_button_state);
    connect(table, &QTableWidget::itemDoubleClicked, this, [this] { _emit_load_requested(); });
    connect(load_button, &QPushButton::clicked, this, [this] { _emit_load_requested(); });
    connect(refresh_button, &QPushButton::clicked, this, &HistoryPanel::refresh_requested);
    connect(export_button, &QPushButton::clicked, this, &HistoryPanel::export_requested);
}

void HistoryPanel::set_calculations(const std::vector<SavedCalculation>& calculations) {
    // The selection stands for a calculation, not for a row number: it
    // follows that calculation to its new row, or goes when it is not listed.
    std::optional<std::int64_t> selected_id;
    if (const std::optional<int> row = _selected_row();
        row && *row >= 0 && *row < static_cast<int>(_calculations.size())) {
        selected_id = _calculations[static_cast<std::size_t>(*row)].calculation_id;
    }

    // The records cannot be assigned; take a fresh copy of the list.
    std::vector<SavedCalculation> copy(calculations);
    _calculations.swap(copy);

    table->selectionModel()->clear();
    const int row_count = static_cast<int>(_calculations.size());
    table->setRowCount(row_count);
    std::optional<int> selected_row;
    for (int row = 0; row < row_count; ++row) {
        const SavedCalculation& saved = _calculations[static_cast<std::size_t>(row)];
        const std::array<QString, COLUMN_COUNT> texts = _row_texts(saved);
        for (int column = 0; column < COLUMN_COUNT; ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            // Amounts line up at their decimal comma.
            if (column >= FIRST_AMOUNT_COLUMN) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(row, column, item);
        }
        if (selected_id && !selected_row && saved.calculation_id == selected_id) selected_row = row;
    }
    if (selected_row) table->selectRow(*selected_row);
    _update_button_state();
}

void HistoryPanel::_update_button_state() { load_button->setEnabled(_selected_row().has_value()); }

std::optional<int> HistoryPanel::_selected_row() const {
    const QList<QTableWidgetItem*> selected = table->selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    return selected.first()->row();
}

void HistoryPanel::_emit_load_requested() {
    const std::optional<int> row = _selected_row();
    if (!row || *row < 0 || *row >= static_cast<int>(_calculations.size())) return;
    emit load_requested(_calculations[static_cast<std::size_t>(*row)]);
}

}  // namespace gewinnrechner
