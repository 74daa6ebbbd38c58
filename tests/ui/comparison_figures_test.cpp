// The figures a channel tab and the comparison show of the same input: the
// cost rows add up to "Gesamtkosten" in both for every channel, fulfilment,
// fee basis, profit view and tax status; and both show figures by one rule,
// from the first amount typed or restored on.

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <optional>

#include "domain/calculator.h"
#include "domain/decimal.h"
#include "domain/formatting.h"
#include "domain/models.h"
#include "storage/repository.h"
#include "ui/channel/channel_tab.h"
#include "ui/comparison/comparison_tab.h"
#include "ui/window/main_window.h"
#include "ui/common/metatypes.h"
#include "ui/target_price/target_price_box.h"
#include "window_fixture.h"

using namespace gewinnrechner;
namespace fs = std::filesystem;

namespace {

Decimal dec(const char* text) { return Decimal::parse(text); }

QString money(const Decimal& value) { return QString::fromStdString(format_currency(value)); }

// "1.234,56 €" read back as the user reads it.
Decimal amount_of(const QString& text) {
    QString plain = text;
    plain.remove(QStringLiteral(" €")).remove(u'.').replace(u',', u'.');
    return Decimal::parse(plain.toStdString());
}

// Picks the entry `index` of a choice with the arrow keys, from the top.
void choose(QComboBox* combo, int index) {
    combo->setFocus();
    while (combo->currentIndex() > 0) QTest::keyClick(combo, Qt::Key_Up);
    for (int i = 0; i < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), index);
}

QString cell(const QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QStringLiteral("<none>");
}

int column_of(Channel channel) {
    return channel == Channel::SHOP ? 1 : channel == Channel::EBAY ? 2 : 3;
}

}  // namespace

class ComparisonFiguresTest : public QObject, protected WindowFixture<> {
    Q_OBJECT

private:
    const ProfitCalculator calculator_{};
    // The window at its smallest size, shown.
    std::unique_ptr<MainWindow> open_window() {
        auto window = std::make_unique<MainWindow>(*repository_);
        window->resize(1160, 720);
        window->show();
        return window;
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void init() { QVERIFY(set_up(Store::OPENED, nullptr)); }

    void cleanup() { tear_down(); }

    void cost_rows_add_up_to_the_total_cost_data() {
        QTest::addColumn<Channel>("channel");
        QTest::addColumn<bool>("fba");
        QTest::addColumn<bool>("net_basis");
        QTest::addColumn<bool>("cash");
        QTest::addColumn<TaxStatus>("tax");
        for (const TaxStatus tax : enum_members<TaxStatus>()) {
            const QString status = tax == TaxStatus::SMALL_BUSINESS ? "small business" : "standard";
            QTest::newRow(qPrintable("shop " + status)) << Channel::SHOP << false << false << false << tax;
            for (const bool cash : {false, true}) {
                const QString view = cash ? " cash" : " net";
                QTest::newRow(qPrintable("ebay" + view + " " + status))
                    << Channel::EBAY << false << false << cash << tax;
                for (const bool fba : {false, true}) {
                    for (const bool net_basis : {false, true}) {
                        QTest::newRow(qPrintable(QString("amazon ") + (fba ? "fba" : "fbm") +
                                                 (net_basis ? " net basis" : " gross basis") + view +
                                                 " " + status))
                            << Channel::AMAZON << fba << net_basis << cash << tax;
                    }
                }
            }
        }
    }

    // The tab reports to the comparison as the window forwards it. Every
    // amount is typed; the modes are chosen by key; the shipping is typed
    // before Amazon takes over, so the hidden field still holds it.
    void cost_rows_add_up_to_the_total_cost() {
        QFETCH(Channel, channel);
        QFETCH(bool, fba);
        QFETCH(bool, net_basis);
        QFETCH(bool, cash);
        QFETCH(TaxStatus, tax);
        CalculationTab tab(channel, calculator_, dec("19.00"));
        ComparisonTab comparison;
        connect(&tab, &CalculationTab::calculation_updated, &comparison,
                [&comparison](Channel reported, const CalculationInput& input,
                              const std::optional<CalculationResult>& result,
                              const QString&) { comparison.update_channel(reported, input, result); });
        tab.resize(1160, 900);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));

