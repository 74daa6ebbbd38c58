#pragma once

// Qt's own texts (dialog buttons, the file dialog, the context menu of text
// fields) in German, from the translations the system's Qt ships.

class QCoreApplication;

namespace gewinnrechner {

// Loads Qt's German translation and installs it on `application`, which
// owns it. Returns false, and changes nothing, when the system has none;
// Qt then keeps its English texts.
bool install_qt_translations(QCoreApplication& application);

}  // namespace gewinnrechner
