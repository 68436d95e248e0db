/*
 * Takes one line of text and hands it to the pick-list editor, as a new entry or as the new text
 * of the editor's current entry. showInput builds the dialog, gives it mode and wording through
 * setUp and runs it modally; the constructor sets neither title nor prompt, so setUp has to come
 * before exec. OK leads to store, which asks for confirmation and calls back into the editor
 * through PickListEntries, so no database work is done here. A stored text empties the field and
 * leaves the dialog open, while a refusal leaves the typed text where it is.
 */
#include "common/FormInputSetInternalDatabases.h"

#include "common/Guarded.h"
#include "common/WindowLooks.h"
#include "core/CategoryListing.h"
#include "core/Language.h"
#include "desktop/MessageBox.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"
#include "ui/WindowRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace common {

using namespace core;
namespace {
const ui::Caption kCaptions[] = {
    {"cmOK", {"&OK", "&OK"}},
    {"cmBatal", {"&Batal", "&Cancel"}},
};
// Applied over kCaptions after a successful store: what was stored is not taken back by leaving,
// so the button then reads as closing. OK is not listed and keeps its caption.
const ui::Caption kAfterStoring[] = {
    {"cmBatal", {"Tutup", "Close"}},
};

constexpr ui::WindowAppearance kLook{
    .flags = Qt::Dialog | ui::kFixedFrame,
    .size = {ui::Sizing::AtLeastDesign},
};

} // namespace

FormInputSetInternalDatabases::FormInputSetInternalDatabases(PickListEntries& editor)
    : QDialog(editor.entriesWindow()), editor_(editor)
{
    setObjectName(QStringLiteral("FormInputSetInternalDatabases"));
    ui::frameWindow(this, kLook);
    setModal(true);

    prompt_ = new QLabel(this);
    prompt_->setObjectName(QStringLiteral("Label1"));
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("textInputSetInternalDatabases"));
    ui::setControlKind(text_, ui::ControlKind::XPText);
    // 4500 twips are 3.125 inches, which is 300 pixels at 96 dots per inch.
    text_->setMinimumWidth(ui::twipsToPixels(4500));
    prompt_->setBuddy(text_);
    marker_ = new QLabel(this);
    marker_->setObjectName(QStringLiteral("LabelPenanda"));
    marker_->hide();

    auto* ok = new ui::ThemedButton(QString(), this);
    ok->setObjectName(QStringLiteral("cmOK"));
    ok->setDefault(true);
    cancel_ = new ui::ThemedButton(QString(), this);
    cancel_->setObjectName(QStringLiteral("cmBatal"));
    // Without this, Cancel would take over the Enter key while it has the focus; now Enter keeps
    // meaning OK.
    cancel_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addWidget(text_);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &FormInputSetInternalDatabases::cmOK_Click);
    connect(cancel_, &QPushButton::clicked, this, &FormInputSetInternalDatabases::cmBatal_Click);

    // The load: no Close command, colours, captions, always-on-top and fonts.
    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
}

void FormInputSetInternalDatabases::showInput(PickListEntries& editor, Mode mode, const QString& caption,
                                              const QString& prompt, const QString& text)
{
    // The dialog is a child of the editor's window and exec runs an event loop, so the window
    // could be destroyed with the dialog before exec returns. The QPointer is then null and the
    // delete does nothing.
    QPointer<FormInputSetInternalDatabases> dialog = new FormInputSetInternalDatabases(editor);
    dialog->setUp(mode, caption, prompt, text);
    dialog->exec();
    delete dialog.data();
}

void FormInputSetInternalDatabases::setUp(Mode mode, const QString& caption, const QString& prompt, const QString& text)
{
    setWindowTitle(caption);
    prompt_->setText(prompt);
    text_->setAccessibleName(prompt);
    mode_ = mode;
    marker_->setText(mode == Mode::Edit ? QStringLiteral("Edit") : QStringLiteral("Baru"));
    text_->setText(text);
    // The size is fixed only once the prompt is in, because the prompt's length counts in the
    // layout; centring in turn needs the final size.
    ui::fixWindowSize(this, kLook);
    ui::centreOnScreen(this);
}

void FormInputSetInternalDatabases::PENGATURAN_WARNA()
{
    // Its look gives this window no Close command.
    Dress(this, kLook);
}

void FormInputSetInternalDatabases::PENGATURAN_BAHASA()
{
    ui::applyCaptions(this, kCaptions, UiLanguage());
}

bool FormInputSetInternalDatabases::store(const QString& text)
{
    QString question;
    if (mode() == Mode::Baru) {
        // Both values go into one arg call, which replaces the markers in a single pass: an entry
        // typed as "50%2" stays as typed, where chained calls would put the table name into it.
        question = say({"Apakah Anda yakin ingin menambahkan entry '%1' ke dalam %2 ?",
                        "Are you sure to add this entry '%1' into %2 ?"})
                       .arg(text, editor_.chosenTableName().toUpper());
    } else {
        // A rename works on the editor's current row, which after a stored change is its first.
        const std::optional<QString> current = editor_.currentEntryText();
        if (!current)
            return false;
        question = say({"Apakah Anda yakin ingin merubah nama entry '%1' menjadi '%2' ?",
                        "Are you sure to replace this entry '%1' into '%2' ?"})
                       .arg(*current, text);
    }
    if (platform::MessageBox::question(this, say({"Konfirmasi", "Confirmation"}), question) !=
        platform::MessageBox::Yes)
        return false;
    // A database refusal arrives as an exception, so this turns true only after the editor's call
    // has returned. A rename can also return false by itself, when the current row is gone.
    bool stored = false;
    guarded(this, [this, &text, &stored] {
        if (mode() == Mode::Baru) {
            editor_.appendEntry(text);
            stored = true;
        } else {
            stored = editor_.renameCurrent(text);
        }
    });
    return stored;
}

void FormInputSetInternalDatabases::cmOK_Click()
{
    // Only the empty text is empty: blanks are an entry.
    const QString text = text_->text();
    if (text.isEmpty()) {
        platform::MessageBox::exclamation(this, QString(),
                                          say({"Maaf, input tidak boleh kosong!", "Sorry, input don't empty!"}));
        text_->setFocus();
        return;
    }
    if (!store(text))
        return;
    // Ready for the next entry in the same mode.
    ui::applyCaptions(this, kAfterStoring, UiLanguage());
    // The empty field also lets the next Cancel close without its question.
    text_->clear();
    text_->setFocus();
}

void FormInputSetInternalDatabases::cmBatal_Click()
{
    // An edit starts with the old text in the field, so leaving it at once asks as well; only an
    // empty field closes without asking.
    if (!text_->text().isEmpty() &&
        platform::MessageBox::question(this, QString(),
                                       say({"Apakah Anda yakin ingin membatalkan?", "Are you sure to cancel?"})) !=
            platform::MessageBox::Yes)
        return;
    // The dialog has no Close command, so it ends itself through reject().
    reject();
}

} // namespace common
