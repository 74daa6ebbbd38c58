/*
 * Caches section sizes by logical index and fills the cache on demand in sectionSizeFromContents.
 * Model signals connected in setModel and the widget events listed in event() empty the whole
 * cache, after which the next request measures again through QHeaderView.
 */
#include "ui/history/history_header.h"

#include <QAbstractItemModel>
#include <QEvent>

namespace gewinnrechner {

HistoryHeader::HistoryHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(true);
}

void HistoryHeader::setModel(QAbstractItemModel* model) {
    // Setting the same model again keeps the cache and the connections, which would otherwise be
    // doubled.
    if (model == this->model()) {
        QHeaderView::setModel(model);
        return;
    }
    // Signals of the former model must no longer empty the cache filled for the new one.
    for (const QMetaObject::Connection& connection : _model_connections) disconnect(connection);
    _model_connections.clear();
    _forget_sizes();
    QHeaderView::setModel(model);
    if (model == nullptr) return;
    const auto forget = [this] { _forget_sizes(); };
    _model_connections = {
        connect(model, &QAbstractItemModel::headerDataChanged, this, forget),
        connect(model, &QAbstractItemModel::columnsInserted, this, forget),
        connect(model, &QAbstractItemModel::columnsRemoved, this, forget),
        connect(model, &QAbstractItemModel::columnsMoved, this, forget),
        connect(model, &QAbstractItemModel::modelReset, this, forget),
        connect(model, &QAbstractItemModel::layoutChanged, this, forget),
    };
}

QSize HistoryHeader::sectionSizeFromContents(int logical_index) const {
    if (logical_index < 0) return QHeaderView::sectionSizeFromContents(logical_index);
    const auto index = static_cast<std::size_t>(logical_index);
    // Asking for index 5 with an empty cache grows it to six entries; new ones are default QSize
    // values, which are invalid and so count as unmeasured.
    if (index >= _sizes.size()) _sizes.resize(index + 1);
    QSize& size = _sizes[index];
    if (!size.isValid()) size = QHeaderView::sectionSizeFromContents(logical_index);
    return size;
}

bool HistoryHeader::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Polish:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::LayoutDirectionChange:
        case QEvent::EnabledChange:
        case QEvent::ActivationChange:
        case QEvent::LocaleChange:
            // Clears before the base class handles the event, so any measuring done there starts
            // afresh.
            _forget_sizes();
            break;
        default:
            break;
    }
    return QHeaderView::event(event);
}

}  // namespace gewinnrechner
