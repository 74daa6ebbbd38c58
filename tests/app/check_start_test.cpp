// The program starts the check of its database once its window has been
// painted: not while the window is built or before it is shown, so that the
// check does not compete with the start; a window that is never painted gets
// its check after the fallback time.

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <memory>

#include "check_start.h"
#include "storage/integrity_verdict.h"
#include "storage/repository.h"

using namespace gewinnrechner;
using namespace std::chrono_literals;

class CheckStartTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir_;

    std::filesystem::path data() const { return std::filesystem::path(dir_->path().toStdString()); }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        // A new file needs no check; the next opening finds one to check.
        const AppRepository first(data());
    }

    void cleanup() { dir_.reset(); }

    void the_check_starts_after_the_first_paint() {
        const AppRepository repository(data(), CheckStart::WHEN_ASKED);
        const IntegrityVerdict& verdict = repository.database.integrity();
        QWidget window;
        window.resize(320, 200);
        // A fallback far beyond the test: only the paint can start the check.
        start_check_after_first_paint(window, verdict, 10min);
        QTest::qWait(50);
        QVERIFY(!verdict.started());
        QCOMPARE(verdict.state(), IntegrityVerdict::State::UNDECIDED);

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(verdict.started(), 5000);
        QCOMPARE(verdict.wait(IntegrityVerdict::UNTIL_DECIDED), IntegrityVerdict::State::SOUND);
    }

    void a_window_never_painted_starts_it_after_the_fallback_time() {
        const AppRepository repository(data(), CheckStart::WHEN_ASKED);
        const IntegrityVerdict& verdict = repository.database.integrity();
        QWidget window;
        start_check_after_first_paint(window, verdict, 100ms);
        QVERIFY(!verdict.started());
        QTRY_VERIFY_WITH_TIMEOUT(verdict.started(), 5000);
        QCOMPARE(verdict.wait(IntegrityVerdict::UNTIL_DECIDED), IntegrityVerdict::State::SOUND);
    }
};

QTEST_MAIN(CheckStartTest)
#include "check_start_test.moc"
