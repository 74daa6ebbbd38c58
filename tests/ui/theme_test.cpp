// Themes: the theme list, the Fusion style with the standard or the dark
// palette, and the two window style sheets (rule order, parsing by Qt and
// the looks that follow from the order of the rules).

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>
#include <algorithm>
#include <iterator>
#include <memory>

#include "ui/common/app_style.h"
#include "ui/common/theme.h"

using namespace gewinnrechner;

namespace {

// The selectors of the sheet in the order in which later rules win.
const QStringList SELECTORS{
    "QMainWindow",
    "QWidget",
    "QScrollArea",
    "QGroupBox",
    "QGroupBox::title",
    "QLineEdit, QDoubleSpinBox, QComboBox, QTableWidget",
    "QLineEdit:focus, QDoubleSpinBox:focus, QComboBox:focus",
    "QPushButton",
    "QPushButton:hover",
    "QPushButton:pressed",
    "QPushButton[buttonStyle=\"secondary\"]",
    "QPushButton[buttonStyle=\"secondary\"]:hover",
    "QPushButton[buttonStyle=\"danger\"]",
    "QPushButton[buttonStyle=\"danger\"]:hover",
    "QPushButton[buttonStyle=\"quiet\"]",
    "QPushButton:disabled",
    "QPushButton:focus",
    "QPushButton[buttonStyle=\"secondary\"]:focus, QPushButton[buttonStyle=\"quiet\"]:focus",
    "QPushButton[buttonStyle=\"danger\"]:focus",
    "QTabWidget::pane",
    "QTabBar::tab",
    "QTabBar::tab:hover",
    "QTabBar::tab:selected",
    "QHeaderView::section",
    "QTableWidget",
    "QToolBar",
    "QSplitter::handle",
    "QStatusBar",
    "QLabel#sectionHint",
    "QLabel#modeHint",
    "QLabel#messageLabel",
    "QLabel#messageLabel[state=\"hint\"]",
    "QLabel#messageLabel[state=\"success\"]",
    "QLabel#messageLabel[state=\"error\"]",
    "QFrame#summaryCard",
    "QLabel#summaryCaption",
    "QLabel#summaryValue",
    "QLabel#summaryValuePositive",
    "QLabel#summaryValueNegative",
    "QLabel[tone=\"positive\"]",
    "QLabel[tone=\"negative\"]",
    "QLabel[costPart=\"true\"]",
};

// One rule as text. The selector keeps its comma list in one piece, and the declarations keep
// their order in the sheet, so both can be compared with literal strings.
struct Rule {
    QString selector;
    QStringList declarations;
};

// Splits a sheet into its rules: "selector { declaration; ... }".
QList<Rule> parse_rules(const QString& sheet) {
    QList<Rule> rules;
    // The selector is everything between the previous closing brace and the next opening one, and
    // the body runs to the first closing brace. Nested braces are therefore not understood, and a
    // comment between two rules would end up in the selector of the second.
    static const QRegularExpression rule_pattern(QStringLiteral("([^{}]+)\\{([^{}]*)\\}"));
    for (auto it = rule_pattern.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Only the ends are trimmed. Spacing inside a selector stays as the sheet writes it, so
        // the literals in these tests must match it character by character.
        Rule rule{match.captured(1).trimmed(), {}};
        // The piece after the last semicolon is blank and is dropped below. A body of " color:
        // #ffffff;\n border: none;\n" splits into three pieces and leaves "color: #ffffff" and
        // "border: none".
        for (const QString& declaration : match.captured(2).split(u';')) {
            const QString trimmed = declaration.simplified();
            if (!trimmed.isEmpty()) rule.declarations << trimmed;
        }
        rules << rule;
    }
    return rules;
}

// Looks a rule up by its full selector text, not by what it would match. "QTableWidget" finds the
// rule of that exact name and not the comma list that also mentions it; if a selector occurs
// twice, the first rule is returned.
QStringList declarations_of(const QString& sheet, const QString& selector) {
    for (const Rule& rule : parse_rules(sheet)) {
        if (rule.selector == selector) return rule.declarations;
    }
    // A marker keeps a missing rule apart from a rule with an empty body, and it shows up in the
    // output of a failed comparison. It holds no colon and equals no property name, so
    // sheet_color() finds nothing in it and returns an invalid colour.
    return {QStringLiteral("<no rule>")};
}

// Collects Qt's warnings while it lives.
class MessageCapture {
public:
    // The list is shared by all captures, so it is emptied here and each capture starts without
    // the messages of the one before. For the same reason two captures must not overlap: the inner
    // one would wipe what the outer one has collected.
    MessageCapture() { previous_ = qInstallMessageHandler(&MessageCapture::handle); messages().clear(); }
    // QVERIFY and QCOMPARE leave the test function with a return when they fail. Restoring the
    // handler in the destructor covers that path as well.
    ~MessageCapture() { qInstallMessageHandler(previous_); }
    // Static because Qt takes a plain function pointer as handler, which cannot carry an object.
    // The list sits inside the function, so it is created on first use.
    static QStringList& messages() {
        static QStringList list;
        return list;
    }
    static bool has_parse_failure() {
        for (const QString& message : messages()) {
            if (message.contains(QStringLiteral("Could not parse"))) return true;
        }
        return false;
    }

private:
    // Messages are stored and not passed on to the previous handler, so they do not appear in the
    // test output by themselves. A test has to print messages() when it fails.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) {
        // The offscreen platform's notice about size hints is not about sheets.
        if (!message.contains(QStringLiteral("propagateSizeHints"))) messages() << message;
    }
    QtMessageHandler previous_;
};

