#pragma once

#include <QString>

class QLabel;

namespace ui {

// Makes what `label` says reach a screen reader. A fixed accessible name would replace the text
// (a screen reader hears "Status line", never "3 found"), so its accessible name is its text
// instead, worked out whenever it is asked and so following every setText, after `caption`
// when one is given ("Added: 3", for a number whose caption stands beside it); `description`
// says what the label is for. Called again with other texts (a language switch), it keeps the
// new ones. Call it before the label is shown.
void nameFollowsText(QLabel* label, const QString& caption = {}, const QString& description = {});

} // namespace ui
