/*
 * A modal month calendar that hands one chosen date back through a callback. openFor builds it on
 * the stack, and the constructor connects the calendar's signals to Kalender_Changed before
 * AturKontrol selects today. Kalender_Changed writes the selection into a read-only preview, and
 * cmOK_Click checks that text and passes it on with the date. The text for day, month and year 0
 * marks "no date" in both methods, so they must keep using the same one.
 */
#include "editors/base/FormKalender.h"

#include "common/WindowLooks.h"
#include "core/DataCategory.h"
#include "core/Language.h"
#include "core/MainSettings.h"
#include "core/MainWindowPort.h"
#include "core/StoredDate.h"
#include "common/WindowLooks.h"
#include "desktop/MessageBox.h"
#include "platform/SystemInfo.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace editors {
namespace {

using ui::twipsToPixels;

const ui::Phrase kTitle{"Set Tanggal", "Setting Date"};
const ui::Phrase kWrongDate{"Tanggal Salah!", "Wrong Time!"};
// The first string of each entry is an object name set in the constructor. The order counts too:
// PENGATURAN_BAHASA picks the entry at index 1 by position.
const ui::Caption kCaptions[] = {
    {"Label1", {"Pra Lihat :", "Preview :"}},
    {"cmBatal", {"&Batal", "&Cancel"}},
    {"cmOK", {"&OK", "&OK"}},
};

constexpr ui::ButtonPicture kPictures[] = {
    {"cmBatal", "dialog-cancel", "cancel"},
    {"cmOK", "dialog-ok", "ok"},
};
// CustomizeWindowHint turns off the default title bar hints, so the title has to be asked for by
// its own flag.
constexpr ui::WindowAppearance kLook{
    .flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint,
    .pictures = {kPictures},
};

} // namespace

FormKalender::FormKalender(QWidget* owner, Receiver receiver) : QDialog(owner), receiver_(std::move(receiver))
{
    setObjectName(QStringLiteral("FormKalender"));
    ui::frameWindow(this, kLook);
    setModal(true);
    auto* grid = new QGridLayout(this);
    // Sizes are in twips, 1440 to the inch: a margin of 120 is a twelfth of an inch.
    grid->setContentsMargins(twipsToPixels(120), twipsToPixels(120), twipsToPixels(120), twipsToPixels(120));
    Kalender_ = new QCalendarWidget(this);
    Kalender_->setObjectName(QStringLiteral("Kalender"));
    Kalender_->setMinimumDate(QDate(1800, 1, 1));
    Kalender_->setMaximumDate(QDate(3000, 12, 31));
    Kalender_->setFixedSize(twipsToPixels(4935), twipsToPixels(2775));
    Kalender_->setAutoFillBackground(true);
    grid->addWidget(Kalender_, 0, 0, 1, 4);

    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("Label1"));
    textTanggal_ = new QLineEdit(this);
    textTanggal_->setObjectName(QStringLiteral("textTanggal"));
    textTanggal_->setAlignment(Qt::AlignCenter);
    textTanggal_->setFixedSize(twipsToPixels(1455), twipsToPixels(375));
    ui::setControlKind(textTanggal_, ui::ControlKind::XPText);
    label->setBuddy(textTanggal_);
    auto* cancel = new ui::ThemedButton(QString(), this);
    cancel->setObjectName(QStringLiteral("cmBatal"));
    auto* ok = new ui::ThemedButton(QString(), this);
    ok->setObjectName(QStringLiteral("cmOK"));
    for (ui::ThemedButton* b : {cancel, ok}) {
        b->setFixedSize(twipsToPixels(1095), twipsToPixels(375));
        // A push button in a QDialog is auto-default unless told otherwise, and Enter could then
        // press it.
        b->setAutoDefault(false);
    }
    grid->addWidget(label, 1, 0);
    grid->addWidget(textTanggal_, 1, 1);
    grid->addWidget(cancel, 1, 2);
    grid->addWidget(ok, 1, 3);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(Kalender_, &QCalendarWidget::selectionChanged, this, &FormKalender::Kalender_Changed);
    connect(Kalender_, &QCalendarWidget::currentPageChanged, this, &FormKalender::Kalender_Changed);
    connect(Kalender_, &QCalendarWidget::clicked, this, &FormKalender::Kalender_Changed);
    connect(ok, &QPushButton::clicked, this, &FormKalender::cmOK_Click);
    connect(cancel, &QPushButton::clicked, this, &FormKalender::cmBatal_Click);

    AturKontrol();
    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
}

void FormKalender::openFor(QWidget* editor, Receiver receiver)
{
    FormKalender picker(editor, std::move(receiver));
    picker.setWindowTitle(kTitle.in(core::UiLanguage()));
    // A new calendar starts on today, and selecting the date already selected emits no signal, so
    // without this call the preview could still be empty.
    picker.Kalender_Changed();
    picker.exec();
}

void FormKalender::AturKontrol()
{
    textTanggal_->setReadOnly(true);
    ui::applyCaptions(this, kCaptions, core::UiLanguage());
    Kalender_->setSelectedDate(platform::Clock::now().date()); // the program's clock, which tests fix
    // The Close command, always-on-top and the fonts come with the dressing.
}

void FormKalender::PENGATURAN_WARNA()
{
    common::Dress(this, kLook);
    // The calendar takes the scheme's colour as the window does.
    const int scheme = core::MainSettings::instance().value(core::Setting::cmbWarnaTampilan);
    const auto& schemes = ui::ColourSchemeTable();
    // A stored scheme outside the table leaves the calendar's palette as it was.
    if (scheme >= 0 && scheme < schemes.size()) {
        QPalette p = Kalender_->palette();
        p.setColor(QPalette::Window, ui::fromBgr(schemes[scheme].colour));
        Kalender_->setPalette(p);
    }
}

void FormKalender::PENGATURAN_BAHASA()
{
    // subspan(1, 1) is one entry starting at index 1, so just cmBatal is captioned here;
    // AturKontrol applies the full list.
    ui::applyCaptions(this, std::span(kCaptions).subspan(1, 1), core::UiLanguage());
}

void FormKalender::Kalender_Changed()
{
    const QDate date = Kalender_->selectedDate();
    textTanggal_->setText(date.isValid() ? core::StoredDate::text(date.day(), date.month(), date.year())
                                         : core::StoredDate::text(0, 0, 0));
}

void FormKalender::cmOK_Click()
{
    // With no main window, no current category or a category without a date row, OK does nothing
    // and the picker stays open.
    const core::MainWindowPort* main = core::mainWindowOf(this);
    const auto current = main ? main->currentCategory() : std::nullopt;
    if (!current || !core::hasDateRow(core::descriptor(*current)))
        return;
    if (textTanggal_->text() == core::StoredDate::text(0, 0, 0)) {
        platform::MessageBox::critical(this, QString(), kWrongDate.in(core::UiLanguage()));
        return;
    }
    // Both are copied before accept() closes the picker, so the receiver gets what was shown when
    // OK was pressed and runs with the dialog already hidden.
    const QDate date = Kalender_->selectedDate();
    const QString text = textTanggal_->text();
    accept();
    if (receiver_)
        receiver_(*current, date, text);
}

void FormKalender::cmBatal_Click()
{
    reject();
}

} // namespace editors
