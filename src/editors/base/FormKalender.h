#pragma once

#include "core/CategoryDescriptor.h"

#include <QDate>
#include <QDialog>
#include <functional>

class QCalendarWidget;
class QLineEdit;

namespace editors {

// The date picker: a month calendar, a read-only preview of the chosen date and OK and Cancel.
// OK hands the date to the date row of the current category's editor, which is the editor
// that opened it, since the category cannot change while the modal editor is open.
class FormKalender : public QDialog {
    Q_OBJECT
public:
    // Where OK hands the chosen date: the current category, the date and its preview text.
    using Receiver = std::function<void(core::DataCategory, const QDate&, const QString&)>;

    explicit FormKalender(QWidget* owner, Receiver receiver = {});

    // What an editor's Set button does: the caption, the preview of today, then the picker
    // shown modally over `editor` until it is closed.
    static void openFor(QWidget* editor, Receiver receiver);

    void AturKontrol();
    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();

    // The calendar's selection written into the preview.
    void Kalender_Changed();
    void cmOK_Click();
    void cmBatal_Click();

    QCalendarWidget* calendar() const { return Kalender_; }
    QLineEdit* preview() const { return textTanggal_; }

private:
    QCalendarWidget* Kalender_ = nullptr;
    QLineEdit* textTanggal_ = nullptr;
    Receiver receiver_;
};

} // namespace editors
