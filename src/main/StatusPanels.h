#pragma once
// The main window's status bar: the six panels every window reads and writes through the main
// window (1 the note, 2 the user's name as typed, 3 the records, 4 the cells, 5 the time, 6 the
// date), then the lasting panels the libraries add by name (a sync's state, a health note), each
// worded again in the other language at a switch.

#include "core/MainWindowPort.h"

#include <QString>
#include <array>
#include <map>

class QDateTime;
class QFont;
class QLabel;
class QStatusBar;

namespace main_window {

class StatusPanels {
public:
    static constexpr int kCount = 6;
    static constexpr int kHeightTwips = 330;
    using LastingNote = core::MainWindowPort::LastingNote;

    // The six panels into `bar`, which keeps the system's colours.
    void build(QStatusBar* bar);

    // Panels 1..6; null or empty outside them.
    QLabel* panel(int number) const;
    QString text(int number) const;
    void setText(int number, const QString& text);
    // Panel 1 with its text as its tip.
    void showNote(const QString& note);
    // The panels' alignments and tips in `language`; panel 1's tip is its text.
    void setAlignmentsAndTips(int language);
    // The six panels keep `font` (the window's design font), not the program font of labels.
    void keepFont(const QFont& font);
    // The time into panel 5 and the date into panel 6.
    void showTime(const QDateTime& now, int language);

    // The lasting panel `name` (made at the bar's end when first needed) with `note` worded in
    // `language`; an empty note hides it.
    void showLasting(const char* name, const LastingNote& note, int language);
    // Every lasting panel worded again.
    void wordLasting(int language);

private:
    void word(const QString& name, int language);

    QStatusBar* bar_ = nullptr;
    std::array<QLabel*, kCount> panels_{};
    // The notes of the lasting panels, by the panel's name.
    std::map<QString, LastingNote> lasting_;
};

// Keeps a control in the system's colours whatever scheme paints the window (the menu bar and
// the status bar).
void keepSystemColours(QWidget* control);

} // namespace main_window
