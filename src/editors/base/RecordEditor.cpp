#include "editors/base/RecordEditor.h"
#include "core/CategoryQuery.h"

#include "common/Guarded.h"
#include "common/ModuleProcedures.h"
#include "common/SessionLock.h"
#include "common/StaleListBox.h"
#include "common/WindowLooks.h"
#include "core/CategoryListing.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/MainSettings.h"
#include "core/MainWindowPort.h"
#include "core/OutsidePrograms.h"
#include "core/SecretClipboard.h"
#include "core/Session.h"
#include "core/TimeText.h"
#include "core/WindowHooks.h"
#include "crypto/Wipe.h"
#include "db/Error.h"
#include "db/RecordsetModel.h"
#include "editors/base/FormKalender.h"
#include "editors/base/FormRiwayatPassword.h"
#include "editors/base/FormVersiData.h"
#include "platform/Launcher.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "ui/Appearance.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"
#include "ui/WindowRules.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>

namespace editors {
namespace {

using ui::twipsToPixels;

constexpr int kCommandWidthTwips = 1215;
constexpr int kCommandHeightTwips = 375;
constexpr int kBannerWidthTwips = 7095;
constexpr int kBannerHeightTwips = 1215;

const ui::Phrase kInsertCaption{"&Simpan", "&Save"};
const ui::Phrase kUpdateCaption{"&Perbarui", "&Update"};
const ui::Phrase kCloseCaption{"&Tutup", "&Close"};
const ui::Phrase kCancelCaption{"&Batal", "&Cancel"};
const ui::Phrase kTimes{"dibuat %1, diubah %2", "created %1, changed %2"};
const ui::Phrase kVersionsCaption{"Versi Lama...", "Earlier Versions..."};
const ui::Phrase kVersionsName{"Versi lama data ini", "Earlier versions of this record"};
const ui::Phrase kEmptiedTitle{"Isian Akan Hilang", "Entries Will Be Lost"};
const ui::Phrase kEmptiedText{"Perbarui akan mengganti isian data ini dengan \"-\". Yang hilang:\n%1\n\n"
                              "Isian lama dapat dikembalikan lewat \"Versi Lama...\". Tetap perbarui?",
                              "Update will replace this record's entries with \"-\". What goes:\n%1\n\n"
                              "The old entries can be brought back through \"Earlier Versions...\". Update anyway?"};

// The save and cancel buttons' captions follow the editor's state (updateCaptions()).
const ui::Caption kCaptions[] = {
    {"cmReset", {"&Reset", "&Reset"}},
    {"cmVerifikasi", {"&Verifikasi", "&Verify"}},
    {"cmBantuan", {"&Bantuan", "&Help"}},
};

const ui::Phrase kCopyRefused{"Tidak dapat disalin karena input masih kosong.",
                              "Cannot copy because input still be empty."};
const ui::Phrase kMailMissing{"Silahkan isi alamat email yang ingin di cek!", "Put in Email Address for checking!"};
const ui::Phrase kUrlMissing{"Silahkan isi alamat URL yang ingin di cek!", "Put in URL Address for checking!"};
const ui::Phrase kConfirmTitle{"Konfirmasi", "Confirmation"};
const ui::Phrase kConfirmText{"Anda yakin isian Anda sudah benar?", "Are you sure with your entry?"};
const ui::Phrase kSavedTitle{"Sukses", "Success"};
const ui::Phrase kSavedText{"Data berhasil disimpan!", "Data saved successed!"};

// The banner across the top of an editor: a button, as the openers load its picture through
// the button's icon, that takes no click, no key and no focus. The picture is drawn at its own
// size from the left, never greyed; where the window is wider than the design, the picture's
// last column is drawn on to the right edge, so the banner spans the window without the
// picture being stretched out of shape.
class BannerButton : public QPushButton {
public:
    explicit BannerButton(QWidget* parent) : QPushButton(parent)
    {
        setFlat(true);
        setFocusPolicy(Qt::NoFocus);
        setAutoDefault(false); // Enter in a box must not "press" the banner
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedHeight(twipsToPixels(kBannerHeightTwips));
        setMinimumWidth(twipsToPixels(kBannerWidthTwips));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {twipsToPixels(kBannerWidthTwips), twipsToPixels(kBannerHeightTwips)}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QPixmap picture = icon().pixmap(iconSize(), devicePixelRatioF(), QIcon::Normal);
        if (picture.isNull())
            return;
        QPainter painter(this);
        const QSizeF size = picture.deviceIndependentSize();
        const QRectF drawn(0, (height() - size.height()) / 2, size.width(), size.height());
        painter.drawPixmap(drawn, picture, QRectF(picture.rect()));
        if (drawn.right() < width())
            painter.drawPixmap(QRectF(drawn.right(), drawn.top(), width() - drawn.right(), drawn.height()), picture,
                               QRectF(picture.width() - 1, 0, 1, picture.height()));
    }
};

SaveSettings saveSettings()
{
    const core::MainSettings& settings = core::MainSettings::instance();
    return {.confirm = settings.isOn(core::Setting::cekPesanKonfirmasi),
            .reloadMainList = settings.isOn(core::Setting::cekAutoRefresh),
            .tellSaved = settings.isOn(core::Setting::cekTampilkanPesanSimpan),
            .emptyInputs = settings.isOn(core::Setting::cekKosongkanInput),
            .closeAfter = settings.isOn(core::Setting::CekTutupForm)};
}

} // namespace

RecordEditor::RecordEditor(const EditorDefinition& definition, QWidget* owner) : QDialog(owner), def_(definition), rows_(definition)
{
    setObjectName(QLatin1String(def_.windowName));
    setWindowTitle(QStringLiteral("--------------------"));
    ui::frameWindow(this, def_.look);
    setModal(true);
    data_.setConnection(core::UserConnection());
    build();
    // The load: set-up, captions, colours.
    AturKontrol();
    PENGATURAN_BAHASA();
    PENGATURAN_WARNA();
    // What the person types or picks is work a lock must not throw away before it is saved or
    // cancelled; what the load puts in the boxes is not.
    const auto typed = [this] { core::SessionLock::holdTypedWork(this); };
    for (QLineEdit* box : findChildren<QLineEdit*>())
        connect(box, &QLineEdit::textEdited, this, typed);
    for (QComboBox* list : findChildren<QComboBox*>())
        connect(list, &QComboBox::activated, this, typed);
}

RecordEditor::~RecordEditor()
{
    wipeSecretBoxes();
}

void RecordEditor::done(int result)
{
    core::SessionLock::releaseTypedWork(this);
    QDialog::done(result);
    // Cancelled or closed by a lock: what the secret boxes held is not needed again.
    if (result == QDialog::Rejected)
        wipeSecretBoxes();
}

void RecordEditor::wipeSecretBoxes()
{
    rows_.wipeSecrets();
}

// ---- the dialog ----

void RecordEditor::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, twipsToPixels(120));
    outer->setSpacing(twipsToPixels(60));
    buildBanner(outer);

    frame2_ = new QGroupBox(this);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    auto* grid = new QGridLayout(frame2_);
    grid->setHorizontalSpacing(twipsToPixels(30));
    grid->setVerticalSpacing(twipsToPixels(30));
    QList<QWidget*> tabOrder = rows_.build(frame2_, grid, this); // row by row, then the commands
    connectRows();
    auto* frameMargin = new QHBoxLayout;
    frameMargin->setContentsMargins(twipsToPixels(120), 0, twipsToPixels(120), 0);
    frameMargin->addWidget(frame2_);
    outer->addLayout(frameMargin);

    buildCommands(outer, tabOrder);
    buildTimes(outer);
    // A lock asked for while this editor holds typed work says so here, under the commands
    // that end the wait.
    auto* note = new QHBoxLayout;
    note->setContentsMargins(twipsToPixels(120), 0, twipsToPixels(120), 0);
    note->addWidget(core::SessionLock::makeWaitNote(this));
    outer->addLayout(note);

    pastValues_ = new db::RecordsetModel(lists_, this);
    for (int i = 0; i < rowCount(); ++i)
        if (QComboBox* l = rows_.at(i).list) {
            l->setModel(pastValues_);
            l->setModelColumn(def_.rows[std::size_t(i)].column);
        }
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void RecordEditor::buildBanner(QVBoxLayout* outer)
{
    // The banner: a picture button across the top that nothing can click. It stays enabled, so
    // that its picture shows as drawn and not in a disabled button's grey.
    auto* frame1 = new QWidget(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* bannerLayout = new QVBoxLayout(frame1);
    bannerLayout->setContentsMargins(0, 0, 0, 0);
    banner_ = new BannerButton(frame1);
    banner_->setObjectName(QStringLiteral("Command1"));
    bannerLayout->addWidget(banner_);
    outer->addWidget(frame1);
}

void RecordEditor::buildCommands(QVBoxLayout* outer, QList<QWidget*>& tabOrder)
{
    auto* commands = new QHBoxLayout;
    commands->setContentsMargins(twipsToPixels(120), 0, twipsToPixels(120), 0);
    ui::ThemedButton* save = commandButton("cmSimpan");
    ui::ThemedButton* reset = commandButton("cmReset");
    ui::ThemedButton* verify = commandButton("cmVerifikasi");
    ui::ThemedButton* help = commandButton("cmBantuan");
    ui::ThemedButton* cancel = commandButton("cmBatal");
    for (ui::ThemedButton* b : {save, reset, verify, help})
        commands->addWidget(b);
    commands->addStretch(1);
    commands->addWidget(cancel);
    tabOrder << save << reset << verify << help << cancel;
    ui::setTabOrder(tabOrder);
    outer->addLayout(commands);
    connect(save, &QPushButton::clicked, this, &RecordEditor::cmSimpan_Click);
    connect(reset, &QPushButton::clicked, this, &RecordEditor::cmReset_Click);
    connect(verify, &QPushButton::clicked, this, &RecordEditor::cmVerifikasi_Click);
    connect(help, &QPushButton::clicked, this, &RecordEditor::cmBantuan_Click);
    connect(cancel, &QPushButton::clicked, this, &RecordEditor::cmBatal_Click);
}

void RecordEditor::buildTimes(QVBoxLayout* outer)
{
    times_ = new QLabel(this);
    times_->setObjectName(QStringLiteral("LabelWaktuData"));
    times_->setTextFormat(Qt::PlainText);
    times_->hide(); // a new record has no times yet
    versions_ = new ui::ThemedButton(QString(), this);
    versions_->setObjectName(QStringLiteral("cmVersiLama"));
    versions_->setAutoDefault(false);
    versions_->hide(); // a new record has no versions yet
    QWidget::setTabOrder(findChild<QWidget*>(QStringLiteral("cmBatal")), versions_);
    auto* timesRow = new QHBoxLayout;
    timesRow->setContentsMargins(twipsToPixels(120), 0, twipsToPixels(120), 0);
    timesRow->addWidget(times_);
    timesRow->addStretch(1);
    timesRow->addWidget(versions_);
    outer->addLayout(timesRow);
    connect(versions_, &QPushButton::clicked, this, &RecordEditor::cmVersiLama_Click);
}

void RecordEditor::connectRows()
{
    for (int i = 0; i < rowCount(); ++i) {
        const FieldRows::Controls& c = rows_.at(i);
        if (c.list)
            connect(c.list, &QComboBox::activated, this, [this, i](int item) { cmbDataLalu_Click(i, item); });
        if (c.copy)
            connect(c.copy, &QPushButton::clicked, this, [this, i] { cmSalin_Click(i); });
        if (c.clear)
            connect(c.clear, &QPushButton::clicked, this, [this, i] { cmHapus_Click(i); });
        if (c.history)
            connect(c.history, &QPushButton::clicked, this, [this, i] { cmRiwayat_Click(i); });
        if (!c.tool)
            continue;
        switch (def_.rows[std::size_t(i)].tool) {
        case RowTool::GoMail: connect(c.tool, &QPushButton::clicked, this, [this] { cmPergi_Click(0); }); break;
        case RowTool::GoUrl: connect(c.tool, &QPushButton::clicked, this, [this] { cmPergi_Click(1); }); break;
        case RowTool::SetDate: connect(c.tool, &QPushButton::clicked, this, &RecordEditor::cmSet_Click); break;
        case RowTool::Own: connect(c.tool, &QPushButton::clicked, this, [this, i] { runTool(i); }); break;
        case RowTool::None: break;
        }
    }
}

ui::ThemedButton* RecordEditor::commandButton(const char* name)
{
    auto* b = new ui::ThemedButton(QString(), this);
    b->setObjectName(QLatin1String(name));
    fitEditorButton(b, kCommandWidthTwips, kCommandHeightTwips);
    return b;
}

ui::ThemedButton* RecordEditor::addRowButton(int row, const char* name, int widthTwips)
{
    return rows_.addButton(row, name, widthTwips);
}

std::optional<QString> RecordEditor::recordId() const
{
    return facts_ ? std::optional<QString>(facts_->id) : std::nullopt;
}

// ---- the rows ----

QWidget* RecordEditor::box(int row) const
{
    return rows_.box(row);
}

QLineEdit* RecordEditor::textBox(int row) const
{
    return rows_.textBox(row);
}

QComboBox* RecordEditor::pickList(int row, int part) const
{
    return rows_.pickList(row, part);
}

QComboBox* RecordEditor::list(int row) const
{
    if (row < 0 || row >= rowCount() || !rows_.at(row).list)
        return nullptr;
    const_cast<RecordEditor*>(this)->fillListsOnce();
    return rows_.at(row).list;
}

QAbstractButton* RecordEditor::copyButton(int row) const
{
    return row >= 0 && row < rowCount() ? rows_.at(row).copy : nullptr;
}

QAbstractButton* RecordEditor::clearButton(int row) const
{
    return row >= 0 && row < rowCount() ? rows_.at(row).clear : nullptr;
}

QAbstractButton* RecordEditor::toolButton(int row) const
{
    return row >= 0 && row < rowCount() ? rows_.at(row).tool : nullptr;
}

QAbstractButton* RecordEditor::historyButton(int row) const
{
    return row >= 0 && row < rowCount() ? rows_.at(row).history : nullptr;
}

QAbstractButton* RecordEditor::versionsButton() const
{
    return versions_;
}

bool RecordEditor::holdsSecret(int row) const
{
    return rowHoldsSecret(def_, row);
}

bool RecordEditor::isPasswordRow(int row) const
{
    return rowIsPassword(def_, row);
}

bool RecordEditor::showsHintColour(int row) const
{
    return rows_.showsHintColour(row);
}

int RecordEditor::columnCount() const
{
    return recordColumnCount(def_.rows);
}

void RecordEditor::setColour(int row, quint32 colour)
{
    rows_.setColour(row, colour);
}

bool RecordEditor::isEmptyOrHinted(int row) const
{
    return rows_.isEmptyOrHinted(row);
}

QString RecordEditor::value(int row, int part) const
{
    return rows_.value(row, part);
}

void RecordEditor::setValue(int row, const QString& text, int part)
{
    rows_.setValue(row, text, part);
}

void RecordEditor::showHint(int row)
{
    rows_.showHint(row);
}

void RecordEditor::toControls(const QStringList& values)
{
    rows_.toControls(values);
}

QStringList RecordEditor::fromControls() const
{
    return rows_.fromControls();
}

QStringList RecordEditor::recordToWrite() const
{
    // A secret that could not be read and was not retyped is written back as it is stored.
    return keepUnreadable(fromControls(), unreadable_, [this](int column) { return target_.field(column); });
}

// ---- load ----

void RecordEditor::AturKontrol()
{
    if (def_.designBanner) {
        const QPixmap picture(platform::Paths::programFolder() + QLatin1Char('/') + QLatin1String(def_.designBanner));
        banner_->setIcon(QIcon(picture));
        banner_->setIconSize(picture.size());
    }
    KosongkanTextBox();
    // The lists are filled when first dropped or read; the load only makes sure the editor's
    // table can be read, and fails when it cannot.
    core::ReopenUserConnection();
    data_.setConnection(core::UserConnection());
    db::Recordset::check(data_.connection(), fullQuery(def_.category));
    // The Close command, always-on-top and the fonts come with the window's dressing.
}

void RecordEditor::PENGATURAN_BAHASA()
{
    updateCaptions();
}

void RecordEditor::updateCaptions()
{
    const int language = core::UiLanguage();
    ui::applyCaptions(this, kCaptions, language);
    findChild<QPushButton*>(QStringLiteral("cmSimpan"))
        ->setText((mode_ == Mode::Update ? kUpdateCaption : kInsertCaption).in(language));
    findChild<QPushButton*>(QStringLiteral("cmBatal"))
        ->setText((stored_ ? kCloseCaption : kCancelCaption).in(language));
    if (!def_.policy.helpAccessKey) {
        QPushButton* help = findChild<QPushButton*>(QStringLiteral("cmBantuan"));
        help->setText(help->text().remove(QLatin1Char('&')));
    }
    rows_.updateCaptions(language);
    times_->setText(factsText(language));
    versions_->setText(kVersionsCaption.in(language));
    versions_->setAccessibleName(kVersionsName.in(language));
}

void RecordEditor::PENGATURAN_WARNA()
{
    core::Dress(this, def_.look);
    rows_.setListFonts(def_.policy.listsKeepDesignFont);
    rows_.fitToHints();
}

db::Query RecordEditor::fullQuery(core::DataCategory category)
{
    return core::categoryQuery(category);
}

void RecordEditor::SambungkanKontrolKeADODC_UTAMA()
{
    core::ReopenUserConnection();
    data_.setConnection(core::UserConnection());
    data_.open(fullQuery(def_.category));
}

void RecordEditor::IsiCMBDataLalu()
{
    // The lists show the editor's data control column by column, in its listing order and with
    // every duplicate; a secret is decrypted when the dropped list draws it.
    listsFilled_ = true;
    try {
        SambungkanKontrolKeADODC_UTAMA();
        std::swap(lists_, data_); // the lists' recordset tells their model
    } catch (...) {
        lists_.close();
        throw;
    }
    // A list can show its column only once the model has it: before the first query the
    // model has no columns and the list's view would stay on the first.
    for (int i = 0; i < rowCount(); ++i)
        if (QComboBox* l = rows_.at(i).list) {
            if (auto* view = qobject_cast<QListView*>(l->view()))
                view->setModelColumn(def_.rows[std::size_t(i)].column);
            l->setCurrentIndex(-1);
        }
}

void RecordEditor::fillListsOnce()
{
    if (!listsFilled_)
        core::guarded(this, [this] { IsiCMBDataLalu(); });
}

void RecordEditor::KosongkanTextBox()
{
    resetInputs();
    // The boxes no longer hold the record: one secret's past put back alone would make a record
    // of that secret and nothing else.
    boxesHoldRecord_ = false;
    for (int i = 0; i < rowCount(); ++i)
        if (ui::ThemedButton* history = rows_.at(i).history)
            history->setEnabled(false);
    afterReset();
}

void RecordEditor::resetInputs()
{
    rows_.resetInputs(isUpdateMode());
}

// ---- field boxes ----

bool RecordEditor::eventFilter(QObject* watched, QEvent* event)
{
    const int row = rows_.rowOf(watched);
    if (row < 0)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        if (!hasHint(row))
            break; // a box without a hint has nothing to swap
        // A message box or a dropped list taking the focus for a moment is not the user
        // leaving the box, nor is its coming back: the hint stays as it is. (A dropped list
        // also moves the focus into itself after it opened, for an ordinary reason.) The
        // window's first activation does enter the box it gives the focus to.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool aside = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
                           QApplication::activePopupWidget();
        if (event->type() == QEvent::FocusOut) {
            if (aside)
                awayRow_ = row;
            else
                LostFocus(row);
        } else if (!aside || awayRow_ != row) {
            if (awayRow_ >= 0 && awayRow_ != row)
                LostFocus(awayRow_); // the focus came back elsewhere: that box was left
            GotFocus(row);
        }
        if (event->type() == QEvent::FocusIn)
            awayRow_ = -1;
        break;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (rows_.at(row).list &&
            (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier)))) {
            DropDownRequest(row);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (!rows_.at(row).list)
            break;
        DropDownRequest(row);
        return true;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

void RecordEditor::GotFocus(int row)
{
    if (isHint(row, textBox(row)->text(), true)) {
        textBox(row)->clear();
        setColour(row, InputColour);
    }
}

void RecordEditor::LostFocus(int row)
{
    if (hasHint(row) && textBox(row)->text().isEmpty()) {
        showHint(row);
        setColour(row, HintColour);
    }
}

void RecordEditor::DropDownRequest(int row)
{
    if (QComboBox* l = list(row))
        l->showPopup();
}

void RecordEditor::cmbDataLalu_Click(int row, int item)
{
    QComboBox* l = list(row);
    if (!l || item < 0 || item >= l->count())
        return;
    textBox(row)->setText(l->itemText(item));
    setColour(row, InputColour);
    textBox(row)->setFocus(Qt::OtherFocusReason);
}

// ---- row buttons ----

void RecordEditor::KhususCmSalin()
{
    platform::MessageBox::exclamation(this, QString(), kCopyRefused.in(core::UiLanguage()));
}

void RecordEditor::cmSalin_Click(int row)
{
    QLineEdit* b = textBox(row);
    if (!b)
        return;
    if (isEmptyOrHinted(row)) {
        KhususCmSalin();
        if (def_.policy.copyRefusalFocusesRow)
            b->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The text as the user saw it: entering the box may take away a hint of the other language.
    const QString text = b->text();
    QApplication::clipboard()->clear();
    b->setFocus(Qt::OtherFocusReason);
    b->setSelection(0, int(b->text().size()));
    if (holdsSecret(row))
        core::SecretClipboard::copySecret(text);
    else
        core::SecretClipboard::copyPlain(text);
}

bool RecordEditor::lockedMeanwhile()
{
    return core::Session::current().isLocked();
}

void RecordEditor::cmHapus_Click(int row)
{
    QLineEdit* b = textBox(row);
    if (!b)
        return;
    if (!hasHint(row) || def_.policy.clearKeepsColour) {
        if (isHint(row, b->text(), true)) {
            showHint(row);
            return;
        }
        b->clear();
        b->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (isHint(row, b->text(), false))
        return;
    b->clear();
    setColour(row, InputColour);
}

void RecordEditor::cmPergi_Click(int index)
{
    const bool mail = index == 0;
    const int row = rows_.toolRow(mail ? RowTool::GoMail : RowTool::GoUrl);
    if (row < 0)
        return;
    const QString text = value(row);
    if (!text.isEmpty() && !isHint(row, text, true)) {
        // The mail address goes as typed: nothing checks its form. An address the desktop has
        // no program for is not reported: the row is filled, and its warning would say it
        // is not. Only an address that may not be opened at all gets the warning.
        if (mail && platform::Launcher::isMailAddress(text)) {
            platform::Launcher::openMail(text);
            return;
        }
        if (!mail && core::OpenWebAddress(text))
            return;
    }
    platform::MessageBox::exclamation(this, QString(), (mail ? kMailMissing : kUrlMissing).in(core::UiLanguage()));
    box(row)->setFocus(Qt::OtherFocusReason);
}

void RecordEditor::cmSet_Click()
{
    FormKalender::openFor(this, [](core::DataCategory category, const QDate& date, const QString& text) {
        if (RecordEditor* editor = openEditorOf(category))
            editor->receiveDate(date.day(), date.month(), date.year(), text);
    });
}

void RecordEditor::receiveDate(int day, int month, int year, const QString& text)
{
    const int row = rows_.toolRow(RowTool::SetDate);
    if (row < 0)
        return;
    if (def_.rows[std::size_t(row)].kind == RowKind::PlaceAndDate) {
        setValue(row, QString::number(year), 3);
        setValue(row, QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')), 2);
        setValue(row, QString::number(day), 1);
    } else {
        textBox(row)->setText(text);
    }
    setColour(row, InputColour);
    textBox(row)->setFocus(Qt::OtherFocusReason);
}

// ---- commands ----

void RecordEditor::cmVerifikasi_Click()
{
    const int language = core::UiLanguage();
    const VerifyPlan plan = verifyPlan(def_, rows_.values(), rows_.hintColours(), language);
    const auto& question = def_.policy.verifyQuestion;
    if (plan.ask && platform::MessageBox::question(this, question->title.in(language),
                                                   question->text.in(language)) != platform::MessageBox::Yes)
        return;
    // An editor that does not ask turns every box black first.
    if (!question)
        for (int i = 0; i < rowCount(); ++i)
            setColour(i, InputColour);
    for (int i : plan.fills) {
        textBox(i)->setText(QStringLiteral("-"));
        setColour(i, InputColour);
    }
    core::guarded(this, [this, asked = plan.ask] { afterVerify(asked); });
}

void RecordEditor::cmReset_Click()
{
    // Put back as it was: nothing typed is left to wait for.
    if (core::guarded(this, [this] { KosongkanTextBox(); }))
        core::SessionLock::releaseTypedWork(this);
}

void RecordEditor::cmBantuan_Click()
{
    core::OpenHelpPageOf(def_.look, this);
}

void RecordEditor::cmBatal_Click()
{
    closing_ = true;
    reject();
}

bool RecordEditor::isMissing(int row) const
{
    return isRequiredMissing(def_.policy, rowDefinition(row), value(row), core::UiLanguage());
}

void RecordEditor::cmSimpan_Click()
{
    const int language = core::UiLanguage();
    for (int i = 0; i < rowCount(); ++i) {
        if (!isMissing(i))
            continue;
        platform::MessageBox::exclamation(this, QString(), requiredMessage(def_.policy, rowDefinition(i), language));
        box(i)->setFocus(Qt::OtherFocusReason);
        return;
    }
    const bool written = SIMPAN_KE_DATABASE();
    if (refillsAfterSaveCommand(def_.policy, written, closing_))
        core::guarded(this, [this] { IsiCMBDataLalu(); });
}

bool RecordEditor::SIMPAN_KE_DATABASE()
{
    const std::vector<SaveStep> plan = savePlan(isUpdateMode(), saveSettings());
    bool written = false;
    bool listsReloaded = false;
    core::guarded(this, [&] {
        for (SaveStep step : plan) {
            if (step == SaveStep::Write) {
                listsReloaded = writeRecord();
                written = true;
                return;
            }
            if (!asksBeforeWrite(step))
                return;
        }
    });
    // Once the record is stored the save is done, whatever fails after it: a step beside the
    // save that fails is told at the end, after the others ran; any other failing step is
    // shown and the steps after it do not run. The record is never said to be unsaved.
    if (written) {
        // What was typed is stored: a lock that waited for it may come.
        core::SessionLock::releaseTypedWork(this);
        afterStoredWrite_ = true;
        listsStale_ = !listsReloaded;
        undone_.clear();
        core::guarded(this, [&] {
            afterWrite();
            afterSave(plan);
            if (!lockedMeanwhile())
                afterSaveSteps();
        });
        afterStoredWrite_ = false;
        if (!lockedMeanwhile())
            tellWhatWasLeftUndone();
    }
    return written;
}

bool RecordEditor::asksBeforeWrite(SaveStep step)
{
    const int language = core::UiLanguage();
    switch (step) {
    case SaveStep::AskWhatUpdateEmpties: return acceptsWhatTheUpdateEmpties();
    case SaveStep::AskConfirmation:
        return platform::MessageBox::question(this, kConfirmTitle.in(language), kConfirmText.in(language)) ==
               platform::MessageBox::Yes;
    default: return true;
    }
}

void RecordEditor::runBesideSave(const ui::Phrase& undone, const std::function<void()>& step)
{
    if (!afterStoredWrite_) {
        step();
        return;
    }
    try {
        step();
    } catch (const db::Error& error) {
        undone_ << undone.in(core::UiLanguage()) + QStringLiteral(": ") + error.description();
    } catch (const std::exception& error) {
        undone_ << undone.in(core::UiLanguage()) + QStringLiteral(": ") + QString::fromUtf8(error.what());
    }
}

void RecordEditor::tellWhatWasLeftUndone()
{
    const int language = core::UiLanguage();
    if (const std::optional<QString> text = leftUndoneText(undone_, listsStale_, language))
        platform::MessageBox::exclamation(this, core::staleListTitle(language), *text);
    else if (listsStale_)
        core::ShowListStaleBox(this);
}

bool RecordEditor::writeRecord()
{
    if (isUpdateMode()) {
        // The row this editor loaded (or wrote last), by its rowid, in one transaction: on
        // failure the old row stays.
        target_.replaceCurrent(recordToWrite(), writeBeside());
        return !afterUpdate_ || core::succeeds(afterUpdate_);
    }
    SambungkanKontrolKeADODC_UTAMA();
    data_.addNew(recordToWrite(), 0, writeBeside());
    return core::succeeds([this] { data_.refresh(); });
}

void RecordEditor::afterSave(const std::vector<SaveStep>& plan)
{
    const int language = core::UiLanguage();
    for (SaveStep step : plan)
        switch (step) {
        case SaveStep::ReloadMainList:
            if (core::MainWindowPort* main = core::mainWindowOf(this))
                if (!core::succeeds([&] { main->loadCategory(def_.category); }))
                    listsStale_ = true;
            break;
        case SaveStep::TellSaved:
            platform::MessageBox::information(this, kSavedTitle.in(language), kSavedText.in(language));
            break;
        case SaveStep::EndIfLocked:
            // A lock that fell while the box stood has closed the editor: the record is stored,
            // and nothing more is read or written until the unlock.
            if (lockedMeanwhile())
                return;
            boxesHoldRecord_ = true; // what they hold is the record as written, until they are emptied
            break;
        case SaveStep::EmptyInputs: KosongkanTextBox(); break;
        case SaveStep::StayOpen:
            stored_ = true;
            readFacts(); // the record's new change time, and the value this save replaced
            updateCaptions();
            // The lists last, whatever the editor's refill timing: this is the end of a save that wrote.
            if (!core::succeeds([this] { IsiCMBDataLalu(); }))
                listsStale_ = true;
            break;
        case SaveStep::Close:
            closing_ = true;
            accept();
            break;
        case SaveStep::AskWhatUpdateEmpties:
        case SaveStep::AskConfirmation:
        case SaveStep::Write: break; // before the write
        }
}

// ---- update mode ----

void RecordEditor::editRecord(const db::Recordset& source, std::function<void()> afterUpdate)
{
    source.requireCurrent();
    const qint64 rowid = source.rowidAt(source.position());
    // The record alone in a snapshot of its own: a later save replaces exactly this row (and
    // after that the row it wrote), whatever the manage grid stands on by then.
    target_.setConnection(source.connection());
    target_.open(core::recordQuery(def_.category, rowid));
    if (!target_.hasCurrent() || target_.values() != source.values()) {
        const bool gone = !target_.hasCurrent();
        target_.close();
        throw gone ? db::Error::rowDeleted() : db::Error::rowChanged();
    }
    // The record as stored; a secret that does not open shows as such, never as a value.
    QStringList values = target_.values();
    unreadable_.assign(std::size_t(values.size()), false);
    for (int column = 0; column < int(values.size()); ++column)
        if (target_.isUnreadable(0, column)) {
            unreadable_[std::size_t(column)] = true;
            values[column] = unreadableText(core::UiLanguage());
        }
    toControls(values);
    mode_ = Mode::Update;
    boxesHoldRecord_ = true;
    readFacts();
    updateCaptions();
    afterUpdate_ = std::move(afterUpdate);
}

void RecordEditor::readFacts()
{
    facts_.reset();
    QStringList withPast;
    bool withVersions = false;
    // The times and the past are told beside the record: a failure to read them leaves them
    // unsaid (and History off) and the editor as it is.
    if (isUpdateMode() && target_.hasCurrent())
        core::succeeds([&] {
            facts_ = db::recordFacts(target_.connection(), QLatin1String(core::descriptor(def_.category).table),
                                     target_.rowidAt(target_.position()));
            if (facts_) {
                withPast = FormRiwayatPassword::columnsWithPast(target_.connection(), facts_->id);
                withVersions = !db::pastVersions(target_.connection(), facts_->id).empty();
            }
        });
    for (int i = 0; i < rowCount(); ++i)
        if (ui::ThemedButton* history = rows_.at(i).history)
            history->setEnabled(boxesHoldRecord_ && withPast.contains(columnOf(i)));
    times_->setVisible(facts_.has_value());
    // The versions stay within reach with the boxes emptied: they are the way back.
    versions_->setVisible(facts_.has_value());
    versions_->setEnabled(withVersions);
}

bool RecordEditor::acceptsWhatTheUpdateEmpties()
{
    const int language = core::UiLanguage();
    const QStringList lost = whatTheUpdateEmpties(def_, recordToWrite(), target_.values(), language);
    if (lost.isEmpty())
        return true;
    return platform::MessageBox::question(this, kEmptiedTitle.in(language),
                                          kEmptiedText.in(language).arg(lost.join(QLatin1Char('\n'))),
                                          platform::MessageBox::No) == platform::MessageBox::Yes;
}

void RecordEditor::useVersion(const std::vector<std::pair<QString, QString>>& version)
{
    const core::CategoryDescriptor& d = core::descriptor(def_.category);
    QStringList values = fromControls();
    for (int column = 0; column < int(values.size()) && column < int(d.columns.size()); ++column)
        for (const auto& [name, value] : version)
            if (name.compare(QLatin1String(d.columns[std::size_t(column)].column), Qt::CaseInsensitive) == 0)
                values[column] = value;
    toControls(values);
    for (QString& value : values)
        crypto::wipe(value);
    boxesHoldRecord_ = true;
    readFacts();
    core::SessionLock::holdTypedWork(this);
}

void RecordEditor::cmVersiLama_Click()
{
    if (!facts_)
        return;
    core::guarded(this, [&] {
        FormVersiData dialog(
            target_.connection(), facts_->id, [this](const FormVersiData::Values& version) { useVersion(version); },
            this);
        dialog.exec();
    });
}

QString RecordEditor::columnOf(int row) const
{
    return QLatin1String(core::descriptor(def_.category).columns[std::size_t(rowDefinition(row).column)].column);
}

QString RecordEditor::factsText(int language) const
{
    return facts_ ? kTimes.in(language).arg(core::localTimeText(facts_->createdMs, language),
                                            core::localTimeText(facts_->changedMs, language))
                  : QString();
}

void RecordEditor::cmRiwayat_Click(int row)
{
    if (!facts_)
        return;
    core::guarded(this, [&] {
        FormRiwayatPassword dialog(
            target_.connection(), facts_->id, columnOf(row), rowDefinition(row).caption.in(core::UiLanguage()),
            [this, row](const QString& value) {
                // Put in the box as if typed: the person saves it, and the save keeps the value
                // it replaces.
                textBox(row)->setText(value);
                setColour(row, InputColour);
                textBox(row)->setFocus(Qt::OtherFocusReason);
                core::SessionLock::holdTypedWork(this);
            },
            this);
        dialog.exec();
    });
}

RecordEditor* RecordEditor::openEditorOf(core::DataCategory category)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* editor = qobject_cast<RecordEditor*>(w);
            editor && editor->definition().category == category && editor->isVisible())
            return editor;
    return nullptr;
}

void installEditorMakers(core::CategoryGroup group, RecordEditor* (*make)(core::DataCategory, QWidget*))
{
    for (const core::CategoryDescriptor& d : core::categoryTable())
        if (d.group == group)
            core::windowHooks().editors[std::size_t(d.category)] = [make, category = d.category](QWidget* owner) {
                return static_cast<QDialog*>(make(category, owner));
            };
}

} // namespace editors
