// The main window's layout in use: its geometry kept in the settings table
// (first start, restore, a smaller screen, the maximised state, the splitter
// per window state, the least size), the save button and the messages of
// every channel tab in view at 1160 x 720 with the target prices unscrolled,
// every control reachable at the least window, no column scrolling sideways,
// fields that keep their place when rows come and go, and at full-HD every
// amount of the shop and eBay tabs, their "Zielpreis" box, the returns and
// five history rows without scrolling. Runs on an offscreen screen of
// 1920 x 1080 pixels.

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "storage/repository.h"
#include "ui/channel/channel_tab.h"
#include "ui/comparison/comparison_tab.h"
#include "ui/history/history_panel.h"
#include "ui/window/main_window.h"
#include "ui/channel/preset_box.h"
#include "ui/target_price/target_goal_editor.h"
#include "ui/channel/returns_box.h"
#include "ui/target_price/target_price_box.h"
#include "ui/common/theme.h"
#include "ui/window/window_geometry.h"

using namespace gewinnrechner;

namespace {

constexpr QSize SCREEN_SIZE{1920, 1080};

class Store {
public:
    Store() : repository(std::filesystem::path(dir.path().toStdString())) {}
    QTemporaryDir dir;
    AppRepository repository;

    QString setting(const char* key) const {
        return QString::fromStdString(repository.get_setting(key).value_or("<none>"));
    }
};

std::unique_ptr<MainWindow> open_window(const AppRepository& repository) {
    auto window = std::make_unique<MainWindow>(repository);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
    QCoreApplication::processEvents();
    return window;
}

// The window as stored at the smallest size, not maximised.
std::unique_ptr<MainWindow> open_smallest_window(const AppRepository& repository) {
    repository.set_setting(WINDOW_GEOMETRY_SETTING,
                           R"({"x":10,"y":40,"width":1160,"height":720,"maximized":false})");
    return open_window(repository);
}

QRect available_area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// The part of `widget` that the window shows, in window coordinates: its
// rectangle cut by every ancestor up to the window.
QRect shown_rect(const QWidget* widget, const QWidget* window) {
    QRect rect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (const QWidget* ancestor = widget->parentWidget(); ancestor != nullptr && ancestor != window;
         ancestor = ancestor->parentWidget()) {
        rect &= QRect(ancestor->mapTo(window, QPoint(0, 0)), ancestor->size());
    }
    return rect & window->rect();
}

// Whole and unclipped inside the window.
bool fully_shown(const QWidget* widget, const QWidget* window) {
    return widget->isVisible() && shown_rect(widget, window).size() == widget->size();
}

// The figures and fields of a tab's "Zielpreis" box, for the checks below.
std::vector<QWidget*> target_box_parts(const CalculationTab* tab) {
    const TargetPriceBox* box = tab->target_price_box;
    return {box->caption, box->goal_editor->kind_combo, box->goal_editor->value_input,
            box->goal_editor->ending_caption, box->goal_editor->ending_combo, box->target_caption,
            box->target_price_label, box->break_even_caption, box->break_even_label,
            box->apply_button};
}

// Whole, in view, and not squeezed below the width its content asks for.
bool shown_uncut(const QWidget* widget, const QWidget* window) {
    return fully_shown(widget, window) && widget->width() >= widget->minimumSizeHint().width();
}

// The first two of `widgets` that cover each other, by their object names'
// places in the list; empty when none do.
QString overlapping(const std::vector<QWidget*>& widgets, const QWidget* window) {
    for (std::size_t a = 0; a < widgets.size(); ++a) {
        for (std::size_t b = a + 1; b < widgets.size(); ++b) {
            const QRect first(widgets[a]->mapTo(window, QPoint(0, 0)), widgets[a]->size());
            const QRect second(widgets[b]->mapTo(window, QPoint(0, 0)), widgets[b]->size());
            if (first.intersects(second)) return QStringLiteral("parts %1 and %2").arg(a).arg(b);
        }
    }
    return {};
}

// Lets the layouts settle: a column whose captions take a new width asks
// its form to lay out once more.
void settle() {
    for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
}

// The window shows the tab of the channel, in FBA mode where asked.
CalculationTab* show_channel(MainWindow& window, Channel channel, bool fba) {
    CalculationTab* tab = window.channel_tab(channel);
    window.tab_widget->setCurrentWidget(tab);
    if (channel == Channel::AMAZON) tab->amazon_fulfillment_mode_combo->setCurrentIndex(fba ? 1 : 0);
    settle();
    return tab;
}

// Scrolls the column until the whole widget is in view (a field's own
// request shows only its text cursor).
void bring_into_view(QScrollArea* area, QWidget* widget) {
    const QPoint centre = widget->mapTo(area->widget(), widget->rect().center());
    area->ensureVisible(centre.x(), centre.y(), widget->width() / 2 + 1, widget->height() / 2 + 1);
    QCoreApplication::processEvents();
}

void add_channel_rows() {
    QTest::addColumn<Channel>("channel");
    QTest::addColumn<bool>("fba");
    QTest::newRow("shop") << Channel::SHOP << false;
    QTest::newRow("eBay") << Channel::EBAY << false;
    QTest::newRow("Amazon FBM") << Channel::AMAZON << false;
    QTest::newRow("Amazon FBA") << Channel::AMAZON << true;
}

// The controls of the form column the channel shows now.
std::vector<QWidget*> form_controls(const CalculationTab* tab) {
    std::vector<QWidget*> controls;
    for (const auto& [key, row] : tab->input_rows) {
        if (!row.second->isHidden()) controls.push_back(row.second);
    }
    controls.insert(controls.end(), {tab->returns_box->rate_input, tab->returns_box->unsellable_input,
                                     tab->returns_box->cost_input});
    if (tab->preset_group != nullptr) {
        controls.insert(controls.end(), {tab->preset_group->toggle_button, tab->preset_combo,
                                         tab->load_preset_button, tab->delete_preset_button,
                                         tab->preset_name_input, tab->save_preset_button});
    }
    if (tab->channel() == Channel::EBAY) {
        controls.insert(controls.end(), {tab->ebay_advanced_input_button, tab->shipping_charge_input,
                                         tab->ebay_profit_mode_combo});
    }
    return controls;
}

void fill_example(CalculationTab* tab) {
    tab->purchase_input->setValue(10.00);
    tab->shipping_input->setValue(5.49);
    tab->sales_gross_input->setValue(29.90);
    QCoreApplication::processEvents();
}

// Drags the handle between the tabs and the history by `dy` pixels.
void drag_handle(MainWindow& window, int dy) {
    QSplitterHandle* handle = window.splitter->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + QPoint(0, dy));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, dy));
    QCoreApplication::processEvents();
}

