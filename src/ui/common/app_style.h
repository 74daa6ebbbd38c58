#pragma once

// The application's style: Fusion, drawing everything as Fusion does. Only
// the toolbar's overflow arrow comes as an icon that reads its images when it
// is first drawn or measured: Fusion reads every size of it while a toolbar
// is made, and to learn their format loads each image format plugin on the
// way, though the arrow shows only in a window too narrow for its toolbar.

#include <QProxyStyle>

namespace gewinnrechner {

class AppStyle final : public QProxyStyle {
    Q_OBJECT

public:
    // Over a new Fusion style, which it owns.
    AppStyle();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace gewinnrechner