// A window that carries every type selector and every hook of the sheet.
std::unique_ptr<QMainWindow> window_with_every_hook() {
    // The window is the only object held by a smart pointer. The widgets below are created without
    // a parent and get one when they are put into a layout, tab, splitter or scroll area, so they
    // are deleted with the window.
    auto window = std::make_unique<QMainWindow>();
    window->addToolBar(QStringLiteral("Werkzeuge"))->addWidget(new QComboBox);
    window->statusBar()->showMessage(QStringLiteral("Bereit"));

    auto* splitter = new QSplitter(Qt::Vertical);
    auto* tabs = new QTabWidget;
    auto* scroll = new QScrollArea;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* group = new QGroupBox(QStringLiteral("Eingaben"));
    auto* group_layout = new QVBoxLayout(group);
    group_layout->addWidget(new QLineEdit(QStringLiteral("Futternapf")));
    group_layout->addWidget(new QDoubleSpinBox);
    group_layout->addWidget(new QComboBox);
    layout->addWidget(group);

    // Adds a label whose text and object name are the same. Without a state the property stays
    // unset, so no [state="..."] rule can match. The callers set the style sheet after this
    // function returns, so names and properties are in place when the selectors are evaluated.
    auto add_label = [&](const char* name, const char* state = nullptr) {
        auto* label = new QLabel(QString::fromLatin1(name));
        label->setObjectName(QString::fromLatin1(name));
        if (state) label->setProperty("state", QString::fromLatin1(state));
        layout->addWidget(label);
    };
    add_label("sectionHint");
    add_label("modeHint");
    // Three labels share one object name and differ only in their state. A lookup by name alone is
    // therefore ambiguous, and hooks_take_their_backgrounds() also compares the property.
    add_label("messageLabel", "hint");
    add_label("messageLabel", "success");
    add_label("messageLabel", "error");

    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("summaryCard"));
    auto* card_layout = new QVBoxLayout(card);
    // The four names are matched by ID selectors, which tell the caption, the neutral value and
    // the two signed values apart on the same card.
    for (const char* name : {"summaryCaption", "summaryValue", "summaryValuePositive", "summaryValueNegative"}) {
        auto* label = new QLabel(QStringLiteral("12,34 €"));
        label->setObjectName(QString::fromLatin1(name));
        card_layout->addWidget(label);
    }
    layout->addWidget(card);

    // The empty string stands for the plain button. Its property is left unset, so it is styled by
    // the bare QPushButton rules alone.
    for (const char* style : {"", "secondary", "danger", "quiet"}) {
        auto* button = new QPushButton(QStringLiteral("Knopf"));
        if (*style) button->setProperty("buttonStyle", QString::fromLatin1(style));
        layout->addWidget(button);
    }
    auto* disabled = new QPushButton(QStringLiteral("Aus"));
    disabled->setEnabled(false);
    layout->addWidget(disabled);

    // The page already has its layout and its contents at this point. QScrollArea needs the layout
    // to be set before the widget is handed over, otherwise the page may not be shown at its
    // proper size.
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    tabs->addTab(scroll, QStringLiteral("Eigener Shop"));
    tabs->addTab(new QWidget, QStringLiteral("Vergleich"));
    splitter->addWidget(tabs);
    auto* table = new QTableWidget(2, 2);
    table->setHorizontalHeaderLabels({QStringLiteral("Kennzahl"), QStringLiteral("eBay")});
    // Without alternating rows the table would not use the alternate-background-color of the
    // sheet.
    table->setAlternatingRowColors(true);
    splitter->addWidget(table);
    window->setCentralWidget(splitter);
    window->resize(800, 900);
    return window;
}

// Draws one widget into an image. Polishing first makes sure that the style sheet has been applied
// to it. Callers take their sample points from the size of the image, not from the size of the
// widget.
QImage render(QWidget& widget) {
    widget.ensurePolished();
    return widget.grab().toImage();
}

// The colour a rule of the sheet gives a property ("color", "background",
// "selection-color", ...); invalid when the rule has no such declaration.
QColor sheet_color(const QString& sheet, const QString& selector, const QString& property) {
    for (const QString& declaration : declarations_of(sheet, selector)) {
        // The text before the first colon is the name and the rest is the value. "border: 2px
        // solid #08141c" gives the name "border" and the value "2px solid #08141c", whose last
        // word is the colour.
        const QString name = declaration.section(u':', 0, 0).trimmed();
        if (name != property) continue;
        const QString value = declaration.section(u':', 1).trimmed();
        // "border: 2px solid #08141c" carries its colour last.
        return QColor(value.section(u' ', -1));
    }
    return {};
}

// A text colour of the sheet and the background it is drawn on, each named
// by rule and property.
struct SheetPair {
    // The strings are handed to sheet_color() as they stand, so each selector must be the complete
    // selector text of a rule, comma lists included.
    const char* text_selector;
    const char* text_property;
    const char* background_selector;
    const char* background_property;
};

// Used in three ways: as the selector of the plain button, as the prefix that identifies any
// button selector, and as the rule to fall back on when a variant sets no text colour.
const QString BUTTON = QStringLiteral("QPushButton");
// This is the whole selector list of one rule. Naming only QLineEdit would find nothing, because
// rules are looked up by their full text.
const char* const FIELDS = "QLineEdit, QDoubleSpinBox, QComboBox, QTableWidget";

// Where each text of the sheet is drawn. Labels without a background of
// their own (hints, captions, result rows) sit on the tab pane, in a group
// box or on the window; the summary texts sit on their card.
const SheetPair SHEET_PAIRS[] = {
    {"QMainWindow", "color", "QMainWindow", "background"},
    {"QWidget", "color", "QMainWindow", "background"},
    {"QWidget", "color", "QToolBar", "background"},
    {"QWidget", "color", "QGroupBox", "background"},
    {"QWidget", "color", "QTabWidget::pane", "background"},
    {"QGroupBox::title", "color", "QTabWidget::pane", "background"},
    {"QGroupBox::title", "color", "QMainWindow", "background"},
    {FIELDS, "color", FIELDS, "background"},
    {FIELDS, "color", "QTableWidget", "alternate-background-color"},
    {FIELDS, "selection-color", FIELDS, "selection-background-color"},
    {"QPushButton", "color", "QPushButton", "background"},
    {"QPushButton", "color", "QPushButton:hover", "background"},
    {"QPushButton", "color", "QPushButton:pressed", "background"},
    {"QPushButton[buttonStyle=\"secondary\"]", "color", "QPushButton[buttonStyle=\"secondary\"]", "background"},
    {"QPushButton[buttonStyle=\"secondary\"]", "color", "QPushButton[buttonStyle=\"secondary\"]:hover", "background"},
    {"QPushButton[buttonStyle=\"danger\"]", "color", "QPushButton[buttonStyle=\"danger\"]", "background"},
    {"QPushButton[buttonStyle=\"danger\"]", "color", "QPushButton[buttonStyle=\"danger\"]:hover", "background"},
    {"QPushButton[buttonStyle=\"quiet\"]", "color", "QPushButton[buttonStyle=\"quiet\"]", "background"},
    {"QPushButton:disabled", "color", "QPushButton:disabled", "background"},
    {"QTabBar::tab", "color", "QTabBar::tab", "background"},
    {"QTabBar::tab", "color", "QTabBar::tab:hover", "background"},
    {"QTabBar::tab:selected", "color", "QTabBar::tab:selected", "background"},
    {"QHeaderView::section", "color", "QHeaderView::section", "background"},
    {"QStatusBar", "color", "QStatusBar", "background"},
    {"QLabel#sectionHint", "color", "QTabWidget::pane", "background"},
    {"QLabel#sectionHint", "color", "QGroupBox", "background"},
    {"QLabel#modeHint", "color", "QLabel#modeHint", "background"},
    {"QLabel#messageLabel[state=\"hint\"]", "color", "QLabel#messageLabel[state=\"hint\"]", "background"},
    {"QLabel#messageLabel[state=\"success\"]", "color", "QLabel#messageLabel[state=\"success\"]", "background"},
    {"QLabel#messageLabel[state=\"error\"]", "color", "QLabel#messageLabel[state=\"error\"]", "background"},
    {"QLabel#summaryCaption", "color", "QFrame#summaryCard", "background"},
    {"QLabel#summaryValue", "color", "QFrame#summaryCard", "background"},
    {"QLabel#summaryValuePositive", "color", "QFrame#summaryCard", "background"},
    {"QLabel#summaryValueNegative", "color", "QFrame#summaryCard", "background"},
    {"QLabel[tone=\"positive\"]", "color", "QGroupBox", "background"},
    {"QLabel[tone=\"negative\"]", "color", "QGroupBox", "background"},
};

}  // namespace