void scroll_to(QScrollArea* area, bool bottom) {
    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(bottom ? bar->maximum() : bar->minimum());
    QCoreApplication::processEvents();
}

}  // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        apply_theme(*qobject_cast<QApplication*>(QCoreApplication::instance()), QStringLiteral("light"));
        QCOMPARE(QGuiApplication::primaryScreen()->size(), SCREEN_SIZE);
    }

    void geometry_text_reads_back_and_damage_reads_as_none() {
        const WindowGeometry geometry{QRect(-40, 25, 1300, 810), true};
        QCOMPARE(parse_window_geometry(window_geometry_text(geometry)), std::optional(geometry));
        QCOMPARE(parse_splitter_sizes(splitter_sizes_text({612, 300}), 2), std::optional(QList<int>{612, 300}));
        for (const char* damaged : {"", "garbage", "[1,2]", "{\"x\":1,\"y\":2,\"width\":0,\"height\":5}",
                                    "{\"x\":1,\"y\":2,\"width\":-5,\"height\":5}",
                                    "{\"x\":1,\"y\":2,\"width\":\"800\",\"height\":600}",
                                    "{\"x\":1,\"y\":2,\"width\":800.5,\"height\":600}",
                                    "{\"x\":1,\"y\":2,\"width\":800}",
                                    "{\"x\":1,\"y\":2,\"width\":800,\"height\":600,\"maximized\":1}",
                                    "{\"x\":1e12,\"y\":2,\"width\":800,\"height\":600}"}) {
            QVERIFY2(!parse_window_geometry(QString::fromUtf8(damaged)), damaged);
        }
        for (const char* damaged : {"", "[1]", "[1,2,3]", "[0,200]", "[100,\"200\"]", "{}"}) {
            QVERIFY2(!parse_splitter_sizes(QString::fromUtf8(damaged), 2), damaged);
        }
    }

    void fit_into_keeps_a_window_on_the_screen_data() {
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QRect>("fitted");
        const QRect screen(0, 0, 1920, 1080);
        QTest::newRow("inside stays") << QRect(100, 80, 1160, 720) << QRect(100, 80, 1160, 720);
        QTest::newRow("too large shrinks") << QRect(0, 0, 2560, 1440) << screen;
        QTest::newRow("on a gone monitor to the right") << QRect(2200, 100, 1200, 800)
                                                         << QRect(720, 100, 1200, 800);
        QTest::newRow("above and left") << QRect(-300, -200, 1160, 720) << QRect(0, 0, 1160, 720);
        QTest::newRow("hanging over the bottom") << QRect(50, 700, 1160, 720) << QRect(50, 360, 1160, 720);
    }

    void fit_into_keeps_a_window_on_the_screen() {
        QFETCH(QRect, wanted);
        QFETCH(QRect, fitted);
        QCOMPARE(fit_into(wanted, QRect(0, 0, 1920, 1080)), fitted);
    }

    void first_start_fills_the_screen() {
        Store store;
        auto window = open_window(store.repository);
        QVERIFY(window);
        QVERIFY(window->isMaximized());
        QVERIFY(window->width() >= available_area().width() - 8);
        QVERIFY(window->height() >= available_area().height() - 40);
        // Leaving the maximised state gives the smallest window, on the screen.
        QCOMPARE(window->normalGeometry().size(), QSize(1160, 720));
        QVERIFY(available_area().contains(window->normalGeometry()));
    }

    void geometry_and_splitter_are_stored_and_restored() {
        Store store;
        QList<int> dragged;
        {
            auto window = open_window(store.repository);
            QVERIFY(window);
            window->showNormal();
            window->setGeometry(140, 120, 1300, 820);
            QCoreApplication::processEvents();
            // Drag the handle between the tabs and the history 60 px up.
            QSplitterHandle* handle = window->splitter->handle(1);
            const QPoint grip = handle->rect().center();
            QTest::mousePress(handle, Qt::LeftButton, {}, grip);
            QTest::mouseMove(handle, grip - QPoint(0, 60));
            QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(0, 60));
            dragged = window->splitter->sizes();
            QVERIFY(window->close());
        }
        QCOMPARE(parse_window_geometry(store.setting(WINDOW_GEOMETRY_SETTING)),
                 std::optional(WindowGeometry{QRect(140, 120, 1300, 820), false}));
        QCOMPARE(store.setting(SPLITTER_SIZES_NORMAL_SETTING), splitter_sizes_text(dragged));

        auto window = open_window(store.repository);
        QVERIFY(window);
        QVERIFY(!window->isMaximized());
        QCOMPARE(window->geometry(), QRect(140, 120, 1300, 820));
        QCOMPARE(window->splitter->sizes(), dragged);
    }

    // The history keeps one height in the maximised and another in the
    // normal window, each as the user dragged it, across a restart.
    void splitter_is_kept_per_window_state() {
        Store store;
        int maximised_history = 0;
        int normal_history = 0;
        {
            auto window = open_window(store.repository);
            QVERIFY(window);
            QVERIFY(window->isMaximized());
            drag_handle(*window, -120);
            maximised_history = window->splitter->sizes().back();
            window->showNormal();
            QCoreApplication::processEvents();
            // Not the maximised window's height: the normal one's default.
            QCOMPARE(window->splitter->sizes().back(), 190);
            drag_handle(*window, -50);
            normal_history = window->splitter->sizes().back();
            QCOMPARE(normal_history, 240);
            window->showMaximized();
            QCoreApplication::processEvents();
            QCOMPARE(window->splitter->sizes().back(), maximised_history);
            QVERIFY(window->close());
        }
        QCOMPARE(parse_splitter_sizes(store.setting(SPLITTER_SIZES_MAXIMIZED_SETTING), 2)->back(), maximised_history);
        QCOMPARE(parse_splitter_sizes(store.setting(SPLITTER_SIZES_NORMAL_SETTING), 2)->back(), normal_history);

        auto window = open_window(store.repository);
        QVERIFY(window);
        QVERIFY(window->isMaximized());
        QCOMPARE(window->splitter->sizes().back(), maximised_history);
        window->showNormal();
        QCoreApplication::processEvents();
        QCOMPARE(window->splitter->sizes().back(), normal_history);
        // A larger normal window gives its height to the tabs.
        window->resize(1300, 900);
        QCoreApplication::processEvents();
        QCOMPARE(window->splitter->sizes().back(), normal_history);
    }

    // One splitter setting as kept before there was one per window state:
    // it holds for the state the window opens in; the other one starts with
    // its default.
    void splitter_kept_before_holds_for_the_state_it_opens_in_data() {
        QTest::addColumn<bool>("maximised");
        QTest::newRow("maximised") << true;
        QTest::newRow("normal") << false;
    }

    void splitter_kept_before_holds_for_the_state_it_opens_in() {
        QFETCH(bool, maximised);
        Store store;
        store.repository.set_setting(
            WINDOW_GEOMETRY_SETTING,
            QStringLiteral(R"({"x":10,"y":40,"width":1160,"height":720,"maximized":%1})")
                .arg(maximised ? "true" : "false")
                .toStdString());
        store.repository.set_setting(SPLITTER_SIZES_SETTING, "[300,260]");
        auto window = open_window(store.repository);
        QVERIFY(window);
        QCOMPARE(window->isMaximized(), maximised);
        QCOMPARE(window->splitter->sizes().back(), 260);
        if (maximised) {
            window->showNormal();
        } else {
            window->showMaximized();
        }
        QCoreApplication::processEvents();
        const QList<int> sizes = window->splitter->sizes();
        QCOMPARE(sizes, default_splitter_sizes(sizes.front() + sizes.back()));
    }

    void window_keeps_its_minimum_size() {
        Store store;
        auto window = open_smallest_window(store.repository);
        QVERIFY(window);
        window->resize(700, 400);
        QCoreApplication::processEvents();
        QCOMPARE(window->size(), QSize(960, 600));
        // A geometry stored smaller, by an older version or by hand, opens at the minimum.
        window.reset();
        store.repository.set_setting(WINDOW_GEOMETRY_SETTING,
                                     R"({"x":10,"y":40,"width":800,"height":500,"maximized":false})");
        window = open_window(store.repository);
        QVERIFY(window);
        QCOMPARE(window->size(), QSize(960, 600));
    }

    void changes_are_stored_without_closing() {
        Store store;
        auto window = open_window(store.repository);
        QVERIFY(window);
        window->showNormal();
        window->setGeometry(60, 70, 1200, 760);
        QTRY_COMPARE(parse_window_geometry(store.setting(WINDOW_GEOMETRY_SETTING)),
                     std::optional(WindowGeometry{QRect(60, 70, 1200, 760), false}));
    }

    void maximised_state_is_restored_with_its_normal_geometry() {
        Store store;
        {
            auto window = open_window(store.repository);
            QVERIFY(window);
            window->showNormal();
            window->setGeometry(200, 150, 1180, 740);
            QCoreApplication::processEvents();
            window->showMaximized();
            QCoreApplication::processEvents();
            QVERIFY(window->close());
        }
        QCOMPARE(parse_window_geometry(store.setting(WINDOW_GEOMETRY_SETTING)),
                 std::optional(WindowGeometry{QRect(200, 150, 1180, 740), true}));
        auto window = open_window(store.repository);
        QVERIFY(window);
        QVERIFY(window->isMaximized());
        window->showNormal();
        QCoreApplication::processEvents();
        QCOMPARE(window->geometry(), QRect(200, 150, 1180, 740));
    }

    void stored_geometry_is_clamped_to_a_smaller_screen() {
        Store store;
        // Stored on a 2560 x 1440 monitor right of this one, which is gone.
        store.repository.set_setting(WINDOW_GEOMETRY_SETTING,
                                     R"({"x":2600,"y":-30,"width":2560,"height":1440,"maximized":false})");
        auto window = open_window(store.repository);
        QVERIFY(window);
        QVERIFY(!window->isMaximized());
        const QRect frame = window->frameGeometry();
        QVERIFY2(available_area().contains(frame),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
        QVERIFY(window->width() >= 1800);
        QVERIFY(window->height() >= 1000);
    }

    // Damaged settings count as none: the window opens as on a first start.
    void damaged_settings_open_as_a_first_start() {
        Store store;
        store.repository.set_setting(WINDOW_GEOMETRY_SETTING, "{\"x\":");
        store.repository.set_setting(SPLITTER_SIZES_SETTING, "[0,0]");
        auto window = open_window(store.repository);
        QVERIFY(window);
        QVERIFY(window->isMaximized());
        QCOMPARE(window->normalGeometry().size(), QSize(1160, 720));
        for (int size : window->splitter->sizes()) QVERIFY(size > 150);
    }

    // At the smallest window the save button and the message line of every
    // tab stay in view, wherever the columns are scrolled; a preset error
    // appears there too.
    void save_button_and_messages_in_view_at_the_smallest_window() {
        Store store;
        auto window = open_smallest_window(store.repository);
        QVERIFY(window);
        QCOMPARE(window->size(), QSize(1160, 720));
        for (Channel channel : enum_members<Channel>()) {
            CalculationTab* tab = window->channel_tab(channel);
            window->tab_widget->setCurrentWidget(tab);
            QCoreApplication::processEvents();
            QVERIFY(!tab->form_scroll_area->widget()->isAncestorOf(tab->save_button));
            QVERIFY(!tab->form_scroll_area->widget()->isAncestorOf(tab->validation_label));
            for (bool bottom : {true, false, true}) {
                scroll_to(tab->form_scroll_area, bottom);
                scroll_to(tab->result_scroll_area, bottom);
                QVERIFY(fully_shown(tab->save_button, window.get()));
                QVERIFY(fully_shown(tab->validation_label, window.get()));
            }
        }
        CalculationTab* amazon = window->channel_tab(Channel::AMAZON);
        window->tab_widget->setCurrentWidget(amazon);
        scroll_to(amazon->form_scroll_area, false);
        QTest::mouseClick(amazon->load_preset_button, Qt::LeftButton);
        QCOMPARE(amazon->validation_label->text(), QString("Bitte ein vorhandenes Preset auswählen."));
        QCOMPARE(amazon->validation_label->property("state").toString(), QString("error"));
        QVERIFY(fully_shown(amazon->validation_label, window.get()));
        // A long message wraps inside the bar and stays whole.
        scroll_to(amazon->form_scroll_area, true);
        QVERIFY(fully_shown(amazon->validation_label, window.get()));
    }

    // At the smallest window neither column of any channel tab scrolls
    // sideways, and the "Zielpreis" box, scrolled into view, shows each of its
    // parts whole and apart from the others.
    void nothing_scrolls_sideways_at_the_smallest_window() {
        Store store;
        auto window = open_smallest_window(store.repository);
        QVERIFY(window);
        QCOMPARE(window->size(), QSize(1160, 720));
        for (Channel channel : enum_members<Channel>()) {
            CalculationTab* tab = window->channel_tab(channel);
            window->tab_widget->setCurrentWidget(tab);
            fill_example(tab);
            for (QScrollArea* column : {tab->form_scroll_area, tab->result_scroll_area}) {
                QVERIFY(!column->horizontalScrollBar()->isVisible());
                QVERIFY(column->widget()->width() <= column->viewport()->width());
            }
            tab->result_scroll_area->ensureWidgetVisible(tab->target_price_box, 0, 0);
            QCoreApplication::processEvents();
            for (QWidget* part : target_box_parts(tab)) {
                QVERIFY2(shown_uncut(part, window.get()), qPrintable(part->metaObject()->className()));
            }
            const QString overlap = overlapping(target_box_parts(tab), window.get());
            QVERIFY2(overlap.isEmpty(), qPrintable(overlap));
        }
    }

    // At 1160 x 720 the prices of the "Zielpreis" box and its button are in
    // view without scrolling, in every channel.
    void target_prices_in_view_at_the_smallest_window_data() { add_channel_rows(); }

    void target_prices_in_view_at_the_smallest_window() {
        QFETCH(Channel, channel);
        QFETCH(bool, fba);
        Store store;
        auto window = open_smallest_window(store.repository);
        QVERIFY(window);
        CalculationTab* tab = show_channel(*window, channel, fba);
        fill_example(tab);
        scroll_to(tab->result_scroll_area, false);
        const TargetPriceBox* box = tab->target_price_box;
        for (QWidget* part : std::vector<QWidget*>{box->target_caption, box->target_price_label,
                                                   box->break_even_caption, box->break_even_label,
                                                   box->apply_button}) {
            QVERIFY2(shown_uncut(part, window.get()), qPrintable(part->metaObject()->className()));
        }
        QVERIFY(tab->target_price_box->apply_button->isEnabled());
    }

    // At the least window every control of the form, the "Zielpreis" box,
    // the save button and the message line can be brought into view, and
    // neither column scrolls sideways.
    void everything_reachable_at_the_least_window_data() { add_channel_rows(); }

    void everything_reachable_at_the_least_window() {
        QFETCH(Channel, channel);
        QFETCH(bool, fba);
        Store store;
        store.repository.set_setting(WINDOW_GEOMETRY_SETTING,
                                     R"({"x":10,"y":40,"width":960,"height":600,"maximized":false})");
        auto window = open_window(store.repository);
        QVERIFY(window);
        QCOMPARE(window->size(), QSize(960, 600));
        CalculationTab* tab = show_channel(*window, channel, fba);
        fill_example(tab);
        if (tab->preset_group != nullptr && tab->preset_group->is_collapsed()) {
            QTest::mouseClick(tab->preset_group->toggle_button, Qt::LeftButton);
        }
        if (channel == Channel::EBAY) QTest::mouseClick(tab->ebay_advanced_input_button, Qt::LeftButton);
        QCoreApplication::processEvents();
        for (QScrollArea* column : {tab->form_scroll_area, tab->result_scroll_area}) {
            QVERIFY(!column->horizontalScrollBar()->isVisible());
            QVERIFY(column->widget()->width() <= column->viewport()->width());
        }
        for (QWidget* control : form_controls(tab)) {
            bring_into_view(tab->form_scroll_area, control);
            QVERIFY2(shown_uncut(control, window.get()), qPrintable(control->metaObject()->className()));
        }
        for (QWidget* part : target_box_parts(tab)) {
            bring_into_view(tab->result_scroll_area, part);
            QVERIFY2(shown_uncut(part, window.get()), qPrintable(part->metaObject()->className()));
        }
        QVERIFY(fully_shown(tab->save_button, window.get()));
        QVERIFY(fully_shown(tab->validation_label, window.get()));
    }

    // At full HD the "Retouren" box is in view beside the inputs, unscrolled.
    void returns_in_view_at_full_hd_data() { add_channel_rows(); }

    void returns_in_view_at_full_hd() {
        QFETCH(Channel, channel);
        QFETCH(bool, fba);
        Store store;
        auto window = open_window(store.repository);
        QVERIFY(window);
        window->showNormal();
        window->setGeometry(0, 30, 1920, 1050);
        CalculationTab* tab = show_channel(*window, channel, fba);
        scroll_to(tab->form_scroll_area, false);
        QVERIFY(fully_shown(tab->returns_box, window.get()));
        for (QWidget* field : {tab->returns_box->rate_input, tab->returns_box->unsellable_input,
                               tab->returns_box->cost_input}) {
            QVERIFY(shown_uncut(field, window.get()));
        }
    }

    // The fields of the form keep their place when Amazon switches between
    // FBM and FBA, and when the tax status changes the captions, in a narrow
    // and a wide window; the fields of "Retouren" line up with them.
    void fields_keep_their_place_data() {
        QTest::addColumn<QSize>("size");
        // Moves the handle above the history down: FBM's rows then fit, FBA's scroll.
        QTest::addColumn<int>("history_lower_by");
        QTest::newRow("1160 x 720") << QSize(1160, 720) << 0;
        QTest::newRow("full HD") << QSize(1920, 1050) << 0;
        QTest::newRow("full HD, only FBA scrolls") << QSize(1920, 1050) << 60;
    }

    void fields_keep_their_place() {
        QFETCH(QSize, size);
        QFETCH(int, history_lower_by);
        Store store;
        auto window = open_smallest_window(store.repository);
        QVERIFY(window);
        window->resize(size);
        if (history_lower_by != 0) drag_handle(*window, history_lower_by);
        CalculationTab* tab = show_channel(*window, Channel::AMAZON, false);
        const bool fbm_scrolls = tab->form_scroll_area->verticalScrollBar()->isVisible();
        const auto field_left = [&] {
            return tab->sales_gross_input->mapTo(window.get(), QPoint(0, 0)).x();
        };
        const int fbm = field_left();
        const int caption = tab->input_rows.at("sales_gross").first->width();
        // Choose FBA with the keyboard, as a seller does.
        tab->amazon_fulfillment_mode_combo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tab->amazon_fulfillment_mode_combo, Qt::Key_Down);
        settle();
        QVERIFY(tab->amazon_fba_fulfillment_input->isVisible());
        QVERIFY(tab->form_scroll_area->verticalScrollBar()->isVisible());
        if (history_lower_by != 0) QVERIFY(!fbm_scrolls);
        QTRY_COMPARE(field_left(), fbm);
        QTRY_COMPARE(tab->input_rows.at("sales_gross").first->width(), caption);
        tab->set_tax_settings(TaxStatus::SMALL_BUSINESS, Decimal::parse("19.00"));
        settle();
        QTRY_COMPARE(field_left(), fbm);
        QTest::keyClick(tab->amazon_fulfillment_mode_combo, Qt::Key_Up);
        settle();
        QTRY_COMPARE(field_left(), fbm);
        // Beside each other at full HD, the boxes line up within themselves only.
        if (size.width() < 1600) {
            QTRY_COMPARE(tab->returns_box->rate_input->mapTo(window.get(), QPoint(0, 0)).x(), fbm);
        }
    }

    // The comparison shows all its rows, the target prices last, unscrolled
    // at the smallest window.
    void comparison_shows_every_row_at_the_smallest_window() {
        Store store;
        auto window = open_smallest_window(store.repository);
        QVERIFY(window);
        window->tab_widget->setCurrentWidget(window->comparison());
        QCoreApplication::processEvents();
        QTableWidget* table = window->comparison()->table;
        QVERIFY(!table->verticalScrollBar()->isVisible());
        const QRect last = table->visualRect(table->model()->index(ComparisonTab::ROW_COUNT - 1, 0));
        QVERIFY(table->viewport()->rect().contains(last));
    }

    // A maximised window on a full-HD screen (its content area, below a title
    // bar, 1920 x 1050) shows every amount and result of the shop and eBay
    // tabs and their whole "Zielpreis" box without scrolling, and at least
    // five history rows.
    void full_hd_shows_every_amount_and_five_history_rows() {
        Store store;
        auto window = open_window(store.repository);
        QVERIFY(window);
        window->showNormal();
        window->setGeometry(0, 30, 1920, 1050);
        QCoreApplication::processEvents();
        QCOMPARE(window->size(), QSize(1920, 1050));
        for (Channel channel : {Channel::SHOP, Channel::EBAY}) {
            CalculationTab* tab = window->channel_tab(channel);
            window->tab_widget->setCurrentWidget(tab);
            // With a return rate the rows of the returns show too.
            tab->returns_box->rate_input->setValue(5.0);
            QCoreApplication::processEvents();
            for (const RowStore* rows : {&tab->input_rows, &tab->result_rows}) {
                for (const auto& [key, row] : *rows) {
                    // Rows of another tax status or mode are left out on purpose.
                    if (row.first->isHidden()) continue;
                    QVERIFY2(fully_shown(row.first, window.get()), key.c_str());
                    QVERIFY2(fully_shown(row.second, window.get()), key.c_str());
                }
            }
            for (const auto& [key, label] : tab->summary_labels) {
                QVERIFY2(fully_shown(label, window.get()), key.c_str());
            }
            // The goal, the target and the break-even price are in view too.
            for (QWidget* part : target_box_parts(tab)) {
                QVERIFY2(shown_uncut(part, window.get()), qPrintable(part->metaObject()->className()));
            }
            QVERIFY(overlapping(target_box_parts(tab), window.get()).isEmpty());
            QVERIFY(fully_shown(tab->save_button, window.get()));
        }
        QTableWidget* table = window->history_panel->table;
        const int rows = table->viewport()->height() / table->verticalHeader()->defaultSectionSize();
        QVERIFY2(rows >= 5, qPrintable(QString::number(rows)));
    }
};

int main(int argc, char* argv[]) {
    // One offscreen screen of full-HD size, whatever the environment says.
    QTemporaryDir config_dir;
    const QString config = config_dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return 2;
    file.write(QStringLiteral(R"({"windowFrameMargins": true, "screens": [{"name": "full-hd", "x": 0, "y": 0,
        "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(SCREEN_SIZE.width())
                   .arg(SCREEN_SIZE.height())
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toLocal8Bit());
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    WindowLayoutTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_layout_test.moc"
