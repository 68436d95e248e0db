#pragma once

#include "ui/Appearance.h"

class QWidget;

namespace core {

// The windows that dress themselves when they load, named as their objectName. A new window
// adds its id here and its row to the looks table.
enum class WindowId {
    FormLogin,
    FormBuatAkunBaru,
    FormPertanyaanRahasiaCustom,
    FormAgamaAnda,
    FormPengaturan,
    FORM_UTAMA,
    FormLogOut,
    FormInternalDatabases,
    FormMasukkanPassword,
    FormInputSetInternalDatabases,
    FormRiwayatAktivitas,
    FormSettingRiwayatLebihLanjut,
    FormTentang,
    Form_JEJARING_SOSIAL,
    Form_ELECTRONIC_MAIL,
    Form_FORUM_INTERNET,
    FormKalender,
    FormManage,
    FormHasilPencarian,
};

// How the window dresses: which controls its colour pass paints, how its buttons take theme 0,
// which controls get the program font, whether it keeps a Close command.
const ui::WindowAppearance& WindowLook(WindowId window);

enum class Dressing {
    Full,                // at load: colours, button theme, Close rule, always-on-top, fonts
    ColoursAndPlacement, // a colour procedure run again: colours, button theme, always-on-top
};

// Dresses `window` as the window `id` with the current settings (colour scheme, button theme,
// always-on-top).
void Dress(QWidget* window, WindowId id, Dressing what = Dressing::Full);

} // namespace core
