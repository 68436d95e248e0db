#include "ui/ButtonRow.h"

#include <QPushButton>
#include <algorithm>

namespace ui {

ButtonRow::ButtonRow(const std::vector<QPushButton*>& leading, const std::vector<QPushButton*>& trailing)
{
    for (QPushButton* button : leading)
        addWidget(button);
    addStretch();
    for (QPushButton* button : trailing)
        addWidget(button);
    buttons_.insert(buttons_.end(), leading.begin(), leading.end());
    buttons_.insert(buttons_.end(), trailing.begin(), trailing.end());
}

void ButtonRow::invalidate()
{
    // Each layout pass asks here first: the widths are set before the row is measured. A width
    // that does not change sets nothing off again.
    int width = kCommandButtonWidth;
    for (QPushButton* button : buttons_)
        if (button && !button->isHidden())
            width = std::max(width, button->sizeHint().width());
    for (QPushButton* button : buttons_)
        if (button)
            button->setMinimumWidth(width);
    QHBoxLayout::invalidate();
}

} // namespace ui
