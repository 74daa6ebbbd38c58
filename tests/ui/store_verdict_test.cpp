// The window while the database check still runs on its worker thread: it
// opens at once, what the user types before the verdict is stored once the
// file proves sound, and a file found damaged is never written to, also when
// the user types and saves before the verdict; the window then says so and
// only reads.

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <SQLiteCpp/SQLiteCpp.h>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>

#include "check_gate.h"
#include "storage/integrity_verdict.h"
#include "storage/repository.h"
#include "ui/channel/channel_tab.h"
#include "ui/window/main_window.h"
#include "ui/window/pending_setting_writer.h"
#include "ui/common/theme.h"
#include "window_fixture.h"

using namespace gewinnrechner;
namespace fs = std::filesystem;

namespace {

Decimal D(const char* text) { return Decimal::parse(text); }

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace

class StoreVerdictTest : public QObject, protected WindowFixture<> {
    Q_OBJECT

private:
    // A store of an earlier run with a saved calculation and an eBay input.
    void fill_store() {
        const AppRepository repository(data_dir());
        const CalculationInput input{.channel = Channel::EBAY,
                                     .purchase_net = D("5.00"),
                                     .shipping_cost = D("0.00"),
                                     .sales_gross = D("9.90"),
                                     .vat_rate_percent = D("19.00")};
        repository.save_calculation(input, ProfitCalculator().calculate(input));
        repository.save_last_input(input);
    }

    // Overwrites 8 bytes at the head of the table of AUTOINCREMENT counters,
    // which nothing read while the window opens passes through (only a new
    // calculation would); returns the file's bytes.
    std::string damage_counters() {
        std::int64_t offset = 0;
        {
            SQLite::Database db(database().string(), SQLite::OPEN_READONLY);
            const std::int64_t page =
                db.execAndGet("SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_sequence'").getInt64();
            offset = (page - 1) * db.execAndGet("PRAGMA page_size").getInt64() + 8;
        }
        std::string bytes = read_file(database());
        bytes.replace(static_cast<std::size_t>(offset), 8, "XXXXXXXX");
        write_file(database(), bytes);
        return bytes;
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void init() { QVERIFY(set_up(Store::NOT_OPENED)); }

    void cleanup() { tear_down(); }

    void input_typed_before_the_verdict_is_stored_once_the_file_proves_sound() {
        fill_store();
        std::unique_ptr<AppRepository> store;
        CheckGate gate;  // opened before the store ends, also when a check fails
        store = std::make_unique<AppRepository>(data_dir());
        const AppRepository& repository = *store;
        auto window = std::make_unique<MainWindow>(repository);
        window->show();
        QCOMPARE(repository.database.integrity().state(), IntegrityVerdict::State::UNDECIDED);
        type_value(window->channel_tab(Channel::EBAY)->sales_gross_input, QStringLiteral("12,34"));
        QVERIFY(window->pending_writer->is_pending(Channel::EBAY));
        QVERIFY(repository.load_last_input(Channel::EBAY)->sales_gross.identical(D("9.90")));

        gate.open();
        QTRY_VERIFY_WITH_TIMEOUT(!window->pending_writer->has_pending(), 5000);
        QVERIFY(repository.load_last_input(Channel::EBAY)->sales_gross.identical(D("12.34")));
        QVERIFY(dialogs_->shown.isEmpty());
        QVERIFY(window->read_only_notice == nullptr);
    }

    void a_damaged_file_found_after_the_window_opened_is_never_written() {
        fill_store();
        const std::string damaged = damage_counters();
        std::unique_ptr<AppRepository> repository;
        CheckGate gate;  // opened before the store ends, also when a check fails
        repository = std::make_unique<AppRepository>(data_dir());
        auto window = std::make_unique<MainWindow>(*repository);
        window->show();
        QCOMPARE(repository->database.integrity().state(), IntegrityVerdict::State::UNDECIDED);
        CalculationTab* ebay = window->channel_tab(Channel::EBAY);
        type_value(ebay->sales_gross_input, QStringLiteral("29,90"));
        QVERIFY(window->pending_writer->is_pending(Channel::EBAY));

        // The save waits (with the wait cursor) for the verdict, which comes
        // while it waits.
        std::thread opener([&gate] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            gate.open();
        });
        QTest::mouseClick(ebay->save_button, Qt::LeftButton);
        opener.join();
        const auto errors = dialogs_->of_kind(QStringLiteral("critical"));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.front().title, QStringLiteral("Berechnung speichern"));
        QVERIFY2(errors.front().text.startsWith(
                     QStringLiteral("Die Datenbank ist beschädigt; Gewinnrechner hat sie nicht verändert.")),
                 qPrintable(errors.front().text));
        QVERIFY(QApplication::overrideCursor() == nullptr);

        // The window hears of the verdict: the same message as a refused
        // start, and a lasting notice.
        QTRY_VERIFY_WITH_TIMEOUT(window->read_only_notice != nullptr, 5000);
        const auto refused = dialogs_->of_kind(QStringLiteral("critical"));
        QCOMPARE(refused.size(), 2);
        QCOMPARE(refused.back().title, QStringLiteral("Datenbank beschädigt"));
        QVERIFY(refused.back().text.startsWith(
            QStringLiteral("Die Datenbank ist beschädigt; Gewinnrechner hat sie nicht verändert.")));
        QVERIFY(refused.back().text.contains(QStringLiteral("Datenbankdatei: ") +
                                             QString::fromStdString(database().string())));
        QVERIFY(refused.back().text.contains(QStringLiteral("Technische Meldung: database disk image is malformed")));
        QVERIFY(window->read_only_notice->isVisible());
        QCOMPARE(window->read_only_notice->text(),
                 QStringLiteral("Nur Lesen: Die Datenbank ist beschädigt, es wird nichts gespeichert."));
        window->statusBar()->showMessage(QStringLiteral("andere Meldung"), 100);
        QVERIFY(window->read_only_notice->isVisible());

        // Nothing is kept pending for a file that takes no writes, so closing
        // asks nothing; typing on and closing write nothing.
        QVERIFY(!window->pending_writer->has_pending());
        type_value(ebay->purchase_input, QStringLiteral("3,00"));
        QVERIFY(!window->pending_writer->has_pending());
        QVERIFY(window->close());
        QVERIFY(dialogs_->of_kind(QStringLiteral("choice")).isEmpty());
        window.reset();
        repository.reset();
        QCOMPARE(read_file(database()), damaged);
        QCOMPARE(std::distance(fs::directory_iterator(data_dir()), fs::directory_iterator()), 1);
    }
};

QTEST_MAIN(StoreVerdictTest)
#include "store_verdict_test.moc"
