// The whole window as a seller uses it day by day: a number-pad amount and
// an emptied field reach the stored last input, messages show German
// numbers, an export name without extension gets ".csv", presets are not
// overwritten unasked, Return presses the focused button, and the toolbar
// with the theme choice cannot be hidden.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QToolBar>
#include <QWheelEvent>
#include <filesystem>
#include <memory>

#include "storage/repository.h"
#include "ui/channel/channel_tab.h"
#include "ui/comparison/comparison_tab.h"
#include "ui/history/history_panel.h"
#include "ui/window/main_window.h"
#include "ui/common/theme.h"
#include "window_fixture.h"

using namespace gewinnrechner;
namespace fs = std::filesystem;

namespace {

// Tab into the field (its number is selected) and type key by key; a "."
// comes from the number pad.
void type_keypad(QWidget* field, const QString& text) {
    // With the old number selected, the first key replaces it instead of adding digits to it.
    field->setFocus(Qt::TabFocusReason);
    for (const QChar c : text) {
        // "12.5" is sent as 1, 2, the keypad point and 5. The keypad modifier is what tells this
        // point from one typed on the main keyboard.
        if (c == u'.') {
            QTest::keyClick(field, Qt::Key_Period, Qt::KeypadModifier);
        } else {
            QTest::keyClicks(field, QString(c));
        }
    }
}

}  // namespace

// Qt Test runs init() and cleanup() around each test function and also around each row of a
// data-driven one. The tests reach the storage, the scripted dialog answers and the temporary
// folder through the fixture's repository_, dialogs_ and dir_.
class WindowEntryTest : public QObject, protected WindowFixture<> {
    Q_OBJECT

private:

    // The window shown and active, or null.
    std::unique_ptr<MainWindow> make_active_window() {
        // Focus and key handling depend on an active window, so the tests wait for activation.
        // Null reports a timeout: QVERIFY contains a plain return and can't be used in a function
        // with a result, so each caller checks the pointer itself.
        auto window = make_window();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get())) return nullptr;
        return window;
    }

    static CalculationTab* tab(MainWindow& window, Channel channel) {
        return window.channel_tab(channel);
    }

