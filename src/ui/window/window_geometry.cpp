/*
 * Converts the window geometry and the splitter sizes to and from JSON text, and keeps them in
 * step with the live window. On construction the keeper reads the stored texts through the
 * writer's repository and places the window; afterwards its event filter refits the splitter on
 * resizes and state changes and starts a delayed save. The kept splitter sizes are held per window
 * state, index 0 for normal and 1 for maximised, and restoring, fitting and saving share them.
 */
#include "ui/window/window_geometry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMainWindow>
#include <QMargins>
#include <QScreen>
#include <QSplitter>
#include <QSplitterHandle>
#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "storage/repository.h"
#include "ui/window/pending_setting_writer.h"

namespace gewinnrechner {

namespace {

// Larger than any screen; a stored value beyond it is damage, not a window.
constexpr int LARGEST_COORDINATE = 100000;
// Below this splitter height the tabs keep all but a short history.
constexpr int FULL_HEIGHT_SPLITTER = 800;
constexpr int SHORT_HISTORY_HEIGHT = 190;
constexpr double HISTORY_SHARE = 0.32;
constexpr int SAVE_DELAY_MS = 500;
// The geometry kept is the content's; the window manager's frame around it
// (mostly a title bar above) must stay on the screen too.
constexpr QMargins FRAME_ALLOWANCE{4, 32, 4, 4};

// Accepts a JSON number only if it is whole and lies between lowest and LARGEST_COORDINATE, both
// included: 800 passes, 800.5 does not. On failure out keeps its old value.
bool plain_int(const QJsonValue& value, int lowest, int* out) {
    if (!value.isDouble()) return false;
    const double number = value.toDouble();
    if (number != static_cast<double>(static_cast<long long>(number))) return false;
    if (number < lowest || number > LARGEST_COORDINATE) return false;
    *out = static_cast<int>(number);
    return true;
}

std::optional<QString> read_setting(const AppRepository& repository, const char* key) {
    try {
        if (auto value = repository.get_setting(key)) return QString::fromStdString(*value);
    } catch (const std::exception&) {
        // An unreadable setting counts as none: the window opens as on a first start.
    }
    return std::nullopt;
}

// The centre of a stored rectangle may lie on no screen, for instance after a monitor was
// unplugged; the primary screen then takes the window.
QScreen* screen_for(const QRect& rect) {
    if (QScreen* screen = QGuiApplication::screenAt(rect.center())) return screen;
    return QGuiApplication::primaryScreen();
}

}  // namespace

QString window_geometry_text(const WindowGeometry& geometry) {
    const QJsonObject object{
        {QStringLiteral("x"), geometry.normal.x()},
        {QStringLiteral("y"), geometry.normal.y()},
        {QStringLiteral("width"), geometry.normal.width()},
        {QStringLiteral("height"), geometry.normal.height()},
        {QStringLiteral("maximized"), geometry.maximized},
    };
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<WindowGeometry> parse_window_geometry(const QString& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    int x = 0, y = 0, width = 0, height = 0;
    // The position may be negative, because a screen left of or above the primary one has negative
    // coordinates; a width or height must be at least 1.
    if (!plain_int(object.value(QStringLiteral("x")), -LARGEST_COORDINATE, &x) ||
        !plain_int(object.value(QStringLiteral("y")), -LARGEST_COORDINATE, &y) ||
        !plain_int(object.value(QStringLiteral("width")), 1, &width) ||
        !plain_int(object.value(QStringLiteral("height")), 1, &height)) {
        return std::nullopt;
    }
    // A missing flag counts as not maximised, but one of another type rejects the whole text.
    const QJsonValue maximized = object.value(QStringLiteral("maximized"));
    if (!maximized.isUndefined() && !maximized.isBool()) return std::nullopt;
    return WindowGeometry{QRect(x, y, width, height), maximized.toBool(false)};
}

QString splitter_sizes_text(const QList<int>& sizes) {
    QJsonArray array;
    for (int size : sizes) array.append(size);
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

std::optional<QList<int>> parse_splitter_sizes(const QString& text, int count) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isArray() || document.array().size() != count) return std::nullopt;
    QList<int> sizes;
    for (const QJsonValue& value : document.array()) {
        int size = 0;
        if (!plain_int(value, 1, &size)) return std::nullopt;
        sizes << size;
    }
    return sizes;
}

QRect fit_into(const QRect& wanted, const QRect& available) {
    // The size is cut first so that the upper bounds below cannot fall under the lower ones, which
    // std::clamp requires. A window of 1200 x 800 at (1500, 100) in an area of 1920 x 1000 at (0,
    // 0) keeps its size and moves to (720, 100).
    const QSize size = wanted.size().boundedTo(available.size());
    const int x = std::clamp(wanted.x(), available.left(), available.left() + available.width() - size.width());
    const int y = std::clamp(wanted.y(), available.top(), available.top() + available.height() - size.height());
    return QRect(QPoint(x, y), size);
}

QList<int> default_splitter_sizes(int total) {
    // A total of 700 gives {510, 190}, a total of 300 is halved to {150, 150}, and a total of 1000
    // gives {680, 320}.
    const int history = total < FULL_HEIGHT_SPLITTER
                            ? std::min(SHORT_HISTORY_HEIGHT, total / 2)
                            : static_cast<int>(total * HISTORY_SHARE);
    return {total - history, history};
}

WindowGeometryKeeper::WindowGeometryKeeper(QMainWindow& window, QSplitter& splitter,
                                           PendingSettingWriter& writer)
    : QObject(&window), _window(window), _splitter(splitter), _writer(writer) {
    _save_timer.setSingleShot(true);
    _save_timer.setInterval(SAVE_DELAY_MS);
    connect(&_save_timer, &QTimer::timeout, this, &WindowGeometryKeeper::save);
    // Runs before the filters are installed, since the first splitter resize they see already
    // needs the kept sizes.
    _restore();
    // QSplitter emits this for a moved handle and not for setSizes, so the sizes _fit_splitter
    // sets do not turn a state that follows the defaults into one with kept sizes.
    connect(&_splitter, &QSplitter::splitterMoved, this, [this] {
        _kept_sizes[_maximized() ? 1 : 0] = _splitter.sizes();
        _schedule_save();
    });
    _window.installEventFilter(this);
    _splitter.installEventFilter(this);
}

void WindowGeometryKeeper::_restore() {
    std::optional<WindowGeometry> stored;
    if (const auto text = read_setting(_writer.repository(), WINDOW_GEOMETRY_SETTING)) {
        stored = parse_window_geometry(*text);
    }
    if (stored) {
        // An available area of 1920 x 1080 at (0, 0) leaves 1912 x 1044 at (4, 32) for the
        // content.
        const QRect area = screen_for(stored->normal)->availableGeometry().marginsRemoved(FRAME_ALLOWANCE);
        _window.setGeometry(fit_into(stored->normal, area));
        // Set after the normal rectangle, which is the one the window returns to when it leaves
        // the maximised state.
        if (stored->maximized) _window.setWindowState(_window.windowState() | Qt::WindowMaximized);
    } else {
        // First start: the whole available area, as a maximised window that
        // returns to the smallest size, centred.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry().marginsRemoved(FRAME_ALLOWANCE);
        QRect normal(QPoint(), FIRST_START_MINIMUM_SIZE);
        if (area.width() >= normal.width() && area.height() >= normal.height()) {
            normal.moveCenter(area.center());
            _window.setGeometry(normal);
            _window.setWindowState(_window.windowState() | Qt::WindowMaximized);
        } else {
            // The minimum size does not fit here, so the window keeps it unmaximised and starts at
            // the top left corner, where the title bar stays in view and the excess runs off to
            // the right or bottom.
            normal.moveTopLeft(area.topLeft());
            _window.setGeometry(normal);
        }
    }

    _restore_splitter(_maximized());
}

// Only fills _kept_sizes; _fit_splitter applies them once the splitter has a size.
void WindowGeometryKeeper::_restore_splitter(bool opens_maximized) {
    const auto stored = [this](const char* key) -> std::optional<QList<int>> {
        const auto text = read_setting(_writer.repository(), key);
        return text ? parse_splitter_sizes(*text, _splitter.count()) : std::nullopt;
    };
    _kept_sizes[0] = stored(SPLITTER_SIZES_NORMAL_SETTING);
    _kept_sizes[1] = stored(SPLITTER_SIZES_MAXIMIZED_SETTING);
    // Sizes kept before there was one per state were left in the state the
    // window was closed in, which is the one it opens in now.
    if (!_kept_sizes[0] && !_kept_sizes[1]) _kept_sizes[opens_maximized ? 1 : 0] = stored(SPLITTER_SIZES_SETTING);
}

// Full screen shares the kept sizes of the maximised window.
bool WindowGeometryKeeper::_maximized() const { return _window.isMaximized() || _window.isFullScreen(); }

void WindowGeometryKeeper::_fit_splitter() {
    // A handle takes its width and the margins the style sheet gives it.
    const bool vertical = _splitter.orientation() == Qt::Vertical;
    int total = vertical ? _splitter.contentsRect().height() : _splitter.contentsRect().width();
    for (int index = 1; index < _splitter.count(); ++index) {
        const QSize handle = _splitter.handle(index)->sizeHint();
        total -= vertical ? handle.height() : handle.width();
    }
    // A splitter that has not been laid out yet may have no room to share out; a later resize
    // brings the call again.
    if (total <= 0) return;
    const std::optional<QList<int>>& kept = _kept_sizes[_maximized() ? 1 : 0];
    if (!kept) {
        _splitter.setSizes(default_splitter_sizes(total));
        return;
    }
    // The history keeps its height; the tabs take what the window gains or loses.
    const int history = std::clamp(kept->back(), 1, std::max(1, total - 1));
    // With 250 kept, a total of 900 gives {650, 250}; a total of 200 limits the history to 199 and
    // leaves the tabs 1.
    _splitter.setSizes({total - history, history});
}

bool WindowGeometryKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &_splitter) {
        if (event->type() == QEvent::Resize) _fit_splitter();
    } else if (watched == &_window) {
        switch (event->type()) {
            case QEvent::WindowStateChange:
                // The splitter may have its new height before or after the state changes.
                _fit_splitter();
                // Events that arrive before the window is shown belong to its restoring and
                // opening, so they start no save.
                if (_window.isVisible()) _schedule_save();
                break;
            case QEvent::Move:
            case QEvent::Resize:
                if (_window.isVisible()) _schedule_save();
                break;
            case QEvent::Close:
                // The filter sees the event before the window does, so the writer has the last
                // values when the window's own close handling runs.
                save();
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Starting a running timer begins its interval anew, so a long drag leads to one save, 500 ms
// after its last event.
void WindowGeometryKeeper::_schedule_save() { _save_timer.start(); }

WindowGeometry WindowGeometryKeeper::_current_geometry() const {
    const bool maximized = _window.isMaximized() || _window.isFullScreen();
    if (!maximized) return {_window.geometry(), false};
    QRect normal = _window.normalGeometry();
    // Stored sizes below 1 are refused by parse_window_geometry, so an invalid rectangle is
    // replaced by one it can read back.
    if (!normal.isValid()) normal = QRect(_window.geometry().topLeft(), FIRST_START_MINIMUM_SIZE);
    return {normal, true};
}

void WindowGeometryKeeper::save() {
    // Ends a pending delay, so that a save at close is not followed by a second one.
    _save_timer.stop();
    const QString description = QStringLiteral("Größe und Lage des Fensters");
    _writer.store_setting(WINDOW_GEOMETRY_SETTING, window_geometry_text(_current_geometry()).toStdString(),
                          description);
    // The state in view is kept as it is now; the other as it was left.
    const int state = _maximized() ? 1 : 0;
    // A state without kept sizes is left without them, so the next start works out the default for
    // its own height instead of reading a frozen copy.
    if (_kept_sizes[state]) _kept_sizes[state] = _splitter.sizes();
    // The older single array is not written any more; once either of these keys holds readable
    // sizes, _restore_splitter passes it over.
    for (const auto& [index, key] : {std::pair{0, SPLITTER_SIZES_NORMAL_SETTING},
                                     std::pair{1, SPLITTER_SIZES_MAXIMIZED_SETTING}}) {
        if (_kept_sizes[index]) {
            _writer.store_setting(key, splitter_sizes_text(*_kept_sizes[index]).toStdString(), description);
        }
    }
}

}  // namespace gewinnrechner
