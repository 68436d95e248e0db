#pragma once

#include "platform/PhraseNames.h"
#include "transfer/ImportFormat.h"

// The CSV formats: one reader for all of them, each told by its header line (CsvImport's table
// of the other programs' columns, and ktn's own categories), streamed a piece at a time.
namespace transfer {

class CsvImportFormat : public ImportFormat {
public:
    // The format whose header CsvImport reads as `csv`, its rows following `choices`.
    CsvImportFormat(CsvFormat csv, const char* key, FormatChoices choices);

    const char* key() const override { return key_; }
    ui::Phrase name() const override;
    ui::Phrase fileFilter() const override;
    bool recognises(const FileStart& start) const override;
    // A file of another CSV format (or of none) is refused, naming it.
    void read(const QString& path, ImportSource& source, const GoOn& goOn) const override;
    bool holdsClearSecrets() const override { return true; }
    FormatChoices choices() const override { return choices_; }

private:
    CsvFormat csv_;
    const char* key_;
    FormatChoices choices_;
};

} // namespace transfer