// QtTest runs the private slots in the order of their declaration, and a slot ending in _data
// fills the table for the slot of the same name, which then runs once per row. The style and the
// palette belong to the application and outlive a single test, so several tests that call
// apply_theme() put the light theme back at their end.
class ThemeTest : public QObject {
    Q_OBJECT

private slots:
    void theme_options_are_ordered_keys_with_labels();
    void only_dark_gives_the_dark_sheet();
    void both_sheets_have_the_rules_in_order();
    void sheets_hold_shared_and_own_declarations();
    void qt_parses_both_sheets_without_warnings();
    void hooks_take_their_backgrounds_data();
    void hooks_take_their_backgrounds();
    void button_variants_look_as_the_rule_order_says_data();
    void button_variants_look_as_the_rule_order_says();
    void checked_toggle_looks_like_unchecked();
    void dark_palette_sets_its_twelve_roles();
    void apply_theme_sets_fusion_and_replaces_the_dark_palette();
    void toolbar_overflow_arrow_is_fusions_own_when_it_shows();
    void tool_tips_are_readable_in_both_themes();
    void contrast_ratio_follows_the_guidelines();
    void every_sheet_text_reaches_the_minimum_contrast_data();
    void every_sheet_text_reaches_the_minimum_contrast();
    void every_sheet_text_colour_has_a_background();
    void palette_texts_reach_the_minimum_contrast();
    void placeholders_are_readable_in_both_themes();
    void disabled_buttons_look_duller_than_enabled_ones();
    void focused_button_shows_a_ring_of_its_own_size_data();
    void focused_button_shows_a_ring_of_its_own_size();
};

void ThemeTest::theme_options_are_ordered_keys_with_labels() {
    // The size is checked first because the loop below indexes the expected entries with it. A
    // fourth option would otherwise read past the end of that array.
    QCOMPARE(THEME_OPTIONS.size(), std::size_t{3});
    const std::pair<const char*, const char*> expected[] = {{"system", "System"}, {"light", "Hell"}, {"dark", "Dunkel"}};
    for (std::size_t i = 0; i < THEME_OPTIONS.size(); ++i) {
        // Wrapping the expected text in a string_view compares the characters and not the
        // addresses of two literals.
        QCOMPARE(THEME_OPTIONS[i].first, std::string_view(expected[i].first));
        QCOMPARE(THEME_OPTIONS[i].second, std::string_view(expected[i].second));
    }
}

void ThemeTest::only_dark_gives_the_dark_sheet() {
    const QString light = build_stylesheet(QStringLiteral("light"));
    const QString dark = build_stylesheet(QStringLiteral("dark"));
    QVERIFY(light != dark);
    // The key is matched exactly. "Dark" and " dark" fall back to the light sheet just like an
    // unknown or an empty key, so neither letter case nor surrounding blanks are forgiven.
    // "system" gives the light sheet as well.
    for (const QString& key : {QStringLiteral("system"), QString(), QStringLiteral("sepia"),
                               QStringLiteral("Dark"), QStringLiteral(" dark")}) {
        QCOMPARE(build_stylesheet(key), light);
    }
    // The comparisons above would also hold if the two sheets were swapped. One colour from each
    // side pins down which sheet is which.
    QVERIFY(light.contains(QStringLiteral("#f3f5f7")));
    QVERIFY(dark.contains(QStringLiteral("#1c1f24")));
}

// The order matters because an attribute and a pseudo-state weigh the same in a selector, so the
// later rule wins. QPushButton:disabled comes after the variants and therefore replaces the
// background of a disabled danger button; moved in front of them, it would lose.
void ThemeTest::both_sheets_have_the_rules_in_order() {
    for (const QString& key : {QStringLiteral("light"), QStringLiteral("dark")}) {
        QStringList selectors;
        for (const Rule& rule : parse_rules(build_stylesheet(key))) selectors << rule.selector;
        // Comparing the full lists catches a missing, an added, a repeated and a moved rule alike.
        // A new rule has to be entered in SELECTORS at the same position.
        QCOMPARE(selectors, SELECTORS);
    }
}

void ThemeTest::sheets_hold_shared_and_own_declarations() {
    const QString light = build_stylesheet(QStringLiteral("light"));
    const QString dark = build_stylesheet(QStringLiteral("dark"));
    const QString danger = QStringLiteral("QPushButton[buttonStyle=\"danger\"]");

    // The comparison covers the complete list in its order, so an added or reordered declaration
    // fails here even if the button would look the same.
    QCOMPARE(declarations_of(light, danger),
             (QStringList{"background: #f2dede", "color: #7b2f2f", "border: 1px solid #ddb5b5"}));
    // The dark danger button has no border of its own.
    QCOMPARE(declarations_of(dark, danger), (QStringList{"background: #6d3b3b", "color: #ffe9e7"}));

    // These declarations are the same in both themes and come first in the rule. The theme's own
    // background follows them, which is why the expected list is built by appending it.
    const QStringList shared_button{"color: #ffffff", "border: none", "border-radius: 8px",
                                    "padding: 8px 14px", "font-weight: 600", "min-height: 18px"};
    QCOMPARE(declarations_of(light, "QPushButton"), shared_button + QStringList{"background: #2f6f90"});
    QCOMPARE(declarations_of(dark, "QPushButton"), shared_button + QStringList{"background: #3a6f97"});

    // The disabled rule sets no border. A disabled button therefore keeps the border of its
    // variant, and the rendering test for the button variants relies on that.
    const QStringList disabled_light{"background: #f3f5f7", "color: #5f6b76"};
    QCOMPARE(declarations_of(light, "QPushButton:disabled"), disabled_light);
    QCOMPARE(declarations_of(dark, "QPushButton:disabled"),
             (QStringList{"background: #262b33", "color: #8f9aa6"}));

    QCOMPARE(declarations_of(light, "QScrollArea"), (QStringList{"border: none", "background: transparent"}));
    QCOMPARE(declarations_of(dark, "QScrollArea"), (QStringList{"border: none", "background: transparent"}));
    QCOMPARE(declarations_of(dark, "QLabel#messageLabel"),
             (QStringList{"border-radius: 8px", "padding: 8px 10px", "font-weight: 500"}));
    // Here, too, the shared declarations lead and the colours of the theme follow: the first three
    // entries are common, the last four belong to the dark look.
    QCOMPARE(declarations_of(dark, "QLineEdit, QDoubleSpinBox, QComboBox, QTableWidget"),
             (QStringList{"border-radius: 8px", "padding: 7px 10px", "selection-color: #ffffff",
                          "background: #171b21", "border: 1px solid #4b5563", "color: #e6edf3",
                          "selection-background-color: #3a6f97"}));
}

