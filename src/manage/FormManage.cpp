/*
 * Shows the records of the main window's current category in an editable grid and runs the edit,
 * delete, sort, filter, search and zoom commands on them. AturDatabase opens the category's query
 * in AdodcMain_, the grid model presents it, and an edited cell comes back through writeCell.
 * Commands that work on the records first end an open cell edit with finishCellEdit and stop when
 * that write was refused. A failed write, edit or delete rereads the lists and is then rethrown to
 * the guard around it. The constructor builds the controls before the load steps that use them.
 */
#include "manage/FormManage.h"
#include "core/CategoryQuery.h"

#include "common/CopyGuard.h"
#include "common/EditRecord.h"
#include "common/Guarded.h"
#include "common/ModuleProcedures.h"
#include "common/SessionLock.h"
#include "common/StaleListBox.h"
#include "common/WindowLooks.h"
#include "core/AutoTypeEntry.h"
#include "core/CategoryDescriptor.h"
#include "core/CategoryListing.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/MainSettings.h"
#include "core/MainWindowPort.h"
#include "core/MenuEntries.h"
#include "core/RecordEditors.h"
#include "core/RecordPastSettings.h"
#include "core/SecretClipboard.h"
#include "core/TimeText.h"
#include "core/WindowHooks.h"
#include "db/Error.h"
#include "db/RecordPast.h"
#include "db/Schema.h"
#include "desktop/MessageBox.h"
#include "manage/ManageGridModel.h"
#include "manage/ZoomEntry.h"
#include "platform/SystemInfo.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"
#include "ui/TextLimit.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <exception>
#include <memory>
#include <utility>

