// Widget tests of the channel calculation tab on the offscreen platform.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/calculator.h"
#include "domain/decimal.h"
#include "domain/models.h"
#include "ui/channel/channel_profit_chart.h"
#include "ui/channel/channel_tab.h"
#include "ui/target_price/target_goal_editor.h"
#include "ui/target_price/target_price_box.h"
#include "ui/channel/returns_box.h"
#include "ui/common/dialogs.h"
#include "ui/channel/load_undo.h"
#include "ui/common/metatypes.h"
#include "domain/formatting.h"

using namespace gewinnrechner;

namespace {

// Fixtures are parsed from text so that an amount such as 5.49 holds exactly the digits written,
// with no rounding through a double before the calculator sees it.
Decimal dec(const char* text) { return Decimal::parse(text); }

// Answers the preset name dialog in advance and records how it was asked.
class FakeDialogs final : public DialogProvider {
public:
    // Left empty it plays a user who cancels the name dialog. A present but blank text is another
    // case: the dialog was confirmed with nothing usable in it.
    std::optional<QString> answer;
    // Counts the calls, so a test can also prove that the name dialog was not opened at all.
    int text_requests = 0;
    QString title;
    QString label;
    QString initial_text;

    // The parent widget is ignored, and the answer comes back at once. No window opens, so the
    // button click that led here returns to the test without a modal loop to end.
    std::optional<QString> get_text(QWidget*, const QString& t, const QString& l,
                                    const QString& text) override {
        ++text_requests;
        title = t;
        label = l;
        initial_text = text;
        return answer;
    }
    // Title and text are stored as one string joined by a bar, so a test compares a whole question
    // at once, for example "Preset speichern|Preset 'Alpha' überschreiben?". An empty list
    // afterwards proves that nothing was asked.
    bool ask_yes_no(QWidget*, const QString& t, const QString& text) override {
        questions.append(t + QLatin1Char('|') + text);
        return yes;
    }
    // The default declines, so a test that expects an overwrite has to set it on purpose.
    bool yes = false;
    QStringList questions;
    // A null string stands for a cancelled file choice. The tests here don't look at the file
    // dialogs, but the interface has to be implemented in full before the fake can be created.
    QString get_save_file_name(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    void show_critical(QWidget*, const QString&, const QString&) override {}
    QString get_open_file_name(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    // Returns without running the dialog, since a modal loop on the offscreen platform would wait
    // for a user who isn't there.
    bool run_dialog(QDialog&) override { return false; }
};

// Replaces the selected value text of a spin box by typing, key by key.
void type_into(QDoubleSpinBox* spin_box, const QString& text) {
    spin_box->selectAll();
    QTest::keyClicks(spin_box, text);
}

// With the default price the customer pays 29.90 + 5.00 = 34.90 gross, which is 29.33 net at 19 %.
// Passing "0.00" gives the same record without a result, so that a test can type the price itself.
// The mode decides whether the VAT on the eBay fee counts as a cost.
CalculationInput ebay_example(ProfitMode mode, const char* sales = "29.90") {
    // Designated initializers have to follow the order in which the struct declares its members,
    // and a member left out takes its default. A new field therefore goes in at its declared
    // place, here and in the other fixtures.
    return CalculationInput{
        .channel = Channel::EBAY,
        .purchase_net = dec("10.00"),
        .shipping_cost = dec("5.49"),
        .sales_gross = dec(sales),
        .vat_rate_percent = dec("19.00"),
        .shipping_charge_gross = dec("5.00"),
        .paypal_percent_fee = dec("0.00"),
        .paypal_fixed_fee = dec("0.00"),
        .platform_percent_fee = dec("12.00"),
        .platform_fixed_fee = dec("0.45"),
        .ad_percent_fee = dec("3.00"),
        .ad_fixed_cost = dec("0.00"),
        .ebay_profit_mode = mode,
        .amazon_fba_fulfillment_fee_net = dec("0.00"),
        .amazon_fba_storage_cost_net = dec("0.00"),
        .amazon_fba_additional_cost_net = dec("0.00"),
        .amazon_preparation_cost_net = dec("0.00"),
    };
}

// The goods and the customer's shipping give 19.90 + 4.90 = 24.80 gross, and the PayPal percentage
// is taken from that sum. The eBay and Amazon modes aren't named and so keep their default
// members, which matters where a restored record is compared as a whole.
CalculationInput shop_example(const char* sales = "19.90") {
    return CalculationInput{
        .channel = Channel::SHOP,
        .purchase_net = dec("7.50"),
        .shipping_cost = dec("4.20"),
        .sales_gross = dec(sales),
        .vat_rate_percent = dec("19.00"),
        .shipping_charge_gross = dec("4.90"),
        .paypal_percent_fee = dec("2.99"),
        .paypal_fixed_fee = dec("0.39"),
        .platform_percent_fee = dec("0.00"),
        .platform_fixed_fee = dec("0.00"),
        .ad_percent_fee = dec("0.00"),
        .ad_fixed_cost = dec("0.00"),
        .amazon_fba_fulfillment_fee_net = dec("0.00"),
        .amazon_fba_storage_cost_net = dec("0.00"),
        .amazon_fba_additional_cost_net = dec("0.00"),
        .amazon_preparation_cost_net = dec("0.00"),
    };
}

// One flag switches three choices together: FBA comes with the cash view and fees on net sales,
// FBM with the net business view and fees on the gross amount. The seller's shipping of 4.90 and
// the FBA costs are filled in both cases, so the worked results also show which of them the
// calculation leaves out.
CalculationInput amazon_example(bool fba, const char* sales = "24.99") {
    return CalculationInput{
        .channel = Channel::AMAZON,
        .purchase_net = dec("8.00"),
        .shipping_cost = dec("4.90"),
        .sales_gross = dec(sales),
        .vat_rate_percent = dec("19.00"),
        .shipping_charge_gross = dec("0.00"),
        .paypal_percent_fee = dec("0.00"),
        .paypal_fixed_fee = dec("0.00"),
        .platform_percent_fee = dec("15.00"),
        .platform_fixed_fee = dec("0.99"),
        .ad_percent_fee = dec("5.00"),
        .ad_fixed_cost = dec("0.00"),
        .amazon_profit_mode = fba ? ProfitMode::CONSERVATIVE_CASH : ProfitMode::NET_BUSINESS,
        .amazon_fulfillment_mode = fba ? AmazonFulfillmentMode::FBA : AmazonFulfillmentMode::FBM,
        .amazon_fee_basis_mode =
            fba ? AmazonFeeBasisMode::NET_SALES : AmazonFeeBasisMode::GROSS_TRANSACTION,
        .amazon_fba_fulfillment_fee_net = dec("3.20"),
        .amazon_fba_storage_cost_net = dec("0.15"),
        .amazon_fba_additional_cost_net = dec("0.00"),
        .amazon_preparation_cost_net = dec("0.25"),
    };
}

// The VAT rate, costs, eBay fees, advertising and profit mode all differ from those of the eBay
// example, for instance 7 % against 19 % VAT and 4.95 against 5.49 shipping. A field that loading
// forgets would keep the example's value and be noticed. The PayPal fees are 0.00 in both.
Preset ebay_preset(const char* name, std::int64_t id) {
    return Preset{
        .name = name,
        .channel = Channel::EBAY,
        .vat_rate_percent = dec("7.00"),
        .shipping_cost = dec("4.95"),
        .paypal_percent_fee = dec("0.00"),
        .paypal_fixed_fee = dec("0.00"),
        .platform_percent_fee = dec("11.00"),
        .platform_fixed_fee = dec("0.35"),
        .ad_percent_fee = dec("2.00"),
        .ad_fixed_cost = dec("0.10"),
        .ebay_profit_mode = ProfitMode::CONSERVATIVE_CASH,
        .preset_id = id,
    };
}

// Carries the FBA choices and costs of the Amazon example but a shipping cost of 3.00 instead of
// 4.90, so a test can tell whether that field was loaded although the FBA view hides it. The
// PayPal fees are left to their defaults.
Preset amazon_fba_preset(const char* name, std::int64_t id) {
    return Preset{
        .name = name,
        .channel = Channel::AMAZON,
        .vat_rate_percent = dec("19.00"),
        .shipping_cost = dec("3.00"),
        .platform_percent_fee = dec("15.00"),
        .platform_fixed_fee = dec("0.99"),
        .ad_percent_fee = dec("5.00"),
        .ad_fixed_cost = dec("0.00"),
        .amazon_profit_mode = ProfitMode::CONSERVATIVE_CASH,
        .amazon_fulfillment_mode = AmazonFulfillmentMode::FBA,
        .amazon_fee_basis_mode = AmazonFeeBasisMode::NET_SALES,
        .amazon_fba_fulfillment_fee_net = dec("3.20"),
        .amazon_fba_storage_cost_net = dec("0.15"),
        .amazon_fba_additional_cost_net = dec("0.00"),
        .amazon_preparation_cost_net = dec("0.25"),
        .preset_id = id,
    };
}

// Reads one argument of one recorded signal. T has to match the type the signal carries:
// qvariant_cast answers a mismatch with a default-constructed value and no error, which would show
// up as a puzzling comparison further on. For the calculation signal the arguments are channel,
// input, optional result and message, in that order.
template <class T>
T arg(const QSignalSpy& spy, qsizetype call, int index) {
    return qvariant_cast<T>(spy.at(call).at(index));
}

// Asks whether the row would show if the tab did, so it works on a tab that was never opened. A
// row counts as visible when caption and field both are, hence a false result may mean that just
// one of them is hidden. A key without a row throws from at() instead of counting as hidden.
bool visible_row(const RowStore& rows, const std::string& key, const QWidget* tab) {
    const auto& [caption, field] = rows.at(key);
    return caption->isVisibleTo(tab) && field->isVisibleTo(tab);
}

}  // namespace

// Drives a real calculation tab through its public widgets and reads the outcome from labels,
// dynamic properties and recorded signals. Most tests follow one pattern: build a tab, bring it to
// a known state by restoring an example, attach the signal spy, then act. The spy comes after the
// preparation because restoring emits a signal of its own, which would otherwise upset the counts.
// The test object holds just the calculator, so no tab state passes from one test to the next.
class ChannelTabTest : public QObject {
    Q_OBJECT

private:
    // Handed to the tabs and also called directly where a test needs an expected result to compare
    // with. As a member of the test object it outlives the tabs, which are created and destroyed
    // inside the test functions.
    ProfitCalculator calculator;

    // The tab gets no parent, so the returned pointer is its owner and show() makes it a window of
    // its own. The VAT rate comes as text and defaults to 19 %, the rate of the worked examples.
    std::unique_ptr<CalculationTab> make_tab(Channel channel, const char* vat = "19.00") {
        return std::make_unique<CalculationTab>(channel, calculator, dec(vat));
    }

private slots:
    // Qt Test runs this before the first test, and so before a widget exists. Without it the
    // expected texts such as "99.999.999,99 €" and the typed decimal commas would depend on the
    // locale of the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // --- Form ---------------------------------------------------------------

    void input_rows_follow_the_channel_data() {
        // Qt Test calls a function with the suffix _data first and then runs the test of the same
        // name once per row. Column names and types have to match the QFETCH lines there, and the
        // two lists of a row run in parallel: entry n of the captions belongs to entry n of the
        // keys.
        QTest::addColumn<Channel>("channel");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("shop") << Channel::SHOP
                              << QStringList{"sales_gross", "purchase_net", "shipping_charge_gross",
                                             "shipping_cost", "paypal_percent_fee",
                                             "paypal_fixed_fee", "vat_rate_percent", "product_name",
                                             "note"}
                              << QStringList{"Warenwert brutto",
                                             "Einkauf netto",
                                             "Versand vom Kunden bezahlt brutto",
                                             "Tatsächliche Versandkosten netto",
                                             "PayPal-Gebühr in %",
                                             "PayPal-Gebühr fix",
                                             "Umsatzsteuer",
                                             "Produktname",
                                             "Notiz"};
        // The customer's shipping has no row here, because the eBay tab keeps that field in its
        // advanced group outside this form.
        QTest::newRow("ebay") << Channel::EBAY
                              << QStringList{"sales_gross", "purchase_net", "shipping_cost",
                                             "platform_percent_fee", "platform_fixed_fee",
                                             "ad_percent_fee", "ad_fixed_cost", "vat_rate_percent",
                                             "product_name", "note"}
                              << QStringList{"Verkaufspreis brutto",
                                             "Einkauf netto",
                                             "Versandkosten netto",
                                             "eBay-Gebühr variabel in %",
                                             "eBay-Gebühr fix netto",
                                             "Werbekosten in %",
                                             "Werbekosten fix",
                                             "Umsatzsteuer",
                                             "Produktname",
                                             "Notiz"};
        // Lists the seller's shipping as well as the FBA cost rows. Switching between FBM and FBA
        // hides rows without removing them, so the form's row count covers both views.
        QTest::newRow("amazon") << Channel::AMAZON
                                << QStringList{"sales_gross",
                                               "purchase_net",
                                               "shipping_charge_gross",
                                               "amazon_fulfillment_mode",
                                               "shipping_cost",
                                               "amazon_fba_fulfillment_fee_net",
                                               "amazon_fba_storage_cost_net",
                                               "amazon_fba_additional_cost_net",
                                               "amazon_preparation_cost_net",
                                               "vat_rate_percent",
                                               "platform_percent_fee",
                                               "platform_fixed_fee",
                                               "amazon_fee_basis_mode",
                                               "amazon_profit_mode",
                                               "ad_percent_fee",
                                               "ad_fixed_cost",
                                               "product_name",
                                               "note"}
                                << QStringList{"Verkaufspreis brutto",
                                               "Einkauf netto",
                                               "Versand vom Kunden brutto",
                                               "Fulfillment-Modus",
                                               "Versandkosten Verkäufer netto",
                                               "FBA Versandgebühr netto",
                                               "FBA Lagerkosten netto",
                                               "FBA Zusatzkosten netto",
                                               "Vorbereitung / Verpackung netto",
                                               "Umsatzsteuer",
                                               "Amazon Verkaufsgebühr in %",
                                               "Amazon Gebühr fix",
                                               "Amazon Gebührenbasis Modus",
                                               "Gewinnmodus",
                                               "Werbekosten in %",
                                               "Werbekosten fix",
                                               "Produktname",
                                               "Notiz"};
    }