// One window is used for all sheets. Each call of setStyleSheet() replaces the previous sheet, so
// the broken sheet of the first step does not carry over into the real ones.
void ThemeTest::qt_parses_both_sheets_without_warnings() {
    auto window = window_with_every_hook();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    {
        // The capture does see a sheet Qt cannot parse.
        MessageCapture capture;
        // The closing brace is missing on purpose. Without this counter-check an empty message
        // list later on could simply mean that the handler sees nothing.
        window->setStyleSheet(QStringLiteral("QPushButton { color: #fff; "));
        // Painting forces the sheet to be used while the capture is still alive, so its warning
        // cannot arrive after the handler has been restored.
        window->grab();
        QVERIFY2(MessageCapture::has_parse_failure(), qPrintable(MessageCapture::messages().join('\n')));
    }
    for (const QString& key : {QStringLiteral("light"), QStringLiteral("dark")}) {
        MessageCapture capture;
        window->setStyleSheet(build_stylesheet(key));
        // Widgets that are not on screen may not have been polished yet. Doing it for every child
        // brings out warnings from them as well.
        for (QWidget* widget : window->findChildren<QWidget*>()) widget->ensurePolished();
        window->grab();
        QCoreApplication::processEvents();
        // A parse failure is reported first and on its own. The next check is stricter and fails
        // on any message that the capture has kept, whatever it is about.
        QVERIFY(!MessageCapture::has_parse_failure());
        QVERIFY2(MessageCapture::messages().isEmpty(), qPrintable(MessageCapture::messages().join('\n')));
    }
}

// Qt skips a declaration it cannot read without a warning, so each hook's
// background is also checked on screen.
void ThemeTest::hooks_take_their_backgrounds_data() {
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("hook");
    QTest::addColumn<QColor>("background");

    // One entry holds the expected colour for both themes. The form "messageLabel:hint" is a
    // notation of this test and no Qt selector: the part after the colon is the value of the state
    // property.
    const struct {
        const char* hook;
        const char* light;
        const char* dark;
    } hooks[] = {
        {"modeHint", "#f2f7fb", "#212834"},
        {"messageLabel:hint", "#f4f7fa", "#212834"},
        {"messageLabel:success", "#edf8f0", "#183022"},
        {"messageLabel:error", "#fdf1f1", "#352222"},
        {"summaryCard", "#f8fbfd", "#1f2530"},
        {"QGroupBox", "#ffffff", "#242933"},
        {"QToolBar", "#eaf0f5", "#20252d"},
        {"QStatusBar", "#eaf0f5", "#20252d"},
        {"QHeaderView", "#edf3f8", "#2a313d"},
    };
    for (const auto& hook : hooks) {
        // Each entry becomes two rows, for example "light modeHint" and "dark modeHint", so a
        // failure names both the theme and the hook.
        QTest::addRow("light %s", hook.hook) << "light" << hook.hook << QColor(hook.light);
        QTest::addRow("dark %s", hook.hook) << "dark" << hook.hook << QColor(hook.dark);
    }
}

void ThemeTest::hooks_take_their_backgrounds() {
    QFETCH(QString, theme);
    QFETCH(QString, hook);
    QFETCH(QColor, background);

    auto window = window_with_every_hook();
    window->setStyleSheet(build_stylesheet(theme));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    QWidget* widget = nullptr;
    // Picks the pixel to sample, which must show bare background and no text, border or child
    // widget. The default lies 4 pixels from the right edge at half height: in an image of 200 by
    // 30 that is the point (196, 15), to the right of left-aligned text. The branches below
    // replace it where this spot would not do.
    QPoint (*inside)(const QSize&) = [](const QSize& size) { return QPoint(size.width() - 4, size.height() / 2); };
    if (hook.startsWith(QStringLiteral("messageLabel:"))) {
        // "messageLabel:error" gives "error". The three labels have the same name, so the loop
        // picks the one whose property matches.
        const QString state = hook.section(u':', 1);
        for (QLabel* label : window->findChildren<QLabel*>(QStringLiteral("messageLabel"))) {
            if (label->property("state").toString() == state) widget = label;
        }
    } else if (hook == QStringLiteral("QGroupBox")) {
        widget = window->findChild<QGroupBox*>();
        // The title is at the top and the fields fill the middle, so the sample is taken in the
        // strip below the last field.
        inside = [](const QSize& size) { return QPoint(size.width() / 2, size.height() - 4); };
    } else if (hook == QStringLiteral("QToolBar")) {
        widget = window->findChild<QToolBar*>();
    } else if (hook == QStringLiteral("QStatusBar")) {
        widget = window->statusBar();
        // The status message starts at the left, so the middle of the bar is free of text.
        inside = [](const QSize& size) { return QPoint(size.width() / 2, size.height() / 2); };
    } else if (hook == QStringLiteral("QHeaderView")) {
        widget = window->findChild<QTableWidget*>()->horizontalHeader();
        // The sample lies in the first section, near its left and lower edges, to stay clear of
        // the centred caption.
        inside = [](const QSize& size) { return QPoint(4, size.height() - 3); };
    } else if (hook == QStringLiteral("summaryCard")) {
        // QLabel is derived from QFrame, so a search by type alone could return a label. The name
        // makes the match unique.
        widget = window->findChild<QFrame*>(hook);
        // The labels cover most of the card. Three pixels below the upper edge there is only the
        // margin of the card's layout.
        inside = [](const QSize& size) { return QPoint(size.width() / 2, 3); };
    } else {
        widget = window->findChild<QLabel*>(hook);
    }
    // Stays null when no widget fits the hook, and the render call below dereferences it.
    QVERIFY(widget);
    const QImage image = render(*widget);
    // Comparing the "#rrggbb" names leaves the alpha channel and the pixel format out of it and
    // gives a readable message on failure.
    QCOMPARE(image.pixelColor(inside(image.size())).name(), background.name());
}

// Each row names a colour inside the button and one at its outermost left and right columns. For
// buttons without a border the two are equal, because the background then reaches the edge.
void ThemeTest::button_variants_look_as_the_rule_order_says_data() {
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("button_style");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("edge");

    QTest::newRow("light plain") << "light" << "" << true << QColor("#2f6f90") << QColor("#2f6f90");
    QTest::newRow("light secondary") << "light" << "secondary" << true << QColor("#eef3f7") << QColor("#c6d3de");
    // Two rules mix here. QPushButton:disabled comes later and sets the background to #f3f5f7, but
    // it says nothing about the border, so #c6d3de from the secondary rule remains.
    QTest::newRow("light disabled secondary keeps its border")
        << "light" << "secondary" << false << QColor("#f3f5f7") << QColor("#c6d3de");
    QTest::newRow("light danger") << "light" << "danger" << true << QColor("#f2dede") << QColor("#ddb5b5");
    QTest::newRow("light disabled danger keeps its border")
        << "light" << "danger" << false << QColor("#f3f5f7") << QColor("#ddb5b5");
    QTest::newRow("light disabled plain") << "light" << "" << false << QColor("#f3f5f7") << QColor("#f3f5f7");
    // The dark danger rule has no border, so "border: none" from the plain button still applies
    // and the edge shows the fill #6d3b3b.
    QTest::newRow("dark danger without border") << "dark" << "danger" << true << QColor("#6d3b3b") << QColor("#6d3b3b");
    QTest::newRow("dark disabled danger") << "dark" << "danger" << false << QColor("#262b33") << QColor("#262b33");
    QTest::newRow("dark secondary") << "dark" << "secondary" << true << QColor("#313845") << QColor("#445062");
    QTest::newRow("dark quiet") << "dark" << "quiet" << true << QColor("#2a303b") << QColor("#3c4655");
}

