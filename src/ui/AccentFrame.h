#pragma once

#include <QGroupBox>

namespace ui {

// A frame whose caption is drawn in italics of its own colour (red unless given another),
// whatever colour scheme paints the frame and its contents; nothing inside the frame takes the
// caption's colour or slant.
class AccentFrame : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;
    void setCaptionColour(const QColor& colour) { captionColour_ = colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor captionColour_{0xFF, 0x00, 0x00};
};

} // namespace ui
