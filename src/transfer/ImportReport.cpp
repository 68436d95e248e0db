/*
 * Turns the figures of an import's result into the text shown to the person, one line per fact, in
 * the chosen language. The lines are gathered in a list in a fixed order: heading, categories,
 * rows left out, refusals and remarks with their reasons, then what was lost from the items and
 * the caller's problems. It only reads the result, so a preview and a finished import go through
 * the same path and differ just in the phrases picked.
 */
#include "transfer/ImportReport.h"

namespace transfer {

namespace {
// Indonesian comes first and English second in each phrase; both must use the same placeholders,
// since the same arg() calls fill either.
constexpr ui::Phrase kDone{"Impor selesai.", "The import is done."};
constexpr ui::Phrase kPreview{"Pratinjau impor; belum ada yang disimpan.",
                              "The import's preview; nothing is saved yet."};
constexpr ui::Phrase kImportedTo{"%1: %2 data diimpor", "%1: %2 records imported"};
constexpr ui::Phrase kToImportTo{"%1: %2 data akan diimpor", "%1: %2 records to import"};
constexpr ui::Phrase kNoneImported{"Tidak ada data yang diimpor.", "No records were imported."};
constexpr ui::Phrase kNoneToImport{"Tidak ada data yang akan diimpor.", "No records to import."};
constexpr ui::Phrase kLeftAlreadyThere{"Dilewati karena sudah ada: %1", "Left out as already there: %1"};
constexpr ui::Phrase kLeftOut{"Dilewati karena tidak dipilih: %1", "Left out as not chosen: %1"};
constexpr ui::Phrase kRefused{"Ditolak: %1", "Refused: %1"};
constexpr ui::Phrase kMoreReasons{"... dan %1 lagi", "... and %1 more"};
constexpr ui::Phrase kRemarked{"Diimpor dengan catatan: %1", "Imported with a remark: %1"};
constexpr ui::Phrase kNotImported{
    "Tidak diimpor karena tidak ada tempatnya di ktn (isian di luar batas, alamat lain, lampiran, foto dan jabatan "
    "kontak): %1",
    "Not imported, having no place in ktn (custom fields beyond the bounds, further addresses, attachments, "
    "contacts' pictures and titles): %1"};
constexpr ui::Phrase kUnreadableTwoFactor{
    "Rahasia 2FA yang tidak dapat dibaca atau disimpan (datanya diimpor tanpa rahasia itu): %1",
    "2FA secrets that could not be read or kept (their records were imported without them): %1"};
} // namespace

QString importReport(const ImportResult& result, const QStringList& problems, int language, bool preview)
{
    QStringList lines{(preview ? kPreview : kDone).in(language)};
    // Follows the order of kCategories, not of the file, and skips a category with no rows. The
    // caption fills %1 and the number %2, as each arg() call replaces the lowest placeholder left.
    for (const core::CategoryDescriptor& c : core::kCategories)
        if (const int n = result.imported[std::size_t(c.category)])
            lines << (preview ? kToImportTo : kImportedTo).in(language).arg(c.caption.in(language)).arg(n);
    if (result.total() == 0)
        lines << (preview ? kNoneToImport : kNoneImported).in(language);
    if (result.alreadyThere > 0)
        lines << kLeftAlreadyThere.in(language).arg(result.alreadyThere);
    if (result.leftOut > 0)
        lines << kLeftOut.in(language).arg(result.leftOut);
    // How many rows, then what was said of each (the first of them).
    const auto said = [&](const ui::Phrase& heading, int count, const QList<ImportMessage>& messages) {
        if (count == 0)
            return;
        lines << heading.in(language).arg(count);
        for (const ImportMessage& message : messages)
            lines << QStringLiteral("- ") + message.in(language);
        // The list may hold fewer messages than there are rows: with 73 refused and 50 reasons
        // kept, the last line says 23 more.
        if (count > messages.size())
            lines << kMoreReasons.in(language).arg(count - messages.size());
    };
    said(kRefused, result.refused, result.reasons);
    said(kRemarked, result.remarked, result.remarks);
    if (result.notImported > 0)
        lines << kNotImported.in(language).arg(result.notImported);
    if (result.unreadableTwoFactors > 0)
        lines << kUnreadableTwoFactor.in(language).arg(result.unreadableTwoFactors);
    // The empty string becomes the blank line once the list is joined.
    if (!problems.isEmpty())
        lines << QString() << problems;
    return lines.join(QLatin1Char('\n'));
}

} // namespace transfer