void ThemeTest::button_variants_look_as_the_rule_order_says() {
    QFETCH(QString, theme);
    QFETCH(QString, button_style);
    QFETCH(bool, enabled);
    QFETCH(QColor, background);
    QFETCH(QColor, edge);

    QWidget holder;
    holder.setStyleSheet(build_stylesheet(theme));
    auto* layout = new QHBoxLayout(&holder);
    auto* button = new QPushButton(QStringLiteral("In Kanal laden"));
    button->setFocusPolicy(Qt::NoFocus);  // the focus ring has its own test
    // The property is set before the window is shown. A selector on a property is evaluated when
    // the widget is polished, and a later change would need a new polish to be seen.
    if (!button_style.isEmpty()) button->setProperty("buttonStyle", button_style);
    button->setEnabled(enabled);
    layout->addWidget(button);
    holder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&holder));

    const QImage image = render(*button);
    // Half height keeps the edge samples away from the rounded corners. With the shared 18px
    // minimum height and 8px padding above and below, a plain button is at least 34 pixels high,
    // so row 17 lies well outside the 8px corner radius.
    const int middle = image.height() / 2;
    // Column 4 is past the border and still within the left padding, so no letter can cover it.
    QCOMPARE(image.pixelColor(4, middle).name(), background.name());
    QCOMPARE(image.pixelColor(0, middle).name(), edge.name());
    QCOMPARE(image.pixelColor(image.width() - 1, middle).name(), edge.name());
}

// The sheets have no :checked rule, so a checked toggle must come out pixel for pixel like an
// unchecked one. A rule added for that state makes this test fail.
void ThemeTest::checked_toggle_looks_like_unchecked() {
    for (const QString& theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
        QWidget holder;
        holder.setStyleSheet(build_stylesheet(theme));
        auto* layout = new QHBoxLayout(&holder);
        QPushButton* buttons[2];
        for (QPushButton*& button : buttons) {
            button = new QPushButton(QStringLiteral("Werbung"));
            button->setCheckable(true);
            button->setFocusPolicy(Qt::NoFocus);
            button->setProperty("buttonStyle", QStringLiteral("secondary"));
            // Both buttons get the same fixed size, because images of different sizes never
            // compare equal and the layout could otherwise hand out a spare pixel unevenly.
            button->setFixedSize(160, 40);
            layout->addWidget(button);
        }
        buttons[1]->setChecked(true);
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
        QCOMPARE(render(*buttons[1]), render(*buttons[0]));
    }
}

void ThemeTest::dark_palette_sets_its_twelve_roles() {
    const QPalette palette = _build_dark_palette();
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::Window, QColor(40, 44, 52)},          {QPalette::WindowText, QColor(240, 240, 240)},
        {QPalette::Base, QColor(28, 31, 36)},            {QPalette::AlternateBase, QColor(48, 53, 63)},
        {QPalette::ToolTipBase, QColor(240, 240, 240)},  {QPalette::ToolTipText, QColor(20, 22, 26)},
        {QPalette::Text, QColor(240, 240, 240)},         {QPalette::Button, QColor(48, 53, 63)},
        {QPalette::ButtonText, QColor(240, 240, 240)},   {QPalette::BrightText, QColor(255, 105, 97)},
        {QPalette::Highlight, QColor(93, 156, 236)},     {QPalette::HighlightedText, QColor(20, 22, 26)},
    };
    const QPalette defaults;
    // The dark palette gives a role the same colour in all three groups, so disabled widgets get
    // no paler text from it. Setting only the active group would fail here.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const auto& [role, colour] : roles) QCOMPARE(palette.color(group, role), colour);
        // Every other role keeps the default-constructed palette's colour.
        for (const auto role : {QPalette::Light, QPalette::Mid, QPalette::Dark, QPalette::Shadow,
                                QPalette::Link, QPalette::PlaceholderText}) {
            QCOMPARE(palette.color(group, role), defaults.color(group, role));
        }
    }
}

// The application's style draws as Fusion: the name of the style behind it.
QString drawing_style_name() {
    // AppStyle wraps another style, and the name of the wrapped one is what counts. If the
    // application runs with some other style, the cast gives null and the empty name fails the
    // comparison with "fusion".
    const auto* style = qobject_cast<const AppStyle*>(QApplication::style());
    return style != nullptr ? style->baseStyle()->name() : QString();
}

void ThemeTest::apply_theme_sets_fusion_and_replaces_the_dark_palette() {
    // QTEST_MAIN creates a QApplication before any slot runs, so the cast cannot give null here.
    auto& application = *qobject_cast<QApplication*>(QCoreApplication::instance());
    // The factory hands over ownership. This separate instance supplies the expected palette, so
    // the expectation does not come from the style that is under test.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    // Fusion's standard palette with the readable highlight of the light look.
    const QPalette standard = _build_light_palette(fusion->standardPalette());
    QCOMPARE(standard.color(QPalette::Highlight), QColor("#2f6f90"));

    apply_theme(application, QStringLiteral("dark"));
    QCOMPARE(drawing_style_name(), QStringLiteral("fusion"));
    QCOMPARE(QApplication::palette().color(QPalette::Active, QPalette::Window), QColor(40, 44, 52));
    // Reading the highlight in the disabled group shows that the dark colours arrive in that group
    // too, not only in the active one.
    QCOMPARE(QApplication::palette().color(QPalette::Disabled, QPalette::Highlight), QColor(93, 156, 236));

    for (const QString& key : {QStringLiteral("light"), QStringLiteral("system"), QString(), QStringLiteral("sepia")}) {
        // Every key starts from the dark theme. Without this step the second key would follow a
        // light palette, and dark colours that failed to be replaced would go unnoticed.
        apply_theme(application, QStringLiteral("dark"));
        apply_theme(application, key);
        QCOMPARE(drawing_style_name(), QStringLiteral("fusion"));
        const QPalette palette = QApplication::palette();
        // Runs over all groups and roles, because a single role left over from the dark palette
        // would be visible somewhere. The message carries the key and both numbers, since a colour
        // alone would not say which entry is wrong.
        for (int group = 0; group < QPalette::NColorGroups; ++group) {
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                const auto g = static_cast<QPalette::ColorGroup>(group);
                const auto r = static_cast<QPalette::ColorRole>(role);
                QVERIFY2(palette.color(g, r) == standard.color(g, r),
                         qPrintable(QStringLiteral("%1: group %2 role %3").arg(key).arg(group).arg(role)));
            }
        }
    }
}

