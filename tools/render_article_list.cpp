// Renders the article list to PNG files, offscreen: a catalogue of generated
// pet-supply articles (imported from a CSV file written next to the
// pictures, which also serves to try the import by hand), in the light and
// the dark theme, at each window size given (default 1160x720 and 1920x1080);
// once as listed, once filtered to the articles with a loss, once with two
// stored articles that cannot be read, once opened while another program
// holds the database (the page says why, with a button to try again), and
// once, with 30000 articles, right after opening while the figures are
// still being computed.
//
//   render_article_list OUTPUT_DIR [ARTICLES] [WIDTHxHEIGHT ...]

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <cstdio>
#include <memory>

#include "storage/article_store.h"
#include "storage/repository.h"
#include "ui/articles/article_tab.h"
#include "ui/window/main_window.h"
#include "ui/common/theme.h"
#include "window_render.h"

using namespace gewinnrechner;
using window_render::render;

namespace {

// An EAN-13 of the twelve digits with its check digit.
QString ean13(qint64 twelve) {
    QString digits = QStringLiteral("%1").arg(twelve, 12, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += digits[i].digitValue() * (i % 2 == 0 ? 1 : 3);
    return digits + QString::number((10 - sum % 10) % 10);
}

QString amount(int cents) {
    return QStringLiteral("%1,%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

// A catalogue as a seller's spreadsheet gives it: some articles not on
// every channel, a few priced below their costs.
QByteArray catalogue_csv(int count) {
    const QStringList kinds{QStringLiteral("Hundeleine"), QStringLiteral("Katzenbaum"), QStringLiteral("Kauknochen"),
                            QStringLiteral("Vogelfutter"), QStringLiteral("Hundenapf"), QStringLiteral("Kratzbrett"),
                            QStringLiteral("Aquariumfilter"), QStringLiteral("Nagerstreu")};
    const QStringList sizes{QStringLiteral("klein"), QStringLiteral("mittel"), QStringLiteral("groß")};
    QString text = QStringLiteral("Artikelnummer;Name;EAN;Einkauf;Shop Preis brutto;eBay Preis brutto;Amazon Preis brutto\n");
    for (int i = 0; i < count; ++i) {
        const QString kind = kinds[i % kinds.size()];
        const int purchase = 150 + (i * 137) % 4000;
        const int price = purchase * 2 + 299 + (i * 53) % 700;
        const int low = purchase + 50;  // below the costs
        text += QStringLiteral("%1-%2;%3 %4;%5;%6;%7;%8;%9\n")
                    .arg(kind.left(2).toUpper())
                    .arg(1000 + i)
                    .arg(kind, sizes[i % sizes.size()])
                    .arg(i % 5 == 0 ? QString() : ean13(400638100000LL + i))
                    .arg(amount(purchase))
                    .arg(amount(price))
                    .arg(i % 4 == 0 ? QString() : amount(i % 9 == 0 ? low : price + 100))
                    .arg(i % 3 == 0 ? QString() : amount(price + 200));
    }
    return text.toUtf8();
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    const int count = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 300;
    QDir().mkpath(out);
    const QList<QSize> sizes = window_render::window_sizes(argc, argv, 3);

    const QString csv_path = out + QStringLiteral("/artikel-%1.csv").arg(count);
    QFile csv(csv_path);
    if (!csv.open(QIODevice::WriteOnly) || csv.write(catalogue_csv(count)) < 0) return 1;
    csv.close();
    std::printf("wrote %s\n", qPrintable(csv_path));

    bool ok = true;
    for (const QSize& size : sizes) {
        const QString suffix = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        for (const QString& theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
            QTemporaryDir dir;
            AppRepository repository(std::filesystem::path(dir.path().toStdString()));
            repository.set_theme(theme.toStdString());
            const ArticleStore store(repository);
            store.commit_import(store.preview_import(csv_path.toStdString()));
            apply_theme(application, theme);
            auto window = window_render::open_window(repository, size);
            window->tab_widget->setCurrentIndex(4);
            auto name = [&](const char* view) {
                return out + QStringLiteral("/article-list-%1-%2-%3.png").arg(QLatin1String(view), theme, suffix);
            };
            ok &= render(*window, name("all"));
            window->article_tab->only_losses_check->setChecked(true);
            ok &= render(*window, name("losses"));
            window.reset();

            const std::string database = repository.database.database_path.string();
            {
                SQLite::Database other(database, SQLite::OPEN_READWRITE);
                other.exec("UPDATE articles SET purchase_price = 'abc' WHERE id IN (2, 5)");
            }
            window = window_render::open_window(repository, size);
            window->tab_widget->setCurrentIndex(4);
            ok &= render(*window, name("unreadable"));
            window.reset();

            window = window_render::open_window(repository, size);
            {
                SQLite::Database other(database, SQLite::OPEN_READWRITE);
                other.exec("BEGIN EXCLUSIVE");
                window->tab_widget->setCurrentIndex(4);
                ok &= render(*window, name("locked"));
                other.exec("ROLLBACK");
            }
            window.reset();

            QTemporaryDir large_dir;
            AppRepository large(std::filesystem::path(large_dir.path().toStdString()));
            large.set_theme(theme.toStdString());
            const QString large_csv = out + QStringLiteral("/artikel-30000.csv");
            QFile large_file(large_csv);
            if (!large_file.open(QIODevice::WriteOnly) || large_file.write(catalogue_csv(30000)) < 0) return 1;
            large_file.close();
            const ArticleStore large_store(large);
            large_store.commit_import(large_store.preview_import(large_csv.toStdString()));
            window = window_render::open_window(large, size);
            window->tab_widget->setCurrentIndex(4);
            ok &= render(*window, name("computing"));
        }
    }
    return ok ? 0 : 1;
}