namespace manage {
namespace {

using ui::twipsToPixels;

using core::DataCategory;
using platform::MessageBox;

constexpr int kWindowWidth = 10680;
constexpr int kWindowHeight = 8115;
constexpr quint32 kWindowColour = 0xE0E0E0;
constexpr quint32 kZoomButtonColour = 0xA19D9D;
constexpr int kZoomButtonStyle = 2;
// The grid's row height at design, in twips: the zoom every load starts from.
constexpr int kDesignRowHeight = 300;

// The command buttons from top to bottom. build takes each button's first text from its name
// without the leading "cm".
const char* const kCommands[] = {"cmEdit", "cmHapus", "cmSorot", "cmFilter", "cmCari", "cmBantuan", "cmTutup"};
// The buttons setRecordCommandsEnabled switches. Filter, Help and Close are left out, so they stay
// usable while the others are off.
const char* const kRecordCommands[] = {"cmEdit", "cmHapus", "cmSorot", "cmCari"};

// The first string of each row is an objectName given in build; renaming a control there means
// renaming it here.
const ui::Caption kCaptions[] = {
    {"cmEdit", {"&Edit", "&Edit"}},
    {"cmHapus", {"&Hapus", "&Delete"}},
    {"cmCari", {"&Cari", "&Search"}},
    {"cmTutup", {"&Tutup", "&Close"}},
    {"cmBantuan", {"&Bantuan", "&Help"}},
    {"cmSorot", {"&Sorot", "&Sort"}},
    {"cmFilter", {"&Filter", "&Filter"}},
    {"menuRefresh", {"Segarkan", "Refresh"}},
    {"menuBS", {"Bersihkan Sorot", "Clear Highlight"}},
    {"Properties", {"Properties", "Properties"}},
    {"DataGrid1", {"Tabel data", "Records table"}},
    {"Slider1", {"Geser zoom", "Zoom slider"}},
};

const ui::Phrase kLabelTip = {"Dobel-Klik untuk merubah value", "Double-Click to changes value"};
const ui::Phrase kSliderTip = {"Geser untuk merubah value atau klik tombol navigasi",
                               "Scroll to changes value or click the navigation button"};
const ui::Phrase kBoxTip = {"Tekan ENTER untuk menerapkan value", "Press ENTER to apply the value"};

const ui::Phrase kNothingToEdit = {"Maaf, tidak ada data yang dapat diedit.",
                                   "Sorry, there is no data that can be edited."};
const ui::Phrase kNothingToDelete = {"Maaf, tidak ada data yang dapat dihapus!",
                                     "Sorry, there is no data that can be deleted!"};
const ui::Phrase kNothingToSort = {"Maaf, tidak ada data yang dapat disorot", "Sory, no data to sort"};
const ui::Phrase kNothingToFilter = {"Maaf, tidak ada data yang dapat difilter", "Sory, no data to filtered"};
// cmCari_Click adds the rest: with user "ani" and category "Email" the English caption becomes
// "Search Data (@ani(#Email))".
const ui::Phrase kSearchCaption = {"Cari Data (@", "Search Data (@"};

// Ends with an open quote that cmHapus_Click closes, as in "Delete data with 'Name : ani' ?".
const ui::Phrase kDeleteTitle = {"Hapus data dengan '", "Delete data with '"};
const ui::Phrase kDeleteQuestion = {"Apakah Anda yakin ingin menghapus data ini?",
                                    "Are you sure want to delete this data?"};
const ui::Phrase kDeleteHeader = {"===KETERANGAN===", "===DESCRIPTION==="};
const QString kDeleteFooter = QStringLiteral("================");
// A deleted record goes to the bin, from where it can be restored: the closing sentence says for
// how long, rather than that the delete cannot be undone.
const ui::Phrase kDeleteClosingForDays = {
    "Data ini dipindahkan ke \"Data Terhapus\" dan dapat dipulihkan dari sana selama %1 hari. Yakin ingin "
    "menghapus data ini?",
    "The record goes to \"Deleted Records\" and can be restored there for %1 days. Sure you want to delete this "
    "data?"};
// One day has its own sentence, with no %1 to fill, so that the English does not read "1 days".
const ui::Phrase kDeleteClosingForADay = {
    "Data ini dipindahkan ke \"Data Terhapus\" dan dapat dipulihkan dari sana selama 1 hari. Yakin ingin menghapus "
    "data ini?",
    "The record goes to \"Deleted Records\" and can be restored there for 1 day. Sure you want to delete this "
    "data?"};
const ui::Phrase kDeleteClosingKept = {
    "Data ini dipindahkan ke \"Data Terhapus\" dan dapat dipulihkan dari sana sampai dihapus permanen. Yakin ingin "
    "menghapus data ini?",
    "The record goes to \"Deleted Records\" and can be restored there until it is deleted permanently. Sure you "
    "want to delete this data?"};
const ui::Phrase kDeletedTitle = {"Berhasil Dihapus", "Successfully Removed"};
const ui::Phrase kDeletedText = {"Data Berhasil Dihapus", "Data Successfully Removed"};
// The note is joined from this start, the category's caption, the middle part and the time of day.
const ui::Phrase kDeletedNoteStart = {"Data pada akun '", "Data on '"};
const ui::Phrase kDeletedNoteMiddle = {"' telah dihapus pada ", "' accounts was removed at "};

const ui::Phrase kPropertiesTitle = {"Propertis", "Properties"};
const ui::Phrase kPropertiesUser = {"Nama Pengguna : ", "User Name : "};
const ui::Phrase kPropertiesData = {"Jumlah Data  : ", "Data Count  : "};
const ui::Phrase kPropertiesCells = {"Jumlah Cell  : ", "Cell Count  : "};

// Whether the failure being handled is one of the record errors: a record that changed or went
// since the grid read it, or none current.
bool recordMovedMeanwhile()
{
    // Rethrowing the current exception is how its type is read here. That works only while a catch
    // block is handling it; elsewhere there is no current exception and the answer is false.
    try {
        if (const std::exception_ptr failure = std::current_exception())
            std::rethrow_exception(failure);
    } catch (const db::Error& error) {
        using Kind = db::Error::Kind;
        // Other database errors, such as a query that fails, say nothing about the record and
        // answer false.
        return error.kind() == Kind::Changed || error.kind() == Kind::Deleted || error.kind() == Kind::NoCurrent;
    } catch (...) {
    }
    return false;
}

constexpr ui::Phrase kHelpPages[] = {{"Manage.html", "Manage1.html"}};
constexpr ui::ButtonPicture kPictures[] = {
    {"cmEdit", "document-edit", "edit"},
    {"cmHapus", "edit-delete", "delete"},
    {"cmSorot", "view-sort-ascending", "sort"},
    {"cmFilter", "view-filter", "filter"},
    {"cmCari", "edit-find", "find"},
    {"cmBantuan", "help-contents", "help"},
    {"cmTutup", "window-close", "close"},
};
// The window paints its command frame too; its zoom frame keeps its design colour. Its tall
// command buttons show their pictures above the captions.
constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = kWindowColour,
    .size = {ui::Sizing::Design, kWindowWidth, kWindowHeight},
    .helpPages = kHelpPages,
    .kind = ui::WindowKind::ManageWindow,
    .colouredKinds = ui::ColourWindow | ui::ColourXPFrames,
    .pictures = {kPictures, 32, ui::ThemedButton::PicturePlace::AboveCaption},
};

} // namespace

// The grid's cell editor takes no more than a field holds, or the whole stored value when that
// is longer (written by another program): opening a cell never cuts it. It knows the editor
// that is open, so that a command can end the edit before it reads the record set.
class GridCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Lets the base class make the editor and adds the limit, the secret guard and the typed-work
    // hold when it is a line edit. An editor of another kind is only remembered.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // A stored value ten characters longer than kMaxTextLength raises this cell's limit by
            // ten; a shorter one leaves the limit at kMaxTextLength.
            ui::limitLength(line, std::max(db::kMaxTextLength, int(index.data(Qt::EditRole).toString().size())));
            // The role is asked for the cell being opened, so only editors on secret cells get the
            // guard.
            if (index.data(db::RecordsetModel::SecretRole).toBool())
                common::CopyGuard::guardBox(line);
            // A typed cell holds off a lock until it is written or given up.
            connect(line, &QLineEdit::textEdited, this, [this] { common::SessionLock::holdTypedWork(holder()); });
        }
        open_ = editor;
        return editor;
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // Only the editor still on record is cleared, so destroying an older one does not forget
        // an editor opened since.
        if (open_ == editor)
            open_ = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
        // Released whether or not anything was typed, so the hold does not outlive the cell's
        // editor.
        common::SessionLock::releaseTypedWork(holder());
    }
    // Hands the open editor's text to the model and closes the editor, as leaving the cell does.
    void finishEdit()
    {
        // open_ is emptied before the signals go out. Committing can run writeCell and its error
        // box, and a second call during that time then finds no editor and does not commit twice.
        // The view handles commitData at once, so the write has succeeded or failed when this
        // returns.
        if (QWidget* editor = std::exchange(open_, nullptr)) {
            emit commitData(editor);
            emit closeEditor(editor, NoHint);
        }
    }