// The shop tab explains its PayPal fields in tool tips: their text must stand
// out from their background in either look.
void ThemeTest::tool_tips_are_readable_in_both_themes() {
    auto& application = *qobject_cast<QApplication*>(QCoreApplication::instance());
    for (const QString& theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
        apply_theme(application, theme);
        QMainWindow window;
        // The tip is shown for a widget inside a window with a style sheet, as in the program. The
        // sheets have no rule for QToolTip, so this also checks that their general rules do not
        // spoil the tip.
        window.setStyleSheet(build_stylesheet(theme));
        auto* field = new QDoubleSpinBox;
        window.setCentralWidget(field);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QToolTip::showText(field->mapToGlobal(QPoint(4, 4)),
                           QStringLiteral("Standard für normale Inlandszahlung im Shop: 0,39 € je "
                                          "Transaktion."),
                           field);
        QWidget* tip = nullptr;
        // The tip is a window of its own and may appear with a delay, so the search is repeated
        // until it succeeds or times out. Its class is private to Qt and can only be recognised by
        // its name.
        QTRY_VERIFY((tip = [] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->inherits("QTipLabel") && widget->isVisible()) return widget;
            }
            // The cast gives both return statements of the lambda the same type, which its deduced
            // return type requires.
            return static_cast<QWidget*>(nullptr);
        }()));
        const QImage image = tip->grab().toImage();
        // Three pixels from the right edge at half height the sample is inside the frame and in
        // the margin beside the text, so it stands for the background.
        const QColor background = image.pixelColor(image.width() - 3, image.height() / 2);
        int text_pixels = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Lightness runs from 0 to 255, and only a strong difference counts as text. In
                // the dark palette the tip's text (20, 22, 26) has lightness 23 and its base (240,
                // 240, 240) has 240, a difference of 217. Faint text and most of the soft edges of
                // letters stay below the limit.
                if (std::abs(image.pixelColor(x, y).lightness() - background.lightness()) > 120) {
                    ++text_pixels;
                }
            }
        }
        // More than 50 such pixels are required, so that a few stray pixels of the frame do not
        // pass for a readable sentence.
        QVERIFY2(text_pixels > 50, qPrintable(QStringLiteral("%1: %2 text pixels on %3")
                                                  .arg(theme)
                                                  .arg(text_pixels)
                                                  .arg(background.name())));
        QToolTip::hideText();
    }
    // The theme belongs to the application, so the light one is restored for the tests that
    // follow.
    apply_theme(application, QStringLiteral("light"));
}

void ThemeTest::contrast_ratio_follows_the_guidelines() {
    // Black on white is the largest possible ratio: (1.0 + 0.05) / (0.0 + 0.05) = 21. Scaling by
    // 100 and rounding compares two decimals without depending on the last bits of the double.
    QCOMPARE(qRound(contrast_ratio(QColor("#000000"), QColor("#ffffff")) * 100), 2100);
    // Equal colours mark the lower end of the scale. The ratio is 1 there and not 0.
    QCOMPARE(contrast_ratio(QColor("#777777"), QColor("#777777")), 1.0);
    // Known values: #767676 is the palest grey that passes on white.
    QVERIFY(contrast_ratio(QColor("#767676"), QColor("#ffffff")) >= 4.5);
    // One step lighter than the grey above and already below 4.5, so the two checks enclose the
    // limit tightly.
    QVERIFY(contrast_ratio(QColor("#777777"), QColor("#ffffff")) < 4.5);
    // Half-transparent black on white is drawn as a mid grey.
    QColor half_black("#000000");
    half_black.setAlpha(128);
    // With alpha 128 the white keeps a share of 127/255 and the black adds nothing, which leaves
    // 127, or 7f, in each channel.
    QCOMPARE(blend_over(half_black, QColor("#ffffff")).name(), QString("#7f7f7f"));
    // The ratio has to be taken from the blended colour. If the alpha were ignored, this would
    // count as pure black with a ratio of 21 and a pale text would pass.
    QVERIFY(contrast_ratio(half_black, QColor("#ffffff")) < 4.5);
}

void ThemeTest::every_sheet_text_reaches_the_minimum_contrast_data() {
    QTest::addColumn<QString>("theme");
    QTest::addColumn<int>("pair");
    for (const QString& theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
        // The rows carry the index of the pair and not the pair itself, because an int can go
        // through the test table without registering a type of its own.
        for (int index = 0; index < static_cast<int>(std::size(SHEET_PAIRS)); ++index) {
            const SheetPair& pair = SHEET_PAIRS[index];
            // The row is named after its contents, for example "light QWidget color on QToolBar
            // background", so a failing pair can be found without counting indexes.
            QTest::addRow("%s %s %s on %s %s", qPrintable(theme), pair.text_selector, pair.text_property,
                          pair.background_selector, pair.background_property)
                << theme << index;
        }
    }
}

void ThemeTest::every_sheet_text_reaches_the_minimum_contrast() {
    QFETCH(QString, theme);
    QFETCH(int, pair);
    const SheetPair& p = SHEET_PAIRS[pair];
    const QString sheet = build_stylesheet(theme);
    QColor text = sheet_color(sheet, p.text_selector, p.text_property);
    // A variant without a text colour of its own keeps the plain button's.
    if (!text.isValid() && QString(p.text_selector).startsWith(BUTTON)) {
        text = sheet_color(sheet, BUTTON, p.text_property);
    }
    const QColor background = sheet_color(sheet, p.background_selector, p.background_property);
    // Has to come before the ratio. An invalid QColor reads as black, so a missing colour could
    // otherwise produce a plausible ratio and pass.
    QVERIFY2(text.isValid() && background.isValid(), "colour missing in the sheet");
    const double ratio = contrast_ratio(text, background);
    // The unrounded ratio decides, and two decimals are printed. A value just under the limit can
    // therefore look as if it had reached it.
    QVERIFY2(ratio >= MINIMUM_TEXT_CONTRAST,
             qPrintable(QStringLiteral("%1 on %2: %3:1").arg(text.name(), background.name()).arg(ratio, 0, 'f', 2)));
}

