/*
 * Supplies the definitions of two small dialogs that add an entry to a pick list, one for software
 * categories and one for licences. Both come from addDialog, which fixes the shared layout and
 * behaviour and takes the table, the marker and the wording as arguments. A change inside
 * addDialog therefore reaches both dialogs.
 */
#include "editors/personal/FormTambahCMBPada_RegistrasiSoftware.h"

namespace editors {
namespace {

using Id = core::LookupTable::Id;

// What the two lists' dialogs share: the prompt, ":" and the box on one line, cancel and OK
// below, no Close command, and the question with the typed text between single quotes.
constexpr PickListAddDefinition addDialog(Id table, const char* marker, ui::Phrase title, ui::Phrase prompt,
                                          ui::Phrase empty, ui::Phrase questionEnd)
{
    // The question is kept in pieces around the typed text, so `questionEnd` must begin with the
    // closing quote. Typing Game for a category reads: Are you sure to add 'Game' as new categori?
    return {.windowName = "FormTambahCMBPada_RegistrasiSoftware",
            .table = table,
            .box = "textTambah",
            .title = title,
            .prompt = prompt,
            .separator = ":",
            .cancelCaption = {"&Batal", "&Cancel"},
            .emptyMessage = empty,
            .emptyFocusesBox = true,
            .question = PickListAddDefinition::Question{{"Konfirmasi?", "Confirmation?"},
                                                        {"Anda yakin ingin menambahkan '", "Are you sure to add '"},
                                                        questionEnd},
            .takesProgramFamily = true,
            .widthTwips = 4695,
            .heightTwips = 1440,
            .marker = marker};
}

} // namespace

const PickListAddDefinition& softwareCategoryAddDialog()
{
    static const PickListAddDefinition definition = addDialog(
        Id::tbKategoriSoftware, "1", {"Tambah Kategori Baru", "Add New Category"}, {"Kategori Baru", "New Category"},
        {"Silahkan isi Nama Kategori baru yang akan ditambahkan!", "Please write the name of New Category!"},
        {"' sebagai kategori baru?", "' as new categori?"});
    return definition;
}

// Shares its window name with the category dialog; the table, the marker "2" and the texts set it
// apart.
const PickListAddDefinition& softwareLicenceAddDialog()
{
    static const PickListAddDefinition definition =
        addDialog(Id::tbJenisLisensi, "2", {"Tambah Lisensi Baru", "Add New License"}, {"Lisensi Baru", "New License"},
                  {"Silahkan isi Nama Lisensi baru yang akan ditambahkan!", "Please write the name of New License!"},
                  {"' sebagai lisensi baru?", "' as new license?"});
    return definition;
}

} // namespace editors
