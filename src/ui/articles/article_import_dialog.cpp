/*
 * Lays out an import preview from top to bottom: path, encoding and separator, summary, columns,
 * refused rows, buttons. Everything is built once in the constructor, which keeps no reference to
 * the preview. Nothing is imported here: the buttons only accept or reject the dialog, and whoever
 * opened it acts on that result.
 */
#include "ui/articles/article_import_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include "storage/csv_file_reader.h"
#include "ui/common/display_text.h"

namespace gewinnrechner {

namespace {

// The texts of the file, each cut to what a label shows.
QString joined(const std::vector<std::string>& texts) {
    QStringList list;
    for (const auto& text : texts) list << display_text(text);
    return list.join(QStringLiteral(", "));
}

}  // namespace

// Each arg() fills the lowest placeholder still left, so the calls must stay in the order of the
// numbers in the text.
QString import_preview_summary(const ArticleImportPreview& preview) {
    return QStringLiteral("%1 neue Artikel, %2 geänderte Artikel, %3 unverändert, %4 abgelehnte Zeilen.")
        .arg(preview.new_articles)
        .arg(preview.changed_articles)
        .arg(preview.unchanged_articles)
        .arg(preview.refused_rows());
}

// The widgets get the dialog as parent, which deletes them with itself; the public pointers are
// valid just as long as the dialog.
ArticleImportDialog::ArticleImportDialog(const ArticleImportPreview& preview, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Artikel importieren"));
    // The summary also goes into a dynamic property, so it can be read through QObject::property
    // without the label.
    setProperty("summaryText", import_preview_summary(preview));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Datei: %1").arg(display_text(preview.path.string())), this));
    const char separator = preview.reading.separator;
    // A tab would be invisible between quotation marks, so it is spelled out; a semicolon appears
    // as „;“. Both values go in through one arg() call, so a percent sign in the first cannot be
    // taken for a placeholder of the second.
    encoding_label = new QLabel(QStringLiteral("Gelesen als %1, Trennzeichen %2")
                                    .arg(QString::fromStdString(preview.reading.encoding),
                                         separator == '\t' ? QStringLiteral("Tabulator")
                                                           : QStringLiteral("„%1“").arg(QLatin1Char(separator))),
                                this);
    encoding_label->setObjectName(QStringLiteral("importEncoding"));
    layout->addWidget(encoding_label);
    summary_label = new QLabel(import_preview_summary(preview), this);
    summary_label->setObjectName(QStringLiteral("importSummary"));
    layout->addWidget(summary_label);

    std::vector<std::string> recognised;
    for (const auto& column : preview.reading.columns) recognised.push_back(column.header);
    QString columns = QStringLiteral("Erkannte Spalten: %1").arg(joined(recognised));
    // The lines on ignored columns appear only if there are such columns; with none, the label
    // holds just the recognised ones.
    if (!preview.reading.unknown_columns.empty()) {
        columns += QStringLiteral("\nUnbekannte Spalten (ignoriert): %1").arg(joined(preview.reading.unknown_columns));
    }
    if (!preview.reading.computed_columns.empty()) {
        columns += QStringLiteral("\nBerechnete Spalten (ignoriert): %1").arg(joined(preview.reading.computed_columns));
    }
    // A file may have very many columns: the label shows the first of them.
    columns_label = new QLabel(display_text(columns, 4 * DISPLAY_TEXT_LIMIT), this);
    columns_label->setWordWrap(true);
    layout->addWidget(columns_label);

    // One row per listed refusal, created up front because setItem() needs the row to exist.
    refused_table = new QTableWidget(static_cast<int>(preview.reading.refused.size()), 3, this);
    refused_table->setHorizontalHeaderLabels({QStringLiteral("Zeile"), QStringLiteral("Spalte"), QStringLiteral("Grund")});
    refused_table->verticalHeader()->setVisible(false);
    refused_table->horizontalHeader()->setStretchLastSection(true);
    refused_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int row = 0; row < refused_table->rowCount(); ++row) {
        const RefusedCell& cell = preview.reading.refused[static_cast<std::size_t>(row)];
        refused_table->setItem(row, 0, new QTableWidgetItem(QString::number(cell.line)));
        refused_table->setItem(row, 1, new QTableWidgetItem(display_text(cell.column)));
        refused_table->setItem(row, 2, new QTableWidgetItem(display_text(cell.reason)));
    }
    // Without refusals the empty table is hidden rather than left out, so refused_table can be
    // used in either case.
    refused_table->setVisible(refused_table->rowCount() > 0);
    layout->addWidget(refused_table, 1);
    // The table holds only the refusals listed one by one; this line gives the number of the rest.
    if (preview.reading.unlisted_refusals > 0) {
        auto* more = new QLabel(QStringLiteral("… und %1 weitere Gründe, nicht einzeln aufgeführt.")
                                    .arg(QString::fromStdString(german_count(preview.reading.unlisted_refusals))),
                                this);
        more->setObjectName(QStringLiteral("importUnlisted"));
        layout->addWidget(more);
    }

    auto* buttons = new QDialogButtonBox(this);
    // Enabled only if new and changed articles add up to more than 0: with 0 new, 0 changed and 12
    // unchanged there is nothing to import, and the dialog can only be cancelled.
    QPushButton* import = buttons->addButton(QStringLiteral("Importieren"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    import->setEnabled(preview.new_articles + preview.changed_articles > 0);
    // The box emits accepted or rejected according to the role given to each button above, so a
    // further button needs a fitting role to close the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 420);
}

}  // namespace gewinnrechner