    void input_rows_follow_the_channel() {
        QFETCH(Channel, channel);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, captions);
        auto tab = make_tab(channel);
        // Ties each key to the widget that tests and tab code reach by name. It is read with at(),
        // so a new form row without an entry here ends in an exception rather than being skipped.
        const std::map<std::string, QWidget*> field_of{
            {"sales_gross", tab->sales_gross_input},
            {"purchase_net", tab->purchase_input},
            {"shipping_charge_gross", tab->shipping_charge_input},
            {"shipping_cost", tab->shipping_input},
            {"vat_rate_percent", tab->vat_input},
            {"paypal_percent_fee", tab->paypal_percent_input},
            {"paypal_fixed_fee", tab->paypal_fixed_input},
            {"platform_percent_fee", tab->platform_percent_input},
            {"platform_fixed_fee", tab->platform_fixed_input},
            {"ad_percent_fee", tab->ad_percent_input},
            {"ad_fixed_cost", tab->ad_fixed_input},
            {"amazon_fulfillment_mode", tab->amazon_fulfillment_mode_combo},
            {"amazon_fee_basis_mode", tab->amazon_fee_basis_mode_combo},
            {"amazon_profit_mode", tab->amazon_profit_mode_combo},
            {"amazon_fba_fulfillment_fee_net", tab->amazon_fba_fulfillment_input},
            {"amazon_fba_storage_cost_net", tab->amazon_fba_storage_input},
            {"amazon_fba_additional_cost_net", tab->amazon_fba_additional_input},
            {"amazon_preparation_cost_net", tab->amazon_preparation_input},
            {"product_name", tab->product_name_input},
            {"note", tab->note_input},
        };

        // The counts are compared before the rows, so an extra row at the end of the form is
        // caught as well. The loop alone would look just at the expected ones.
        QCOMPARE(tab->input_form->rowCount(), keys.size());
        QCOMPARE(tab->input_rows.size(), static_cast<std::size_t>(keys.size()));
        for (int row = 0; row < keys.size(); ++row) {
            const std::string key = keys[row].toStdString();
            // The cast gives null when something other than a label sits in the caption column,
            // which is why the pointer is checked before its text is read.
            auto* caption =
                qobject_cast<QLabel*>(tab->input_form->itemAt(row, QFormLayout::LabelRole)->widget());
            QWidget* field = tab->input_form->itemAt(row, QFormLayout::FieldRole)->widget();
            QVERIFY(caption != nullptr);
            QCOMPARE(caption->text(), captions[row]);
            QVERIFY(caption->wordWrap());
            QCOMPARE(caption->minimumWidth(), 180);
            QCOMPARE(field, field_of.at(key));
            // The lookup by key has to hold the very widgets that sit in the form. The FBM and FBA
            // views are checked through it, so an entry pointing elsewhere would make those checks
            // meaningless.
            QCOMPARE(tab->input_rows.at(key).first, caption);
            QCOMPARE(tab->input_rows.at(key).second, field);
        }
    }

    void placement_and_hints_per_channel() {
        auto shop = make_tab(Channel::SHOP);
        auto ebay = make_tab(Channel::EBAY);
        auto amazon = make_tab(Channel::AMAZON);
        // isVisible() is true only once the ancestors are shown too. Without this step the
        // negative checks below would pass for every widget, whether placed or not.
        for (CalculationTab* tab : {shop.get(), ebay.get(), amazon.get()}) tab->show();

        // The shop has no preset group: its preset widgets exist but are never shown.
        QVERIFY(shop->preset_group == nullptr);
        // The casts give the braces one common element type, as the compiler can't deduce a list
        // from pointers to different widget classes.
        for (QWidget* widget : {static_cast<QWidget*>(shop->preset_combo),
                                static_cast<QWidget*>(shop->preset_name_input),
                                static_cast<QWidget*>(shop->load_preset_button),
                                static_cast<QWidget*>(shop->platform_percent_input),
                                static_cast<QWidget*>(shop->amazon_mode_hint),
                                static_cast<QWidget*>(shop->ebay_details_button)}) {
            QVERIFY(!widget->isVisible());
        }
        QVERIFY(shop->paypal_percent_input->isVisible());
        QCOMPARE(shop->paypal_percent_input->toolTip(),
                 QString("Standard für normale Inlandszahlung im Shop: 2,99 % vom Zahlbetrag."));
        QCOMPARE(shop->paypal_fixed_input->toolTip(),
                 QString("Standard für normale Inlandszahlung im Shop: 0,39 € je Transaktion."));
        // The two tooltips quote the shop's standard PayPal rates. The eBay tab has the same field
        // without a place in its form, and there it stays without the hint.
        QVERIFY(ebay->paypal_percent_input->toolTip().isEmpty());

        // The box starts folded to one line; a click unfolds it.
        QVERIFY(ebay->preset_group->isVisible());
        QVERIFY(!ebay->preset_combo->isVisible());
        // A real click goes through the box's own button, so folding, its signal and the
        // visibility of the contents are covered together.
        QTest::mouseClick(ebay->preset_group->toggle_button, Qt::LeftButton);
        QVERIFY(ebay->preset_combo->isVisible());
        QVERIFY(ebay->ebay_advanced_input_button->isVisible());
        QVERIFY(!ebay->ebay_advanced_group->isVisible());
        QVERIFY(!ebay->ebay_details_group->isVisible());
        // The Amazon hint also exists as a widget on the eBay tab, so it can be asked for its
        // visibility there. The eBay details group, in contrast, is a null pointer on the Amazon
        // tab and has to be compared with that instead.
        QVERIFY(!ebay->amazon_mode_hint->isVisible());
        QVERIFY(amazon->amazon_mode_hint->isVisible());
        QVERIFY(amazon->preset_group->isVisible());
        QVERIFY(amazon->ebay_details_group == nullptr);

        QCOMPARE(shop->channel_hint->objectName(), QString("sectionHint"));
        QVERIFY(shop->channel_hint->wordWrap());
        QVERIFY(shop->channel_hint->text().startsWith("Der Kundenversand wird brutto eingetragen."));
        QVERIFY(ebay->channel_hint->text().startsWith("Im eBay-Tab siehst du zuerst"));
        QVERIFY(amazon->channel_hint->text().startsWith("Im Amazon-Tab kannst du FBM und FBA"));
        QCOMPARE(amazon->amazon_mode_hint->objectName(), QString("modeHint"));
        QCOMPARE(amazon->validation_label->objectName(), QString("messageLabel"));

        // These property values, like the object names above, are hooks a style sheet can select
        // by. Renaming one raises no compiler error, so the exact strings are pinned here.
        QCOMPARE(ebay->load_preset_button->property("buttonStyle").toString(), QString("secondary"));
        QCOMPARE(ebay->save_preset_button->property("buttonStyle").toString(), QString("secondary"));
        QCOMPARE(ebay->delete_preset_button->property("buttonStyle").toString(), QString("danger"));
        QCOMPARE(ebay->default_vat_button->property("buttonStyle").toString(), QString("secondary"));
        QCOMPARE(ebay->ebay_details_button->property("buttonStyle").toString(), QString("secondary"));
        // The save button carries no such property at all, which is checked through an invalid
        // variant rather than an empty text.
        QVERIFY(!ebay->save_button->property("buttonStyle").isValid());
    }

    void initial_values_data() {
        // The two fee columns mean different fields per channel: the PayPal fees for the shop, the
        // platform fees for eBay and Amazon. The test picks the widget by channel.
        QTest::addColumn<Channel>("channel");
        QTest::addColumn<QString>("first_fee");
        QTest::addColumn<QString>("second_fee");
        QTest::newRow("shop") << Channel::SHOP << "2,99 %" << "0,39 €";
        QTest::newRow("ebay") << Channel::EBAY << "12,00 %" << "0,45 €";
        QTest::newRow("amazon") << Channel::AMAZON << "15,00 %" << "0,00 €";
    }

    void initial_values() {
        QFETCH(Channel, channel);
        QFETCH(QString, first_fee);
        QFETCH(QString, second_fee);
        // 7 % differs from the helper's usual 19 %, so the check of the VAT field proves that the
        // rate given to the constructor arrives there.
        auto tab = make_tab(channel, "7.00");
        const bool shop = channel == Channel::SHOP;
        QCOMPARE((shop ? tab->paypal_percent_input : tab->platform_percent_input)->text(), first_fee);
        QCOMPARE((shop ? tab->paypal_fixed_input : tab->platform_fixed_input)->text(), second_fee);
        QCOMPARE(tab->vat_input->text(), QString("7,00 %"));
        QCOMPARE(tab->sales_gross_input->text(), QString("0,00 €"));
        QCOMPARE(tab->ebay_profit_mode_combo->currentData().value<ProfitMode>(),
                 ProfitMode::NET_BUSINESS);
        QCOMPARE(tab->ebay_profit_mode_combo->currentText(), QString("Betriebsgewinn netto"));
        QCOMPARE(tab->amazon_fulfillment_mode_combo->currentText(),
                 QString("FBM, Verkäufer versendet"));
        QCOMPARE(tab->amazon_fee_basis_mode_combo->itemText(1), QString("Netto Verkaufserlös"));
        // Before the first refresh the list lacks even its placeholder entry. After a refresh,
        // also one with no presets, it holds at least that one.
        QCOMPARE(tab->preset_combo->count(), 0);
        QCOMPARE(tab->ebay_advanced_input_button->text(), QString("Erweiterte Angaben anzeigen"));
        QVERIFY(tab->ebay_advanced_input_button->isCheckable());
        QVERIFY(!tab->ebay_advanced_input_button->isChecked());

        // Without result: "-" everywhere, the start hint, save disabled.
        QCOMPARE(tab->result_labels.size(), std::size_t{37});
        QCOMPARE(tab->summary_labels.size(), std::size_t{5});
        for (const auto& [key, label] : tab->result_labels) QCOMPARE(label->text(), QString("-"));
        for (const auto& [key, label] : tab->summary_labels) {
            QCOMPARE(label->text(), QString("-"));
            QCOMPARE(label->objectName(), QString("summaryValue"));
        }
        QCOMPARE(tab->validation_label->text(), CalculationTab::START_HINT);
        QCOMPARE(tab->validation_label->property("state").toString(), QString("hint"));
        QVERIFY(!tab->save_button->isEnabled());
        // An input exists from the start, even at a price of zero, while the result stays empty.
        // The two are separate optionals, and a present input says nothing about a result.
        QVERIFY(tab->current_input().has_value());
        QVERIFY(!tab->current_result().has_value());
    }