        type_value(tab.purchase_input, "8,37");
        type_value(tab.shipping_input, "4,90");
        if (channel != Channel::SHOP) {
            type_value(tab.ad_percent_input, "5,00");
            type_value(tab.ad_fixed_input, "0,13");
        }
        if (channel == Channel::EBAY) {
            QTest::mouseClick(tab.ebay_advanced_input_button, Qt::LeftButton);
            type_value(tab.shipping_charge_input, "3,95");
            choose(tab.ebay_profit_mode_combo, cash ? 1 : 0);
        }
        if (channel == Channel::AMAZON) {
            type_value(tab.platform_fixed_input, "0,99");
            choose(tab.amazon_fulfillment_mode_combo, fba ? 1 : 0);
            if (fba) {
                type_value(tab.amazon_fba_fulfillment_input, "3,35");
                type_value(tab.amazon_fba_storage_input, "0,12");
                type_value(tab.amazon_fba_additional_input, "0,07");
                type_value(tab.amazon_preparation_input, "0,25");
            }
            choose(tab.amazon_fee_basis_mode_combo, net_basis ? 1 : 0);
            choose(tab.amazon_profit_mode_combo, cash ? 1 : 0);
        }
        type_value(tab.sales_gross_input, "24,99");
        // The toolbar's tax status, as the window hands it on.
        tab.set_tax_settings(tax, dec("19.00"));
        QVERIFY(tab.current_result());
        const CalculationResult expected = calculator_.calculate(*tab.current_input());

        // The tab: the rows marked as entering the total, those in view.
        const QString total = tab.result_labels.at("total_cost")->text();
        QCOMPARE(total, money(expected.total_cost));
        QCOMPARE(tab.summary_labels.at("total_cost")->text(), total);
        Decimal tab_sum = dec("0.00");
        QStringList tab_parts;
        for (const auto& [key, row] : tab.result_rows) {
            if (row.first->property("costPart").toString() != "true") continue;
            QVERIFY2(row.first->isVisibleTo(&tab), key.c_str());
            QCOMPARE(row.second->property("costPart").toString(), QStringLiteral("true"));
            tab_sum = tab_sum + amount_of(static_cast<QLabel*>(row.second)->text());
            tab_parts << row.first->text();
        }
        QCOMPARE(money(tab_sum), total);
        QCOMPARE(tab_parts.size(), channel == Channel::SHOP ? 3 : 4);
        // No other row in view is marked: the Amazon fee that does not count,
        // the FBM shipping under FBA.
        for (const auto& [key, row] : tab.result_rows) {
            if (!row.first->isVisibleTo(&tab)) {
                QVERIFY2(row.first->property("costPart").toString() != "true", key.c_str());
            }
        }

        // The comparison: the rows between the sales and "Gesamtkosten".
        const int column = column_of(channel);
        const QTableWidget* table = comparison.table;
        const QStringList captions{"Einkauf netto", "Versandkosten netto", "FBA-Kosten",
                                   "Gebühren gesamt", "Werbekosten gesamt"};
        Decimal comparison_sum = dec("0.00");
        for (int row = ComparisonTab::FIRST_COST_ROW; row < ComparisonTab::TOTAL_COST_ROW; ++row) {
            QCOMPARE(cell(table, row, 0), captions[row - ComparisonTab::FIRST_COST_ROW]);
            comparison_sum = comparison_sum + amount_of(cell(table, row, column));
        }
        QCOMPARE(cell(table, ComparisonTab::TOTAL_COST_ROW, 0), QStringLiteral("Gesamtkosten"));
        QCOMPARE(cell(table, ComparisonTab::TOTAL_COST_ROW, column), total);
        QCOMPARE(money(comparison_sum), total);

