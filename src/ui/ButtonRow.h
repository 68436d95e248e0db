#pragma once

#include <QHBoxLayout>
#include <QPointer>
#include <vector>

class QPushButton;

namespace ui {

// The width, in pixels, that a window's command buttons take at the least.
inline constexpr int kCommandButtonWidth = 90;

// The row of command buttons at the foot of a window: `leading` at its left edge, then a
// stretch, then `trailing` at its right edge, each in the order given (the tab order follows
// it). The buttons of a row are one width: kCommandButtonWidth, or what the widest caption
// needs when that is more, so a caption is never cut and the row stays even in either
// language. The width is measured again whenever the layout is (captions given or changed, a
// button shown or hidden); a hidden button counts for nothing.
// The buttons keep what their window gives them: their names, captions (and with them the
// accessible names a button takes from its caption), which one is the default, their handlers.
class ButtonRow : public QHBoxLayout {
public:
    ButtonRow(const std::vector<QPushButton*>& leading, const std::vector<QPushButton*>& trailing);

    void invalidate() override;

private:
    std::vector<QPointer<QPushButton>> buttons_;
};

} // namespace ui