    void spin_boxes_keep_to_their_ranges() {
        auto tab = make_tab(Channel::AMAZON);
        QCOMPARE(tab->sales_gross_input->decimals(), 2);
        QCOMPARE(tab->sales_gross_input->singleStep(), 0.1);
        QCOMPARE(tab->sales_gross_input->minimumWidth(), 180);
        QVERIFY(tab->sales_gross_input->isGroupSeparatorShown());
        QVERIFY(tab->sales_gross_input->alignment() & Qt::AlignRight);
        // Keyboard tracking makes the field report each change while typing. Without it a typed
        // price would reach the calculation only on Enter or when the field loses focus.
        QVERIFY(tab->sales_gross_input->keyboardTracking());

        // The VAT rate stops at 99.99 while the fee percentages may reach 100. setValue() pulls a
        // number outside the range to the nearest limit without reporting it, so 150 becomes 99.99
        // here and 100 in the advertising field.
        tab->vat_input->setValue(150);
        QCOMPARE(tab->vat_input->value(), 99.99);
        tab->ad_percent_input->setValue(150);
        QCOMPARE(tab->ad_percent_input->value(), 100.0);
        tab->platform_percent_input->setValue(100.5);
        QCOMPARE(tab->platform_percent_input->text(), QString("100,00 %"));
        // The upper limit for amounts is 99,999,999.99, and its text also shows the grouping dots
        // of the German locale.
        tab->amazon_fba_storage_input->setValue(1e12);
        QCOMPARE(tab->amazon_fba_storage_input->text(), QString("99.999.999,99 €"));
        tab->purchase_input->setValue(-3);
        QCOMPARE(tab->purchase_input->value(), 0.0);

        // Values leave the form as exact two-place decimals.
        tab->shipping_input->setValue(0.29);
        tab->sales_gross_input->setValue(0.1 + 0.2);
        const CalculationInput input = tab->current_calculation_input();
        QCOMPARE(input.shipping_cost.to_string(), std::string("0.29"));
        QCOMPARE(input.sales_gross.to_string(), std::string("0.30"));
        // The record carries the limited values from the steps above, not the 150, the -3 or the
        // 1e12 that were requested.
        QCOMPARE(input.vat_rate_percent.to_string(), std::string("99.99"));
        QCOMPARE(input.purchase_net.to_string(), std::string("0.00"));
        QCOMPARE(input.amazon_fba_storage_cost_net.to_string(), std::string("99999999.99"));
    }

    void wheel_passes_over_unfocused_fields() {
        // Scrolling the form with the wheel must not change a field that the
        // pointer passes over, nor a focused one (the column scrolls instead:
        // amount_entry_test).
        auto tab = make_tab(Channel::AMAZON);
        tab->show();
        QVERIFY(QTest::qWaitForWindowExposed(tab.get()));
        QDoubleSpinBox* spin = tab->purchase_input;
        // The start value lies well inside the range, so a wheel step in either direction would be
        // visible. At 0 a turn downwards would change nothing and prove nothing.
        spin->setValue(8.0);
        const QPointF centre = spin->rect().center();
        // A delta of 120 is one notch upwards, which would take the field from 8.00 to 8.10. The
        // return value tells whether the field kept the event; an event left unaccepted goes on to
        // the parents, and that is what lets the column scroll.
        auto turn_wheel = [&] {
            QWheelEvent wheel(centre, spin->mapToGlobal(centre), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(spin, &wheel);
            return wheel.isAccepted();
        };
        QVERIFY(!turn_wheel());
        QCOMPARE(spin->value(), 8.0);
        QComboBox* combo = tab->amazon_fulfillment_mode_combo;
        // The combo box gets a turn downwards because it stands on its first entry. Turned upwards
        // it would stay at index 0 even if it did react.
        QWheelEvent combo_wheel(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(),
                                QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                                false);
        QApplication::sendEvent(combo, &combo_wheel);
        QCOMPARE(combo->currentIndex(), 0);

        // Keyboard focus needs an active window. Without the wait, setFocus() might not have taken
        // effect yet and the unfocused case would be tested twice.
        tab->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(tab.get()));
        spin->setFocus();
        QVERIFY(spin->hasFocus());
        QVERIFY(!turn_wheel());
        QCOMPARE(spin->value(), 8.0);
    }

    // The figures are selected with the mouse as ever: the pointer coming
    // over one makes it selectable before the press, and a drag across it
    // selects its text.
    void figures_are_selected_by_dragging_the_mouse() {
        auto tab = make_tab(Channel::EBAY);
        // The size is fixed so that the result panel has room and the labels keep a sensible
        // width. The drag positions are taken from their geometry.
        tab->resize(1160, 900);
        tab->show();
        QVERIFY(QTest::qWaitForWindowExposed(tab.get()));
        tab->restore_calculation_input(ebay_example(ProfitMode::NET_BUSINESS));
        // One figure each from the summary cards, the result rows and the target price box, so the
        // behaviour is checked in three separate places of the tab.
        for (QLabel* label : {tab->summary_labels.at("profit_eur"), tab->result_labels.at("total_cost"),
                              tab->target_price_box->target_price_label}) {
            QVERIFY(label->isVisible());
            const QPoint left(1, label->height() / 2);
            const QPoint right(label->width() - 1, label->height() / 2);
            // The move has to come before the press. The label becomes selectable when the pointer
            // enters it, and a press on a label that isn't selectable yet would start no
            // selection.
            QTest::mouseMove(label, left);
            QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
            QTest::mousePress(label, Qt::LeftButton, {}, left);
            // The drag runs from one pixel inside the left edge to one pixel inside the right
            // edge, so it sweeps across the whole text. The comparison then fails if even one
            // character is missing.
            QTest::mouseMove(label, right);
            QTest::mouseRelease(label, Qt::LeftButton, {}, right);
            QCOMPARE(label->selectedText(), label->text());
        }
    }

    void tab_key_follows_the_form() {
        auto tab = make_tab(Channel::EBAY);
        tab->show();
        tab->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(tab.get()));
        // A disabled widget is skipped by the Tab key. A filled list enables the buttons for
        // loading and deleting, and the restored example yields a result, which enables the save
        // button at the end of the chain.
        tab->refresh_presets({ebay_preset("Alpha", 1)});
        tab->restore_calculation_input(ebay_example(ProfitMode::NET_BUSINESS));
        // The controls of a folded box are hidden and would be skipped. The toggle button is the
        // starting point, so the first press of Tab has to land on the preset list.
        tab->preset_group->set_collapsed(false);
        tab->preset_group->toggle_button->setFocus();
        // The preset box reads row by row: the list with its buttons, then
        // the name with its button. The form follows, then the results, then
        // the bar below both.
        const TargetGoalEditor* goal = tab->target_price_box->goal_editor;
        // The customer's shipping and the eBay profit mode are missing on purpose: they sit in the
        // folded advanced group and aren't reachable until it is opened.
        const std::vector<QWidget*> expected{
            tab->preset_combo,
            tab->load_preset_button,   tab->delete_preset_button, tab->preset_name_input,
            tab->save_preset_button,
            tab->sales_gross_input,    tab->purchase_input,       tab->shipping_input,
            tab->platform_percent_input, tab->platform_fixed_input, tab->ad_percent_input,
            tab->ad_fixed_input,       tab->vat_input,            tab->product_name_input,
            tab->note_input,           tab->returns_box->rate_input,
            tab->returns_box->unsellable_input, tab->returns_box->cost_input,
            tab->ebay_advanced_input_button,
            goal->kind_combo,          goal->value_input,         goal->ending_combo,
            tab->target_price_box->apply_button, tab->ebay_details_button,
            tab->profit_chart->toggle_button,
            tab->default_vat_button,   tab->save_button};
        for (QWidget* next : expected) {
            // The key goes to whatever has the focus at that moment, so the loop follows the real
            // chain. A wrong step therefore stops at the first widget out of order.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void input_record_per_channel() {
        // Whatever the unplaced widgets hold, a channel's record carries 0.00
        // and the default members for the fields of the other channels.
        for (Channel channel : {Channel::SHOP, Channel::EBAY, Channel::AMAZON}) {
            auto tab = make_tab(channel);
            // The same value goes into all ten fields, placed or not. Any 0.00 in the record then
            // comes from the channel filter and not from an untouched field.
            for (QDoubleSpinBox* spin : {tab->paypal_percent_input, tab->paypal_fixed_input,
                                         tab->platform_percent_input, tab->platform_fixed_input,
                                         tab->ad_percent_input, tab->ad_fixed_input,
                                         tab->amazon_fba_fulfillment_input,
                                         tab->amazon_fba_storage_input,
                                         tab->amazon_fba_additional_input,
                                         tab->amazon_preparation_input}) {
                spin->setValue(1.25);
            }
            // Index 1 is the second choice in each combo box and differs from the default member,
            // so a mode that is wrongly taken over on another channel shows up as FBA, net sales
            // or cash view.
            tab->amazon_fulfillment_mode_combo->setCurrentIndex(1);
            tab->amazon_fee_basis_mode_combo->setCurrentIndex(1);
            tab->amazon_profit_mode_combo->setCurrentIndex(1);
            tab->ebay_profit_mode_combo->setCurrentIndex(1);

            const CalculationInput input = tab->current_calculation_input();
            // The fields fall into three sets: the PayPal fees belong to the shop, platform and
            // advertising fees to both marketplaces, and the FBA costs to Amazon. On the eBay tab,
            // for example, the three expected texts are 0.00, 1.25 and 0.00.
            const std::string shop_value = channel == Channel::SHOP ? "1.25" : "0.00";
            const std::string market_value = channel == Channel::SHOP ? "0.00" : "1.25";
            const std::string amazon_value = channel == Channel::AMAZON ? "1.25" : "0.00";
            QCOMPARE(input.channel, channel);
            QCOMPARE(input.paypal_percent_fee.to_string(), shop_value);
            QCOMPARE(input.paypal_fixed_fee.to_string(), shop_value);
            QCOMPARE(input.platform_percent_fee.to_string(), market_value);
            QCOMPARE(input.platform_fixed_fee.to_string(), market_value);
            QCOMPARE(input.ad_percent_fee.to_string(), market_value);
            QCOMPARE(input.ad_fixed_cost.to_string(), market_value);
            QCOMPARE(input.amazon_fba_fulfillment_fee_net.to_string(), amazon_value);
            QCOMPARE(input.amazon_fba_storage_cost_net.to_string(), amazon_value);
            QCOMPARE(input.amazon_fba_additional_cost_net.to_string(), amazon_value);
            QCOMPARE(input.amazon_preparation_cost_net.to_string(), amazon_value);
            const bool amazon = channel == Channel::AMAZON;
            QCOMPARE(input.amazon_fulfillment_mode,
                     amazon ? AmazonFulfillmentMode::FBA : AmazonFulfillmentMode::FBM);
            QCOMPARE(input.amazon_fee_basis_mode, amazon ? AmazonFeeBasisMode::NET_SALES
                                                         : AmazonFeeBasisMode::GROSS_TRANSACTION);
            QCOMPARE(input.amazon_profit_mode,
                     amazon ? ProfitMode::CONSERVATIVE_CASH : ProfitMode::NET_BUSINESS);
            // The eBay profit mode choice is read on every tab.
            QCOMPARE(input.ebay_profit_mode, ProfitMode::CONSERVATIVE_CASH);
            // The tariff and the category keep these two values on each channel, whatever was set
            // above.
            QCOMPARE(input.amazon_tariff, AmazonTariff::INDIVIDUAL);
            QCOMPARE(input.amazon_category, AmazonCategory::PET_SUPPLIES);
        }
    }

    // --- Live calculation and result panel -----------------------------------

    void result_rows_follow_the_channel_data() {
        QTest::addColumn<Channel>("channel");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("cards");
        // The last seven rows are the same on each channel and are kept once. A row added at the
        // end of the result panel is entered here, in both lists at the same position.
        const QStringList closing_keys{"total_cost",  "profit_eur",          "profit_margin",
                                       "markup",      "return_loss",         "expected_profit_eur",
                                       "expected_margin"};
        const QStringList closing{"Gesamtkosten",       "Gewinn in €",
                                  "Gewinnmarge",        "Aufschlag auf Kosten",
                                  "Verlust je Retoure", "Erwarteter Gewinn je Bestellung",
                                  "Erwartete Marge"};
        // The plus binds more tightly than the stream operator, so the shared closing rows are
        // appended to the list first and the finished list then goes into the column.
        QTest::newRow("shop")
            << Channel::SHOP
            << QStringList{"sales_gross", "shipping_charge_gross", "sales_gross_total",
                           "goods_net", "shipping_charge_net", "sales_net", "purchase_net",
                           "shipping_cost", "shipping_surplus_net", "platform_variable",
                           "platform_fixed", "platform_total"} + closing_keys
            << QStringList{"Warenwert brutto",
                           "Versand vom Kunden bezahlt brutto",
                           "Gesamtbetrag brutto",
                           "Warenwert netto",
                           "Versand vom Kunden netto",
                           "Gesamtbetrag netto",
                           "Einkauf netto",
                           "Tatsächliche Versandkosten netto",
                           "Versandüberschuss netto vor Zahlungsgebühr",
                           "PayPal Gebühr variabel",
                           "PayPal Gebühr fix",
                           "PayPal Gebühr gesamt"} + closing
            << QStringList{"Gesamtbetrag netto", "PayPal Gebühr gesamt", "Gesamtkosten", "Gewinn",
                           "Gewinnmarge"};
        // The figures for gross amounts, fee VAT and payout exist as labels on this tab but have
        // no row here. They belong to the fee details, which have a toggle of their own.
        QTest::newRow("ebay")
            << Channel::EBAY
            << QStringList{"sales_net", "platform_total", "purchase_net", "shipping_cost",
                           "ad_total", "ad_vat"} + closing_keys
            << QStringList{"Gesamtverkauf netto", "eBay-Gebühren gesamt", "Einkauf netto",
                           "Versandkosten netto", "Werbekosten gesamt",
                           "davon Umsatzsteuer auf Werbekosten"} + closing
            << QStringList{"Gesamtverkauf netto", "eBay Gebühren gesamt", "Gesamtkosten", "Gewinn",
                           "Gewinnmarge"};
        QTest::newRow("amazon")
            << Channel::AMAZON
            << QStringList{"sales_gross", "shipping_charge_gross", "amazon_fee_basis",
                           "sales_gross_total", "sales_net", "purchase_net", "shipping_cost",
                           "amazon_fba_fulfillment_fee_net", "amazon_fba_storage_cost_net",
                           "amazon_fba_additional_cost_net", "amazon_preparation_cost_net",
                           "amazon_fba_vat", "amazon_fba_cost_total",
                           "platform_variable", "platform_fixed", "platform_total",
                           "amazon_fee_vat", "amazon_fee_gross", "ad_variable", "ad_fixed",
                           "ad_vat", "ad_total"} + closing_keys
            << QStringList{"Verkaufsbetrag brutto",
                           "Versand vom Kunden brutto",
                           "Amazon Gebührenbasis",
                           "Gesamtverkauf brutto",
                           "Gesamtverkauf netto",
                           "Einkauf netto",
                           "Versandkosten Verkäufer netto",
                           "FBA Versandgebühr netto",
                           "FBA Lagerkosten netto",
                           "FBA Zusatzkosten netto",
                           "Vorbereitung / Verpackung netto",
                           "Umsatzsteuer auf FBA-Gebühren",
                           "FBA-Kosten",
                           "Amazon Verkaufsgebühr variabel",
                           "Amazon Gebühr fix",
                           "Amazon Gebühren netto",
                           "Umsatzsteuer auf Amazon Gebühren",
                           "Amazon Gebühren brutto",
                           "Werbekosten variabel",
                           "Werbekosten fix",
                           "Umsatzsteuer auf Werbekosten",
                           "Werbekosten gesamt"} + closing
            << QStringList{"Gesamtbetrag netto", "Amazon Gebühren netto", "Gesamtkosten", "Gewinn",
                           "Gewinnmarge"};
    }

