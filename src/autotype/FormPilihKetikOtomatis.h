#pragma once

#include "autotype/TitleMatch.h"

#include <QDialog>
#include <optional>

class QLabel;
class QListWidget;

namespace autotype {

// The global shortcut's chooser: the focused window's title names several records; the person
// picks the one to type (Enter or a double-click) or closes it (Escape, Cancel: nothing typed).
class FormPilihKetikOtomatis : public QDialog {
    Q_OBJECT
public:
    FormPilihKetikOtomatis(const QString& title, const QList<SiteRecord>& records, QWidget* parent = nullptr);

    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();
    // The record picked when the window was accepted.
    std::optional<db::RecordId> chosen() const;

private:
    QString title_;
    QList<SiteRecord> records_;
    QLabel* window_ = nullptr;
    QListWidget* list_ = nullptr;
};

} // namespace autotype
