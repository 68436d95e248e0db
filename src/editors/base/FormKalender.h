#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLineEdit;

namespace editors {

// The date picker: a month calendar, a read-only preview of the chosen date and OK and Cancel.
// OK writes the date into the date row of the current category's editor, which is the editor
// that opened it, since the category cannot change while the modal editor is open.
class FormKalender : public QDialog {
    Q_OBJECT
public:
    explicit FormKalender(QWidget* owner);

    // What an editor's Set button does: the caption, the preview of today, then the picker
    // shown modally over `editor` until it is closed.
    static void openFor(QWidget* editor);

    // The date as the preview shows it and the editors store it: day " - " month " - " year,
    // without leading zeros; a calendar without a date gives "0 - 0 - 0".
    static QString dateText(int day, int month, int year);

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
};

} // namespace editors
