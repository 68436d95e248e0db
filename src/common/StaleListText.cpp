/*
 * Gives the title and the line about the list for a stored write whose list could not be reloaded,
 * in the language the caller passes.
 */
#include "common/StaleListText.h"

#include "platform/PhraseNames.h"

namespace common {
namespace {

// The same word serves both languages.
const ui::Phrase kTitle{"Info", "Info"};
const ui::Phrase kLine{"Daftar data tidak dapat dimuat ulang; daftar yang tampil mungkin belum menunjukkan data "
                       "terbaru.",
                       "The data list could not be reloaded; the list shown may not show the latest data yet."};

} // namespace

QString staleListTitle(int language)
{
    return kTitle.in(language);
}

QString staleListLine(int language)
{
    return kLine.in(language);
}

} // namespace common
