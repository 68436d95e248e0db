#pragma once

#include <QColor>
#include <QPushButton>

namespace ui {

// The program's push button: one of eleven looks (button style 1..11), a back colour, a
// second display mode (0 normal, 2 the "pressed-in" look of the account window's bottom row)
// and a Selected flag drawn as a bold caption (the category buttons use it to mark the
// current category). Unselected, the caption takes the button's font, bold when it is given a
// bold one.
//
// The caption is black; on a very dark back colour the button draws it light so that it stays
// readable. That is the button's own drawing: the appearance passes never set text colours.
class ThemedButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(int buttonStyle READ buttonStyle WRITE setButtonStyle)
    Q_PROPERTY(QColor backColour READ backColour WRITE setBackColour)
    Q_PROPERTY(int displayMode READ displayMode WRITE setDisplayMode)
    Q_PROPERTY(bool selected READ isSelected WRITE setSelected)
public:
    explicit ThemedButton(const QString& text = {}, QWidget* parent = nullptr);

    int buttonStyle() const { return style_; }
    void setButtonStyle(int style); // 1..11; other values are ignored
    QColor backColour() const { return back_; }
    void setBackColour(const QColor& colour);
    int displayMode() const { return mode_; }
    void setDisplayMode(int mode);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // The button's picture (its icon) in a square of `size` pixels, left of the caption or
    // above it, the two centred as one block. A button with a picture keeps little padding, so
    // that a small button still shows both whole.
    enum class PicturePlace { BesideCaption, AboveCaption };
    void setPicture(const QIcon& picture, int size, PicturePlace place);
    PicturePlace picturePlace() const { return place_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();
    int style_ = 3;
    QColor back_ = QColor(0xE0, 0xE0, 0xE0);
    int mode_ = 0;
    bool selected_ = false;
    PicturePlace place_ = PicturePlace::BesideCaption;
    int styledHeight_ = -1; // the height the pill-shaped looks were last rounded for
};

// A themed button as a window designs it: its name, button style and back colour (&HBBGGRR);
// the window gives it its size.
ThemedButton* designedButton(const char* name, int style, quint32 bgrColour, const QString& caption = {});

// The look most windows design their command buttons with: button style 3 on &HBA9EA0.
inline constexpr int kDesignedButtonStyle = 3;
inline constexpr quint32 kDesignedButtonColour = 0xBA9EA0;
// A themed button in that look.
ThemedButton* designedButton(const char* name, const QString& caption = {});

} // namespace ui
