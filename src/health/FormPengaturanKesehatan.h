#pragma once

#include "health/HealthSettings.h"
#include "ui/Captions.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;

namespace health {

// Where a breach list comes from; nothing of the passwords leaves the computer.
inline constexpr ui::Phrase kBreachListSource{
    "Daftar kebocoran: daftar hash SHA-1 \"ordered by hash\" yang diterbitkan haveibeenpwned.com untuk diunduh "
    "(puluhan GB), disimpan di disk. Pemeriksaan hanya membaca file itu; tidak ada yang dikirim ke mana pun.",
    "The breach list: the SHA-1 hash list \"ordered by hash\" that haveibeenpwned.com publishes for download "
    "(tens of GB), saved on disk. The check only reads that file; nothing is sent anywhere."};

// The health report's settings: the breach list kept on disk (chosen through the open dialog or
// typed; checked by opening it before anything is stored, its refusal told) and after how many
// days unchanged a secret counts as old. OK stores both; Cancel leaves them as they were.
class FormPengaturanKesehatan : public QDialog {
    Q_OBJECT
public:
    explicit FormPengaturanKesehatan(QWidget* owner);

    // Shows the dialog modally over `owner`; true when its settings were stored.
    static bool showWindow(QWidget* owner);

    void PENGATURAN_BAHASA();

    void cmPilih_Click();
    void cmOK_Click();
    void cmBatal_Click();

private:
    QLineEdit* path_ = nullptr;
    QSpinBox* days_ = nullptr;
};

} // namespace health