// A text colour added to the sheet without saying where it is drawn fails here.
void ThemeTest::every_sheet_text_colour_has_a_background() {
    // Goes the other way round from the contrast test: that one starts from SHEET_PAIRS, this one
    // from the sheets. Together they keep a new text colour from going unmeasured.
    for (const QString& theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
        for (const Rule& rule : parse_rules(build_stylesheet(theme))) {
            for (const QString& declaration : rule.declarations) {
                const QString property = declaration.section(u':', 0, 0).trimmed();
                // Only these two properties colour text. Borders and backgrounds need no entry in
                // the table.
                if (property != QStringLiteral("color") && property != QStringLiteral("selection-color")) continue;
                // Selector and property must both match. A rule that sets "color" and
                // "selection-color" needs an entry for each of them.
                const bool paired = std::any_of(std::begin(SHEET_PAIRS), std::end(SHEET_PAIRS), [&](const SheetPair& pair) {
                    return rule.selector == QLatin1String(pair.text_selector) &&
                           property == QLatin1String(pair.text_property);
                });
                QVERIFY2(paired, qPrintable(rule.selector + QStringLiteral(" ") + property));
            }
        }
    }
}

void ThemeTest::palette_texts_reach_the_minimum_contrast() {
    auto& application = *qobject_cast<QApplication*>(QCoreApplication::instance());
    // The text role comes first and the role it is drawn on second. Text appears twice because
    // table rows alternate between Base and AlternateBase.
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
        {QPalette::WindowText, QPalette::Window},      {QPalette::Text, QPalette::Base},
        {QPalette::Text, QPalette::AlternateBase},     {QPalette::ButtonText, QPalette::Button},
        {QPalette::HighlightedText, QPalette::Highlight}, {QPalette::ToolTipText, QPalette::ToolTipBase},
    };
    for (const QString& theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
        apply_theme(application, theme);
        // The palette is read back from the application and not from the function that builds it,
        // so the test sees what widgets are really given.
        const QPalette palette = QApplication::palette();
        // Disabled controls are exempt, as in the guidelines; active and
        // inactive windows must read.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            for (const auto& [text, background] : pairs) {
                // In the dark theme HighlightedText (20, 22, 26) on Highlight (93, 156, 236) comes
                // to about 6.4:1.
                const double ratio = contrast_ratio(palette.color(group, text), palette.color(group, background));
                QVERIFY2(ratio >= MINIMUM_TEXT_CONTRAST,
                         qPrintable(QStringLiteral("%1: role %2 on role %3: %4:1")
                                        .arg(theme).arg(text).arg(background).arg(ratio, 0, 'f', 2)));
            }
        }
    }
    apply_theme(application, QStringLiteral("light"));
}

// Qt draws a placeholder at half the text's strength; on a white field that
// reads at 3:1 only. Checked after each theme switch, on the field itself.
void ThemeTest::placeholders_are_readable_in_both_themes() {
    auto& application = *qobject_cast<QApplication*>(QCoreApplication::instance());
    QMainWindow window;
    auto* field = new QLineEdit;
    field->setPlaceholderText(QStringLiteral("Optionaler Produktname"));
    window.setCentralWidget(field);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Light comes twice, before and after dark. The third pass would reveal a placeholder colour
    // that the dark theme left behind in the field.
    for (const QString& theme : {QStringLiteral("light"), QStringLiteral("dark"), QStringLiteral("light")}) {
        apply_theme(application, theme);
        window.setStyleSheet(build_stylesheet(theme));
        // The switch is complete only when the sheet has been applied to the field again and the
        // pending palette and style events have been handled. Reading the palette earlier could
        // return the colours of the previous theme.
        field->ensurePolished();
        QCoreApplication::processEvents();
        const QString sheet = build_stylesheet(theme);
        const QColor base = sheet_color(sheet, FIELDS, QStringLiteral("background"));
        const QColor text = sheet_color(sheet, FIELDS, QStringLiteral("color"));
        const QColor placeholder = field->palette().color(QPalette::Active, QPalette::PlaceholderText);
        // Confirms that the field's palette has taken over the background of the sheet. Otherwise
        // the ratio below would be measured against a colour that is not behind the text.
        QCOMPARE(field->palette().color(QPalette::Active, QPalette::Base), base);
        const double ratio = contrast_ratio(placeholder, base);
        QVERIFY2(ratio >= MINIMUM_TEXT_CONTRAST,
                 qPrintable(QStringLiteral("%1: %2 on %3: %4:1").arg(theme, placeholder.name(), base.name()).arg(ratio)));
        // Still paler than what the user types.
        QVERIFY(ratio < contrast_ratio(text, base));
    }
}

void ThemeTest::focused_button_shows_a_ring_of_its_own_size_data() {
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("button_style");
    for (const QString& theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
        for (const QString& style : {QString(), QStringLiteral("secondary"), QStringLiteral("danger"), QStringLiteral("quiet")}) {
            // The plain button has an empty style, which would leave a gap in the row name, so it
            // is called "plain" there while the row data keeps the empty string.
            QTest::addRow("%s %s", qPrintable(theme), style.isEmpty() ? "plain" : qPrintable(style)) << theme << style;
        }
    }
}

// Each button shows a ring while it has the focus, as wide as the border it
// replaces, so nothing moves; the ring stands out from the button and from
// every background a button sits on.
void ThemeTest::focused_button_shows_a_ring_of_its_own_size() {
    QFETCH(QString, theme);
    QFETCH(QString, button_style);
    const QString sheet = build_stylesheet(theme);
    QWidget holder;
    holder.setStyleSheet(sheet);
    auto* layout = new QHBoxLayout(&holder);
    // Two equal buttons stand side by side, one with the focus and one without. The second serves
    // as the reference for size and for the look without a ring.
    QPushButton* buttons[2];
    for (QPushButton*& button : buttons) {
        button = new QPushButton(QStringLiteral("Preset speichern"));
        if (!button_style.isEmpty()) button->setProperty("buttonStyle", button_style);
        layout->addWidget(button);
    }
    holder.show();
    holder.activateWindow();
    // A widget has the focus only while its window is active, so the window must be active before
    // the focus is set and checked.
    QVERIFY(QTest::qWaitForWindowActive(&holder));
    buttons[0]->setFocus();
    QVERIFY(buttons[0]->hasFocus());
    QCoreApplication::processEvents();

    // If the focus border were wider than the border and padding it replaces, the focused button
    // would ask for more room than its neighbour.
    QCOMPARE(buttons[0]->size(), buttons[1]->size());
    // The colour is taken from the plain focus rule for every variant. The focus rules of the
    // variants may change other things, but they have to keep this colour.
    const QColor ring = sheet_color(sheet, QStringLiteral("QPushButton:focus"), QStringLiteral("border"));
    const QImage focused = render(*buttons[0]);
    const QImage unfocused = render(*buttons[1]);
    const int middle = focused.height() / 2;
    // Checks the two outermost columns on each side. In an image 120 pixels wide these are 0 and 1
    // on the left and 119 and 118 on the right, so a ring only one pixel wide fails.
    for (int x : {0, 1}) {
        QCOMPARE(focused.pixelColor(x, middle).name(), ring.name());
        QCOMPARE(focused.pixelColor(focused.width() - 1 - x, middle).name(), ring.name());
    }
    // Without the focus the same spot must look different, or the ring would tell the user
    // nothing.
    QVERIFY(unfocused.pixelColor(1, middle) != ring);

    // Builds the selector in the same spelling as the sheet, quotes included, for example
    // QPushButton[buttonStyle="danger"].
    const QString variant = button_style.isEmpty()
                                ? BUTTON
                                : QStringLiteral("QPushButton[buttonStyle=\"%1\"]").arg(button_style);
    const QColor own = sheet_color(sheet, variant, QStringLiteral("background"));
    // The limit is 3:1, which the guidelines ask for parts of a control, and not the higher one
    // for text.
    QVERIFY2(contrast_ratio(ring, own) >= 3.0, qPrintable(ring.name() + " on " + own.name()));
    // The ring forms the outer edge of the button, so it also touches whatever lies behind it and
    // must be visible against each of these surfaces.
    for (const char* surrounding : {"QMainWindow", "QGroupBox", "QTabWidget::pane", "QToolBar"}) {
        const QColor background = sheet_color(sheet, surrounding, QStringLiteral("background"));
        QVERIFY2(contrast_ratio(ring, background) >= 3.0, qPrintable(ring.name() + " on " + background.name()));
    }
}

