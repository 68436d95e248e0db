/*
 * Builds the dialog that edits core::TodaySettings and stores the result. The constructor loads
 * the stored values into the fields, connects the signals, then sets the enabled state and the
 * words once before the window is dressed and sized. From then on the widgets alone hold the
 * choices, until cmOK_Click gathers them into one TodaySettings and saves it. showWindow runs the
 * dialog and reports whether that save went through.
 */
#include "today/FormPengaturanHariIni.h"

#include "common/FormKeamanan.h"
#include "common/Guarded.h"
#include "common/WindowLooks.h"
#include "core/Language.h"
#include "core/TodaySettings.h"
#include "ui/Appearance.h"
#include "ui/ButtonRow.h"
#include "ui/Captions.h"
#include "ui/ThemedButton.h"
#include "ui/WindowRules.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <initializer_list>
#include <utility>

namespace today {
namespace {

// Each key is the object name a widget gets through ui::named, the first one the window's own, so
// a renamed widget needs its key renamed here too.
const ui::Caption kCaptions[] = {
    {"FormPengaturanHariIni", {"Hari Ini dan Pengingat", "Today and Reminders"}},
    {"grupHariIni", {"Jendela \"Hari Ini\"", "The \"Today\" window"}},
    {"cekTampilkanSetelahLogin",
     {"&Tampilkan setelah login bila ada yang jatuh tempo", "&Show it after the login when something is due"}},
    {"LabelHariKeDepan", {"&Daftar sampai", "&List up to"}},
    {"grupPengingat", {"Pengingat", "Reminders"}},
    {"cekPengingat", {"&Ingatkan lewat notifikasi desktop", "&Remind through desktop notifications"}},
    {"LabelJamUlangTahun", {"&Ulang tahun diingatkan pukul", "&Birthdays reminded at"}},
    {"LabelMenitSebelumAgenda", {"&Agenda diingatkan", "&Agenda entries reminded"}},
    {"cmOK", {"&OK", "&OK"}},
    {"cmBatal", {"Batal", "Cancel"}},
};
// The suffixes start with a space because QSpinBox puts them straight after the number: 3 reads "3
// days ahead".
constexpr ui::Phrase kDaysAhead{" hari ke depan", " days ahead"};
// Stands in place of number and suffix at the spin box's minimum, which is 0.
constexpr ui::Phrase kTodayOnly{"hari ini saja", "today only"};
constexpr ui::Phrase kMinutesBefore{" menit sebelum mulai", " minutes before they start"};
constexpr ui::Phrase kAtTheStart{"saat mulai", "as they start"};
// The clock as the lists write it.
constexpr ui::Phrase kTimeFormat{"HH.mm", "HH:mm"};

constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = 0xE0E0E0,
    .size = {ui::Sizing::AtLeastDesign, 6000, 2400},
    .kind = ui::WindowKind::SettingsWindow,
};

// A group of settings: its switch on a line of its own, then each value beside its label.
QGroupBox* settingsGroup(const char* name, QCheckBox* on, std::initializer_list<std::pair<const char*, QWidget*>> rows)
{
    auto* group = ui::named(new QGroupBox, name);
    auto* grid = new QGridLayout(group);
    grid->addWidget(on, 0, 0, 1, 2);
    for (const auto& [label, field] : rows) {
        auto* caption = ui::named(new QLabel, label);
        // The buddy lets the letter after "&" in the label's caption move the focus to the field.
        caption->setBuddy(field);
        // Read once, before the caption goes in, as adding it raises the count and would put the
        // field a row lower. The switch in row 0 makes the count 1, so the first pair lands in row
        // 1 and the second in row 2.
        const int row = grid->rowCount();
        grid->addWidget(caption, row, 0);
        grid->addWidget(field, row, 1, Qt::AlignLeft);
    }
    grid->setColumnStretch(1, 1);
    return group;
}

} // namespace

