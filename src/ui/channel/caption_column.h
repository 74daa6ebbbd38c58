#pragma once

// The captions of a tab's form rows. A caption is word-wrapped but asks for
// one line up to a sensible width. The captions of several forms can make one
// column: as wide as the widest text the column may show on one line, so the
// fields keep their place whichever rows show and however the captions
// change; where a form is too narrow for that beside its fields, all
// captions of the column give way alike and wrap.

#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

#include "ui/common/text_width_cache.h"

class QFormLayout;
class QLabel;
class QWidget;

namespace gewinnrechner {

inline constexpr int CAPTION_MINIMUM_WIDTH = 180;
inline constexpr int CAPTION_PREFERRED_MAXIMUM_WIDTH = 330;

// The caption of a form row: at least 180 px wide, word-wrapped, asking for
// one line up to a sensible width.
QLabel* make_row_caption(const QString& text, const QWidget* field, QWidget* parent = nullptr);

class CaptionColumn final : public QObject {
public:
    explicit CaptionColumn(QObject* parent = nullptr);

    // Takes the captions of the form's rows (made by make_row_caption) into
    // the column, now and whenever the form's box is resized.
    void add_form(QFormLayout* form);
    // Further texts the captions may show.
    void add_texts(const QStringList& texts);

    // The width every caption of the column asks for now.
    int width() const { return _width; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _update();
    std::vector<QLabel*> _captions() const;

    std::vector<QFormLayout*> _forms;
    QStringList _texts;
    // The column is worked out again on every resize of a form's box; each
    // text is measured once per font.
    TextWidthCache _text_widths;
    int _width = CAPTION_MINIMUM_WIDTH;
};

}  // namespace gewinnrechner