private slots:
    // Widgets take the default locale when they are created, so it has to be German before the
    // first window is made.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // When this check fails, Qt Test does not run the test function.
    void init() { QVERIFY(set_up()); }

    void cleanup() { tear_down(); }

    void number_pad_and_emptied_fields_reach_the_last_input() {
        auto window = make_active_window();
        QVERIFY(window);
        CalculationTab* ebay = tab(*window, Channel::EBAY);
        type_keypad(ebay->sales_gross_input, QStringLiteral("12.5"));
        type_keypad(ebay->purchase_input, QStringLiteral("19.90"));
        // The purchase field still has the focus and Return was not pressed, so this passes only
        // if typing alone reaches the storage. The typed 12.5 comes back with two places, as
        // "12.50".
        const auto stored = repository_->load_last_input(Channel::EBAY);
        QVERIFY(stored.has_value());
        QCOMPARE(stored->sales_gross.to_string(), std::string("12.50"));
        QCOMPARE(stored->purchase_net.to_string(), std::string("19.90"));
        // The comparison page has to hold the same input, although no calculation was saved.
        const auto& compared = window->comparison()->value(Channel::EBAY).calculation_input;
        QCOMPARE(compared->sales_gross.to_string(), std::string("12.50"));

        // Emptied: stored as 0,00 at once, while the field is still being edited.
        ebay->sales_gross_input->setFocus();
        // The focus had to move to the sales field first: the purchase field still had it from
        // typing, and setting it again would send no focus event and select nothing.
        ebay->purchase_input->setFocus(Qt::TabFocusReason);  // selects the number
        // One Backspace is enough because it deletes the whole selection, not just the last digit.
        QTest::keyClick(ebay->purchase_input, Qt::Key_Backspace);
        const auto emptied = repository_->load_last_input(Channel::EBAY);
        QCOMPARE(emptied->purchase_net.to_string(), std::string("0.00"));
        // An emptied cost counts as zero and does not take the result away.
        QVERIFY(ebay->current_result().has_value());
    }

    void default_vat_message_uses_german_numbers_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::newRow("whole") << "7" << "Standard-Umsatzsteuer auf 7,00 % gesetzt." << "7.00";
        QTest::newRow("German places") << "19,5" << "Standard-Umsatzsteuer auf 19,50 % gesetzt."
                                       << "19.50";
        // German numbers use "." to group thousands, so this row shows that the keypad point is
        // taken as the decimal sign: 5.5 gives 5,50.
        QTest::newRow("number-pad point") << "5.5" << "Standard-Umsatzsteuer auf 5,50 % gesetzt."
                                          << "5.50";
    }

    void default_vat_message_uses_german_numbers() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        auto window = make_active_window();
        QVERIFY(window);
        CalculationTab* shop = tab(*window, Channel::SHOP);
        type_keypad(shop->vat_input, typed);
        QTest::mouseClick(shop->default_vat_button, Qt::LeftButton);
        QCOMPARE(window->statusBar()->currentMessage(), message);
        // The message is written for the reader with a comma, while the setting keeps a point:
        // 19,5 is shown as "19,50 %" and stored as "19.50".
        QCOMPARE(repository_->get_setting("default_vat_rate"),
                 std::optional<std::string>(stored.toStdString()));
    }

    void export_name_without_extension_gets_csv_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "bericht" << "bericht.csv";
        QTest::newRow("csv") << "bericht.csv" << "bericht.csv";
        // The name stays exactly as chosen, with no second ".csv" and no change to small letters.
        QTest::newRow("CSV in capitals") << "bericht.CSV" << "bericht.CSV";
        QTest::newRow("another extension") << "bericht.txt" << "bericht.txt";
        // The lone point is not doubled: the result is "bericht.csv", not "bericht..csv".
        QTest::newRow("a trailing point") << "bericht." << "bericht.csv";
        // The point in "ablage.2026" must not count as an extension, so only the last part of the
        // path may decide.
        QTest::newRow("point in the folder only") << "ablage.2026/bericht"
                                                  << "ablage.2026/bericht.csv";
    }

    void export_name_without_extension_gets_csv() {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        // Writing a file does not create its folder. Only the last row writes into this one, but
        // it is made for each row.
        QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("ablage.2026")));
        auto window = make_active_window();
        QVERIFY(window);
        const QString base = dir_->path() + QLatin1Char('/');
        // The click below runs the export before it returns, so the answer has to be in place
        // first.
        dialogs_->save_file_answers = {base + chosen};
        QTest::mouseClick(window->history_panel->export_button, Qt::LeftButton);
        QVERIFY(QFile::exists(base + written));
        // Where the name was completed, no file may be left under the name as chosen. In the other
        // rows both names are the same, and the file rightly exists.
        if (chosen != written) QVERIFY(!QFile::exists(base + chosen));
        QCOMPARE(window->statusBar()->currentMessage(),
                 QStringLiteral("CSV exportiert nach %1.").arg(base + written));
    }

    void completed_export_name_of_an_existing_file_asks_first() {
        auto window = make_active_window();
        QVERIFY(window);
        // The chosen name has no extension and no such file exists. The clash with "bericht.csv"
        // appears only once the name is completed, so the question has to come after that step.
        const QString base = dir_->path() + QStringLiteral("/bericht");
        QFile existing(base + QStringLiteral(".csv"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("alt");
        // Closing writes the three bytes to disk before the export looks at the file.
        existing.close();

        dialogs_->save_file_answers = {base};
        dialogs_->yes_no_answers = {false};
        QTest::mouseClick(window->history_panel->export_button, Qt::LeftButton);
        const auto questions = dialogs_->of_kind("question");
        QCOMPARE(questions.size(), 1);
        QCOMPARE(questions.front().title, QStringLiteral("CSV exportieren"));
        QCOMPARE(questions.front().text,
                 QStringLiteral("Die Datei 'bericht.csv' existiert bereits. "
                                "Soll sie überschrieben werden?"));
        // After "no" the old content must still be there, and nothing may have been written under
        // the bare name either.
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("alt"));
        // Closed again so that the second export does not meet a file this test holds open.
        existing.close();
        QVERIFY(!QFile::exists(base));
        QVERIFY(
            !window->statusBar()->currentMessage().startsWith(QStringLiteral("CSV exportiert")));

        dialogs_->save_file_answers = {base};
        dialogs_->yes_no_answers = {true};
        QTest::mouseClick(window->history_panel->export_button, Qt::LeftButton);
        // The recorded questions add up over the test: one from the refused export and one from
        // this one.
        QCOMPARE(dialogs_->of_kind("question").size(), 2);
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QVERIFY(existing.readAll() != QByteArray("alt"));
        QCOMPARE(window->statusBar()->currentMessage(),
                 QStringLiteral("CSV exportiert nach %1.").arg(base + QStringLiteral(".csv")));
    }

    void a_listed_preset_is_overwritten_only_after_yes() {
        auto window = make_active_window();
        QVERIFY(window);
        CalculationTab* ebay = tab(*window, Channel::EBAY);
        const QString name = QStringLiteral("eBay DE Tierzubehör");  // seeded
        // The seeded preset is kept as it was, for the comparison after the refused save.
        const auto seeded = repository_->list_presets(Channel::EBAY).front();
        QCOMPARE(QString::fromStdString(seeded.name), name);
        ebay->preset_combo->setCurrentIndex(ebay->preset_combo->findText(name));
        // Choosing a preset also fills in its name, so saving without touching the name aims at
        // the same preset.
        QCOMPARE(ebay->preset_name_input->text(), name);
        // The fee must differ from the seeded one, or an overwrite could not be told from a
        // refusal.
        type_keypad(ebay->platform_percent_input, QStringLiteral("9.5"));

        dialogs_->yes_no_answers = {false};
        // Cleared so that the empty text expected after "no" speaks for this save alone and not
        // for an earlier message.
        window->statusBar()->clearMessage();
        QTest::mouseClick(ebay->save_preset_button, Qt::LeftButton);
        const auto questions = dialogs_->of_kind("question");
        QCOMPARE(questions.size(), 1);
        QCOMPARE(questions.front().title, QStringLiteral("Preset speichern"));
        QCOMPARE(questions.front().text,
                 QStringLiteral("Preset 'eBay DE Tierzubehör' überschreiben?"));
        QVERIFY(repository_->list_presets(Channel::EBAY).front().platform_percent_fee.identical(
            seeded.platform_percent_fee));
        QCOMPARE(window->statusBar()->currentMessage(), QString());

        dialogs_->yes_no_answers = {true};
        QTest::mouseClick(ebay->save_preset_button, Qt::LeftButton);
        QCOMPARE(dialogs_->of_kind("question").size(), 2);
        const auto presets = repository_->list_presets(Channel::EBAY);
        // Still one preset: the save replaced the seeded entry and did not add a second one with
        // the same name.
        QCOMPARE(presets.size(), std::size_t{1});
        QCOMPARE(presets.front().platform_percent_fee.to_string(), std::string("9.50"));
        QCOMPARE(window->statusBar()->currentMessage(),
                 QStringLiteral("Preset 'eBay DE Tierzubehör' gespeichert."));
        QCOMPARE(ebay->preset_combo->currentText(), name);
    }

    // Key and modifiers travel through the table as plain int and are cast back when the key is
    // sent.
    void return_presses_the_focused_button_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("pressed");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("Enter on the number pad") << int(Qt::Key_Enter) << int(Qt::KeypadModifier)
                                                 << true;
        QTest::newRow("Space as before") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
        QTest::newRow("Ctrl+Return stays free") << int(Qt::Key_Return) << int(Qt::ControlModifier)
                                                << false;
    }

    void return_presses_the_focused_button() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, pressed);
        auto window = make_active_window();
        QVERIFY(window);
        const auto press = [&](QPushButton* button) {
            button->setFocus(Qt::TabFocusReason);
            // A failed check in this lambda leaves only the lambda. The failure is recorded, but
            // the test function goes on after the call.
            QVERIFY(button->hasFocus());
            QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        };

        // "Berechnung speichern" stores the calculation.
        CalculationTab* shop = tab(*window, Channel::SHOP);
        // An amount comes first because the save button is disabled in a fresh window, and a
        // disabled button can't take the focus.
        type_keypad(shop->sales_gross_input, QStringLiteral("19.90"));
        press(shop->save_button);
        // Ctrl+Return must store nothing, so its row expects an empty history where the others
        // expect one entry.
        QCOMPARE(window->history_panel->table->rowCount(), pressed ? 1 : 0);

        // A toggle switches.
        window->tab_widget->setCurrentWidget(tab(*window, Channel::EBAY));
        // The eBay page was brought to the front first, since a widget on a hidden page does not
        // get the focus.
        QPushButton* toggle = tab(*window, Channel::EBAY)->ebay_advanced_input_button;
        press(toggle);
        QCOMPARE(toggle->isChecked(), pressed);

        // The history's own buttons too.
        QSignalSpy refreshes(window->history_panel, &HistoryPanel::refresh_requested);
        press(window->history_panel->refresh_button);
        // The spy is created just before the key press, so refreshes from the save above are not
        // counted.
        QCOMPARE(refreshes.count(), pressed ? 1 : 0);
    }

    void return_leaves_a_disabled_button_and_other_fields_alone() {
        auto window = make_active_window();
        QVERIFY(window);
        CalculationTab* shop = tab(*window, Channel::SHOP);
        QSignalSpy saves(shop, &CalculationTab::save_requested);
        QVERIFY(!shop->save_button->isEnabled());
        // The button takes the focus only while enabled, so it is switched on for that moment and
        // off again before the key. The key is sent to the button directly, wherever the focus
        // went when it was disabled.
        shop->save_button->setEnabled(true);
        shop->save_button->setFocus(Qt::TabFocusReason);
        shop->save_button->setEnabled(false);
        QTest::keyClick(shop->save_button, Qt::Key_Return);
        QCOMPARE(saves.count(), 0);

        // Return in an amount field only confirms the amount.
        type_keypad(shop->sales_gross_input, QStringLiteral("19.90"));
        // The valid amount makes this the telling case: there is now something to save, yet Return
        // here must not ask for it. The text checked below shows the field's finished form, "19,90
        // €".
        QTest::keyClick(shop->sales_gross_input, Qt::Key_Return);
        QCOMPARE(saves.count(), 0);
        QCOMPARE(shop->sales_gross_input->text(), QStringLiteral("19,90 €"));
    }

    // After "Berechnung speichern", by click or by Return, the focus stays on
    // the button and Tab goes on to the history, the next control in view;
    // Shift+Tab comes back.
    void tab_after_saving_goes_on_to_the_history_data() {
        QTest::addColumn<Channel>("channel");
        QTest::addColumn<bool>("by_return");
        // Three channels with two ways of saving give six rows, each run with a window of its own.
        for (Channel channel : {Channel::SHOP, Channel::EBAY, Channel::AMAZON}) {
            const QByteArray name = QByteArray(enum_text(channel).data());
            QTest::newRow(name + " by click") << channel << false;
            QTest::newRow(name + " by Return") << channel << true;
        }
    }

    void tab_after_saving_goes_on_to_the_history() {
        QFETCH(Channel, channel);
        QFETCH(bool, by_return);
        auto window = make_active_window();
        QVERIFY(window);
        CalculationTab* page = tab(*window, channel);
        window->tab_widget->setCurrentWidget(page);
        type_keypad(page->sales_gross_input, QStringLiteral("19.90"));
        // For Return the button has to be given the focus first. The mouse click gets no such
        // help, so the focus check below also covers what the click does by itself.
        if (by_return) {
            page->save_button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(page->save_button, Qt::Key_Return);
        } else {
            QTest::mouseClick(page->save_button, Qt::LeftButton);
        }
        // The new row shows that the save has gone through before the focus is examined.
        QCOMPARE(window->history_panel->table->rowCount(), 1);
        QCOMPARE(QApplication::focusWidget(), page->save_button);
        QTest::keyClick(page->save_button, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window->history_panel->table);
        // Qt reports Shift+Tab as a key of its own, Backtab, so that key is sent together with the
        // Shift modifier.
        QTest::keyClick(window->history_panel->table, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), page->save_button);
    }

    // From the tab bar, Tab goes into the page in view.
    void tab_from_the_tab_bar_goes_into_the_page() {
        auto window = make_active_window();
        QVERIFY(window);
        for (Channel channel : {Channel::EBAY, Channel::SHOP}) {
            CalculationTab* page = tab(*window, channel);
            window->tab_widget->setCurrentWidget(page);
            window->tab_widget->tabBar()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(window->tab_widget->tabBar(), Qt::Key_Tab);
            // The shop page is expected to start with the sales amount, the eBay page with the
            // button that toggles its preset group. The cast gives both branches of the choice one
            // common type.
            QWidget* first = channel == Channel::SHOP ? static_cast<QWidget*>(page->sales_gross_input)
                                                      : page->preset_group->toggle_button;
            QWidget* focused = QApplication::focusWidget();
            // A compound field may pass the focus on to an inner widget, such as the line edit of
            // a spin box. So the field itself, a widget inside it, or one that names it as focus
            // proxy all count.
            QVERIFY(focused == first || first->isAncestorOf(focused) || focused->focusProxy() == first);
        }
        // A page of another kind too.
        window->tab_widget->setCurrentWidget(window->comparison());
        window->tab_widget->tabBar()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window->tab_widget->tabBar(), Qt::Key_Tab);
        // Here it is enough that the focus lands somewhere inside the page; no particular first
        // control is required.
        QVERIFY(window->comparison()->isAncestorOf(QApplication::focusWidget()));
    }

    void toolbar_cannot_be_hidden() {
        auto window = make_active_window();
        QVERIFY(window);
        auto* toolbar = window->findChild<QToolBar*>();
        QVERIFY(toolbar);
        QCOMPARE(toolbar->windowTitle(), QStringLiteral("Ansicht"));

        // A right click on the toolbar, its label and the status bar opens no
        // menu that could hide it.
        const QList<QWidget*> targets{toolbar, toolbar->findChild<QLabel*>(), window->statusBar()};
        for (QWidget* target : targets) {
            QTest::mouseClick(target, Qt::RightButton, {}, target->rect().center());
            QVERIFY(QApplication::activePopupWidget() == nullptr);
        }
        // createPopupMenu() hands the menu to the caller, hence the unique_ptr. It may return null
        // when there is nothing to list, so both null and an empty menu pass.
        const std::unique_ptr<QMenu> menu(window->createPopupMenu());
        QVERIFY(menu == nullptr || menu->isEmpty());
        // This action is the entry Qt's standard window menu uses to show or hide a toolbar, so it
        // must not be on offer either.
        QVERIFY(!toolbar->toggleViewAction()->isVisible());
        QVERIFY(toolbar->isVisible());
    }

    void wheel_over_the_theme_choice_changes_nothing() {
        auto window = make_active_window();
        QVERIFY(window);
        // The focus makes this the strict case: ignoring the wheel only while the box is unfocused
        // would not be enough.
        window->theme_combo->setFocus(Qt::MouseFocusReason);
        const QPointF centre = window->theme_combo->rect().center();
        // A usual mouse wheel reports 120 per notch: one notch down, one up, then three down. With
        // both directions, a change would show even if the current entry is at one end of the
        // list.
        for (const int delta : {-120, 120, -360}) {
            QWheelEvent wheel(centre, window->theme_combo->mapToGlobal(centre), QPoint(),
                              QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            // Marks the event as coming from the window system, like a real turn of the wheel.
            // Sending it through notify() then lets event filters see it before the box does.
            QSpontaneKeyEvent::setSpontaneous(&wheel);
            qApp->notify(window->theme_combo, &wheel);
        }
        // Both are checked, the choice in view and the stored setting, since either could change
        // without the other.
        QCOMPARE(window->theme_combo->currentText(), QStringLiteral("System"));
        QCOMPARE(repository_->get_theme(), std::string("system"));
    }
};

QTEST_MAIN(WindowEntryTest)
#include "window_entry_test.moc"
