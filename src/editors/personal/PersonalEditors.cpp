/*
 * Turns a personal-data category into its editor window: three categories have a window class of
 * their own, two use a plain RecordEditor built from its definition, and the web-account ones give
 * null.
 */
#include "editors/personal/PersonalEditors.h"

#include "editors/personal/Form_AGENDA.h"
#include "editors/personal/Form_IDENTITAS_PRIBADI.h"
#include "editors/personal/Form_REGISTRASI_SOFTWARE.h"

namespace editors::personal {

using core::DataCategory;

RecordEditor* makeEditor(DataCategory category, QWidget* owner)
{
    switch (category) {
    case DataCategory::IdentitasPribadi: return new Form_IDENTITAS_PRIBADI(owner);
    case DataCategory::BukuAlamat: return new RecordEditor(addressBookEditor(), owner);
    case DataCategory::UlangTahun: return new RecordEditor(birthdayEditor(), owner);
    case DataCategory::Agenda: return new Form_AGENDA(owner);
    case DataCategory::RegistrasiSoftware: return new Form_REGISTRASI_SOFTWARE(owner);
    case DataCategory::JejaringSosial:
    case DataCategory::ElectronicMail:
    case DataCategory::ForumInternet:
    case DataCategory::FTP:
    case DataCategory::Blogging: break; // web accounts: editors/accounts
    }
    // Reached by the web-account cases, and by a value that matches no case.
    return nullptr;
}

void installWindowRows()
{
    // Only the function is handed over here; no editor is built yet.
    installEditorMakers(core::CategoryGroup::AkunDesktop, makeEditor);
}

} // namespace editors::personal
