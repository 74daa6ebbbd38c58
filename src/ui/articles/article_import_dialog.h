#pragma once

// What an article import would do, shown before anything is stored: the
// encoding and separator taken, the recognised and the ignored columns, the
// number of new and of changed articles, and the refused rows with their
// line, column and reason (the first ones, the rest counted).

#include <QDialog>
#include <QString>

#include "storage/article_store.h"

class QLabel;
class QTableWidget;

namespace gewinnrechner {

// The summary line of a preview: "3 neue Artikel, 2 geänderte, …".
QString import_preview_summary(const ArticleImportPreview& preview);

class ArticleImportDialog : public QDialog {
    Q_OBJECT

public:
    explicit ArticleImportDialog(const ArticleImportPreview& preview, QWidget* parent = nullptr);

    QLabel* summary_label = nullptr;
    QLabel* encoding_label = nullptr;
    QLabel* columns_label = nullptr;
    QTableWidget* refused_table = nullptr;
};

}  // namespace gewinnrechner