FormPengaturanHariIni::FormPengaturanHariIni(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormPengaturanHariIni"));
    ui::frameWindow(this, kLook);
    setModal(true);

    const core::TodaySettings settings = core::loadTodaySettings();
    showAfterLogin_ = ui::named(new QCheckBox, "cekTampilkanSetelahLogin");
    showAfterLogin_->setChecked(settings.showAfterLogin);
    daysAhead_ = ui::named(new QSpinBox, "spinHariKeDepan");
    daysAhead_->setRange(0, core::TodaySettings::kMaxDaysAhead);
    daysAhead_->setValue(settings.daysAhead);
    reminders_ = ui::named(new QCheckBox, "cekPengingat");
    reminders_->setChecked(settings.reminders);
    birthdayAt_ = ui::named(new QTimeEdit, "timeJamUlangTahun");
    birthdayAt_->setTime(settings.birthdayAt);
    minutesBefore_ = ui::named(new QSpinBox, "spinMenitSebelumAgenda");
    // The range comes before the value: setValue clamps to the range in force, and a new QSpinBox
    // ends at 99, so a stored value above that would be cut.
    minutesBefore_->setRange(0, core::TodaySettings::kMaxMinutesBefore);
    minutesBefore_->setValue(settings.minutesBefore);

    auto* ok = ui::named(new ui::ThemedButton, "cmOK");
    ok->setDefault(true);
    auto* cancel = ui::named(new ui::ThemedButton, "cmBatal");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(settingsGroup("grupHariIni", showAfterLogin_, {{"LabelHariKeDepan", daysAhead_}}));
    layout->addWidget(
        settingsGroup("grupPengingat", reminders_,
                      {{"LabelJamUlangTahun", birthdayAt_}, {"LabelMenitSebelumAgenda", minutesBefore_}}));
    layout->addStretch();
    layout->addLayout(new ui::ButtonRow({}, {ok, cancel}));

    common::connectGuarded(ok, this, &FormPengaturanHariIni::cmOK_Click);
    common::connectGuarded(cancel, this, &FormPengaturanHariIni::cmBatal_Click);
    connect(reminders_, &QCheckBox::toggled, this, &FormPengaturanHariIni::remindersChanged);

    // Called by hand because the switch was set before its signal was connected, and toggled is
    // not emitted for an unchanged state anyway.
    remindersChanged();
    PENGATURAN_BAHASA();
    common::Dress(this, kLook);
    ui::fixWindowSize(this, kLook);
    ui::centreOnScreen(this);
}

bool FormPengaturanHariIni::showWindow(QWidget* owner)
{
    // The owner is the dialog's parent and may delete it while exec() runs. The QPointer then
    // turns null, and the delete below does nothing instead of freeing it twice.
    QPointer<FormPengaturanHariIni> window;
    if (!common::guarded(owner, [&] { window = new FormPengaturanHariIni(owner); }))
        return false;
    const int result = window->exec();
    delete window.data();
    return result == QDialog::Accepted;
}

// Changes words only, so it can run again on an open dialog without touching the values chosen.
// The spin boxes and the time field are worded here one by one, since their texts are not in
// kCaptions.
void FormPengaturanHariIni::PENGATURAN_BAHASA()
{
    const int language = core::UiLanguage();
    ui::applyCaptions(this, kCaptions, language);
    daysAhead_->setSuffix(kDaysAhead.in(language));
    daysAhead_->setSpecialValueText(kTodayOnly.in(language));
    birthdayAt_->setDisplayFormat(kTimeFormat.in(language));
    minutesBefore_->setSuffix(kMinutesBefore.in(language));
    minutesBefore_->setSpecialValueText(kAtTheStart.in(language));
}

// Asks the switch for its state instead of taking the signal's argument, so the constructor can
// call it too. A disabled field keeps its value and cmOK_Click still stores it, so the hour and
// minutes are there when reminders are switched on again.
void FormPengaturanHariIni::remindersChanged()
{
    // The hour and the minutes say when a reminder comes: nothing to say without reminders.
    birthdayAt_->setEnabled(reminders_->isChecked());
    minutesBefore_->setEnabled(reminders_->isChecked());
}

void FormPengaturanHariIni::cmOK_Click()
{
    const QTime at = birthdayAt_->time();
    // The values follow the member order of TodaySettings, not the dialog's: both switches come
    // first. The time is rebuilt from hour and minute, as the field shows no seconds: 07:30:45 is
    // stored as 07:30:00.
    const core::TodaySettings chosen{showAfterLogin_->isChecked(), reminders_->isChecked(), daysAhead_->value(),
                                     QTime(at.hour(), at.minute()), minutesBefore_->value()};
    if (!core::saveTodaySettings(chosen)) {
        // Nothing is lost: the dialog stays open with the choices made.
        common::ShowSettingsNotSavedBox(this);
        // Without accept() the exec() in showWindow keeps running, so the person can try again or
        // cancel.
        return;
    }
    accept();
}

void FormPengaturanHariIni::cmBatal_Click()
{
    reject();
}

} // namespace today
