// The window while another process holds an exclusive lock on the database:
// typing never waits for the lock, the newest input of each channel is
// stored once the lock ends (also when the window closes meanwhile), the
// status bar says so once, and saving a calculation waits with a busy
// cursor and then shows a German error box.

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTabBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <SQLiteCpp/SQLiteCpp.h>
#include <deque>
#include <filesystem>
#include <memory>

#include "storage/article_store.h"
#include "storage/repository.h"
#include "ui/articles/article_tab.h"
#include "ui/articles/article_table_model.h"
#include "ui/channel/channel_tab.h"
#include "ui/comparison/comparison_tab.h"
#include "ui/target_price/target_goal_editor.h"
#include "ui/target_price/target_price_box.h"
#include "ui/window/window_geometry.h"
#include "ui/window/pending_setting_writer.h"
#include "ui/window/main_window.h"
#include "ui/common/theme.h"
#include "window_fixture.h"

using namespace gewinnrechner;
namespace fs = std::filesystem;

namespace {

Decimal D(const char* text) { return Decimal::parse(text); }

// True while another connection holds a lock that keeps writers out.
bool write_locked(const fs::path& database) {
    try {
        SQLite::Database db(database.string(), SQLite::OPEN_READWRITE, 0);
        db.exec("BEGIN IMMEDIATE");
        db.exec("ROLLBACK");
        return false;
    } catch (const SQLite::Exception&) {
        return true;
    }
}

// A second process, SQLite's own shell, holding BEGIN EXCLUSIVE on the file
// until release() or, when given, for `hold_seconds` on its own.
class LockHolder {
public:
    explicit LockHolder(const fs::path& database, double hold_seconds = -1) : database_(database) {
        process_.start(QStringLiteral("sqlite3"), {QString::fromStdString(database.string())});
        if (!process_.waitForStarted(5000)) throw std::runtime_error("sqlite3 did not start");
        // The shell waits for the lock like the program does: a probe of
        // write_locked() may hold the file for a moment just then.
        QByteArray script = ".timeout 10000\nBEGIN EXCLUSIVE;\n";
        if (hold_seconds >= 0) script += ".shell sleep " + QByteArray::number(hold_seconds) + "\nROLLBACK;\n.quit\n";
        process_.write(script);
        process_.waitForBytesWritten(5000);
        QElapsedTimer waited;
        waited.start();
        while (!write_locked(database_)) {
            if (waited.elapsed() > 10000) throw std::runtime_error("the lock was not taken");
            QTest::qSleep(5);
        }
    }
    ~LockHolder() {
        if (process_.state() != QProcess::NotRunning) release();
    }

    void release() {
        if (process_.state() != QProcess::NotRunning) {
            process_.write("ROLLBACK;\n.quit\n");
            process_.closeWriteChannel();
        }
        wait_for_end();
    }
    void wait_for_end() {
        if (!process_.waitForFinished(10000)) process_.kill();
        process_.waitForFinished(1000);
    }

private:
    fs::path database_;
    QProcess process_;
};

// Records the override cursor at the moment a box opens.
class CursorRecordingDialogs : public FakeDialogs {
public:
    QList<bool> cursor_overridden_at_box;
    void show_critical(QWidget* parent, const QString& title, const QString& text) override {
        cursor_overridden_at_box.append(QApplication::overrideCursor() != nullptr);
        FakeDialogs::show_critical(parent, title, text);
    }
};

}  // namespace