private:
    // What holds the typed work of the grid's cell editor, open and closed from const calls.
    QObject* holder() const { return const_cast<GridCellDelegate*>(this); }

    // Mutable because Qt declares createEditor and destroyEditor const. The guarded pointer turns
    // null by itself if the editor is deleted some other way.
    mutable QPointer<QWidget> open_;
};

namespace {

// Makes a button with its size given in twips. It has no parent yet; the layout it is added to
// supplies one.
ui::ThemedButton* themedButton(const char* name, const QString& caption, int style, quint32 colour, int widthTwips,
                               int heightTwips)
{
    auto* b = ui::designedButton(name, style, colour, caption);
    b->setFixedSize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
    return b;
}

// "Manage Data : @[" user "(#" caption ")]"
QString windowCaption(const QString& user, const QString& category)
{
    return QStringLiteral("Manage Data : @[") + user + QStringLiteral("(#") + category + QStringLiteral(")]");
}

// The delete question: every field of the record as "name : value", framed as the category
// asks (the identity record, the longest, without the header and the line of equals signs).
QString deleteQuestionText(DataCategory category, const QStringList& names, const QStringList& values, int language)
{
    // The lines are collected in a list and joined at the end, so each optional part can be added
    // without minding line breaks.
    QStringList lines{kDeleteQuestion.in(language), QString()};
    const bool framed = category != DataCategory::IdentitasPribadi;
    if (framed)
        lines << kDeleteHeader.in(language);
    // value(i) gives an empty string when there are fewer values than names, so a short list
    // cannot run past its end.
    for (int i = 0; i < names.size(); ++i)
        lines << names[i] + QStringLiteral(" : ") + values.value(i);
    if (framed)
        lines << kDeleteFooter << QString();
    // The bin's "kept forever" setting is a marker and not a number of days, so it is tested
    // before the count. With 30 days the closing says "for 30 days".
    const int days = core::binDays();
    if (days == core::RecordPastSettings::kBinKeptForever)
        lines << kDeleteClosingKept.in(language);
    else if (days == 1)
        lines << kDeleteClosingForADay.in(language);
    else
        lines << kDeleteClosingForDays.in(language).arg(days);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// The owner may be null. The dialog then has no parent window, no current category and an empty
// user name, and AturDatabase opens no query.
FormManage::FormManage(core::MainWindowPort* owner) : QDialog(owner ? owner->portWindow() : nullptr), owner_(owner)
{
    setObjectName(QStringLiteral("FormManage"));
    setWindowTitle(QStringLiteral("Manage Data"));
    ui::frameWindow(this, kLook);
    setModal(true);
    build();

    AturKontrol();
    // A query that fails throws out of the constructor from here, so the caller gets no window and
    // has to handle the error.
    AturDatabase();
    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
}

FormManage::~FormManage() = default;

void FormManage::build()
{
    ui::fixWindowSize(this, kLook);

    auto* whole = new QHBoxLayout(this);
    whole->setContentsMargins(twipsToPixels(120), twipsToPixels(120), twipsToPixels(105), twipsToPixels(120));
    whole->setSpacing(twipsToPixels(105));

    auto* commands = new QGroupBox;
    commands->setObjectName(QStringLiteral("AeroGroupBox1"));
    ui::setControlKind(commands, ui::ControlKind::XPFrame);
    // A little wider than the design's frame and buttons: the stand-in for the narrow design
    // font is wider, and "&Bantuan" must fit.
    commands->setFixedWidth(twipsToPixels(1335));
    auto* column = new QVBoxLayout(commands);
    column->setContentsMargins(twipsToPixels(120), twipsToPixels(240), twipsToPixels(120), twipsToPixels(120));
    column->setSpacing(twipsToPixels(105));
    // Skipping two characters turns "cmEdit" into "Edit", which shows until the captions are
    // applied.
    for (const char* name : kCommands)
        column->addWidget(themedButton(name, QString::fromUtf8(name + 2), ui::kDesignedButtonStyle,
                                       ui::kDesignedButtonColour, 1095, 855));
    column->addStretch();
    whole->addWidget(commands);

    auto* right = new QVBoxLayout;
    right->setSpacing(twipsToPixels(120));
    // The model does not store an edited cell on its own: it calls back into writeCell, where the
    // dialog can report a failure and reread the lists.
    model_ = new ManageGridModel(
        AdodcMain_, [this](int row, int column, const QString& text) { return writeCell(row, column, text); }, this);
    DataGrid1_ = new QTableView;
    DataGrid1_->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1_->setModel(model_);
    // The view is made the delegate's parent because setItemDelegate does not take ownership.
    cellDelegate_ = new GridCellDelegate(DataGrid1_);
    DataGrid1_->setItemDelegate(cellDelegate_);
    DataGrid1_->setSelectionBehavior(QAbstractItemView::SelectItems);
    DataGrid1_->setSelectionMode(QAbstractItemView::SingleSelection);
    DataGrid1_->setWordWrap(false);
    DataGrid1_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One pixel is also the lowest row height applyZoom asks for, so the header's minimum does not
    // stand above the low end of the zoom.
    DataGrid1_->verticalHeader()->setMinimumSectionSize(1);
    DataGrid1_->verticalHeader()->setDefaultSectionSize(twipsToPixels(kDesignRowHeight));
    DataGrid1_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Must come after setModel, which gives the view a new selection model; one fetched earlier
    // would no longer be the one in use.
    model_->followSelection(DataGrid1_->selectionModel());
    // The grid shows the secrets in clear: Ctrl+C on one copies it as a secret.
    common::CopyGuard::guardCopies(DataGrid1_);
    // The popup is opened by the event filter on a right press, so the view's own context menu
    // handling is turned off.
    DataGrid1_->setContextMenuPolicy(Qt::PreventContextMenu);
    // Mouse events in a table go to its viewport, so a filter on the view itself would miss them.
    DataGrid1_->viewport()->installEventFilter(this);
    right->addWidget(DataGrid1_, 1);
    // Under the grid, where a typed cell is: a lock waiting for it says so here.
    right->addWidget(common::SessionLock::makeWaitNote(this));

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    auto* zoomFrame = new QGroupBox;
    zoomFrame->setObjectName(QStringLiteral("Frame1"));
    zoomFrame->setFixedSize(twipsToPixels(2655), twipsToPixels(735));
    auto* zoomRow = new QHBoxLayout(zoomFrame);
    zoomRow->setContentsMargins(twipsToPixels(120), twipsToPixels(180), twipsToPixels(120), twipsToPixels(120));
    zoomRow->setSpacing(twipsToPixels(60));
    auto* minus = themedButton("cmKurang", QStringLiteral("-"), kZoomButtonStyle, kZoomButtonColour, 375, 375);
    auto* plus = themedButton("cmTambah", QStringLiteral("+"), kZoomButtonStyle, kZoomButtonColour, 375, 375);
    for (auto* b : {minus, plus})
        b->setFont(ui::programFont(12));
    Slider1_ = new QSlider(Qt::Horizontal);
    Slider1_->setObjectName(QStringLiteral("Slider1"));
    // The slider's value is the grid's row height in twips, though the label beside it shows the
    // number as a percentage.
    Slider1_->setRange(kZoomMinimum, kZoomMaximum);
    Slider1_->setFixedHeight(twipsToPixels(375));
    zoomRow->addWidget(minus);
    zoomRow->addWidget(Slider1_, 1);
    zoomRow->addWidget(plus);
    bottom->addWidget(zoomFrame);

    LabelPersen_ = new QLabel(QStringLiteral("Label1"));
    LabelPersen_->setObjectName(QStringLiteral("LabelPersen"));
    // A label has no double-click signal, so the event filter watches for it.
    LabelPersen_->installEventFilter(this);
    textPersen_ = new QLineEdit;
    textPersen_->setObjectName(QStringLiteral("textPersen"));
    textPersen_->setFixedSize(twipsToPixels(1215), twipsToPixels(375));
    textPersen_->setAlignment(Qt::AlignCenter);
    textPersen_->setAccessibleName(QStringLiteral("Zoom"));
    QPalette white = textPersen_->palette();
    white.setColor(QPalette::Base, Qt::white);
    textPersen_->setPalette(white);
    textPersen_->installEventFilter(this);
    // The label and the box share one place and take turns: LabelPersen_DblClick shows the box,
    // and textPersen_EndTyping brings the label back.
    textPersen_->hide();
    auto* zoomValue = new QWidget;
    zoomValue->setMinimumWidth(twipsToPixels(1215));
    auto* zoomValueRow = new QHBoxLayout(zoomValue);
    zoomValueRow->setContentsMargins(0, 0, 0, 0);
    zoomValueRow->addWidget(LabelPersen_);
    zoomValueRow->addWidget(textPersen_);
    bottom->addWidget(zoomValue);
    right->addLayout(bottom);
    whole->addLayout(right, 1);

    // applyZoom ignores the signal's value and reads the slider itself, which lets
    // textPersen_EndTyping call it directly.
    connect(Slider1_, &QSlider::valueChanged, this, &FormManage::applyZoom);
    connect(minus, &QPushButton::clicked, this, &FormManage::cmKurang_Click);
    connect(plus, &QPushButton::clicked, this, &FormManage::cmTambah_Click);

    menuTersembunyi_ = new QMenu(QStringLiteral("Menu Tersembunyi"), this);
    menuTersembunyi_->setObjectName(QStringLiteral("menuTersembunyi"));
    const auto item = [this](const char* name, const char* caption) {
        QAction* a = menuTersembunyi_->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        return a;
    };
    connect(item("menuRefresh", "Refresh"), &QAction::triggered, this, &FormManage::menuRefresh_Click);
    menuTersembunyi_->addSeparator()->setObjectName(QStringLiteral("sep1"));
    connect(item("menuBS", "Bersihkan Sorot / Filter"), &QAction::triggered, this, &FormManage::menuBS_Click);
    connect(item("Properties", "Properties"), &QAction::triggered, this, &FormManage::Properties_Click);
    // Asked once, while the window is built: an auto-type entry set later does not appear in a
    // window that is already open.
    if (core::autoTypeEntry().isSet()) {
        menuTersembunyi_->addSeparator()->setObjectName(QStringLiteral("sep2"));
        menuTersembunyi_->setToolTipsVisible(true); // an item that is off says why
        connect(item("menuKetikOtomatis", ""), &QAction::triggered, this, &FormManage::menuKetikOtomatis_Click);
        // The item depends on the current category and record, which can change while the window
        // stands, so it is brought up to date each time the menu opens.
        connect(menuTersembunyi_, &QMenu::aboutToShow, this, &FormManage::updateAutoTypeItem);
    }

    // The buttons are found by name here because adding the frame to the outer layout has made
    // them descendants of the dialog.
    connect(button("cmEdit"), &QPushButton::clicked, this, &FormManage::cmEdit_Click);
    connect(button("cmHapus"), &QPushButton::clicked, this, &FormManage::cmHapus_Click);
    connect(button("cmSorot"), &QPushButton::clicked, this, &FormManage::cmSorot_Click);
    connect(button("cmFilter"), &QPushButton::clicked, this, &FormManage::cmFilter_Click);
    connect(button("cmCari"), &QPushButton::clicked, this, &FormManage::cmCari_Click);
    connect(button("cmBantuan"), &QPushButton::clicked, this, &FormManage::cmBantuan_Click);
    connect(button("cmTutup"), &QPushButton::clicked, this, &FormManage::cmTutup_Click);

    // The main window's entries whose key works here too (Quick Find's Ctrl+F), run over the
    // main window that owns this one.
    for (const core::MenuEntry& entry : core::menuEntries(core::MenuWindow::Main))
        if (entry.alsoInManage && !entry.shortcut.isEmpty() && entry.onMain) {
            // The entry's function is copied into the connection, so it does not depend on the
            // list once the loop is over. Without an owner the key does nothing.
            auto* key = new QAction(this);
            key->setObjectName(QLatin1String(entry.name));
            key->setShortcut(entry.shortcut);
            addAction(key);
            connect(key, &QAction::triggered, this, [this, run = entry.onMain] {
                if (owner_)
                    common::guarded(this, [&] { run(*owner_); });
            });
        }
}

// Null for a name no button has. The callers use the result unchecked, so they must pass names
// that build has created.
ui::ThemedButton* FormManage::button(const char* name) const
{
    return findChild<ui::ThemedButton*>(QLatin1String(name));
}

void FormManage::AturKontrol()
{
    const int language = core::UiLanguage();
    {
        // The start value is the grid's row height; setting it draws nothing new yet.
        const QSignalBlocker quiet(Slider1_);
        // Turns the row height in pixels back into twips: at 15 twips to a pixel, a row of 20
        // pixels gives 300.
        Slider1_->setValue(
            roundHalfEven(DataGrid1_->verticalHeader()->defaultSectionSize() * double(ui::kTwipsPerPixel)));
    }
    // The blocked signal kept applyZoom from running, so the caption has to be written here.
    setZoomCaption();
    LabelPersen_->setToolTip(kLabelTip.in(language));
    Slider1_->setToolTip(kSliderTip.in(language));
    // The menu is a popup only; the window shows no menu bar. The Close rule, always-on-top
    // and the fonts come with the window's look (PENGATURAN_WARNA).
}

// Asked from the main window at each call and not kept here. A method that needs one category from
// start to end takes it once into a local. A value also proves that owner_ is not null, which the
// later owner_ calls rely on.
std::optional<DataCategory> FormManage::currentCategory() const
{
    return owner_ ? owner_->currentCategory() : std::nullopt;
}

QString FormManage::categoryCaption(DataCategory category) const
{
    // Without a main window the caption comes from the category's own descriptor.
    return owner_ ? owner_->categoryCaption(category) : core::descriptor(category).caption.in(core::UiLanguage());
}

QString FormManage::userName() const
{
    return owner_ ? owner_->typedUserName() : QString();
}

QString FormManage::categoryDialogCaption(const QString& start, DataCategory category) const
{
    // UlangTahun and the AkunWeb group get a blank after the "#": start, user "ani" and caption
    // "X" give "ani(# X))" after the start, and "ani(#X))" for the others.
    const bool blank =
        category == DataCategory::UlangTahun || core::descriptor(category).group == core::CategoryGroup::AkunWeb;
    return start + userName() + (blank ? QStringLiteral("(# ") : QStringLiteral("(#")) + categoryCaption(category) +
           QStringLiteral("))");
}

// Loads the category from scratch, for the constructor, for the Refresh item and as the reload
// callback of an edit. It opens the category's own query, so a sort, filter or view shown before
// is gone afterwards.
void FormManage::AturDatabase()
{
    // Applies the table lock setting to the model and to the keys and clicks that open a cell. It
    // also overwrites the lock showView sets, which is how the grid becomes editable again after a
    // view.
    const auto applyLock = [this] {
        const bool locked = core::settingValue(core::Setting::cekKunciTabel) == 1;
        model_->setLocked(locked);
        DataGrid1_->setEditTriggers(locked ? QAbstractItemView::NoEditTriggers
                                           : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                 QAbstractItemView::AnyKeyPressed);
    };
    // Reopened before UserConnection is read below, so that the record set gets the connection
    // that is in use from now on.
    core::ReopenUserConnection();
    const auto category = currentCategory();
    if (category) {
        AdodcMain_.setConnection(core::UserConnection());
        try {
            AdodcMain_.open(core::categoryQuery(*category)); // a query that fails leaves the grid empty
        } catch (...) {
            // The lock setting must hold after a failed load too, so it is applied before the
            // error goes on to the caller.
            applyLock();
            throw;
        }
        model_->setCurrentRow(0);
        // Reached only when the query opened; after a failure the title stays as it was.
        setWindowTitle(windowCaption(userName(), categoryCaption(*category)));
    }
    applyLock();
}

void FormManage::PENGATURAN_WARNA()
{
    common::Dress(this, kLook);
}

void FormManage::PENGATURAN_BAHASA()
{
    ui::applyCaptions(this, kCaptions, core::UiLanguage());
}

// Call this only from inside a catch block, since recordMovedMeanwhile looks at the exception
// being handled. Failures of the rereads themselves are absorbed, so the caller can still rethrow
// the first error.
void FormManage::refreshAfterFailure()
{
    common::succeeds([this] { model_->refresh(); }); // a query that fails leaves the grid empty
    // The main list shows the same table: a record that changed or went meanwhile is shown as
    // it is there too.
    const auto category = currentCategory();
    // A failure in the refresh above has been dealt with by now, so the current exception is again
    // the caller's. The main list is reread only when a record changed, went or was not current.
    if (category && recordMovedMeanwhile())
        common::succeeds([&] { owner_->loadCategory(*category); });
}

// Ends an open cell edit and tells whether the caller may go on. The write runs inside finishEdit,
// and writeCell sets cellRefused_ if it fails. With no editor open nothing is written and the
// answer is true.
bool FormManage::finishCellEdit()
{
    cellRefused_ = false;
    cellDelegate_->finishEdit();
    return !cellRefused_;
}

// Stores one edited cell for the model. The return value tells the model whether the write went
// through; the guard turns a failure into false after reporting it.
bool FormManage::writeCell(int row, int column, const QString& text)
{
    return common::guarded(this, [&] {
        try {
            // The edited row is made current first, because replaceCurrent writes to the current
            // record.
            model_->setCurrentRow(row);
            QStringList values = AdodcMain_.values();
            if (column < 0 || column >= values.size())
                throw db::Error(QStringLiteral("The grid has no such cell."));
            // The record is replaced as a whole, so the other fields are passed back with the
            // values the grid read.
            values[column] = text;
            model_->replaceCurrent(values);
        } catch (...) {
            // Set before the rethrow, because the guard stops the exception and finishCellEdit
            // would otherwise see no sign of the failure.
            cellRefused_ = true;
            refreshAfterFailure();
            throw;
        }
    });
}

void FormManage::cmEdit_Click()
{
    // The open cell is written first, so that the editor starts from what the user typed; a
    // refused write ends the command.
    if (!finishCellEdit())
        return;
    const int language = core::UiLanguage();
    if (AdodcMain_.recordCount() == 0) {
        MessageBox::exclamation(this, QString(), kNothingToEdit.in(language));
        return;
    }
    const auto category = currentCategory();
    if (!category)
        return;
    common::guarded(this, [&] {
        try {
            // The callback reloads with AturDatabase and therefore returns to the category's own
            // query, whereas a delete keeps the query the grid had.
            common::EditRecord(*category, AdodcMain_, this, owner_, [this] { AturDatabase(); });
        } catch (...) {
            refreshAfterFailure();
            throw;
        }
    });
}

// Asks about the current record, finds that same record again after the answer, deletes it, then
// reloads both lists and reports. Failures up to the delete go to the catch block; a failed reload
// after it only leads to the stale-list box.
void FormManage::cmHapus_Click()
{
    const auto category = currentCategory();
    // Without a category the command stops before it touches an open edit.
    if (!category || !finishCellEdit())
        return;
    const int language = core::UiLanguage();
    if (AdodcMain_.recordCount() == 0) {
        MessageBox::exclamation(this, QStringLiteral("Info"), kNothingToDelete.in(language));
        return;
    }
    common::guarded(this, [&] {
        try {
            AdodcMain_.requireCurrent();
            const QStringList names = AdodcMain_.fieldNames();
            const QStringList values = AdodcMain_.values();
            // Kept before the question is asked, because the grid may stand on another record by
            // the time the user answers.
            const qint64 listed = model_->currentRowid();
            const QString title = kDeleteTitle.in(language) + names.value(0) + QStringLiteral(" : ") + values.value(0) +
                                  QStringLiteral("' ?");
            if (MessageBox::question(this, title, deleteQuestionText(*category, names, values, language)) !=
                MessageBox::Yes)
                return;
            // The record the question listed, whatever the grid stands on now: found by its
            // rowid and still holding the values listed; the data layer then checks the stored
            // row against them.
            const int row = AdodcMain_.rowOfRowid(listed);
            if (row < 0)
                throw db::Error::rowDeleted();
            // If the question listed "Name : ani" and the row now holds "budi", the delete stops
            // here instead of removing something the user was not shown.
            if (AdodcMain_.rowAt(row) != values)
                throw db::Error::rowChanged();
            model_->setCurrentRow(row);
            model_->deleteCurrent();
            // The record is gone: the delete is done, whatever fails after it, and is never said
            // to have failed (a retry would take the record the grid stands on next). The grid
            // again, on the query it had (a sort stays), standing on the first record; the main
            // list.
            bool listsReloaded = common::succeeds([this] {
                model_->refresh();
                model_->setCurrentRow(0);
            });
            // The &= evaluates its right side even when the grid's reload failed, so the main list
            // is reloaded either way. A short-circuiting && would skip it.
            listsReloaded &= common::succeeds([&] { owner_->loadCategory(*category); });
            MessageBox::information(this, kDeletedTitle.in(language), kDeletedText.in(language));
            const QString note = kDeletedNoteStart.in(language) + categoryCaption(*category) +
                                 kDeletedNoteMiddle.in(language) + core::timeOfDayText(platform::Clock::now().time());
            owner_->showStatusNote(note);
            // Shown after the success message, so the user first learns that the delete was done
            // and then that a list may be out of date.
            if (!listsReloaded)
                common::ShowListStaleBox(this, common::StoredWrite::Removed);
        } catch (...) {
            refreshAfterFailure();
            throw;
        }
    });
}

void FormManage::cmSorot_Click()
{
    if (!finishCellEdit())
        return;
    if (AdodcMain_.recordCount() == 0) {
        MessageBox::exclamation(this, QString(), kNothingToSort.in(core::UiLanguage()));
        return;
    }
    // The dialog comes from a hook that may be empty; the button then does nothing further.
    if (const auto& show = core::windowHooks().sortDialog)
        common::guarded(this, [&] { show(*this); });
}

void FormManage::cmFilter_Click()
{
    // Like the sort, this ends the cell edit first, so that a typed value is stored before the
    // rows are chosen anew.
    if (!finishCellEdit())
        return;
    if (AdodcMain_.recordCount() == 0) {
        MessageBox::exclamation(this, QString(), kNothingToFilter.in(core::UiLanguage()));
        return;
    }
    if (const auto& show = core::windowHooks().filterDialog)
        common::guarded(this, [&] { show(*this); });
}

void FormManage::cmCari_Click()
{
    if (!finishCellEdit())
        return;
    // No record-count check: the search dialog opens on an empty table too. With no category
    // current its caption stays as it is (empty here).
    QString caption;
    if (const auto category = currentCategory())
        caption = kSearchCaption.in(core::UiLanguage()) + userName() + QStringLiteral("(#") +
                  categoryCaption(*category) + QStringLiteral("))");
    // The dialog receives this window, and can move the grid to a match through
    // findAndMakeCurrent.
    if (const auto& show = core::windowHooks().searchDialog)
        common::guarded(this, [&] { show(*this, caption); });
}

void FormManage::cmBantuan_Click()
{
    common::OpenHelpPageOf(kLook, this);
}

void FormManage::cmTutup_Click()
{
    accept();
}

void FormManage::setRecordCommandsEnabled(bool enabled)
{
    for (const char* name : kRecordCommands)
        button(name)->setEnabled(enabled);
}

// The query the grid stands on at this moment, which need not be the category's own: showView, for
// one, opens another.
db::Query FormManage::rowSource() const
{
    return AdodcMain_.query();
}

// Puts another query under the grid and leaves the lock as it is, unlike showView. An error goes
// to the caller, and the grid is then not scrolled.
void FormManage::showQuery(const db::Query& query)
{
    core::requery(*model_, core::UserConnection(), query);
    DataGrid1_->scrollToTop();
}

// Leaves the scroll position alone when nothing matches. On a match it scrolls to the first column
// of the current row, even if the match is in a column further right.
bool FormManage::findAndMakeCurrent(int column, const QString& criterion)
{
    const bool found = core::searchGrid(*model_, column, criterion);
    if (found)
        DataGrid1_->scrollTo(model_->index(model_->currentRow(), 0));
    return found;
}

// Shows rows that cannot be edited in place. The lock is set before the query runs, so it holds
// after a failure too, and it stays until AturDatabase sets it anew. The record commands are not
// switched here; setRecordCommandsEnabled does that.
void FormManage::showView(const std::optional<db::Query>& query)
{
    // Read-only while the view stands: its rows are no longer the table's records.
    model_->setLocked(true);
    // A query that fails leaves the grid empty: it shows nothing it no longer has.
    AdodcMain_.setConnection(core::UserConnection());
    if (query)
        AdodcMain_.open(*query);
    else
        AdodcMain_.refresh(); // the view it had, read again
    model_->setCurrentRow(0);
}

void FormManage::menuRefresh_Click()
{
    common::guarded(this, [this] { AturDatabase(); });
    // Outside the guard, so the commands come back even when the reload failed and its error was
    // shown.
    setRecordCommandsEnabled(true);
}

void FormManage::Properties_Click()
{
    const int language = core::UiLanguage();
    const qint64 records = AdodcMain_.recordCount();
    // The cell count is records times fields: 12 records of 5 fields give 60.
    const QStringList lines{kPropertiesUser.in(language) + userName(),
                            kPropertiesData.in(language) + QString::number(records),
                            kPropertiesCells.in(language) + QString::number(records * AdodcMain_.fieldCount())};
    MessageBox::information(this, kPropertiesTitle.in(language), lines.join(QLatin1Char('\n')));
}

void FormManage::updateAutoTypeItem()
{
    auto* item = menuTersembunyi_->findChild<QAction*>(QStringLiteral("menuKetikOtomatis"));
    if (!item)
        return;
    const auto category = currentCategory();
    // An empty reason means either that typing is allowed or that there is no category, so the
    // line that enables the item tests the category as well.
    const QString why = category ? core::autoTypeRefusal(*category) : QString();
    item->setText(core::say(core::kAutoTypeCaption));
    item->setEnabled(category && why.isEmpty() && AdodcMain_.hasCurrent());
    item->setToolTip(why);
    item->setStatusTip(why);
}

void FormManage::menuKetikOtomatis_Click()
{
    const auto category = currentCategory();
    // The cell edit is ended last, so it stays open when there is no category or record to type
    // from.
    if (!category || !AdodcMain_.hasCurrent() || !finishCellEdit())
        return;
    // The auto-type entry takes the record's own id, which is looked up here by table and rowid.
    // If no facts are found, nothing is typed.
    const auto facts = db::recordFacts(core::UserConnection(), QLatin1String(core::descriptor(*category).table),
                                       AdodcMain_.rowidAt(AdodcMain_.position()));
    if (facts)
        common::guarded(this, [&] { core::autoTypeEntry().type(this, facts->id); });
}

void FormManage::showPopupMenu(const QPoint& globalPos)
{
    menuTersembunyi_->popup(globalPos);
}

// Opens the menu for right presses that reach the dialog itself; those on the grid's cells are
// taken by eventFilter.
void FormManage::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        showPopupMenu(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

bool FormManage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DataGrid1_->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::RightButton) {
            showPopupMenu(press->globalPosition().toPoint());
            // Consumed, so that a right press does not also reach the grid and move its selection.
            return true;
        }
    } else if (watched == LabelPersen_ && event->type() == QEvent::MouseButtonDblClick) {
        LabelPersen_DblClick();
        return true;
    } else if (watched == textPersen_ && event->type() == QEvent::KeyPress) {
        // Digits, commas and periods are typed; any other key that types a character (Enter,
        // Backspace, a letter, a blank) ends the typing and is not passed on. Keys that type
        // nothing (arrows, Shift) work as usual.
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        if (typed.isEmpty())
            return false;
        const QChar c = typed.at(0);
        if (typed.size() == 1 &&
            ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',') || c == QLatin1Char('.')))
            return false;
        // Typing 1, 5, 0 and Enter ends here with "150" in the box. The key is swallowed, so Enter
        // does not go on to press a default button of the dialog.
        textPersen_EndTyping();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

