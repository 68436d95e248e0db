#include "editors/base/PickListAddDialog.h"

#include "common/Guarded.h"
#include "common/ModuleProcedures.h"
#include "common/StaleListBox.h"
#include "common/WindowLooks.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "db/Error.h"
#include "db/Schema.h"
#include "desktop/MessageBox.h"
#include "editors/base/RecordEditor.h"
#include "ui/Appearance.h"
#include "ui/TextLimit.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace editors {
namespace {

constexpr quint32 kDesignColour = 0xE0E0E0;
constexpr int kButtonWidthTwips = 1455;
constexpr int kButtonHeightTwips = 375;

ui::WindowAppearance lookOf(const PickListAddDefinition& def)
{
    return {.flags = ui::kFixedDialog,
            .backColour = kDesignColour,
            .size = {ui::Sizing::AtLeastDesign, def.widthTwips, def.heightTwips},
            .fonts = ui::FontKinds::ButtonsAndLabels,
            .removeClose = !def.keepsClose};
}

ui::ThemedButton* button(const char* name)
{
    auto* b = new ui::ThemedButton;
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setMinimumSize(ui::twipsToPixels(kButtonWidthTwips), ui::twipsToPixels(kButtonHeightTwips));
    return b;
}

} // namespace

PickListAddDialog::PickListAddDialog(const PickListAddDefinition& definition, QWidget* owner,
                                     std::function<void(const QString&)> appended)
    : QDialog(owner), def_(definition), appended_(std::move(appended))
{
    setObjectName(QLatin1String(def_.windowName));
    const ui::WindowAppearance look = lookOf(def_);
    ui::frameWindow(this, look);
    setModal(true);

    auto* prompt = new QLabel;
    prompt->setObjectName(QStringLiteral("Label1"));
    box_ = new QLineEdit;
    box_->setObjectName(QLatin1String(def_.box));
    QFont design(QLatin1String(def_.boxFontFamily));
    design.setPointSizeF(def_.boxFontPoints);
    box_->setFont(design);
    if (def_.takesProgramFamily)
        ui::setControlKind(box_, ui::ControlKind::XPText);
    ui::limitLength(box_, db::kMaxTextLength);
    prompt->setBuddy(box_);

    auto* layout = new QVBoxLayout(this);
    if (def_.separator) {
        auto* line = new QHBoxLayout;
        auto* separator = new QLabel(QLatin1String(def_.separator));
        separator->setObjectName(QStringLiteral("Label2"));
        line->addWidget(prompt);
        line->addWidget(separator);
        line->addWidget(box_, 1);
        layout->addLayout(line);
    } else {
        layout->addWidget(prompt);
        layout->addWidget(box_);
    }
    auto* buttons = new QHBoxLayout;
    if (def_.cancelCaption.indonesian) {
        ui::ThemedButton* cancel = button("cmBatal");
        buttons->addWidget(cancel);
        connect(cancel, &QPushButton::clicked, this, &PickListAddDialog::cmBatal_Click);
    }
    buttons->addStretch();
    ui::ThemedButton* ok = button("cmOK");
    buttons->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &PickListAddDialog::cmOK_Click);
    layout->addLayout(buttons);
    if (def_.marker) {
        auto* marker = new QLabel(QLatin1String(def_.marker), this);
        marker->setObjectName(QStringLiteral("LabelPenanda"));
        marker->hide();
    }

    // The load: an empty box, the login connection again where the dialog asks for it, the
    // dressing (colours, theme, Close rule, always-on-top, fonts), the captions.
    box_->clear();
    if (def_.reopensLoginAtLoad)
        core::OpenLoginDatabase();
    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
    ui::fixWindowSize(this, look);
}

void PickListAddDialog::PENGATURAN_WARNA()
{
    common::Dress(this, lookOf(def_));
    // The entry box keeps its design font, or only takes the program font's family.
}

void PickListAddDialog::PENGATURAN_BAHASA()
{
    // The prompt's caption also names its box; the cancel row is last, for dialogs without one.
    const ui::Caption captions[] = {{def_.windowName, def_.title},
                                    {"Label1", def_.prompt},
                                    {"cmOK", def_.okCaption},
                                    {"cmBatal", def_.cancelCaption}};
    ui::applyCaptions(this, std::span(captions).first(def_.cancelCaption.indonesian ? 4 : 3), core::UiLanguage());
}

void PickListAddDialog::cmOK_Click()
{
    const QString entry = box_->text(); // as typed: blanks are an entry too
    if (entry.isEmpty()) {
        platform::MessageBox::exclamation(this, QString(), def_.emptyMessage.in(core::UiLanguage()));
        if (def_.emptyFocusesBox)
            box_->setFocus();
        return;
    }
    if (def_.question) {
        const int language = core::UiLanguage();
        QString text = def_.question->before.in(language);
        if (def_.question->after.indonesian)
            text += entry + def_.question->after.in(language);
        if (platform::MessageBox::question(this, def_.question->title.in(language), text) != platform::MessageBox::Yes)
            return;
    }
    try {
        core::LookupTable::of(def_.table).append(core::LoginConnection(), entry);
    } catch (const db::Error& error) {
        // The box says what kind of failure it was; the text stays for another try.
        common::ShowDuplicateErrorBox(error, this);
        return;
    } catch (const std::exception& error) {
        common::ShowErrorBox(error, this);
        return;
    }
    // The entry is stored: a list that cannot be read again is said as such, never as a failed
    // append, and the dialog closes so a second OK cannot store it twice.
    if (appended_ && !common::succeeds([&] { appended_(entry); }))
        common::ShowListStaleBox(this);
    accept();
}

void PickListAddDialog::cmBatal_Click()
{
    reject();
}

} // namespace editors
