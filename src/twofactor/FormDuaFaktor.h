#pragma once

#include "twofactor/OtpAuth.h"

#include <QDialog>
#include <QTimer>
#include <optional>

class QLabel;
class QLineEdit;

namespace ui {
class ThemedButton;
}

namespace twofactor {

// A record's two-factor secret, as the person sets, replaces or removes it: a masked box to paste
// an otpauth://totp/ address or a Base32 secret into (Show shows it), the address read from a QR
// code in a picture, the current code in large digits with the seconds it has left (once a
// second), Copy (through the clipboard guard) and Remove (asks first). Nothing is stored here:
// the editor that opened it keeps the outcome and writes it with its record.
class FormDuaFaktor : public QDialog {
    Q_OBJECT
public:
    enum class Outcome { Unchanged, Set, Removed };

    // `current`: the record's secret as the editor holds it (empty: none); `recordName` names the
    // record in the title (may be empty).
    FormDuaFaktor(const QString& current, const QString& recordName, QWidget* owner);
    ~FormDuaFaktor() override;

    // After OK or Remove: what becomes of the record's secret, and the otpauth://totp/ address
    // to keep when it is set (the caller takes it; it is wiped with the dialog).
    Outcome outcome() const { return outcome_; }
    const QString& uri() const { return uri_; }

    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();

    void cmTampilkan_Click();
    void cmDariGambar_Click();
    void cmSalin_Click();
    void cmHapus_Click();
    void cmOK_Click();
    void cmBatal_Click();
    // The code and its seconds, as the clock says now; the timer calls it once a second.
    void tick();

    void done(int result) override;

private:
    void parseBox();
    void showStatus(const QString& text, bool refusal);

    QString current_;
    QString recordName_;
    bool shown_ = false;
    std::optional<ParsedSecret> parsed_; // the box's text, when it is a secret
    Outcome outcome_ = Outcome::Unchanged;
    QString uri_;
    QLineEdit* box_ = nullptr;
    QLabel* account_ = nullptr;
    QLabel* code_ = nullptr;
    QLabel* secondsLeft_ = nullptr;
    QLabel* status_ = nullptr;
    QTimer clock_;
};

} // namespace twofactor
