#pragma once

#include "platform/PhraseNames.h"

#include <QString>
#include <span>

class QWidget;

namespace ui {

// One row of a window's captions table: the control, by its objectName, and its text in both
// languages. What takes the text depends on the control:
//   - the window itself (the window's own objectName): the window title;
//   - a label: its text, and the input it is the buddy of gets the text as accessible name;
//   - a button, check box or radio button: its text;
//   - a group box or a menu: its title;
//   - an action (a menu item) found by its objectName: its text;
//   - a tab widget: the text of tab `tab`.
struct Caption {
    const char* control;
    Phrase text;
    int tab = -1;
};

// Captions every control of the table on `window` in `language`; a list, grid, slider, set of
// tabs or box, which shows no caption, takes its row as its accessible name. A control named in
// the table that the window does not have, or that cannot take a caption, is a programming
// error: it is reported with a warning ("caption for missing control ...") and the result is
// false.
// Controls of another window that `window` owns (a dialog parented to it) are not its own.
bool applyCaptions(QWidget* window, std::span<const Caption> captions, int language);

// Gives a control made in code the objectName its captions row (and the tests) know it by.
template <class T> T* named(T* control, const char* name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

} // namespace ui
