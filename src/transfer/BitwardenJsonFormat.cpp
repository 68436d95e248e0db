#include "transfer/BitwardenJson.h"
#include "transfer/ImportFormat.h"

namespace transfer {

namespace {

constexpr ui::Phrase kJsonFiles{"Berkas JSON (*.json)", "JSON files (*.json)"};
constexpr ui::Phrase kItem{"Item %1: %2", "Item %1: %2"};

// Bitwarden's unencrypted JSON export, read whole: its logins go to a web category.
class BitwardenJsonFormat : public ImportFormat {
public:
    const char* key() const override { return "bitwarden-json"; }
    ui::Phrase name() const override { return bitwardenJsonName(); }
    ui::Phrase fileFilter() const override { return kJsonFiles; }
    bool recognises(const FileStart& start) const override { return start.text().startsWith('{'); }
    void read(const QString& path, ImportSource& source, const GoOn&) const override
    {
        for (const WebLogin& login : readBitwardenJsonFile(path))
            source.addLogin(login);
    }
    bool holdsClearSecrets() const override { return true; }
    FormatChoices choices() const override { return {.webTarget = true}; }
    // Its items are counted, not its lines.
    ui::Phrase rowPlace() const override { return kItem; }
};

} // namespace

const ImportFormat& bitwardenJsonFormat()
{
    static const BitwardenJsonFormat format;
    return format;
}

} // namespace transfer