// The overflow arrow of a toolbar too wide for its window shows once the
// window is narrowed, with the very images Fusion gives that arrow, at the
// screen's ratio and above it, in every mode.
void ThemeTest::toolbar_overflow_arrow_is_fusions_own_when_it_shows() {
    auto& application = *qobject_cast<QApplication*>(QCoreApplication::instance());
    apply_theme(application, QStringLiteral("light"));
    QMainWindow window;
    window.setStyleSheet(build_stylesheet(QStringLiteral("light")));
    auto* toolbar = new QToolBar(QStringLiteral("Ansicht"), &window);
    // Twelve labels fit into the first window width of 1400 pixels but not into 300, so the same
    // toolbar shows both states.
    for (int index = 0; index < 12; ++index) {
        toolbar->addWidget(new QLabel(QStringLiteral("Eintrag %1").arg(index), toolbar));
    }
    window.addToolBar(toolbar);
    window.setCentralWidget(new QWidget(&window));
    window.resize(1400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // This is the object name Qt gives to the toolbar's own extension button. The button exists
    // even while it is hidden, so it can be fetched before the window is narrowed.
    auto* arrow = toolbar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    QVERIFY(arrow != nullptr);
    QVERIFY(!arrow->isVisible());

    window.resize(300, 300);
    // The toolbar decides about the arrow when it lays itself out again, so the events caused by
    // the resize must have been handled before the next check.
    QCoreApplication::processEvents();
    QVERIFY(arrow->isVisible());
    QVERIFY(!arrow->grab().toImage().isNull());

    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    // The toolbar is passed along so that Fusion chooses the icon for the same widget that shows
    // the arrow.
    const QIcon expected = fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, toolbar);
    const QIcon shown = arrow->icon();
    QCOMPARE(shown.availableSizes(), expected.availableSizes());
    // An icon may hold or derive a different image for each mode, size and screen ratio. The loops
    // compare 4 modes, 4 sizes and 3 ratios, which makes 48 pairs of images.
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        for (const int side : {8, 16, 24, 32}) {
            const QSize size(side, side);
            QCOMPARE(shown.actualSize(size, mode), expected.actualSize(size, mode));
            for (const qreal ratio : {1.0, 1.5, 2.0}) {
                const QPixmap got = shown.pixmap(size, ratio, mode);
                const QPixmap want = expected.pixmap(size, ratio, mode);
                // The ratio is compared besides the pixels because it decides how large the pixmap
                // is drawn.
                QCOMPARE(got.devicePixelRatio(), want.devicePixelRatio());
                QCOMPARE(got.toImage(), want.toImage());
            }
        }
    }
}

// Creates the QApplication that the widgets need and runs the slots. The moc file included below
// holds the meta-object code and needs the complete class, so it has to come after the class
// definition.
QTEST_MAIN(ThemeTest)
#include "theme_test.moc"

void ThemeTest::disabled_buttons_look_duller_than_enabled_ones() {
    const QString disabled = QStringLiteral("QPushButton:disabled");
    // The four enabled looks that the disabled one is compared with. They share a single disabled
    // rule for fill and text, so one pair of colours has to look duller than each of them.
    const QStringList enabled{BUTTON, QStringLiteral("QPushButton[buttonStyle=\"secondary\"]"),
                              QStringLiteral("QPushButton[buttonStyle=\"danger\"]"),
                              QStringLiteral("QPushButton[buttonStyle=\"quiet\"]")};
    for (const QString& sheet : {build_stylesheet(QStringLiteral("light")), build_stylesheet(QStringLiteral("dark"))}) {
        const QColor fill = sheet_color(sheet, disabled, QStringLiteral("background"));
        const QColor text = sheet_color(sheet, disabled, QStringLiteral("color"));
        // As an invalid colour reads as black, a missing declaration must be caught before any
        // ratio is formed from it.
        QVERIFY(fill.isValid() && text.isValid());
        // Buttons sit in a group box, on the tab pane or on the window.
        for (const char* around : {"QGroupBox", "QTabWidget::pane", "QMainWindow"}) {
            const QColor surface = sheet_color(sheet, QString::fromLatin1(around), QStringLiteral("background"));
            // How far the fill stands out from the surface, where 1.0 means not at all. In the
            // light theme the disabled fill #f3f5f7 reaches about 1.1 on the white group box, the
            // plain button's #2f6f90 about 5.5.
            const double disabled_lift = contrast_ratio(fill, surface);
            for (const QString& variant : enabled) {
                // Its fill stands out from the surroundings less than the
                // fill of any button that calls for action does (the quiet
                // button is as pale; its text tells them apart).
                const QColor enabled_fill = sheet_color(sheet, variant, QStringLiteral("background"));
                // The quiet variant is let through by its name before the ratios are compared. For
                // it only the text check below counts.
                QVERIFY2(variant.contains(QStringLiteral("quiet")) ||
                             disabled_lift < contrast_ratio(enabled_fill, surface),
                         qPrintable(QStringLiteral("%1 %2 on %3").arg(variant, fill.name(), around)));
                // Its text is weaker than the enabled button's text.
                QColor enabled_text = sheet_color(sheet, variant, QStringLiteral("color"));
                // A variant without a text colour of its own shows the plain button's, as in the
                // contrast test for the sheet pairs.
                if (!enabled_text.isValid()) enabled_text = sheet_color(sheet, BUTTON, QStringLiteral("color"));
                // Each text is measured on its own fill. In the light theme the disabled #5f6b76
                // on #f3f5f7 gives about 5.0, white on the plain button's #2f6f90 about 5.5, so
                // the two values lie close together and a small colour change can turn the order
                // around.
                QVERIFY2(contrast_ratio(text, fill) < contrast_ratio(enabled_text, enabled_fill),
                         qPrintable(variant));
            }
        }
        // Weaker, yet still readable.
        QVERIFY2(contrast_ratio(text, fill) >= MINIMUM_TEXT_CONTRAST,
                 qPrintable(QString::number(contrast_ratio(text, fill))));
    }
}
