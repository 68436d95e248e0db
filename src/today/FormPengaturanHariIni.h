#pragma once

#include <QDialog>

class QCheckBox;
class QSpinBox;
class QTimeEdit;

namespace today {

// "Hari Ini dan Pengingat": every setting of core::TodaySettings in one dialog, reached from the
// settings window's row of buttons and the "Hari Ini" window. Whether "Hari Ini" shows once after
// each login when something is due and how many days ahead it lists; whether reminders go to the
// desktop, at what time of day a birthday is reminded of and how many minutes before its start an
// agenda entry is (both off while reminders are). OK stores them all, or says it could not and
// stays open with the choices made; Cancel leaves the stored ones as they were.
class FormPengaturanHariIni : public QDialog {
    Q_OBJECT
public:
    explicit FormPengaturanHariIni(QWidget* owner);

    // Shows the dialog modally over `owner`; true when its settings were stored.
    static bool showWindow(QWidget* owner);

    void PENGATURAN_BAHASA();

    void cmOK_Click();
    void cmBatal_Click();

private:
    void remindersChanged();

    QCheckBox* showAfterLogin_ = nullptr;
    QSpinBox* daysAhead_ = nullptr;
    QCheckBox* reminders_ = nullptr;
    QTimeEdit* birthdayAt_ = nullptr;
    QSpinBox* minutesBefore_ = nullptr;
};

} // namespace today