int FormManage::zoom() const
{
    return Slider1_->value();
}

void FormManage::setZoomCaption()
{
    LabelPersen_->setText(QStringLiteral("Zoom : %1 %").arg(Slider1_->value()));
    LabelPersen_->adjustSize();
}

void FormManage::applyZoom()
{
    // At 15 twips to a pixel, 300 gives rows of 20 pixels. A value of 7 would round to 0, and qMax
    // raises it to 1 so that the rows do not vanish.
    DataGrid1_->verticalHeader()->setDefaultSectionSize(
        qMax(1, roundHalfEven(Slider1_->value() / double(ui::kTwipsPerPixel))));
    setZoomCaption();
}

void FormManage::cmKurang_Click()
{
    Slider1_->setValue(Slider1_->value() - 1); // the slider keeps its range: at 10 nothing moves
}

void FormManage::cmTambah_Click()
{
    // At the maximum the value stays the same, so no signal is sent and the grid is left alone.
    Slider1_->setValue(Slider1_->value() + 1);
}

// Swaps the label for the box and starts it with the current zoom. The focus is set after the box
// is shown, since a hidden widget does not take it.
void FormManage::LabelPersen_DblClick()
{
    LabelPersen_->hide();
    textPersen_->show();
    textPersen_->setText(QString::number(Slider1_->value()));
    textPersen_->setToolTip(kBoxTip.in(core::UiLanguage()));
    textPersen_->setFocus();
}

void FormManage::textPersen_EndTyping()
{
    const ZoomEntry entry = readZoomEntry(textPersen_->text());
    if (!entry.apply) {
        // An entry that is not to be applied leaves the box open, with the returned value in place
        // of what was typed, so the user can correct it or end the typing again.
        textPersen_->setText(QString::number(entry.value));
        return;
    }
    textPersen_->hide();
    {
        // The signal is blocked and applyZoom called below instead, so the rows are set exactly
        // once, also when the value equals the old one and the slider would send nothing.
        const QSignalBlocker quiet(Slider1_);
        Slider1_->setValue(entry.value);
    }
    // The caption reads the slider, not the entry, so it shows the value after the slider has kept
    // it within its range. It is written before the label reappears.
    setZoomCaption();
    LabelPersen_->show();
    applyZoom();
    // The box that had the focus is hidden now; on the slider the arrow keys can go on changing
    // the zoom.
    Slider1_->setFocus();
}

} // namespace manage
