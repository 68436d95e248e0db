#include "editors/personal/PersonalEditors.h"

#include "core/WindowHooks.h"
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
    default: return nullptr;
    }
}

void installWindowRows()
{
    for (const DataCategory category :
         {DataCategory::IdentitasPribadi, DataCategory::BukuAlamat, DataCategory::UlangTahun, DataCategory::Agenda,
          DataCategory::RegistrasiSoftware})
        core::windowHooks().editors[std::size_t(category)] = [category](QWidget* owner) -> QDialog* {
            return makeEditor(category, owner);
        };
}

} // namespace editors::personal
