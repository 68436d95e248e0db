#pragma once

#include <QDialog>

namespace main_window {

// The About box: the program's name and version, its maker and the maker's addresses. A link
// opens its address and turns black for as long as the box stays open. Only "Tutup" closes it.
class FormTentang : public QDialog {
    Q_OBJECT
public:
    explicit FormTentang(QWidget* parent = nullptr);

    // The load: no Close, the captions in the interface language.
    void load();
};

// Shows the About box modally over `parent` (the main window); returns when it is closed.
void ShowAboutBox(QWidget* parent);

} // namespace main_window
