#include "transfer/ImportFormat.h"
#include "transfer/VCard.h"

namespace transfer {

namespace {

constexpr ui::Phrase kVCardName{"vCard (.vcf) 2.1, 3.0, 4.0", "vCard (.vcf) 2.1, 3.0, 4.0"};
constexpr ui::Phrase kVCardFiles{"Kontak vCard (*.vcf *.vcard)", "vCard contacts (*.vcf *.vcard)"};
constexpr ui::Phrase kNoCards{"Berkas ini tidak memuat data.", "The file holds no records."};

// Contact cards, read whole: each card goes to the address book, its birthday (when the person
// chooses so) to the birthday list. A card file holds no password.
class VCardFormat : public ImportFormat {
public:
    const char* key() const override { return "vcard"; }
    ui::Phrase name() const override { return kVCardName; }
    ui::Phrase fileFilter() const override { return kVCardFiles; }
    bool recognises(const FileStart& start) const override
    {
        return start.text().left(11).compare("BEGIN:VCARD", Qt::CaseInsensitive) == 0;
    }
    void read(const QString& path, ImportSource& source, const GoOn& goOn) const override
    {
        ImportFile file(path);
        const QString text = vCardText(file.readAll(kWholeFileLimit));
        if (goOn && !goOn(1, 2))
            throw ImportCancelled();
        source.cards = readVCards(text);
        for (const VCardProblem& p : source.cards.problems)
            if (p.kind == VCardProblemKind::NoCards)
                throw ImportError({kNoCards, {}});
    }
    bool holdsClearSecrets() const override { return false; }
    FormatChoices choices() const override { return {.birthdays = true}; }
};

} // namespace

const ImportFormat& vCardFormat()
{
    static const VCardFormat format;
    return format;
}

} // namespace transfer