    void result_rows_follow_the_channel() {
        QFETCH(Channel, channel);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, cards);
        auto tab = make_tab(channel);
        QCOMPARE(tab->result_form->rowCount(), keys.size());
        QCOMPARE(tab->result_rows.size(), static_cast<std::size_t>(keys.size()));
        for (int row = 0; row < keys.size(); ++row) {
            const std::string key = keys[row].toStdString();
            // Captions are checked by their place in the form, values by their key. A row moved to
            // another place therefore fails, as does a value label placed beside the wrong
            // caption.
            auto* caption = qobject_cast<QLabel*>(
                tab->result_form->itemAt(row, QFormLayout::LabelRole)->widget());
            QCOMPARE(caption->text(), captions[row]);
            QCOMPARE(tab->result_form->itemAt(row, QFormLayout::FieldRole)->widget(),
                     static_cast<QWidget*>(tab->result_labels.at(key)));
            QCOMPARE(tab->result_rows.at(key).first, caption);
        }
        // The order matches the card captions in the data table. These are kept apart from the row
        // captions because the texts differ: the eBay row reads "eBay-Gebühren gesamt", its card
        // "eBay Gebühren gesamt".
        const std::vector<std::string> card_keys{"sales_net", "platform_total", "total_cost",
                                                 "profit_eur", "profit_margin"};
        for (int index = 0; index < 5; ++index) {
            const std::string& key = card_keys[static_cast<std::size_t>(index)];
            QCOMPARE(tab->summary_captions.at(key)->text(), cards[index]);
            QCOMPARE(tab->summary_captions.at(key)->objectName(), QString("summaryCaption"));
            // The label sits directly in its card frame. A container between the two would give
            // the parent another name and break this check.
            QCOMPARE(tab->summary_labels.at(key)->parentWidget()->objectName(),
                     QString("summaryCard"));
        }
    }

    void typed_price_renders_worked_example_data() {
        // The examples carry a price of 0.00, and the price is typed later. Expected texts are
        // written as key=text, with card: before the key when the summary card is meant instead of
        // the result row.
        QTest::addColumn<CalculationInput>("example");
        QTest::addColumn<QString>("typed_price");
        // key -> expected text of the result label
        QTest::addColumn<QStringList>("expected");
        // The 24.80 gross are 20.84 net. PayPal takes 2.99 % of 24.80 = 0.74 plus 0.39, together
        // 1.13. The costs are 7.50 + 4.20 + 1.13 = 12.83 and the profit 20.84 - 12.83 = 8.01. The
        // margin divides by net sales, 8.01 / 20.84 = 38.44 %, the markup by the costs, 8.01 /
        // 12.83 = 62.43 %.
        QTest::newRow("shop") << shop_example("0.00") << "19,90"
                              << QStringList{"sales_gross=19,90 €",
                                             "shipping_charge_gross=4,90 €",
                                             "sales_gross_total=24,80 €",
                                             "goods_net=16,72 €",
                                             "shipping_charge_net=4,12 €",
                                             "sales_net=20,84 €",
                                             "purchase_net=7,50 €",
                                             "shipping_cost=4,20 €",
                                             "shipping_surplus_net=-0,08 €",
                                             "platform_variable=0,74 € (2,99 %)",
                                             "platform_fixed=0,39 €",
                                             "platform_total=1,13 €",
                                             "total_cost=12,83 €",
                                             "profit_eur=8,01 €",
                                             "profit_margin=38,44 %",
                                             "markup=62,43 %",
                                             "card:platform_total=1,13 €",
                                             "card:profit_margin=38,44 %"};
        // The fee is 12 % of the 34.90 gross = 4.19 plus 0.45, so 4.64. Advertising is 3 % of the
        // 29.33 net = 0.88. The costs are 10.00 + 5.49 + 4.64 + 0.88 = 21.01, the profit is 8.32.
        // The fee's VAT of 0.88 isn't a cost in this mode and lowers just the payout: 34.90 - 5.52
        // = 29.38.
        QTest::newRow("ebay net business")
            << ebay_example(ProfitMode::NET_BUSINESS, "0.00") << "29,90"
            << QStringList{"sales_net=29,33 €",
                           "platform_total=4,64 €",
                           "purchase_net=10,00 €",
                           "shipping_cost=5,49 €",
                           "ad_total=0,88 €",
                           "total_cost=21,01 €",
                           "profit_eur=8,32 €",
                           "profit_margin=28,37 %",
                           "markup=39,60 %",
                           "sales_gross_total=34,90 €",
                           "platform_variable=4,19 € (12,00 %)",
                           "platform_fixed=0,45 €",
                           "ebay_fee_net_detail=4,64 €",
                           "ebay_fee_vat=0,88 €",
                           "ebay_fee_gross=5,52 €",
                           "ebay_payout_after_fees=29,38 €",
                           "ebay_profit_mode_value=Betriebsgewinn netto",
                           "card:sales_net=29,33 €",
                           "card:profit_eur=8,32 €",
                           "card:profit_margin=28,37 %"};
        // Differs from the row above by the VAT on the fee, which now counts: 21.01 + 0.88 =
        // 21.89, and the profit falls from 8.32 to 7.44. Sales and fees stay as they were, so just
        // the changed figures are listed.
        QTest::newRow("ebay conservative cash")
            << ebay_example(ProfitMode::CONSERVATIVE_CASH, "0.00") << "29,90"
            << QStringList{"total_cost=21,89 €", "profit_eur=7,44 €", "profit_margin=25,37 %",
                           "markup=33,99 %", "ebay_profit_mode_value=Konservative Cash-Sicht",
                           "card:total_cost=21,89 €"};
        // The fee basis is the gross price: 15 % of 24.99 = 3.75 plus 0.99 makes 4.74. The costs
        // are 8.00 + 4.90 + 4.74 + 1.05 = 18.69. The FBA costs and the 0.25 for preparation are
        // filled in the example but don't count in this mode.
        QTest::newRow("amazon fbm")
            << amazon_example(false, "0.00") << "24,99"
            << QStringList{"sales_gross=24,99 €",
                           "shipping_charge_gross=0,00 €",
                           "amazon_fee_basis=24,99 €",
                           "sales_gross_total=24,99 €",
                           "sales_net=21,00 €",
                           "purchase_net=8,00 €",
                           "shipping_cost=4,90 €",
                           "platform_variable=3,75 € (15,00 %)",
                           "platform_fixed=0,99 €",
                           "platform_total=4,74 €",
                           "amazon_fee_vat=0,90 €",
                           "amazon_fee_gross=5,64 €",
                           "ad_variable=1,05 € (5,00 %)",
                           "ad_fixed=0,00 €",
                           "ad_total=1,05 €",
                           "total_cost=18,69 €",
                           "profit_eur=2,31 €",
                           "profit_margin=11,00 %",
                           "markup=12,36 %"};
        // The fee basis is the net price: 15 % of 21.00 = 3.15 plus 0.99 makes 4.14, with VAT of
        // 0.79. The costs are 8.00 + 3.20 + 0.15 + 0.25 + 4.14 + 1.05 + 0.79 = 17.58. The seller's
        // shipping of 4.90 is left out, and the fee VAT counts because this example uses the cash
        // view.
        QTest::newRow("amazon fba")
            << amazon_example(true, "0.00") << "24,99"
            << QStringList{"amazon_fee_basis=21,00 €",
                           "amazon_fba_fulfillment_fee_net=3,20 €",
                           "amazon_fba_storage_cost_net=0,15 €",
                           "amazon_fba_additional_cost_net=0,00 €",
                           "amazon_preparation_cost_net=0,25 €",
                           "platform_variable=3,15 € (15,00 %)",
                           "platform_total=4,14 €",
                           "amazon_fee_vat=0,79 €",
                           "amazon_fee_gross=4,93 €",
                           "total_cost=17,58 €",
                           "profit_eur=3,42 €",
                           "profit_margin=16,29 %",
                           "markup=19,45 %",
                           "card:platform_total=4,14 €"};
    }

    void typed_price_renders_worked_example() {
        QFETCH(CalculationInput, example);
        QFETCH(QString, typed_price);
        QFETCH(QStringList, expected);
        auto tab = make_tab(example.channel);
        tab->restore_calculation_input(example);
        // The example still has a price of zero here, so there is no result to save. This gives
        // the later check of the enabled button its meaning.
        QVERIFY(!tab->save_button->isEnabled());

        QSignalSpy updates(tab.get(), &CalculationTab::calculation_updated);
        type_into(tab->sales_gross_input, typed_price);
        // Typing passes through intermediate prices, so the number of signals isn't fixed. What
        // matters is the last one, which belongs to the complete price.
        QVERIFY(updates.count() >= 1);
        QCOMPARE(tab->sales_gross_input->text(), typed_price + " €");

        const qsizetype last = updates.count() - 1;
        QCOMPARE(arg<Channel>(updates, last, 0), example.channel);
        const auto input = arg<CalculationInput>(updates, last, 1);
        const auto result = arg<std::optional<CalculationResult>>(updates, last, 2);
        // replace() changes the fetched text itself, so the comparison with the field's text has
        // to stand before this step, while the string still has its comma.
        QCOMPARE(input.sales_gross.to_string(),
                 typed_price.replace(',', '.').toStdString());
        QVERIFY(result.has_value());
        // On success the signal's message is empty, although the label shows a success text. A
        // receiver can't take the wording of the label from the signal.
        QCOMPARE(arg<QString>(updates, last, 3), QString());
        QVERIFY(tab->current_result() == result);

        for (const QString& entry : expected) {
            // The first section is the key, and the second call takes everything after the first
            // equals sign, so an expected text could contain one itself.
            const QString key = entry.section('=', 0, 0);
            const QString text = entry.section('=', 1);
            if (key.startsWith("card:")) {
                // The five characters cut off are the card: prefix. What is left is the plain key,
                // shared by the cards and the rows.
                QCOMPARE(tab->summary_labels.at(key.mid(5).toStdString())->text(), text);
            } else {
                QCOMPARE(tab->result_labels.at(key.toStdString())->text(), text);
            }
        }
        QCOMPARE(tab->validation_label->text(), CalculationTab::SUCCESS_MESSAGE);
        QCOMPARE(tab->validation_label->property("state").toString(), QString("success"));
        QVERIFY(tab->save_button->isEnabled());
        QCOMPARE(tab->summary_labels.at("profit_eur")->objectName(), QString("summaryValuePositive"));
        QCOMPARE(tab->summary_labels.at("profit_margin")->objectName(),
                 QString("summaryValuePositive"));
        // The profit and its margin are coloured by sign, while costs stay neutral even in a
        // profitable calculation. The same split holds for the tone property of the rows below.
        QCOMPARE(tab->summary_labels.at("total_cost")->objectName(), QString("summaryValue"));
        // The window's sheet colours the signed rows by their tone, per look.
        QCOMPARE(tab->result_labels.at("markup")->property("tone").toString(), QString("positive"));
        QVERIFY(tab->result_labels.at("total_cost")->property("tone").toString().isEmpty());
    }

