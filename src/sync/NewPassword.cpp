/*
 * Puts two questions to the person about a password changed on another device. askNewPassword()
 * gets the password through the common password window, set up by the captions and answer mode
 * below. offerSamePassword() belongs after that password has opened another device's file, because
 * its text states this as a fact. Both only return the answer; neither stores a password nor
 * encrypts anything.
 */
#include "sync/NewPassword.h"

#include "common/FormMasukkanPassword.h"
#include "core/Language.h"
#include "desktop/MessageBox.h"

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

// The extern declaration in the header gives this const object external linkage; without it the
// definition would be local to this file and other users of the name would not link.
const common::PasswordQuestion kNewPasswordQuestion{"FormPasswordBaru", kCaptions,
                                                  common::PasswordQuestion::Answer::HandsBack};

std::optional<QString> askNewPassword(QWidget* owner)
{
    return common::FormMasukkanPassword::ask(owner, kNewPasswordQuestion);
}

bool offerSamePassword(QWidget* owner)
{
    // Just an explicit Yes gives true, so any other result leaves this computer's password alone.
    // The caller has to carry out the change.
    return platform::MessageBox::question(
               owner, core::say({"Sinkronisasi", "Sync"}),
               core::say({"Password baru itu membuka berkas perangkat lain.\n\nJadikan juga password login komputer "
                          "ini? Semua data akun ini di komputer ini akan dienkripsi ulang dengan password baru, dan "
                          "password lama tidak dapat dipakai lagi untuk masuk di sini.\n\nJika tidak, password "
                          "komputer ini tetap, dan berkas perangkat lain dibaca dengan password baru selama sesi ini.",
                          "The new password opens the other device's file.\n\nMake it this computer's login "
                          "password too? Everything of this account on this computer will be sealed again under the "
                          "new password, and the old password will no longer log in here.\n\nIf not, this "
                          "computer's password stays, and the other device's files are read with the new password "
                          "for this session."}),
               // No by default: a file of a computer that has not taken up a change made here opens
               // with the earlier password, and a hasty Enter must not bring that password back.
               platform::MessageBox::No) == platform::MessageBox::Yes;
}

} // namespace folder_sync
