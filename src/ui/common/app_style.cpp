#include "ui/common/app_style.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPixmap>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <memory>

namespace gewinnrechner {

namespace {

// The base style's icon, asked for only when it is first needed, with what
// it was asked with then; everything else it passes on as it is.
class DeferredIconEngine final : public QIconEngine {
public:
    DeferredIconEngine(QStyle* base, QStyle::StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget)
        : _base(base),
          _which(which),
          _direction(option != nullptr ? option->direction : QGuiApplication::layoutDirection()),
          _with_option(option != nullptr),
          _widget(widget) {}

    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // The rectangle is already fitted to the icon's size, so the real
        // icon paints into it as its engine would.
        _icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // At a ratio of 1 the icon hands its engine's own pixmap through.
        return _icon().pixmap(size, 1.0, mode, state);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        if (!(scale > 1.0)) return pixmap(size, mode, state);
        // `size` is the asked size times the scale; the icon scales it again.
        const QSize asked(qRound(size.width() / scale), qRound(size.height() / scale));
        return _icon().pixmap(asked, scale, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // The engine's pixmap for a size has its actual size.
        return pixmap(size, mode, state).size();
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return _icon().availableSizes(mode, state);
    }

private:
    const QIcon& _icon() {
        if (!_resolved) {
            QStyleOption option;
            option.direction = _direction;
            const QStyleOption* asked_option = _with_option ? &option : nullptr;
            if (_base != nullptr) {
                _real = _base->standardIcon(_which, asked_option, _widget.data());
            } else {
                // The style is gone (the look was changed): a Fusion of the
                // same kind gives the same icon.
                const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
                _real = fusion->standardIcon(_which, asked_option, _widget.data());
            }
            _resolved = true;
        }
        return _real;
    }

    QPointer<QStyle> _base;
    QStyle::StandardPixmap _which;
    // Without an option Fusion goes by the application's direction at the
    // time it is asked.
    Qt::LayoutDirection _direction;
    bool _with_option;
    QPointer<const QWidget> _widget;
    bool _resolved = false;
    QIcon _real;
};

}  // namespace

AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QIcon AppStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton) {
        return QIcon(new DeferredIconEngine(baseStyle(), icon, option, widget));
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}

}  // namespace gewinnrechner
