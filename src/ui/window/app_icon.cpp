#include "ui/window/app_icon.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <algorithm>
#include <array>
#include <map>

// The renderings live in the resource file app_icon.qrc of this static
// library; Qt's macro must be used outside any namespace.
static void initialise_icon_resource() { Q_INIT_RESOURCE(app_icon); }

namespace gewinnrechner {

namespace {

constexpr std::array<int, 4> RENDERED_SIZES{16, 32, 48, 256};

QString rendering_path(int size) {
    return QStringLiteral(":/icons/%1x%1/apps/%2.png").arg(size).arg(QLatin1String(DESKTOP_ENTRY_ID));
}

// Decodes a rendering only when a size is asked for, and only the one that
// serves it: Qt's own engine decodes every file as it is added, the large
// one too, though the desktop mostly asks for a small one or none.
class RenderedIconEngine : public QIconEngine {
public:
    QIconEngine* clone() const override { return new RenderedIconEngine(*this); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int size : RENDERED_SIZES) sizes.append(QSize(size, size));
        return sizes;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        // Square renderings, never larger than asked.
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const QSize actual = actualSize(size, mode, state);
        if (actual.isEmpty()) return {};
        // The smallest rendering at least as large, else the largest.
        int source = RENDERED_SIZES.back();
        for (const int rendered : RENDERED_SIZES) {
            if (rendered >= actual.width()) {
                source = rendered;
                break;
            }
        }
        QImage image = _decoded(source);
        if (image.size() != actual) {
            image = image.scaled(actual, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        return QPixmap::fromImage(std::move(image));
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatio() : 1.0;
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    QString key() const override { return QStringLiteral("gewinnrechner-rendered"); }

private:
    const QImage& _decoded(int size) {
        auto found = _images.find(size);
        if (found == _images.end()) found = _images.emplace(size, QImage(rendering_path(size), "PNG")).first;
        return found->second;
    }

    std::map<int, QImage> _images;
};

}  // namespace

QIcon application_icon() {
    initialise_icon_resource();
    return QIcon(new RenderedIconEngine);
}

}  // namespace gewinnrechner
