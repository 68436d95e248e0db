#pragma once

#include <QDialog>

class QComboBox;

namespace common {

// The dialog that chooses the language history rows are written in. It shows the stored choice;
// OK stores the one picked, Cancel leaves the stored one. It has no Close command.
class FormSettingRiwayatLebihLanjut : public QDialog {
    Q_OBJECT
public:
    explicit FormSettingRiwayatLebihLanjut(QWidget* parent = nullptr);

    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();
    void AmbilPengaturan();
    // False when the choice could not be stored.
    bool SimpanPengaturan();

    void cmOK_Click();
    void cmBatal_Click();

private:
    QComboBox* list_ = nullptr;
};

} // namespace common
