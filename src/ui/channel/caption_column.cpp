#include "ui/channel/caption_column.h"

#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <algorithm>

#include "ui/common/wrapped_label.h"

namespace gewinnrechner {

namespace {

// A row caption: word-wrapped, but asking for one line up to a sensible width,
// so a short caption does not wrap while its column has room to spare. In a
// column it asks for the column's width.
class CaptionLabel final : public WrappedLabel {
public:
    using WrappedLabel::WrappedLabel;

    void set_column(const CaptionColumn* column) {
        _column = column;
        updateGeometry();
    }

    // The width `line` takes on one line, its advance measured by `widths`
    // (in this caption's font).
    int one_line_width(const QString& line, TextWidthCache& widths) const {
        const QMargins margins = contentsMargins();
        return widths.width(line) + 2 * margin() + margins.left() + margins.right() + 1;
    }

    int one_line_width(const QString& line) const {
        const QMargins margins = contentsMargins();
        return fontMetrics().horizontalAdvance(line) + 2 * margin() + margins.left() + margins.right() + 1;
    }

    QSize sizeHint() const override {
        QSize size = QLabel::sizeHint();
        if (_column) {
            const int width = std::max(_column->width(), minimumWidth());
            return {width, heightForWidth(width)};
        }
        const int width = std::min(one_line_width(text()), CAPTION_PREFERRED_MAXIMUM_WIDTH);
        if (width > size.width()) size = QSize(width, heightForWidth(width));
        return size;
    }

private:
    QPointer<const CaptionColumn> _column;
};

// A form layout gives a caption at most 7/4 of its own height and puts it at
// the top of the row; next to a tall input field a one-line caption then sits
// a few pixels high. A little room above and below lets the caption take the
// full row, where its text is centred on the field's.
void centre_on_input_field(QLabel* caption, const QWidget* field) {
    if (qobject_cast<const QLabel*>(field) == nullptr) caption->setContentsMargins(0, 5, 0, 5);
}

}  // namespace

QLabel* make_row_caption(const QString& text, const QWidget* field, QWidget* parent) {
    auto* caption = new CaptionLabel(text, parent);
    caption->setMinimumWidth(CAPTION_MINIMUM_WIDTH);
    caption->setWordWrap(true);
    centre_on_input_field(caption, field);
    return caption;
}

CaptionColumn::CaptionColumn(QObject* parent) : QObject(parent) {}

void CaptionColumn::add_form(QFormLayout* form) {
    _forms.push_back(form);
    if (QWidget* box = form->parentWidget()) box->installEventFilter(this);
    for (QLabel* caption : _captions()) static_cast<CaptionLabel*>(caption)->set_column(this);
    _update();
}

void CaptionColumn::add_texts(const QStringList& texts) {
    _texts << texts;
    _update();
}

std::vector<QLabel*> CaptionColumn::_captions() const {
    std::vector<QLabel*> captions;
    for (const QFormLayout* form : _forms) {
        for (int row = 0; row < form->rowCount(); ++row) {
            const QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole);
            if (auto* caption = dynamic_cast<CaptionLabel*>(item != nullptr ? item->widget() : nullptr)) {
                captions.push_back(caption);
            }
        }
    }
    return captions;
}

bool CaptionColumn::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) _update();
    return QObject::eventFilter(watched, event);
}

void CaptionColumn::_update() {
    const std::vector<QLabel*> captions = _captions();
    if (captions.empty()) return;
    const auto* measure = static_cast<const CaptionLabel*>(captions.front());
    _text_widths.use_font(measure->font());
    int width = 0;
    for (const QString& text : _texts) width = std::max(width, measure->one_line_width(text, _text_widths));
    for (const QLabel* caption : captions) {
        width = std::max(width, measure->one_line_width(caption->text(), _text_widths));
    }
    width = std::min(width, CAPTION_PREFERRED_MAXIMUM_WIDTH);
    // What each laid-out form leaves beside its widest field.
    for (const QFormLayout* form : _forms) {
        const QWidget* box = form->parentWidget();
        if (box == nullptr || box->width() <= 0 || !box->testAttribute(Qt::WA_WState_Created)) continue;
        int widest_field = 0;
        for (int row = 0; row < form->rowCount(); ++row) {
            const QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
            if (field != nullptr && !field->isEmpty()) widest_field = std::max(widest_field, field->minimumSize().width());
        }
        const QMargins margins = form->contentsMargins();
        const int inside = box->contentsRect().width() - margins.left() - margins.right();
        width = std::min(width, inside - form->horizontalSpacing() - widest_field);
    }
    width = std::max(width, CAPTION_MINIMUM_WIDTH);
    if (width == _width) return;
    _width = width;
    for (QLabel* caption : captions) caption->updateGeometry();
}

}  // namespace gewinnrechner
