// The icon built into the program: every size is there, and the smallest
// rendering still shows the coin and the arrow.

#include "ui/window/app_icon.h"

#include <QIcon>
#include <QImage>
#include <QtTest>

using namespace gewinnrechner;

class AppIconTest : public QObject {
    Q_OBJECT

  private slots:
    void offers_each_size_from_its_own_rendering() {
        const QIcon icon = application_icon();
        QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {256, 256}}));
        for (const QSize& size : icon.availableSizes()) {
            const QImage image = icon.pixmap(size).toImage();
            QCOMPARE(image.size(), size);
            QVERIFY2(image.hasAlphaChannel(), "the icon needs a transparent background");
        }
    }

    // At 16 px: transparent corners, a gold coin and the green arrow in its
    // middle, as the menu and the task bar show it.
    void reads_at_16_pixels() {
        const QImage image = application_icon()
                                 .pixmap(QSize(16, 16))
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(16, 16));
        for (const QPoint corner : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 15), QPoint(15, 15)}) {
            QCOMPARE(qAlpha(image.pixel(corner)), 0);
        }
        const QColor arrow = image.pixelColor(8, 10);
        QVERIFY2(arrow.alpha() == 255 && arrow.green() > 2 * arrow.red() &&
                     arrow.green() > 2 * arrow.blue(),
                 qPrintable(arrow.name(QColor::HexArgb)));
        const QColor coin = image.pixelColor(4, 10);
        QVERIFY2(coin.alpha() == 255 && coin.red() > 180 && coin.green() > 120 &&
                     coin.blue() < coin.green() / 2,
                 qPrintable(coin.name(QColor::HexArgb)));
    }
};

QTEST_MAIN(AppIconTest)
#include "app_icon_test.moc"
