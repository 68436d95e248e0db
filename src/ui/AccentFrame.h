#pragma once

#include <QGroupBox>

namespace ui {

// A frame whose caption is drawn in red italics, whatever colour scheme paints the frame and
// its contents; nothing inside the frame takes the caption's colour or slant.
class AccentFrame : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ui
