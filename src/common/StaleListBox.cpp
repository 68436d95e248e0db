/*
 * Shows one box, in the current interface language, for a write that was stored although its list
 * could not be reloaded. The title comes from staleListTitle, the message from one of two phrases
 * held here, Indonesian first and English second.
 */
#include "common/StaleListBox.h"

#include "core/Language.h"
#include "desktop/MessageBox.h"
#include "ui/Captions.h"

namespace common {

using namespace core;
namespace {

const ui::Phrase kSavedText{"Data berhasil disimpan, tetapi daftar data tidak dapat dimuat ulang.\n"
                            "Daftar yang tampil mungkin belum menunjukkan data terbaru.",
                            "Data saved successfully, but the data list could not be reloaded.\n"
                            "The list shown may not show the latest data yet."};
const ui::Phrase kRemovedText{"Data berhasil dihapus, tetapi daftar data tidak dapat dimuat ulang.\n"
                              "Daftar yang tampil mungkin belum menunjukkan data terbaru.",
                              "Data removed successfully, but the data list could not be reloaded.\n"
                              "The list shown may not show the latest data yet."};

} // namespace

void ShowListStaleBox(QWidget* parent, StoredWrite write)
{
    // Read once, so that title and message are asked for in the same language.
    const int language = UiLanguage();
    // Any value but Saved takes the removal text, so a further StoredWrite value needs a case
    // here.
    const ui::Phrase& text = write == StoredWrite::Saved ? kSavedText : kRemovedText;
    platform::MessageBox::exclamation(parent, staleListTitle(language), text.in(language));
}

} // namespace common