class LockedDatabaseTest : public QObject, protected WindowFixture<CursorRecordingDialogs> {
    Q_OBJECT

private:
    // Replaces the field's text by `text`, one key event per character; the
    // longest time one key event took.
    static qint64 type_into(QWidget* field, const QString& text) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        qint64 longest = 0;
        for (const QChar c : text) {
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(field, c.toLatin1());
            longest = std::max(longest, timer.elapsed());
        }
        return longest;
    }

    std::string stored(const std::string& key) const {
        return repository_->get_setting(key).value_or("<none>");
    }

    // Clicks the page's tab; how long the click took.
    static qint64 open_page(MainWindow& window, int index) {
        QTabBar* bar = window.tab_widget->tabBar();
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        return timer.elapsed();
    }

    void store_articles(int count) const {
        std::vector<Article> articles;
        for (int i = 0; i < count; ++i) {
            Article a;
            a.sku = "HU-" + std::to_string(100 + i);
            a.purchase_price = D("4.00");
            a.offer(Channel::EBAY).price_gross = D("14.99");
            articles.push_back(a);
        }
        ArticleStore(*repository_).save_articles(articles);
    }

    static int count_of(const QSignalSpy& spy, const QString& text) {
        int count = 0;
        for (const auto& arguments : spy) count += arguments.at(0).toString() == text ? 1 : 0;
        return count;
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void init() { QVERIFY(set_up()); }

    void cleanup() { tear_down(); }

    void typing_never_waits_for_the_lock_and_the_newest_inputs_are_stored_after_it() {
        auto window = make_window();
        CalculationTab* ebay = window->channel_tab(Channel::EBAY);
        CalculationTab* shop = window->channel_tab(Channel::SHOP);
        type_into(ebay->sales_gross_input, QStringLiteral("10,00"));
        QVERIFY(repository_->load_last_input(Channel::EBAY)->sales_gross.identical(D("10.00")));

        LockHolder lock(database());
        // Before, every key event waited 5 s for the lock; now none may hold
        // the window up noticeably (the bound is generous on purpose).
        QVERIFY(type_into(ebay->sales_gross_input, QStringLiteral("34,56")) < 1000);
        QVERIFY(type_into(shop->purchase_input, QStringLiteral("7,25")) < 1000);
        QVERIFY(type_into(ebay->purchase_input, QStringLiteral("12,5")) < 1000);
        QVERIFY(window->pending_writer->is_pending(Channel::EBAY));
        QVERIFY(window->pending_writer->is_pending(Channel::SHOP));
        QVERIFY(!window->pending_writer->is_pending(Channel::AMAZON));
        QVERIFY(dialogs_->shown.isEmpty());

        lock.release();
        QTRY_VERIFY_WITH_TIMEOUT(!window->pending_writer->has_pending(), 5000);
        const auto ebay_stored = repository_->load_last_input(Channel::EBAY);
        QVERIFY(ebay_stored->sales_gross.identical(D("34.56")));
        QVERIFY(ebay_stored->purchase_net.identical(D("12.50")));
        QVERIFY(repository_->load_last_input(Channel::SHOP)->purchase_net.identical(D("7.25")));
        QVERIFY(!repository_->load_last_input(Channel::AMAZON).has_value());
        // A short lock passes without a word.
        QVERIFY(!window->statusBar()->currentMessage().startsWith(QStringLiteral("Letzte Eingaben")));
    }

    void a_lasting_lock_is_reported_once_and_its_end_too() {
        auto window = make_window();
        CalculationTab* amazon = window->channel_tab(Channel::AMAZON);
        QSignalSpy messages(window->statusBar(), &QStatusBar::messageChanged);
        {
            LockHolder lock(database());
            type_into(amazon->sales_gross_input, QStringLiteral("24,99"));
            // Typing goes on while the lock lasts past the notice time.
            QElapsedTimer held;
            held.start();
            while (held.elapsed() < PendingSettingWriter::NOTICE_AFTER_MS + 1500) {
                type_into(amazon->purchase_input, QStringLiteral("8,0") + QString::number(held.elapsed() % 10));
                QTest::qWait(300);
            }
            type_into(amazon->purchase_input, QStringLiteral("9,99"));
            const QString notice = QStringLiteral(
                "Letzte Eingaben noch nicht gespeichert: Die Datenbank ist durch ein anderes Programm "
                "gesperrt. Sie werden gespeichert, sobald sie wieder frei ist.");
            QCOMPARE(window->statusBar()->currentMessage(), notice);
            QCOMPARE(count_of(messages, notice), 1);
            QVERIFY(dialogs_->shown.isEmpty());
        }
        QTRY_COMPARE_WITH_TIMEOUT(window->statusBar()->currentMessage(),
                                  QStringLiteral("Letzte Eingaben gespeichert."), 5000);
        const auto stored = repository_->load_last_input(Channel::AMAZON);
        QVERIFY(stored->purchase_net.identical(D("9.99")));
        QVERIFY(stored->sales_gross.identical(D("24.99")));
    }

    void closing_the_window_waits_a_bounded_time_for_the_pending_inputs() {
        // The lock ends while the window closes: the pending input is stored.
        {
            auto window = make_window();
            LockHolder lock(database(), 1.0);
            type_into(window->channel_tab(Channel::SHOP)->sales_gross_input, QStringLiteral("19,90"));
            QVERIFY(window->pending_writer->has_pending());
            window.reset();
            lock.wait_for_end();
            QVERIFY(repository_->load_last_input(Channel::SHOP)->sales_gross.identical(D("19.90")));
        }
        // A lock that outlasts the wait: closing does not wait for its end,
        // so what was typed under it is not stored.
        {
            auto window = make_window();
            const double hold = PendingSettingWriter::FINAL_WAIT_MS / 1000.0 + 2.5;
            LockHolder lock(database(), hold);
            type_into(window->channel_tab(Channel::SHOP)->sales_gross_input, QStringLiteral("29,90"));
            window.reset();
            QVERIFY(write_locked(database()));
            lock.wait_for_end();
            QVERIFY(repository_->load_last_input(Channel::SHOP)->sales_gross.identical(D("19.90")));
        }
    }

    // Goals, in both places they are edited, and the window's geometry under
    // the lock: no keystroke, kind change or resize waits for it, and the
    // newest values are stored once it ends.
    void goals_and_geometry_changed_under_the_lock_are_stored_after_it() {
        auto window = make_window();
        TargetGoalEditor* ebay_goal = window->channel_tab(Channel::EBAY)->target_price_box->goal_editor;
        TargetGoalEditor* shared_goal = window->comparison()->goal_editor;
        type_into(ebay_goal->value_input, QStringLiteral("4"));
        QTRY_VERIFY_WITH_TIMEOUT(!window->pending_writer->has_pending(), 5000);
        QCOMPARE(stored("target_goal_ebay"), std::string(R"({"ending":"none","kind":"profit_eur","value":"4.00"})"));

        LockHolder lock(database());
        QVERIFY(type_into(ebay_goal->value_input, QStringLiteral("25")) < 1000);
        ebay_goal->kind_combo->setFocus();
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(ebay_goal->kind_combo, Qt::Key_Down);  // Gewinnmarge in %
        QVERIFY(timer.elapsed() < 1000);
        window->tab_widget->setCurrentWidget(window->comparison_tab);
        QVERIFY(type_into(shared_goal->value_input, QStringLiteral("6,5")) < 1000);
        timer.restart();
        window->resize(window->width() - 40, window->height() - 30);
        // The geometry is kept shortly after the change: the save runs here.
        QTest::qWait(800);
        QVERIFY(timer.elapsed() < 2000);
        QVERIFY(window->pending_writer->is_pending("target_goal_ebay"));
        QVERIFY(window->pending_writer->is_pending("target_goal_comparison"));
        QVERIFY(window->pending_writer->is_pending(WINDOW_GEOMETRY_SETTING));

        lock.release();
        QTRY_VERIFY_WITH_TIMEOUT(!window->pending_writer->has_pending(), 5000);
        QCOMPARE(stored("target_goal_ebay"), target_goal_to_setting(ebay_goal->goal()).toStdString());
        QCOMPARE(stored("target_goal_ebay"),
                 std::string(R"({"ending":"none","kind":"margin_percent","value":"25.00"})"));
        QCOMPARE(stored("target_goal_comparison"),
                 std::string(R"({"ending":"none","kind":"profit_eur","value":"6.50"})"));
        const auto geometry = parse_window_geometry(QString::fromStdString(stored(WINDOW_GEOMETRY_SETTING)));
        QVERIFY(geometry.has_value());
        QCOMPARE(geometry->normal.size(), window->geometry().size());
        QVERIFY(dialogs_->shown.isEmpty());
    }

    // Closing with inputs still pending under a lock asks; each answer does
    // what it says, and nothing is dropped without one.
    void closing_under_the_lock_asks_whether_to_wait() {
        struct Case {
            const char* name;
            std::deque<int> answers;  // 0 "Warten", 1 "Ohne sie schließen", -1 Escape
            bool end_lock_while_waiting;
            bool closes;
            const char* stored_price;
        };
        const Case cases[] = {
            {"wait until the lock ends", {0}, true, true, "19.90"},
            {"close without them", {1}, false, true, "9.90"},
            {"wait, then give up", {0}, false, true, "9.90"},
            {"no answer keeps the window open", {-1}, false, false, "19.90"},
        };
        for (const Case& c : cases) {
            const QByteArray name(c.name);
            repository_->save_last_input(CalculationInput{.channel = Channel::SHOP,
                                                          .purchase_net = D("0.00"),
                                                          .shipping_cost = D("0.00"),
                                                          .sales_gross = D("9.90"),
                                                          .vat_rate_percent = D("19.00")});
            auto window = make_window();
            auto lock = std::make_unique<LockHolder>(database());
            QVERIFY2(type_into(window->channel_tab(Channel::SHOP)->sales_gross_input, QStringLiteral("19,90")) <
                         1000,
                     name);
            dialogs_->shown.clear();
            dialogs_->choice_answers = c.answers;
            dialogs_->give_up_after_ms = 600;
            dialogs_->on_wait = [&] {
                if (c.end_lock_while_waiting) lock->release();
            };
            QElapsedTimer timer;
            timer.start();
            const bool closed = window->close();
            if (!c.end_lock_while_waiting) QVERIFY2(timer.elapsed() < 3000, name);
            QCOMPARE(closed, c.closes);
            const auto questions = dialogs_->of_kind(QStringLiteral("choice"));
            QCOMPARE(questions.size(), 1);
            QCOMPARE(questions.front().title, QStringLiteral("Gewinnrechner schließen"));
            QVERIFY2(questions.front().text.contains(QStringLiteral("die Eingaben für Eigener Shop")),
                     qPrintable(questions.front().text));
            QVERIFY2(questions.front().text.contains(
                         QStringLiteral("Die Datenbank ist durch ein anderes Programm gesperrt.")),
                     qPrintable(questions.front().text));
            QVERIFY(questions.front().text.endsWith(QStringLiteral("|Warten|Ohne sie schließen")));
            QCOMPARE(window->pending_writer->has_pending(), !c.closes);
            lock.reset();
            if (!c.closes) {
                // Still pending, and stored once the lock has ended.
                QTRY_VERIFY_WITH_TIMEOUT(!window->pending_writer->has_pending(), 5000);
            }
            window.reset();
            QVERIFY2(repository_->load_last_input(Channel::SHOP)->sales_gross.identical(D(c.stored_price)), name);
        }
        dialogs_->on_wait = nullptr;
    }

    void saving_under_the_lock_waits_with_a_busy_cursor_and_explains_in_german() {
        auto window = make_window();
        CalculationTab* ebay = window->channel_tab(Channel::EBAY);
        type_into(ebay->sales_gross_input, QStringLiteral("29,90"));
        {
            LockHolder lock(database());
            QTest::mouseClick(ebay->save_button, Qt::LeftButton);
        }
        const auto errors = dialogs_->of_kind(QStringLiteral("critical"));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.front().title, QStringLiteral("Berechnung speichern"));
        QVERIFY2(errors.front().text.startsWith(QStringLiteral("Die Datenbank ist gerade durch ein anderes "
                                                               "Programm gesperrt")),
                 qPrintable(errors.front().text));
        QVERIFY(errors.front().text.endsWith(QStringLiteral("\n\nTechnische Meldung: database is locked")));
        // The cursor was back before the box opened, and stays back.
        QCOMPARE(dialogs_->cursor_overridden_at_box, QList<bool>{false});
        QVERIFY(QApplication::overrideCursor() == nullptr);

        QTest::mouseClick(ebay->save_button, Qt::LeftButton);
        QCOMPARE(repository_->list_calculations().size(), std::size_t{1});
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // Opening the article list while another program holds the database
    // ends nothing: the page says why in German, with a button to try again,
    // and reads the list when asked after the lock. What was typed meanwhile
    // stays pending and is stored after the lock as before.
    void the_article_list_under_a_lock_explains_and_reads_again_after_it() {
        store_articles(2);
        auto window = make_window();
        CalculationTab* shop = window->channel_tab(Channel::SHOP);
        LockHolder lock(database());
        type_into(shop->sales_gross_input, QStringLiteral("19,90"));
        QVERIFY(window->pending_writer->is_pending(Channel::SHOP));

        QVERIFY(open_page(*window, MainWindow::ARTICLE_PAGE) < 2000);
        ArticleTab* tab = window->article_tab;
        QCOMPARE(window->tab_widget->currentWidget(), tab);
        QVERIFY(tab->shows_failure());
        QVERIFY(tab->retry_button->isVisible());
        QVERIFY(!tab->list_area->isVisible());
        QVERIFY2(tab->failure_label->text().startsWith(
                     QStringLiteral("Die Artikelliste kann nicht gelesen werden.\n\nDie Datenbank ist gerade "
                                    "durch ein anderes Programm gesperrt")),
                 qPrintable(tab->failure_label->text()));
        QVERIFY(tab->failure_label->text().endsWith(QStringLiteral("Technische Meldung: database is locked")));
        QVERIFY(dialogs_->of_kind(QStringLiteral("critical")).isEmpty());
        // Still locked: trying again says so again, without a wait.
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(tab->retry_button, Qt::LeftButton);
        QVERIFY(timer.elapsed() < 2000);
        QVERIFY(tab->shows_failure());
        QVERIFY(window->pending_writer->is_pending(Channel::SHOP));

        lock.release();
        QTRY_VERIFY_WITH_TIMEOUT(!window->pending_writer->has_pending(), 5000);
        QVERIFY(repository_->load_last_input(Channel::SHOP)->sales_gross.identical(D("19.90")));
        QTest::mouseClick(tab->retry_button, Qt::LeftButton);
        QVERIFY(!tab->shows_failure());
        QVERIFY(tab->table->isVisible());
        QCOMPARE(tab->filter->rowCount(), 2);
        QCOMPARE(tab->preset_combos.at(Channel::EBAY)->currentText(), QStringLiteral("eBay DE Tierzubehör"));
        QVERIFY(dialogs_->of_kind(QStringLiteral("critical")).isEmpty());
    }

    // Under the lock the list's goal and preset choice take every keystroke
    // and click at once, the file dialogs of import and export open at once
    // where the last file went, and all of it is stored after the lock.
    void the_article_list_settings_and_the_dialog_folder_wait_for_no_lock() {
        store_articles(1);
        repository_->save_preset(Preset{.name = "eBay teuer",
                                        .channel = Channel::EBAY,
                                        .vat_rate_percent = D("19.00"),
                                        .shipping_cost = D("0.00"),
                                        .platform_percent_fee = D("20.00")});
        auto window = make_window();
        open_page(*window, MainWindow::ARTICLE_PAGE);
        ArticleTab* tab = window->article_tab;
        QVERIFY(!tab->shows_failure());
        const QString folder = QDir(dir_->filePath(QStringLiteral("ablage"))).absolutePath();
        QVERIFY(QDir().mkpath(folder));

        LockHolder lock(database());
        QVERIFY(type_into(tab->goal_editor->value_input, QStringLiteral("7,5")) < 1000);
        QComboBox* ebay = tab->preset_combos.at(Channel::EBAY);
        QElapsedTimer timer;
        timer.start();
        ebay->setFocus();
        QTest::keyClick(ebay, Qt::Key_Down);
        QVERIFY(timer.elapsed() < 1000);
        QCOMPARE(ebay->currentText(), QStringLiteral("eBay teuer"));
        dialogs_->save_file_answers = {folder + QStringLiteral("/liste.csv")};
        timer.restart();
        QTest::mouseClick(tab->export_button, Qt::LeftButton);
        QVERIFY(timer.elapsed() < 2000);
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/liste.csv")));
        dialogs_->open_file_answers = {QString()};
        timer.restart();
        QTest::mouseClick(tab->import_button, Qt::LeftButton);
        QVERIFY(timer.elapsed() < 1000);
        QCOMPARE(dialogs_->of_kind(QStringLiteral("open")).back().text.section(QLatin1Char('|'), 0, 0), folder);
        QVERIFY(window->pending_writer->is_pending(ArticleStore::GOAL_SETTING_KEY));
        QVERIFY(window->pending_writer->is_pending(ArticleStore::preset_setting_key(Channel::EBAY)));
        QVERIFY(window->pending_writer->is_pending("last_export_dir"));
        QVERIFY(dialogs_->of_kind(QStringLiteral("critical")).isEmpty());

        lock.release();
        QTRY_VERIFY_WITH_TIMEOUT(!window->pending_writer->has_pending(), 5000);
        const ArticleListSetup setup = ArticleStore(*repository_).load_list_settings();
        QVERIFY(setup.settings.goal.value.identical(D("7.50")));
        QCOMPARE(setup.settings.preset(Channel::EBAY).name, std::string("eBay teuer"));
        QCOMPARE(stored("last_export_dir"), folder.toStdString());
    }
};

QTEST_MAIN(LockedDatabaseTest)
#include "locked_database_test.moc"
