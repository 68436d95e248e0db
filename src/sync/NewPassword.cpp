#include "sync/NewPassword.h"

#include "common/FormMasukkanPassword.h"

namespace folder_sync {
namespace {

const ui::Caption kCaptions[] = {
    {"FormPasswordBaru", {"Sinkronisasi", "Sync"}},
    {"LabelPesan",
     {"Password akun diubah di perangkat lain: masukkan password baru",
      "The account's password was changed on another device: enter the new password"}},
    {"cmOK", {"&OK", "&OK"}},
    {"cmBatal", {"Batal", "Cancel"}},
};

} // namespace

const common::PasswordQuestion kNewPasswordQuestion{"FormPasswordBaru", kCaptions,
                                                  common::PasswordQuestion::Answer::HandsBack};

std::optional<QString> askNewPassword(QWidget* owner)
{
    return common::FormMasukkanPassword::ask(owner, kNewPasswordQuestion);
}

} // namespace folder_sync
