#pragma once

#include "export/AccountSummary.h"

#include <QDialog>

class QPlainTextEdit;
class QProgressBar;
class QTimer;

namespace account_export {

// The summary of the account being created, typed into its box by a 70 ms timer over 100
// ticks and then editable; save, copy and print stay locked until the typing ends. The
// entries are read afresh at every stage from `read`. The window closes only through its close
// command, which asks first.
class FormEkstrakDataKeText : public QDialog {
    Q_OBJECT
public:
    explicit FormEkstrakDataKeText(AccountReader read, QWidget* owner = nullptr);
    ~FormEkstrakDataKeText() override;

    // Opens the window modal over the account window, reading its entries.
    static void showFor(QWidget* owner, AccountReader read);

    // The load: set-up, the counter back to 0, colours. The timer keeps running.
    void Form_Load();
    void AturKontrol();
    void PENGATURAN_WARNA();

    // One tick of the typing (TimerProgress); tests call it directly.
    void tick();
    int progress() const;
    bool isTyping() const;

    void cmSimpan_Click();
    void cmSalin_Click();
    void cmPrint_Click();
    void cmRefresh_Click();
    void cmTutup_Click();

private:
    void setBoxColour(const QColor& colour);

    AccountReader read_;
    QString lastPath_; // the save dialog starts from the last file chosen while the window lives
    QPlainTextEdit* textExtract_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QTimer* timerProgress_ = nullptr;
};

} // namespace account_export