    void zero_price_returns_to_empty_state() {
        auto tab = make_tab(Channel::SHOP);
        // The goods are 16.72 net against 30.00 purchase and 0.99 PayPal fee, a loss of 14.27. The
        // start from a loss makes sure that the colours really have to be reset afterwards.
        tab->purchase_input->setValue(30);
        type_into(tab->sales_gross_input, "19,9");  // a loss: red colours
        QCOMPARE(tab->result_labels.at("profit_eur")->property("tone").toString(), QString("negative"));
        QCOMPARE(tab->summary_labels.at("profit_eur")->objectName(), QString("summaryValueNegative"));
        QVERIFY(tab->summary_labels.at("profit_eur")->text().startsWith("-"));

        QSignalSpy updates(tab.get(), &CalculationTab::calculation_updated);
        type_into(tab->sales_gross_input, "0");
        // Replacing the selected text by a single key changes the value once, so here the exact
        // count can be checked. A second signal would mean that the tab calculates twice per
        // change.
        QCOMPARE(updates.count(), 1);
        QVERIFY(!arg<std::optional<CalculationResult>>(updates, 0, 2).has_value());
        // Without a result the signal carries the hint as its message and the input as entered. A
        // receiver can tell this state by the empty optional.
        QCOMPARE(arg<QString>(updates, 0, 3), CalculationTab::START_HINT);
        QCOMPARE(arg<CalculationInput>(updates, 0, 1).purchase_net.to_string(),
                 std::string("30.00"));
        // The amounts as entered still show, as in the comparison; every
        // figure of the calculation goes back to "-".
        const std::map<std::string, QString> entered{
            {"purchase_net", "30,00 €"}, {"sales_gross", "0,00 €"},
            {"shipping_charge_gross", "0,00 €"}, {"shipping_cost", "0,00 €"},
            {"amazon_fba_fulfillment_fee_net", "0,00 €"}, {"amazon_fba_storage_cost_net", "0,00 €"},
            {"amazon_fba_additional_cost_net", "0,00 €"}, {"amazon_preparation_cost_net", "0,00 €"},
            {"ad_fixed", "0,00 €"}};
        // Goes through all 37 labels, also those without a row in the shop. An amount missing from
        // the map above has to read "-", so a label that begins to show an entered amount needs an
        // entry there.
        for (const auto& [key, label] : tab->result_labels) {
            const auto amount = entered.find(key);
            QCOMPARE(label->text(), amount != entered.end() ? amount->second : QString("-"));
            QVERIFY(label->property("tone").toString().isEmpty());
        }
        for (const auto& [key, label] : tab->summary_labels) {
            QCOMPARE(label->text(), QString("-"));
            QCOMPARE(label->objectName(), QString("summaryValue"));
        }
        QCOMPARE(tab->validation_label->property("state").toString(), QString("hint"));
        QVERIFY(!tab->save_button->isEnabled());
        QVERIFY(!tab->current_result().has_value());

        // No save request without a result, even if the click gets through.
        QSignalSpy saves(tab.get(), &CalculationTab::save_requested);
        // Tries the button by a mouse event and by a direct call. Both respect the disabled state,
        // and the save request must not appear on either way.
        QTest::mouseClick(tab->save_button, Qt::LeftButton);
        tab->save_button->click();
        QCOMPARE(saves.count(), 0);
    }

    void zero_profit_counts_as_positive() {
        auto tab = make_tab(Channel::SHOP);
        // 239,19 gross against 201,01 purchase: profit -0,01, margin a negative zero.
        tab->paypal_percent_input->setValue(0);
        tab->paypal_fixed_input->setValue(0);
        tab->purchase_input->setValue(201.01);
        // 239.19 / 1.19 is exactly 201.00 net, so the purchase price alone decides: 201.01 gives a
        // loss of one cent and 201.00 gives zero. The loss is too small for the margin, -0.005 %,
        // to show two places, yet the profit still counts as negative.
        tab->sales_gross_input->setValue(239.19);
        QCOMPARE(tab->result_labels.at("profit_eur")->text(), QString("-0,01 €"));
        QCOMPARE(tab->result_labels.at("profit_margin")->text(), QString("0,00 %"));
        QCOMPARE(tab->summary_labels.at("profit_eur")->objectName(), QString("summaryValueNegative"));
        // At exactly zero the colours turn positive: the rule is "not below zero", not "above
        // zero".
        tab->purchase_input->setValue(201.00);
        QCOMPARE(tab->result_labels.at("profit_eur")->text(), QString("0,00 €"));
        QCOMPARE(tab->summary_labels.at("profit_eur")->objectName(), QString("summaryValuePositive"));
        QCOMPARE(tab->summary_labels.at("profit_margin")->objectName(),
                 QString("summaryValuePositive"));
        QCOMPARE(tab->result_labels.at("profit_eur")->property("tone").toString(), QString("positive"));
    }

    void style_sheet_follows_changed_hooks() {
        // The window's style sheet picks the message line and the summary values
        // by property and object name; the tab re-polishes after each change.
        QWidget window;
        // Six different colours let the test name the rule that applied just by reading the colour
        // back. A missing repolish would leave the colour of the previous state in place.
        window.setStyleSheet(
            "QLabel#messageLabel[state=\"hint\"] { color: #000011; }"
            "QLabel#messageLabel[state=\"success\"] { color: #000022; }"
            "QLabel#messageLabel[state=\"error\"] { color: #000033; }"
            "QLabel#summaryValue { color: #000044; }"
            "QLabel#summaryValuePositive { color: #000055; }"
            "QLabel#summaryValueNegative { color: #000066; }");
        auto* layout = new QVBoxLayout(&window);
        // The tab has no smart pointer here. The layout belongs to the window and hands the tab
        // over to it, so the window deletes the tab when the test ends.
        auto* tab = new CalculationTab(Channel::EBAY, calculator, dec("19.00"));
        layout->addWidget(tab);
        window.show();
        // Once a label has been polished, the colour from the style sheet stands in its palette,
        // so it can be read without drawing anything.
        auto color = [](QLabel* label) { return label->palette().color(QPalette::WindowText).name(); };
        QLabel* profit = tab->summary_labels.at("profit_eur");

        QCOMPARE(color(tab->validation_label), QString("#000011"));
        QCOMPARE(color(profit), QString("#000044"));
        // With the default eBay fees the profit is 25.13 - 4.04 = 21.09, so the card turns
        // positive. The purchase price of 100 below turns the same card negative without a stop at
        // the empty state.
        tab->sales_gross_input->setValue(29.90);
        QCOMPARE(color(tab->validation_label), QString("#000022"));
        QCOMPARE(color(profit), QString("#000055"));
        QCOMPARE(color(tab->summary_labels.at("sales_net")), QString("#000044"));
        tab->purchase_input->setValue(100);
        QCOMPARE(color(profit), QString("#000066"));
        tab->refresh_presets({});
        // With an empty list the delete button is disabled. It is enabled by hand so that the
        // click reaches the handler, whose complaint about the missing choice is a simple way to
        // the error state.
        tab->delete_preset_button->setEnabled(true);
        QTest::mouseClick(tab->delete_preset_button, Qt::LeftButton);
        QCOMPARE(color(tab->validation_label), QString("#000033"));
        tab->sales_gross_input->setValue(0);
        QCOMPARE(color(profit), QString("#000044"));
        QCOMPARE(color(tab->validation_label), QString("#000011"));
    }

    void text_fields_recalculate_trimmed() {
        auto tab = make_tab(Channel::EBAY);
        QSignalSpy updates(tab.get(), &CalculationTab::calculation_updated);
        QTest::keyClicks(tab->product_name_input, " Napf ");
        // One signal per key: the two blanks around the four letters count too, although trimming
        // makes the record the same after the last one. The tab doesn't compare before it reports.
        QCOMPARE(updates.count(), 6);
        QCOMPARE(arg<CalculationInput>(updates, 5, 1).product_name, std::string("Napf"));
        tab->note_input->setText("   ");
        // Setting a text in one go is one change. The note is blank after trimming and arrives as
        // an empty string, not as three spaces.
        QCOMPARE(updates.count(), 7);
        QCOMPARE(arg<CalculationInput>(updates, 6, 1).note, std::string());
        // Trimming takes tabs and line breaks as well as blanks, while the blank inside the text
        // stays.
        tab->note_input->setText(" \tTeure Charge\n");
        QCOMPARE(tab->current_calculation_input().note, std::string("Teure Charge"));
    }

    void amazon_switches_between_fbm_and_fba() {
        auto tab = make_tab(Channel::AMAZON);
        const std::vector<std::string> fba_keys{
            "amazon_fba_fulfillment_fee_net", "amazon_fba_storage_cost_net",
            "amazon_fba_additional_cost_net", "amazon_preparation_cost_net"};
        // Returns a bool so that the test function itself makes the check and stops where it
        // fails. It asks for both forms, inputs and results, because the two have to change
        // together.
        auto check_view = [&](bool fba) {
            for (const RowStore* rows : {&tab->input_rows, &tab->result_rows}) {
                // The seller's shipping is the mirror image of the FBA rows, so being equal to the
                // flag is the wrong state: visible under FBA or hidden under FBM.
                if (visible_row(*rows, "shipping_cost", tab.get()) == fba) return false;
                for (const std::string& key : fba_keys) {
                    if (visible_row(*rows, key, tab.get()) != fba) return false;
                }
            }
            return true;
        };
        QVERIFY(check_view(false));
        QVERIFY(tab->amazon_mode_hint->text().startsWith("FBM aktiv: Du versendest selbst."));

        tab->shipping_input->setValue(4.90);
        tab->amazon_fba_fulfillment_input->setValue(3.20);
        tab->sales_gross_input->setValue(24.99);
        QSignalSpy updates(tab.get(), &CalculationTab::calculation_updated);
        tab->amazon_fulfillment_mode_combo->setCurrentIndex(1);
        // Several rows change their visibility and the hint gets a new text, yet the switch is one
        // change of input and causes one calculation.
        QCOMPARE(updates.count(), 1);
        QVERIFY(check_view(true));
        QCOMPARE(tab->amazon_mode_hint->text(),
                 QString("FBA aktiv: Amazon übernimmt Lager und Versand. Die relevanten "
                         "FBA-Kostenfelder sind eingeblendet."));
        // The hidden seller's shipping stays in the field and in the record.
        const auto input = arg<CalculationInput>(updates, 0, 1);
        QCOMPARE(input.amazon_fulfillment_mode, AmazonFulfillmentMode::FBA);
        QCOMPARE(input.shipping_cost.to_string(), std::string("4.90"));
        QCOMPARE(tab->shipping_input->value(), 4.90);

        tab->amazon_fulfillment_mode_combo->setCurrentIndex(0);
        QVERIFY(check_view(false));
        // The way back shows the same rule from the other side: the FBA fee entered earlier stays
        // in the record while its row is hidden, so switching back and forth loses nothing.
        QCOMPARE(tab->current_calculation_input().amazon_fba_fulfillment_fee_net.to_string(),
                 std::string("3.20"));
        QCOMPARE(tab->amazon_mode_hint->text(),
                 QString("FBM aktiv: Du versendest selbst. Relevant sind hier vor allem "
                         "Versandkosten Verkäufer netto und die Amazon-Gebühren."));
    }

    void ebay_hidden_fields_still_count() {
        auto tab = make_tab(Channel::EBAY);
        tab->restore_calculation_input(ebay_example(ProfitMode::NET_BUSINESS));
        // The field lies in the folded advanced group. The tab isn't shown in this test, so
        // visibility is asked relative to the tab.
        QVERIFY(!tab->shipping_charge_input->isVisibleTo(tab.get()));
        QCOMPARE(tab->result_labels.at("profit_eur")->text(), QString("8,32 €"));
        // Without the customer's 5.00 the gross amount falls from 34.90 to 29.90 and the net from
        // 29.33 to 25.13. The hidden field thus has a direct effect on the cards.
        tab->shipping_charge_input->setValue(0);
        QCOMPARE(tab->summary_labels.at("sales_net")->text(), QString("25,13 €"));
        QCOMPARE(tab->result_labels.at("sales_gross_total")->text(), QString("29,90 €"));
        // The costs are 10.00 + 5.49 + 4.04 fee + 0.75 advertising = 20.28, and the cash view adds
        // the fee's VAT of 0.77, which makes 21.05. The combo box works although it is hidden too.
        tab->ebay_profit_mode_combo->setCurrentIndex(1);
        QCOMPARE(tab->result_labels.at("total_cost")->text(), QString("21,05 €"));
        QCOMPARE(tab->result_labels.at("ebay_profit_mode_value")->text(),
                 QString("Konservative Cash-Sicht"));
    }

