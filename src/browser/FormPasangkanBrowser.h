#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;

namespace browser {

// The pairing's question: a browser named as it calls itself asks to be paired, and shows the
// same six-digit code in its ktn popup as this window does (a host that swapped the keys in
// passing could not make both show one code). "Pasangkan" pairs, "Tolak", the close and Escape
// decline; the answer goes once to `answer`. Not modal to the program: the connections go on
// meanwhile, and the window stands over the window in front (a modal one does not keep it from
// the person). The lock closes it, declined. It deletes itself once answered.
class FormPasangkanBrowser : public QDialog {
    Q_OBJECT
public:
    FormPasangkanBrowser(QWidget* owner, const QString& browserName, const QString& code,
                         std::function<void(bool)> answer);
    // A question left standing is declined.
    ~FormPasangkanBrowser() override;

    // Shows a new window over `owner` (none: on its own).
    static FormPasangkanBrowser* showOver(QWidget* owner, const QString& browserName, const QString& code,
                                          std::function<void(bool)> answer);
    // "042137" as the person reads it: "042 137".
    static QString spacedCode(const QString& code);

    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();

    void cmPasangkan_Click();
    void cmTolak_Click();
    // Closes without an answer: the browser that asked went away.
    void withdraw();

    void done(int result) override;

private:
    void give(bool pair);

    QString name_;
    QLabel* code_ = nullptr;
    QLabel* browser_ = nullptr;
    std::function<void(bool)> answer_;
};

} // namespace browser
