#include "editors/base/RecordEditor.h"
#include "core/CategoryQuery.h"

#include "common/Guarded.h"
#include "common/ModuleProcedures.h"
#include "common/OutsidePrograms.h"
#include "common/SessionLock.h"
#include "common/WindowLooks.h"
#include "core/CategoryListing.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/SecretClipboard.h"
#include "core/WindowHooks.h"
#include "db/RecordsetModel.h"
#include "desktop/Launcher.h"
#include "desktop/MessageBox.h"
#include "editors/base/FormKalender.h"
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
const ui::Phrase kVersionsCaption{"Versi Lama...", "Earlier Versions..."};
const ui::Phrase kVersionsName{"Versi lama data ini", "Earlier versions of this record"};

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

} // namespace

RecordEditor::RecordEditor(const EditorDefinition& definition, QWidget* owner) : QDialog(owner), def_(definition), rows_(definition)
{
    setObjectName(QLatin1String(def_.windowName));
    setWindowTitle(QStringLiteral("--------------------"));
    ui::frameWindow(this, editorWindowLook(def_.look));
    setModal(true);
    data_.setConnection(core::UserConnection());
    build();
    // The load: set-up, captions, colours.
    AturKontrol();
    PENGATURAN_BAHASA();
    PENGATURAN_WARNA();
    // What the person types or picks is work a lock must not throw away before it is saved or
    // cancelled; what the load puts in the boxes is not.
    const auto typed = [this] { common::SessionLock::holdTypedWork(this); };
    for (QLineEdit* box : findChildren<QLineEdit*>())
        connect(box, &QLineEdit::textEdited, this, typed);
    for (QComboBox* list : findChildren<QComboBox*>())
        connect(list, &QComboBox::activated, this, typed);
    // "More..." comes on for a new record once its fields are filled, whoever fills them.
    const auto filled = [this] { updateMoreButton(); };
    for (QLineEdit* box : findChildren<QLineEdit*>())
        connect(box, &QLineEdit::textChanged, this, filled);
    for (QComboBox* list : findChildren<QComboBox*>())
        connect(list, &QComboBox::currentIndexChanged, this, filled);
}

RecordEditor::~RecordEditor()
{
    wipeSecretBoxes();
    forgetDraft();
}

void RecordEditor::done(int result)
{
    common::SessionLock::releaseTypedWork(this);
    QDialog::done(result);
    // Cancelled or closed by a lock: what the secret boxes held is not needed again.
    if (result == QDialog::Rejected) {
        wipeSecretBoxes();
        forgetDraft();
    }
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
    buildMore(outer);
    buildTimes(outer);
    // A lock asked for while this editor holds typed work says so here, under the commands
    // that end the wait.
    auto* note = new QHBoxLayout;
    note->setContentsMargins(twipsToPixels(120), 0, twipsToPixels(120), 0);
    note->addWidget(common::SessionLock::makeWaitNote(this));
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
    QWidget::setTabOrder(more_, versions_);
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
    updateMoreButton();
}

void RecordEditor::PENGATURAN_WARNA()
{
    common::Dress(this, editorWindowLook(def_.look));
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
        common::guarded(this, [this] { IsiCMBDataLalu(); });
}

void RecordEditor::KosongkanTextBox()
{
    dropDraftChanges();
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
    rows_.enter(row);
}

void RecordEditor::LostFocus(int row)
{
    rows_.leave(row);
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
    rows_.putTyped(row, l->itemText(item));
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

void RecordEditor::cmHapus_Click(int row)
{
    rows_.clear(row, def_.policy.clearKeepsColour);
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
    if (const int row = rows_.toolRow(RowTool::SetDate); row >= 0)
        rows_.putDate(row, day, month, year, text);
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
    common::guarded(this, [this, asked = plan.ask] { afterVerify(asked); });
}

void RecordEditor::cmReset_Click()
{
    // Put back as it was: nothing typed is left to wait for.
    if (common::guarded(this, [this] { KosongkanTextBox(); }))
        common::SessionLock::releaseTypedWork(this);
}

void RecordEditor::cmBantuan_Click()
{
    common::OpenHelpPageOf(editorWindowLook(def_.look), this);
}

void RecordEditor::cmBatal_Click()
{
    closing_ = true;
    reject();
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
    for (const core::CategoryDescriptor& d : core::kCategories)
        if (d.group == group)
            core::windowHooks().editors[std::size_t(d.category)] = [make, category = d.category](QWidget* owner) {
                return static_cast<QDialog*>(make(category, owner));
            };
}

ui::WindowAppearance editorWindowLook(const EditorLook& look)
{
    return {.flags = Qt::Dialog | ui::kFixedFrame,
            .helpPages = look.helpPages,
            .colouredKinds = ui::ColourWindow | ui::ColourFrames,
            .fonts = look.fonts == EditorFonts::ButtonsAndLabels ? ui::FontKinds::ButtonsAndLabels : ui::FontKinds::FiveKinds};
}

} // namespace editors
