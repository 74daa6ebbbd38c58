#pragma once

// Keeps the main window's size, position, maximised state and the height of
// the history pane between starts, in settings of the store. A first start
// fills the screen's available area; a stored geometry is brought back onto
// the screen the window now opens on. The history pane keeps a height of its
// own for the maximised and for the normal window.

#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>
#include <optional>

class QMainWindow;
class QSplitter;

namespace gewinnrechner {

class AppRepository;
class PendingSettingWriter;

// Setting keys. The geometry is a JSON object {"x", "y", "width", "height",
// "maximized"}: the rectangle of the window's content (without the window
// manager's frame) and whether it was maximised (then the rectangle is the
// one it returns to). The splitter sizes are a JSON array of the heights of
// the tab pane and the history pane, one for the normal and one for the
// maximised window. The single array kept before is read for the state the
// window opens in while neither of them is stored.
inline constexpr const char* WINDOW_GEOMETRY_SETTING = "window_geometry";
inline constexpr const char* SPLITTER_SIZES_NORMAL_SETTING = "window_splitter_sizes_normal";
inline constexpr const char* SPLITTER_SIZES_MAXIMIZED_SETTING = "window_splitter_sizes_maximized";
inline constexpr const char* SPLITTER_SIZES_SETTING = "window_splitter_sizes";

// The window a first start opens never falls below this size.
inline constexpr QSize FIRST_START_MINIMUM_SIZE{1160, 720};
// Below this size the window cannot be made: every input, the save button
// and the message line of a tab stay reachable above it.
inline constexpr QSize WINDOW_MINIMUM_SIZE{960, 600};

struct WindowGeometry {
    QRect normal;
    bool maximized = false;

    bool operator==(const WindowGeometry&) const = default;
};

QString window_geometry_text(const WindowGeometry& geometry);
// Nothing for a text that is not such an object or holds a size of zero, a
// negative size or one beyond any screen.
std::optional<WindowGeometry> parse_window_geometry(const QString& text);

QString splitter_sizes_text(const QList<int>& sizes);
// Nothing unless the text is an array of `count` heights above zero.
std::optional<QList<int>> parse_splitter_sizes(const QString& text, int count);

// The rectangle moved (and, where it must, shrunk) so that it lies inside
// `available`.
QRect fit_into(const QRect& wanted, const QRect& available);

// Heights of the tab pane and the history pane for a splitter of this height
// when none are stored: on a low window the tabs take nearly everything, on a
// full-HD screen the history shows at least five rows.
QList<int> default_splitter_sizes(int total);

class WindowGeometryKeeper final : public QObject {
public:
    // Restores the stored geometry (or sizes a first start) and from then on
    // stores every change, shortly after it happened and when the window
    // closes, through the writer, which never holds the window up and keeps
    // the values pending while the database is locked. The writer must
    // outlive the keeper.
    WindowGeometryKeeper(QMainWindow& window, QSplitter& splitter, PendingSettingWriter& writer);

    // Hands the geometry and the splitter sizes known to the writer now.
    void save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _restore();
    void _restore_splitter(bool opens_maximized);
    void _schedule_save();
    WindowGeometry _current_geometry() const;
    bool _maximized() const;
    // Gives the history pane the height kept for the window's state (the
    // default for the splitter's height while none is kept), the tabs the rest.
    void _fit_splitter();

    QMainWindow& _window;
    QSplitter& _splitter;
    PendingSettingWriter& _writer;
    QTimer _save_timer;
    // The sizes the user left the splitter at, per window state (normal,
    // maximised); none while that state still follows the default sizes.
    std::optional<QList<int>> _kept_sizes[2];
};

}  // namespace gewinnrechner
