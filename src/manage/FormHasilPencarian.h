#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;

namespace manage {

// The search-result window: a found record as text, one "name : value" line per column,
// which the user can copy whole or save into a file. It shows the text it is given and reads
// no database.
class FormHasilPencarian : public QDialog {
    Q_OBJECT
public:
    explicit FormHasilPencarian(QWidget* owner = nullptr);
    ~FormHasilPencarian() override;

    // The load, in its order (the constructor runs these).
    void AturKontrol();
    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();

    // The text shown in TextDitemukan, kept exactly as given (CR LF line breaks included).
    // The found record's text; `holdsSecret` when it shows a secret field, which Copy then
    // copies as a secret.
    void setText(const QString& text, bool holdsSecret = false);
    QString text() const { return text_; }
    QPlainTextEdit* TextDitemukan() const { return TextDitemukan_; }

    // Save: the "Stop!" box for an empty text; otherwise the save dialog, and the chosen file
    // replaced whole by the text and one CR LF, readable by the owner only. Cancel writes
    // nothing; a file that cannot be written is reported.
    void cmSimpan_Click();
    // Copy: the whole text onto the clipboard as plain text, and selected in the box.
    void cmSalin_Click();
    void cmTutup_Click();

private:
    QString text_;
    bool holdsSecret_ = false;
    QString lastPath_; // the save dialog starts from the last file chosen while the window lives
    QPlainTextEdit* TextDitemukan_ = nullptr;
};

} // namespace manage