    void ebay_toggles_change_only_visibility() {
        auto tab = make_tab(Channel::EBAY);
        tab->show();
        tab->sales_gross_input->setValue(29.90);
        // Attached after the price is set, so that the final count of zero speaks about the
        // toggles alone.
        QSignalSpy updates(tab.get(), &CalculationTab::calculation_updated);
        const CalculationInput before = tab->current_calculation_input();

        QTest::mouseClick(tab->ebay_advanced_input_button, Qt::LeftButton);
        QVERIFY(tab->ebay_advanced_group->isVisible());
        QVERIFY(tab->shipping_charge_input->isVisible());
        QCOMPARE(tab->ebay_advanced_input_button->text(), QString("Erweiterte Angaben ausblenden"));
        QTest::mouseClick(tab->ebay_details_button, Qt::LeftButton);
        QVERIFY(tab->ebay_details_group->isVisible());
        QCOMPARE(tab->ebay_details_button->text(), QString("Details zur eBay-Gebühr ausblenden"));
        // The detail figures are filled by the normal calculation and just become visible here.
        // Opening the group needs no new calculation, which the missing signal confirms.
        QVERIFY(tab->result_labels.at("ebay_payout_after_fees")->isVisible());

        QTest::mouseClick(tab->ebay_advanced_input_button, Qt::LeftButton);
        QTest::mouseClick(tab->ebay_details_button, Qt::LeftButton);
        QVERIFY(!tab->ebay_advanced_group->isVisible());
        QVERIFY(!tab->ebay_details_group->isVisible());
        QCOMPARE(tab->ebay_advanced_input_button->text(), QString("Erweiterte Angaben anzeigen"));
        QCOMPARE(tab->ebay_details_button->text(), QString("Details zur eBay-Gebühr anzeigen"));
        QCOMPARE(updates.count(), 0);
        // Compares the whole record, so a toggle that cleared the advanced fields on folding would
        // be found too.
        QVERIFY(tab->current_calculation_input() == before);
    }

    void save_request_carries_the_latest_pair() {
        auto tab = make_tab(Channel::SHOP);
        tab->restore_calculation_input(shop_example("0.00"));
        QSignalSpy updates(tab.get(), &CalculationTab::calculation_updated);
        QSignalSpy saves(tab.get(), &CalculationTab::save_requested);
        // Ends with a valid price, which enables the save button. The product name comes after it,
        // so the request has to carry a change made after the first result.
        type_into(tab->sales_gross_input, "19,90");
        QTest::keyClicks(tab->product_name_input, "Kratzbaum");
        QTest::mouseClick(tab->save_button, Qt::LeftButton);
        QCOMPARE(saves.count(), 1);
        const qsizetype last = updates.count() - 1;
        const auto input = arg<CalculationInput>(saves, 0, 0);
        QVERIFY(input == arg<CalculationInput>(updates, last, 1));
        QCOMPARE(input.product_name, std::string("Kratzbaum"));
        // The optional holds a value because the price isn't zero. The saved result is the one
        // last announced, so the window stores exactly what the user saw.
        QVERIFY(arg<CalculationResult>(saves, 0, 1) ==
                *arg<std::optional<CalculationResult>>(updates, last, 2));
        QCOMPARE(arg<CalculationResult>(saves, 0, 1).profit_eur.to_string(), std::string("8.01"));
    }

    // --- Presets, default VAT and restored inputs ----------------------------

    void refresh_keeps_selection_by_text() {
        auto tab = make_tab(Channel::EBAY);
        QSignalSpy updates(tab.get(), &CalculationTab::calculation_updated);
        tab->refresh_presets({});
        QCOMPARE(tab->preset_combo->count(), 1);
        QCOMPARE(tab->preset_combo->itemText(0), QString("- Preset wählen -"));
        // The placeholder carries no data, and that marks it as "no preset". Entries with a preset
        // hold the whole record and not just its name.
        QVERIFY(!tab->preset_combo->itemData(0).isValid());
        QVERIFY(!tab->load_preset_button->isEnabled());
        QVERIFY(!tab->delete_preset_button->isEnabled());
        QVERIFY(tab->save_preset_button->isEnabled());

        // Two presets give three entries. The placeholder at index 0 shifts the presets by one, so
        // Beta stands at index 2.
        tab->refresh_presets({ebay_preset("Alpha", 1), ebay_preset("Beta", 2)});
        QCOMPARE(tab->preset_combo->count(), 3);
        QCOMPARE(tab->preset_combo->currentIndex(), 0);
        QVERIFY(tab->load_preset_button->isEnabled());
        QVERIFY(tab->delete_preset_button->isEnabled());
        QVERIFY(qvariant_cast<Preset>(tab->preset_combo->itemData(2)) == ebay_preset("Beta", 2));

        tab->preset_combo->setCurrentIndex(2);
        QCOMPARE(tab->preset_name_input->text(), QString("Beta"));
        // The name field is given a text of its own so that the refresh below can be caught if it
        // writes the selected preset's name over it.
        tab->preset_name_input->setText("Eigener Name");
        // Alpha is gone and Gamma is new, but Beta is found again by its text and stays selected.
        // The restored selection doesn't count as a choice by the user, so the name field is left
        // alone.
        tab->refresh_presets({ebay_preset("Gamma", 3), ebay_preset("Beta", 2)});
        QCOMPARE(tab->preset_combo->currentText(), QString("Beta"));
        QCOMPARE(tab->preset_combo->currentIndex(), 2);
        QCOMPARE(tab->preset_name_input->text(), QString("Eigener Name"));

        // A preset of the same text but another case is not the same.
        tab->refresh_presets({ebay_preset("beta", 2)});
        QCOMPARE(tab->preset_combo->currentIndex(), 0);
        QCOMPARE(tab->preset_name_input->text(), QString("Eigener Name"));
        QCOMPARE(updates.count(), 0);

        // The shop fills its list too, without showing it.
        auto shop = make_tab(Channel::SHOP);
        shop->refresh_presets({ebay_preset("Alpha", 1)});
        QCOMPARE(shop->preset_combo->count(), 2);
    }

    // The preset box starts as one line that says what is chosen; a click
    // or Space on it, and choosing a preset, unfold it. Only the user's own
    // folding is reported, for the window to keep.
    void preset_box_folds_to_one_line() {
        auto tab = make_tab(Channel::EBAY);
        tab->refresh_presets({ebay_preset("Alpha", 1), ebay_preset("Beta", 2)});
        tab->show();
        PresetBox* box = tab->preset_group;
        QSignalSpy folds(box, &PresetBox::collapsed_changed);
        const std::vector<QWidget*> controls{tab->preset_combo, tab->load_preset_button,
                                             tab->delete_preset_button, tab->preset_name_input,
                                             tab->save_preset_button};
        // True only when all five controls agree with the expectation. A box that hides just some
        // of its contents fails in both directions.
        const auto controls_shown = [&](bool shown) {
            for (const QWidget* control : controls) {
                if (control->isVisible() != shown) return false;
            }
            return true;
        };
        QVERIFY(box->is_collapsed());
        QVERIFY(controls_shown(false));
        QCOMPARE(box->toggle_button->text(), QString("Kein Preset gewählt"));
        // Kept as a reference: after unfolding and folding again the box has to return to exactly
        // this height, or space would be lost with each round.
        const int folded_height = box->sizeHint().height();

        QTest::mouseClick(box->toggle_button, Qt::LeftButton);
        QVERIFY(!box->is_collapsed());
        QVERIFY(controls_shown(true));
        // Folded it is lower by the two rows of the list and the name.
        QVERIFY(box->sizeHint().height() - folded_height >= 2 * tab->preset_combo->height());
        box->toggle_button->setFocus();
        // Space presses the focused button, which makes folding possible without the mouse and has
        // to lead to the same signal as a click.
        QTest::keyClick(box->toggle_button, Qt::Key_Space);
        QVERIFY(box->is_collapsed());
        QCOMPARE(box->sizeHint().height(), folded_height);

        // Choosing a preset, here by the window after saving it, unfolds the box.
        tab->select_preset_by_name("Beta");
        QVERIFY(!box->is_collapsed());
        QCOMPARE(box->toggle_button->text(), QString("Gewählt: Beta"));
        // The three reports are the click that unfolds, the key that folds and the choice of Beta
        // that unfolds again. The argument is the new collapsed state, hence false, true, false.
        QCOMPARE(folds.count(), 3);
        QCOMPARE(folds.at(0).at(0).toBool(), false);
        QCOMPARE(folds.at(1).at(0).toBool(), true);
        QCOMPARE(folds.at(2).at(0).toBool(), false);

        // The kept state is shown without a report.
        box->set_collapsed(true);
        QVERIFY(controls_shown(false));
        tab->refresh_presets({});
        QCOMPARE(box->toggle_button->text(), QString("Keine Presets gespeichert"));
        QCOMPARE(folds.count(), 3);
    }

    void selecting_fills_the_name_only() {
        auto tab = make_tab(Channel::EBAY);
        tab->refresh_presets({ebay_preset("Alpha", 1), ebay_preset("Beta", 2)});
        QSignalSpy updates(tab.get(), &CalculationTab::calculation_updated);
        const CalculationInput before = tab->current_calculation_input();
        // Choosing an entry fills the name but loads nothing. The inputs change when the load
        // button is pressed, so browsing the list can't overwrite what was typed.
        tab->preset_combo->setCurrentIndex(1);
        QCOMPARE(tab->preset_name_input->text(), QString("Alpha"));
        // Going back to the placeholder keeps the last name and doesn't clear the field.
        tab->preset_combo->setCurrentIndex(0);
        QCOMPARE(tab->preset_name_input->text(), QString("Alpha"));
        QCOMPARE(updates.count(), 0);
        QVERIFY(tab->current_calculation_input() == before);

        tab->select_preset_by_name("Beta");
        QCOMPARE(tab->preset_combo->currentIndex(), 2);
        QCOMPARE(tab->preset_name_input->text(), QString("Beta"));
        // An unknown name leaves both the selection and the name field as they are. The method
        // gives no message about it.
        tab->select_preset_by_name("Fehlt");
        QCOMPARE(tab->preset_combo->currentIndex(), 2);
        QCOMPARE(tab->preset_name_input->text(), QString("Beta"));
    }

    void loading_an_ebay_preset() {
        auto tab = make_tab(Channel::EBAY);
        tab->restore_calculation_input(ebay_example(ProfitMode::NET_BUSINESS));
        tab->product_name_input->setText("Leine");
        tab->refresh_presets({ebay_preset("Alpha", 1), ebay_preset("Beta", 2)});
        // Index 2 is Beta and not the first preset, so a load that takes the wrong entry would be
        // noticed by the name.
        tab->preset_combo->setCurrentIndex(2);
        QSignalSpy updates(tab.get(), &CalculationTab::calculation_updated);
        QTest::mouseClick(tab->load_preset_button, Qt::LeftButton);
        // Loading writes more than half a dozen fields, yet one signal follows at the end.
        // Receivers don't get to see half-loaded records.
        QCOMPARE(updates.count(), 1);

        const auto input = arg<CalculationInput>(updates, 0, 1);
        QCOMPARE(input.vat_rate_percent.to_string(), std::string("7.00"));
        QCOMPARE(input.shipping_cost.to_string(), std::string("4.95"));
        QCOMPARE(input.platform_percent_fee.to_string(), std::string("11.00"));
        QCOMPARE(input.platform_fixed_fee.to_string(), std::string("0.35"));
        QCOMPARE(input.ad_percent_fee.to_string(), std::string("2.00"));
        QCOMPARE(input.ad_fixed_cost.to_string(), std::string("0.10"));
        QCOMPARE(input.ebay_profit_mode, ProfitMode::CONSERVATIVE_CASH);
        // An eBay preset clears the customer's shipping; price and name stay.
        QCOMPARE(input.shipping_charge_gross.to_string(), std::string("0.00"));
        // A preset has no price, purchase cost or product name of its own. These describe the
        // article and have to survive the load.
        QCOMPARE(input.sales_gross.to_string(), std::string("29.90"));
        QCOMPARE(input.purchase_net.to_string(), std::string("10.00"));
        QCOMPARE(input.product_name, std::string("Leine"));
        QCOMPARE(tab->preset_combo->currentText(), QString("Beta"));
        QCOMPARE(tab->preset_name_input->text(), QString("Beta"));
        QVERIFY(arg<std::optional<CalculationResult>>(updates, 0, 2).has_value());
    }

