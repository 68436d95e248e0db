#include "editors/personal/PersonalEditors.h"

#include "core/WindowHooks.h"

namespace editors::personal {

using core::DataCategory;

RecordEditor* makeEditor(DataCategory category, QWidget* owner)
{
    switch (category) {
    case DataCategory::BukuAlamat: return new RecordEditor(addressBookEditor(), owner);
    case DataCategory::UlangTahun: return new RecordEditor(birthdayEditor(), owner);
    default: return nullptr;
    }
}

void installWindowRows()
{
    for (const DataCategory category : {DataCategory::BukuAlamat, DataCategory::UlangTahun})
        core::windowHooks().editors[std::size_t(category)] = [category](QWidget* owner) -> QDialog* {
            return makeEditor(category, owner);
        };
}

} // namespace editors::personal