        // What each row holds as the user knows it: Amazon's own shipping
        // replaces the seller's; the fee is the one the tab counts.
        const int shipping_row = ComparisonTab::FIRST_COST_ROW + 1;
        QCOMPARE(cell(table, shipping_row, column), fba ? QStringLiteral("0,00 €") : QStringLiteral("4,90 €"));
        QCOMPARE(cell(table, shipping_row + 1, column) == QStringLiteral("0,00 €"), !fba);
        const std::string fee_key = channel == Channel::AMAZON && tab.result_rows.at("amazon_fee_gross")
                                                                          .first->property("costPart")
                                                                          .toString() == "true"
                                        ? "amazon_fee_gross"
                                        : "platform_total";
        QCOMPARE(cell(table, shipping_row + 2, column), tab.result_labels.at(fee_key)->text());
    }

    void figures_show_alike_in_tab_and_comparison_data() {
        QTest::addColumn<Channel>("channel");
        for (const Channel channel : enum_members<Channel>()) {
            QTest::newRow(enum_text(channel).data()) << channel;
        }
    }

    // One rule in both places: nothing before an amount of the article is
    // entered, then the amounts and prices, then the whole calculation with
    // a sales price; and the same again from a restored input.
    void figures_show_alike_in_tab_and_comparison() {
        QFETCH(Channel, channel);
        const int column = column_of(channel);
        {
            auto window = open_window();
            CalculationTab* tab = window->channel_tab(channel);
            ComparisonTab* comparison = window->comparison();
            window->tab_widget->setCurrentWidget(tab);
            TargetPriceBox* box = tab->target_price_box;
            const auto comparison_column = [&] {
                QStringList texts;
                for (int row = 0; row < ComparisonTab::ROW_COUNT; ++row) {
                    texts << cell(comparison->table, row, column);
                }
                return texts;
            };
            const QStringList dashes(ComparisonTab::ROW_COUNT, QStringLiteral("-"));
            const auto expect_nothing = [&] {
                QCOMPARE(box->target_price_label->text(), QStringLiteral("-"));
                QCOMPARE(box->break_even_label->text(), QStringLiteral("-"));
                QVERIFY(!box->apply_button->isEnabled());
                QCOMPARE(tab->result_labels.at("purchase_net")->text(), QStringLiteral("-"));
                QCOMPARE(comparison_column(), dashes);
            };

            // A fresh tab, and a changed fee: no article yet.
            expect_nothing();
            type_value(channel == Channel::SHOP ? tab->paypal_percent_input : tab->platform_percent_input,
                      "11,00");
            expect_nothing();

            // The purchase price alone: the amount and the prices, in both.
            type_value(tab->purchase_input, "10,00");
            const QStringList column_texts = comparison_column();
            QCOMPARE(tab->result_labels.at("purchase_net")->text(), QStringLiteral("10,00 €"));
            QCOMPARE(column_texts[2], QStringLiteral("10,00 €"));
            QVERIFY(box->target_price_label->text() != QStringLiteral("-"));
            QCOMPARE(column_texts[ComparisonTab::METRIC_COUNT], box->target_price_label->text());
            QCOMPARE(column_texts[ComparisonTab::METRIC_COUNT + 1], box->break_even_label->text());
            QVERIFY(box->apply_button->isEnabled());
            // Without a sales price no total in either.
            QCOMPARE(tab->result_labels.at("total_cost")->text(), QStringLiteral("-"));
            QCOMPARE(column_texts[ComparisonTab::TOTAL_COST_ROW], QStringLiteral("-"));

            // Back to no amount: back to nothing.
            type_value(tab->purchase_input, "0");
            expect_nothing();

            // The target price taken over: every figure, alike.
            type_value(tab->purchase_input, "10,00");
            QTest::mouseClick(box->apply_button, Qt::LeftButton);
            QVERIFY(tab->current_result());
            QCOMPARE(comparison_column()[ComparisonTab::TOTAL_COST_ROW],
                     tab->result_labels.at("total_cost")->text());
            QCOMPARE(comparison_column()[ComparisonTab::METRIC_COUNT], box->target_price_label->text());
        }

        // The next start: the restored input shows in the comparison, and
        // the tab shows the same prices.
        auto window = open_window();
        ComparisonTab* comparison = window->comparison();
        const QString target = cell(comparison->table, ComparisonTab::METRIC_COUNT, column);
        const QString break_even = cell(comparison->table, ComparisonTab::METRIC_COUNT + 1, column);
        QVERIFY(target != QStringLiteral("-"));
        QCOMPARE(cell(comparison->table, 2, column), QStringLiteral("10,00 €"));
        CalculationTab* tab = window->channel_tab(channel);
        QCOMPARE(tab->target_price_box->target_price_label->text(), target);
        QCOMPARE(tab->target_price_box->break_even_label->text(), break_even);
    }
};

QTEST_MAIN(ComparisonFiguresTest)
#include "comparison_figures_test.moc"