    void a_loaded_preset_says_what_changed_and_can_be_undone() {
        auto tab = make_tab(Channel::EBAY);
        tab->show();
        tab->activateWindow();
        // The undo works as a keyboard shortcut, and Qt delivers those only in an active window.
        QVERIFY(QTest::qWaitForWindowActive(tab.get()));
        const CalculationInput typed = ebay_example(ProfitMode::NET_BUSINESS);
        tab->restore_calculation_input(typed);
        tab->product_name_input->setText(QStringLiteral("Leine"));
        // Taken after the product name is set, so a complete undo is measured by the text field as
        // well and not by numbers alone.
        const CalculationInput before = tab->current_calculation_input();
        // VAT, platform fees and profit mode equal those of the example, while shipping and
        // advertising differ. The message can thus be checked for what it names and for what it
        // leaves out.
        Preset plain{.name = "Ohne Versand",
                     .channel = Channel::EBAY,
                     .vat_rate_percent = dec("19.00"),
                     .shipping_cost = dec("0.00"),
                     .paypal_percent_fee = dec("0.00"),
                     .paypal_fixed_fee = dec("0.00"),
                     .platform_percent_fee = dec("12.00"),
                     .platform_fixed_fee = dec("0.45"),
                     .ad_percent_fee = dec("0.00"),
                     .ad_fixed_cost = dec("0.00"),
                     .preset_id = 5};
        tab->refresh_presets({plain});
        // Setting the index again is harmless when the preset is still chosen. The helper ends by
        // checking that an undo is on offer, which each of its uses below relies on.
        const auto load = [&] {
            tab->preset_combo->setCurrentIndex(1);
            QTest::mouseClick(tab->load_preset_button, Qt::LeftButton);
            QVERIFY(tab->load_undo->offered());
        };
        load();
        const ProfitCalculator calculator;
        // Calculates independently of the tab. With the example the profit rises from 8.32 to
        // 25.13 - 10.00 - 4.04 = 11.09, so the message has to read 8,32 € → 11,09 €.
        const auto profit = [&](const CalculationInput& input) {
            return QString::fromStdString(format_currency(calculator.calculate(input).profit_eur));
        };
        // Each changed field with its old and new value, and the profit.
        const QString message = tab->validation_label->text();
        for (const QString& part :
             {QStringLiteral("Preset 'Ohne Versand' geladen."),
              QStringLiteral("Versand vom Kunden brutto: 5,00 € → 0,00 €"),
              QStringLiteral("Versandkosten netto: 5,49 € → 0,00 €"),
              QStringLiteral("Werbekosten in %: 3,00 % → 0,00 %"),
              QStringLiteral("Gewinn: %1 → %2").arg(profit(before), profit(tab->current_calculation_input())),
              QStringLiteral(">Rückgängig</a> (Strg+Z)")}) {
            // Prints the whole message when a part is missing. The bare macro would report just
            // that the condition was false.
            QVERIFY2(message.contains(part), qPrintable(message));
        }
        // Unchanged fields are not named.
        QVERIFY(!message.contains(QStringLiteral("Umsatzsteuer")));
        QVERIFY(!message.contains(QStringLiteral("Leine")));

        // Ctrl+Z, wherever the focus is in the window, brings every input back.
        QSignalSpy updates(tab.get(), &CalculationTab::calculation_updated);
        // The key is sent to the load button and not to an input field. A text field with the
        // focus might use the combination for its own undo.
        QTest::keyClick(tab->load_preset_button, Qt::Key_Z, Qt::ControlModifier);
        // The undo brings back several fields but calculates once, just as the load does.
        QCOMPARE(updates.count(), 1);
        QCOMPARE(tab->current_calculation_input(), before);
        QVERIFY(!tab->load_undo->offered());
        QVERIFY(!tab->validation_label->text().contains(QStringLiteral("Rückgängig")));
        // A second Ctrl+Z does nothing more.
        QTest::keyClick(tab->load_preset_button, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(updates.count(), 1);

        // The link in the message line does the same.
        load();
        QVERIFY(tab->validation_label->textInteractionFlags() & Qt::LinksAccessibleByMouse);
        // The signal is emitted directly, since the position of the link inside the label depends
        // on font and line breaks. The flag checked before it makes sure that a mouse could reach
        // the link.
        emit tab->validation_label->linkActivated(QStringLiteral("undo"));
        QVERIFY(!tab->load_undo->offered());
        QCOMPARE(tab->current_calculation_input(), before);

        // A new edit after the load ends the offer; Ctrl+Z then changes nothing.
        load();
        // The first key already changes the purchase price and ends the offer. Otherwise an undo
        // would throw away the newer edit together with the preset.
        type_into(tab->purchase_input, QStringLiteral("11,00"));
        QVERIFY(!tab->load_undo->offered());
        const CalculationInput edited = tab->current_calculation_input();
        QTest::keyClick(tab->load_preset_button, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(tab->current_calculation_input(), edited);

        // Loading what the tab holds already offers nothing.
        tab->preset_combo->setCurrentIndex(1);
        QTest::mouseClick(tab->load_preset_button, Qt::LeftButton);
        QVERIFY(!tab->load_undo->offered());
    }

    void loading_an_amazon_preset() {
        auto tab = make_tab(Channel::AMAZON);
        tab->restore_calculation_input(amazon_example(false));
        // Clearing the customer's shipping is special to eBay presets. 2.50 differs from the
        // default 0.00, so the check shows that an Amazon preset leaves the field as it was.
        tab->shipping_charge_input->setValue(2.50);
        tab->refresh_presets({amazon_fba_preset("FBA", 7)});
        tab->preset_combo->setCurrentIndex(1);
        QSignalSpy updates(tab.get(), &CalculationTab::calculation_updated);
        QTest::mouseClick(tab->load_preset_button, Qt::LeftButton);
        QCOMPARE(updates.count(), 1);
        const auto input = arg<CalculationInput>(updates, 0, 1);
        QCOMPARE(input.shipping_charge_gross.to_string(), std::string("2.50"));
        QCOMPARE(input.amazon_fulfillment_mode, AmazonFulfillmentMode::FBA);
        QCOMPARE(input.amazon_fee_basis_mode, AmazonFeeBasisMode::NET_SALES);
        QCOMPARE(input.amazon_profit_mode, ProfitMode::CONSERVATIVE_CASH);
        QCOMPARE(input.amazon_preparation_cost_net.to_string(), std::string("0.25"));
        // The preset's 3.00 replaces the 4.90 even though the FBA view hides the row. After a
        // switch back to FBM the new value would count.
        QCOMPARE(input.shipping_cost.to_string(), std::string("3.00"));
        // The mode comes from the preset and not from a click on the combo box, and the rows in
        // both forms as well as the hint have to follow it all the same.
        QVERIFY(visible_row(tab->input_rows, "amazon_fba_storage_cost_net", tab.get()));
        QVERIFY(!visible_row(tab->result_rows, "shipping_cost", tab.get()));
        QVERIFY(tab->amazon_mode_hint->text().startsWith("FBA aktiv"));
    }

    void preset_errors_keep_the_result() {
        auto tab = make_tab(Channel::EBAY);
        tab->refresh_presets({ebay_preset("Alpha", 1)});
        tab->sales_gross_input->setValue(29.90);
        QSignalSpy updates(tab.get(), &CalculationTab::calculation_updated);
        QSignalSpy deletes(tab.get(), &CalculationTab::preset_delete_requested);

        // A filled list enables the button, but the placeholder is still selected. The click
        // therefore reaches the handler and has to be refused there.
        QTest::mouseClick(tab->load_preset_button, Qt::LeftButton);
        QCOMPARE(tab->validation_label->text(), QString("Bitte ein vorhandenes Preset auswählen."));
        QCOMPARE(tab->validation_label->property("state").toString(), QString("error"));
        QTest::mouseClick(tab->delete_preset_button, Qt::LeftButton);
        QCOMPARE(tab->validation_label->text(),
                 QString("Bitte zuerst ein vorhandenes Preset auswählen."));
        QCOMPARE(deletes.count(), 0);
        QCOMPARE(updates.count(), 0);
        QVERIFY(tab->save_button->isEnabled());
        QVERIFY(tab->current_result().has_value());
        // 29.90 gross are 25.13 net. The default fees are 3.59 + 0.45 = 4.04, and with no purchase
        // cost 21.09 remain. The error message has not touched this figure.
        QCOMPARE(tab->result_labels.at("profit_eur")->text(), QString("21,09 €"));

        // The next recalculation replaces the message.
        tab->purchase_input->setValue(1);
        QCOMPARE(tab->validation_label->text(), CalculationTab::SUCCESS_MESSAGE);

        tab->preset_combo->setCurrentIndex(1);
        QTest::mouseClick(tab->delete_preset_button, Qt::LeftButton);
        QCOMPARE(deletes.count(), 1);
        QVERIFY(arg<Preset>(deletes, 0, 0) == ebay_preset("Alpha", 1));
        // The tab only asks for the deletion. Its list still holds the placeholder and Alpha,
        // until the window passes in a new list.
        QCOMPARE(tab->preset_combo->count(), 2);
    }

    void saving_a_preset_data() {
        QTest::addColumn<QString>("name_field");
        QTest::addColumn<bool>("dialog_answers");
        QTest::addColumn<QString>("dialog_answer");
        QTest::addColumn<int>("dialog_requests");
        QTest::addColumn<QString>("saved_name");  // empty: nothing emitted
        QTest::addColumn<QString>("message");
        // The columns keep apart whether the dialog answers and what it answers. An empty text
        // alone couldn't tell a cancelled dialog from one that was confirmed without a name.
        QTest::newRow("name in the field") << "  Mein Preset " << false << "" << 0
                                           << "Mein Preset" << CalculationTab::START_HINT;
        QTest::newRow("name from the dialog") << "" << true << " Neu  " << 1 << "Neu"
                                              << CalculationTab::START_HINT;
        // Cancelling isn't an error: nothing is saved, and the message line keeps the hint it had
        // before.
        QTest::newRow("dialog cancelled") << "" << false << "" << 1 << "" << CalculationTab::START_HINT;
        // Blanks in the name field count as no name, so the dialog is asked. Its answer is trimmed
        // in the same way, and since nothing is left of it, the save is refused with a message.
        QTest::newRow("only white space") << "   " << true << " \t" << 1 << ""
                                          << "Bitte einen Presetnamen eingeben.";
    }

    void saving_a_preset() {
        QFETCH(QString, name_field);
        QFETCH(bool, dialog_answers);
        QFETCH(QString, dialog_answer);
        QFETCH(int, dialog_requests);
        QFETCH(QString, saved_name);
        QFETCH(QString, message);
        // The fake is declared before the object that puts it in place, and the tab after both.
        // They are destroyed in reverse order, so the fake outlives its users.
        FakeDialogs fake;
        if (dialog_answers) fake.answer = dialog_answer;
        const ScopedDialogProvider scoped(fake);

        auto tab = make_tab(Channel::AMAZON);
        tab->amazon_fba_storage_input->setValue(0.15);  // hidden in FBM view
        tab->amazon_profit_mode_combo->setCurrentIndex(1);
        tab->vat_input->setValue(7);
        // The price is zero on purpose: a preset can be saved without a result. Members not named
        // here take their defaults, which is where the later checks for FBM and for a fixed fee of
        // 0.00 come from.
        tab->restore_calculation_input(CalculationInput{
            .channel = Channel::AMAZON,
            .purchase_net = dec("0.00"),
            .shipping_cost = dec("4.90"),
            .sales_gross = dec("0.00"),
            .vat_rate_percent = dec("7.00"),
            .paypal_percent_fee = dec("2.99"),  // unplaced on Amazon; never in a preset
            .platform_percent_fee = dec("15.00"),
            .amazon_profit_mode = ProfitMode::CONSERVATIVE_CASH,
            .amazon_fba_storage_cost_net = dec("0.15"),
        });
        tab->preset_name_input->setText(name_field);
        QSignalSpy saves(tab.get(), &CalculationTab::preset_save_requested);
        QTest::mouseClick(tab->save_preset_button, Qt::LeftButton);

        // Checked in each row, also for the expected zero: a usable name in the field must not
        // bring up the dialog.
        QCOMPARE(fake.text_requests, dialog_requests);
        if (dialog_requests > 0) {
            QCOMPARE(fake.title, QString("Preset speichern"));
            QCOMPARE(fake.label, QString("Wie soll das Preset heißen?"));
            // The list of this tab was never filled: no text to offer.
            QCOMPARE(fake.initial_text, QString());
        }
        QCOMPARE(tab->validation_label->text(), message);
        if (saved_name.isEmpty()) {
            QCOMPARE(saves.count(), 0);
            return;
        }
        QCOMPARE(saves.count(), 1);
        // The trimmed name is written back to the field, also when it came from the dialog, so the
        // field shows what was saved.
        QCOMPARE(tab->preset_name_input->text(), saved_name);
        const auto preset = arg<Preset>(saves, 0, 0);
        QCOMPARE(QString::fromStdString(preset.name), saved_name);
        QCOMPARE(preset.channel, Channel::AMAZON);
        QCOMPARE(preset.vat_rate_percent.to_string(), std::string("7.00"));
        QCOMPARE(preset.shipping_cost.to_string(), std::string("4.90"));
        QCOMPARE(preset.paypal_percent_fee.to_string(), std::string("0.00"));
        QCOMPARE(preset.platform_percent_fee.to_string(), std::string("15.00"));
        QCOMPARE(preset.platform_fixed_fee.to_string(), std::string("0.00"));
        QCOMPARE(preset.amazon_profit_mode, ProfitMode::CONSERVATIVE_CASH);
        QCOMPARE(preset.amazon_fulfillment_mode, AmazonFulfillmentMode::FBM);
        // The storage cost is hidden in the FBM view but still goes into the preset. The PayPal
        // fee, which Amazon has no use for, is dropped instead.
        QCOMPARE(preset.amazon_fba_storage_cost_net.to_string(), std::string("0.15"));
        QCOMPARE(preset.ebay_profit_mode, ProfitMode::NET_BUSINESS);
        // The tab doesn't assign an id. An empty one marks a preset that has not been stored yet.
        QVERIFY(!preset.preset_id.has_value());
    }

    void name_dialog_starts_empty() {
        FakeDialogs fake;
        const ScopedDialogProvider scoped(fake);
        auto tab = make_tab(Channel::EBAY);
        tab->refresh_presets({ebay_preset("Alpha", 1)});
        // The fake has no answer set and so cancels. Just the way the dialog is asked matters
        // here.
        QTest::mouseClick(tab->save_preset_button, Qt::LeftButton);
        QCOMPARE(fake.initial_text, QString());
        tab->preset_combo->setCurrentIndex(1);
        // The choice of the preset has filled the name field. It has to be emptied again, or the
        // name would be taken from there and the dialog left out.
        tab->preset_name_input->clear();
        QTest::mouseClick(tab->save_preset_button, Qt::LeftButton);
        QCOMPARE(fake.initial_text, QString());
        QCOMPARE(fake.text_requests, 2);
    }

    void saving_under_a_listed_name_data() {
        QTest::addColumn<QString>("typed_name");  // empty: asked for in the dialog
        QTest::addColumn<QString>("dialog_answer");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("question");  // empty: none asked
        QTest::addColumn<QString>("saved_name");  // empty: nothing emitted
        QTest::addColumn<QString>("message");
        // The start hint stands for an unchanged message line, as no price is entered in this
        // test. Neither a save nor a declined question writes a message.
        const QString start = CalculationTab::START_HINT;
        const QString refused = "'- Preset wählen -' ist kein gültiger Presetname.";
        QTest::newRow("new name") << "Gamma" << "" << false << "" << "Gamma" << start;
        QTest::newRow("listed name, yes") << "Alpha" << "" << true
                                          << "Preset speichern|Preset 'Alpha' überschreiben?"
                                          << "Alpha" << start;
        // The name is trimmed before it is compared with the list. Otherwise " Beta " would pass
        // as new and overwrite without a question.
        QTest::newRow("listed name, no") << " Beta " << "" << false
                                         << "Preset speichern|Preset 'Beta' überschreiben?" << ""
                                         << start;
        QTest::newRow("listed name from the dialog, no")
            << "" << "Alpha" << false << "Preset speichern|Preset 'Alpha' überschreiben?" << ""
            << start;
        // Names are compared with regard to case, in line with the refresh, which doesn't take
        // "beta" for "Beta".
        QTest::newRow("another case is another name") << "alpha" << "" << false << "" << "alpha"
                                                      << start;
        // The answer is yes in both placeholder rows, yet no question is expected. The text is
        // refused before the check for a listed name, since a preset of that name couldn't be told
        // from the entry for "no choice".
        QTest::newRow("placeholder typed") << "- Preset wählen -" << "" << true << "" << ""
                                           << refused;
        QTest::newRow("placeholder in the dialog") << "" << " - Preset wählen - " << true << ""
                                                   << "" << refused;
    }

    void saving_under_a_listed_name() {
        QFETCH(QString, typed_name);
        QFETCH(QString, dialog_answer);
        QFETCH(bool, yes);
        QFETCH(QString, question);
        QFETCH(QString, saved_name);
        QFETCH(QString, message);
        FakeDialogs fake;
        // Set in each row, even when empty. Where a name is typed the dialog isn't opened, so the
        // value has no effect there.
        fake.answer = dialog_answer;
        fake.yes = yes;
        const ScopedDialogProvider scoped(fake);
        auto tab = make_tab(Channel::EBAY);
        tab->show();
        tab->refresh_presets({ebay_preset("Alpha", 1), ebay_preset("Beta", 2)});
        QSignalSpy saves(tab.get(), &CalculationTab::preset_save_requested);

        tab->preset_name_input->setFocus();
        for (const QChar c : typed_name) {  // key by key, umlauts too
            // Sends the character as the text of an unknown key, because letters such as ä have no
            // simple key code to click. The comparison that follows makes sure that they all
            // arrived before the save button is pressed.
            QTest::sendKeyEvent(QTest::Click, tab->preset_name_input, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        }
        QCOMPARE(tab->preset_name_input->text(), typed_name);
        QTest::mouseClick(tab->save_preset_button, Qt::LeftButton);

        // Compares the whole list, so a second question or one asked without need fails as well.
        QCOMPARE(fake.questions, question.isEmpty() ? QStringList() : QStringList{question});
        QCOMPARE(tab->validation_label->text(), message);
        QCOMPARE(saves.count(), saved_name.isEmpty() ? 0 : 1);
        if (!saved_name.isEmpty()) {
            QCOMPARE(QString::fromStdString(arg<Preset>(saves, 0, 0).name), saved_name);
        }
    }

    void default_vat_request() {
        auto tab = make_tab(Channel::SHOP);
        tab->vat_input->setValue(7);
        QSignalSpy requests(tab.get(), &CalculationTab::default_vat_requested);
        QSignalSpy updates(tab.get(), &CalculationTab::calculation_updated);
        QTest::mouseClick(tab->default_vat_button, Qt::LeftButton);
        QCOMPARE(requests.count(), 1);
        // The rate arrives as a decimal with two places, read from the field and not from the
        // default that the tab was built with.
        QCOMPARE(arg<Decimal>(requests, 0, 0).to_string(), std::string("7.00"));
        QCOMPARE(tab->vat_input->value(), 7.0);
        // The button passes on a wish and changes no input, so there is nothing to recalculate.
        QCOMPARE(updates.count(), 0);
    }

    void restore_emits_exactly_once() {
        auto tab = make_tab(Channel::AMAZON);
        tab->refresh_presets({amazon_fba_preset("FBA", 7)});
        tab->preset_name_input->setText("Mein Name");
        QSignalSpy updates(tab.get(), &CalculationTab::calculation_updated);
        const CalculationInput restored = amazon_example(true);
        tab->restore_calculation_input(restored);

        // Restoring writes all fields, and the change of each one alone would start a calculation.
        // Exactly one signal shows that these are held back until the record is complete.
        QCOMPARE(updates.count(), 1);
        // The whole record survives the way through the widgets, which holds because its values
        // lie within the field ranges and belong to this channel. The next record breaks both
        // conditions.
        QVERIFY(arg<CalculationInput>(updates, 0, 1) == restored);
        QVERIFY(tab->current_calculation_input() == restored);
        QCOMPARE(tab->amazon_fulfillment_mode_combo->currentIndex(), 1);
        QVERIFY(visible_row(tab->input_rows, "amazon_fba_fulfillment_fee_net", tab.get()));
        QVERIFY(!visible_row(tab->input_rows, "shipping_cost", tab.get()));
        QCOMPARE(tab->result_labels.at("profit_eur")->text(), QString("3,42 €"));
        // The preset controls are left alone.
        QCOMPARE(tab->preset_name_input->text(), QString("Mein Name"));
        QCOMPARE(tab->preset_combo->currentIndex(), 0);

        // Every field is written, also those this tab does not place.
        const CalculationInput foreign{
            .channel = Channel::SHOP,
            .purchase_net = dec("1.00"),
            .shipping_cost = dec("0.00"),
            .sales_gross = dec("0.00"),
            .vat_rate_percent = dec("100"),
            .paypal_percent_fee = dec("150"),
            .ebay_profit_mode = ProfitMode::CONSERVATIVE_CASH,
            .product_name = "  Name mit Rand ",
        };
        tab->restore_calculation_input(foreign);
        QCOMPARE(updates.count(), 2);
        QCOMPARE(tab->vat_input->text(), QString("99,99 %"));  // clamped
        QCOMPARE(tab->paypal_percent_input->value(), 100.0);
        QCOMPARE(tab->ebay_profit_mode_combo->currentIndex(), 1);
        // The record doesn't name a fulfillment mode, so the default FBM replaces the FBA of the
        // record before. A restore leaves nothing behind from the previous state.
        QCOMPARE(tab->amazon_fulfillment_mode_combo->currentIndex(), 0);
        // The field keeps the text as given, blanks included. Trimming takes place when the record
        // is read from the form, not when it is written to it.
        QCOMPARE(tab->product_name_input->text(), QString("  Name mit Rand "));
        QVERIFY(!arg<std::optional<CalculationResult>>(updates, 1, 2).has_value());
        QVERIFY(visible_row(tab->input_rows, "shipping_cost", tab.get()));
    }

    void saved_calculation_is_calculated_anew() {
        auto tab = make_tab(Channel::EBAY);
        const CalculationInput input = ebay_example(ProfitMode::NET_BUSINESS);
        // The stored result belongs to a price of 99.00 while the stored input says 29.90. If the
        // tab showed the saved figures, the profit would not be the 8.32 expected below.
        const CalculationResult stale = calculator.calculate(ebay_example(ProfitMode::NET_BUSINESS, "99.00"));
        const SavedCalculation saved{
            .created_at = LocalDateTime{.year = 2024, .month = 5, .day = 1},
            .calculation_input = input,
            .calculation_result = stale,
            .calculation_id = 12,
        };
        QSignalSpy updates(tab.get(), &CalculationTab::calculation_updated);
        tab->load_saved_calculation(saved);
        QCOMPARE(updates.count(), 1);
        QCOMPARE(tab->summary_labels.at("profit_eur")->text(), QString("8,32 €"));
        // Compares the complete result with a fresh calculation, so other stale figures would be
        // found besides the profit.
        QVERIFY(*tab->current_result() == calculator.calculate(input));
    }

    void calculation_choices_explain_themselves() {
        auto ebay = make_tab(Channel::EBAY);
        auto amazon = make_tab(Channel::AMAZON);
        amazon->show();
        // The eBay choice comes from the eBay tab, the other two from the Amazon tab, as each is
        // checked on the tab where the user meets it.
        for (QComboBox* combo : {ebay->ebay_profit_mode_combo, amazon->amazon_profit_mode_combo,
                                 amazon->amazon_fee_basis_mode_combo}) {
            QCOMPARE(combo->count(), 2);
            const QString first = combo->itemData(0, Qt::ToolTipRole).toString();
            const QString second = combo->itemData(1, Qt::ToolTipRole).toString();
            for (const QString& tip : {first, second}) {
                // One German sentence that says what is counted and for whom.
                QVERIFY2(tip.endsWith(u'.') && tip.count(u'.') == 1, qPrintable(tip));
                QVERIFY2(tip.contains(QStringLiteral("gebühr"), Qt::CaseInsensitive) &&
                             tip.contains(QStringLiteral("Wahl")), qPrintable(tip));
            }
            QVERIFY(first != second);
        }
        // The closed box tells about the choice it shows, also after a key.
        QComboBox* basis = amazon->amazon_fee_basis_mode_combo;
        QCOMPARE(basis->toolTip(), basis->itemData(0, Qt::ToolTipRole).toString());
        basis->setFocus();
        // The arrow key changes the choice without opening the list. The tooltip of the closed box
        // has to follow the index and not just a click on an entry.
        QTest::keyClick(basis, Qt::Key_Down);
        QCOMPARE(basis->currentIndex(), 1);
        QCOMPARE(basis->toolTip(), basis->itemData(1, Qt::ToolTipRole).toString());
        QVERIFY(basis->toolTip().contains(QStringLiteral("Nettoerlös")));
    }

    void choices_match_by_member_or_text() {
        auto tab = make_tab(Channel::AMAZON);
        QComboBox* combo = tab->amazon_profit_mode_combo;
        {
            // Rebuilding the list would make the combo box report changed choices. The blocker
            // keeps the tab from reacting to the half-built list and ends with the block.
            const QSignalBlocker blocker(combo);
            combo->clear();
            // These entries carry the member's name as text instead of the enum value. Restoring
            // has to find "conservative_cash" for the cash view, and reading the form has to turn
            // the text back into the member.
            combo->addItem("Netto", QStringLiteral("net_business"));
            combo->addItem("Cash", QStringLiteral("conservative_cash"));
        }
        tab->restore_calculation_input(amazon_example(true));
        QCOMPARE(combo->currentIndex(), 1);
        QCOMPARE(tab->current_calculation_input().amazon_profit_mode, ProfitMode::CONSERVATIVE_CASH);
        // A restored member that no item stands for keeps the current item.
        {
            const QSignalBlocker blocker(combo);
            // Removing the net entry leaves the cash entry at index 0. The FBM example below asks
            // for the net view, finds no entry for it and keeps the cash one.
            combo->removeItem(0);
        }
        tab->restore_calculation_input(amazon_example(false));
        QCOMPARE(combo->currentIndex(), 0);
        // An empty choice reads as the default.
        {
            const QSignalBlocker blocker(combo);
            // With no entries the combo box has no current data. Reading the form then falls back
            // to the net business view instead of failing.
            combo->clear();
        }
        QCOMPARE(tab->current_calculation_input().amazon_profit_mode, ProfitMode::NET_BUSINESS);
    }
};

// Creates the QApplication that widgets need and runs the private slots in the order of their
// declaration. The class with its Q_OBJECT macro stands in this source file, so its generated code
// is included at the end, after the class is complete.
QTEST_MAIN(ChannelTabTest)
#include "channel_tab_test.moc"
