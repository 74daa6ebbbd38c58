#include "ui/window/app_icon.h"

#include <QString>

// The renderings live in the resource file app_icon.qrc of this static
// library; Qt's macro must be used outside any namespace.
static void initialise_icon_resource() { Q_INIT_RESOURCE(app_icon); }

namespace gewinnrechner {

QIcon application_icon() {
    initialise_icon_resource();
    QIcon icon;
    for (const int size : {16, 32, 48, 256}) {
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/%2.png")
                         .arg(size)
                         .arg(QLatin1String(DESKTOP_ENTRY_ID)),
                     QSize(size, size));
    }
    return icon;
}

}  // namespace gewinnrechner
