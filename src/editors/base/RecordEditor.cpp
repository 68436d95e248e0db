#include "editors/base/RecordEditor.h"
#include "core/CategoryQuery.h"

#include "common/CopyGuard.h"
#include "common/Guarded.h"
#include "common/ModuleProcedures.h"
#include "common/PasswordGeneratorButton.h"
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
#include "db/Schema.h"
#include "editors/base/FormKalender.h"
#include "editors/base/FormRiwayatPassword.h"
#include "editors/base/FormVersiData.h"
#include "platform/Launcher.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "ui/Appearance.h"
#include "ui/TextLimit.h"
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
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>

namespace editors {
namespace {

using ui::twipsToPixels;

constexpr int kRowHeightTwips = 330;
constexpr int kRowButtonTwips = 615;
constexpr int kToolButtonTwips = 495;
constexpr int kToolGapTwips = 30;   // between a box and a tool that stands right after it
constexpr int kDatePartTwips = 735; // the place box and each date list of a place-and-date row
constexpr int kCommandWidthTwips = 1215;
constexpr int kCommandHeightTwips = 375;
constexpr int kBannerWidthTwips = 7095;
constexpr int kBannerHeightTwips = 1215;

const ui::Phrase kCopy{"&Salin", "&Copy"};
const ui::Phrase kClear{"&Hapus", "&Delete"};
const ui::Phrase kInsertCaption{"&Simpan", "&Save"};
const ui::Phrase kUpdateCaption{"&Perbarui", "&Update"};
const ui::Phrase kCloseCaption{"&Tutup", "&Close"};
const ui::Phrase kCancelCaption{"&Batal", "&Cancel"};
const ui::Phrase kHistoryCaption{"Riwayat...", "History..."};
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
const ui::Phrase kSavedButText{"Data berhasil disimpan, tetapi:", "Data saved successfully, but:"};
// What a box shows in place of a stored secret that does not open: never a value of its own.
const ui::Phrase kUnreadable{"<tidak dapat dibaca>", "<cannot be read>"};

bool isMarker(const QString& text, const ui::Phrase& phrase)
{
    return text == phrase.in(0) || text == phrase.in(1);
}

// A button of the design's size that grows to its caption where the program font is wider than
// the design's narrow face.
void fitButton(QPushButton* button, int widthTwips, int heightTwips)
{
    button->setAutoDefault(false); // Enter in a box presses nothing

    button->setFixedHeight(twipsToPixels(heightTwips));
    button->setMinimumWidth(twipsToPixels(widthTwips));
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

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

const char* const kCopyNames[] = {"cmSalin(0)",  "cmSalin(1)",  "cmSalin(2)",  "cmSalin(3)",  "cmSalin(4)",
                                  "cmSalin(5)",  "cmSalin(6)",  "cmSalin(7)",  "cmSalin(8)",  "cmSalin(9)",
                                  "cmSalin(10)", "cmSalin(11)", "cmSalin(12)", "cmSalin(13)", "cmSalin(14)",
                                  "cmSalin(15)", "cmSalin(16)", "cmSalin(17)", "cmSalin(18)", "cmSalin(19)"};
const char* const kClearNames[] = {"cmHapus(0)",  "cmHapus(1)",  "cmHapus(2)",  "cmHapus(3)",  "cmHapus(4)",
                                   "cmHapus(5)",  "cmHapus(6)",  "cmHapus(7)",  "cmHapus(8)",  "cmHapus(9)",
                                   "cmHapus(10)", "cmHapus(11)", "cmHapus(12)", "cmHapus(13)", "cmHapus(14)",
                                   "cmHapus(15)", "cmHapus(16)", "cmHapus(17)", "cmHapus(18)", "cmHapus(19)"};

} // namespace

EditorPolicy bothLanguagesPolicy(const EditorPolicy::Question& question)
{
    EditorPolicy policy;
    policy.hints = EditorPolicy::Hints::BothLanguages;
    policy.copyRefusalFocusesRow = true;
    policy.clearKeepsColour = true;
    policy.verifyQuestion = question;
    policy.advice = {"Jika ingin dikosongkan, tambahkan tanda '-' atau klik 'Verifikasi'",
                     "If you want be emptied, insert the symbol '-' or click 'Verify"};
    return policy;
}

FieldRow numberedRow(const NumberedRow& r, int number)
{
    Q_ASSERT(number >= 0 && number < int(std::size(kCopyNames)));
    const char* toolName = r.toolName                   ? r.toolName
                           : r.tool == RowTool::GoMail  ? "cmPergi(0)"
                           : r.tool == RowTool::GoUrl   ? "cmPergi(1)"
                           : r.tool == RowTool::SetDate ? "cmSet"
                                                        : nullptr;
    return FieldRow{.box = r.box,
                    .label = r.label,
                    .caption = r.caption,
                    .hint = r.hint,
                    .required = r.required,
                    .column = number,
                    .list = r.list,
                    .copy = kCopyNames[number],
                    .clear = kClearNames[number],
                    .tool = r.tool,
                    .toolName = toolName};
}

RecordEditor::RecordEditor(const EditorDefinition& definition, QWidget* owner) : QDialog(owner), def_(definition)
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
    const auto typed = [this] { common::SessionLock::holdTypedWork(this); };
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
    common::SessionLock::releaseTypedWork(this);
    QDialog::done(result);
    // Cancelled or closed by a lock: what the secret boxes held is not needed again.
    if (result == QDialog::Rejected)
        wipeSecretBoxes();
}

void RecordEditor::wipeSecretBoxes()
{
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (QLineEdit* box = rows_[i].text; box && holdsSecret(int(i))) {
            QString held = box->text();
            box->clear();
            crypto::wipeIfLast(held);
        }
}

void RecordEditor::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, twipsToPixels(120));
    outer->setSpacing(twipsToPixels(60));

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

    frame2_ = new QGroupBox(this);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    auto* grid = grid_ = new QGridLayout(frame2_);
    grid->setHorizontalSpacing(twipsToPixels(30));
    grid->setVerticalSpacing(twipsToPixels(30));
    const int rowHeight = twipsToPixels(kRowHeightTwips);
    rows_.resize(def_.rows.size());
    QList<QWidget*> tabOrder; // row by row, then the commands
    for (int i = 0; i < rowCount(); ++i) {
        const FieldRow& row = def_.rows[std::size_t(i)];
        RowControls& c = rows_[std::size_t(i)];
        c.label = new QLabel(frame2_);
        c.label->setObjectName(QLatin1String(row.label));
        c.label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        c.label->setMinimumWidth(twipsToPixels(def_.labelWidthTwips));
        auto* colon = new QLabel(QStringLiteral(":"), frame2_);
        colon->setObjectName(QStringLiteral("LabelColon(%1)").arg(i));

        if (row.list) {
            // The past-values list lies exactly under its box: only its dropped list is ever seen.
            c.list = new QComboBox(frame2_);
            c.list->setObjectName(QLatin1String(row.list));
            c.list->setFocusPolicy(Qt::NoFocus);
            c.list->setFixedSize(twipsToPixels(def_.boxWidthTwips), rowHeight);
            // Its size is the box's and its list drops below it: it never measures its entries,
            // so a long list opens at once and decrypts only the secrets it draws.
            c.list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            c.list->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
            if (auto* view = qobject_cast<QListView*>(c.list->view()))
                view->setUniformItemSizes(true); // a long list opens without measuring every row
            connect(c.list, &QComboBox::activated, this, [this, i](int item) { cmbDataLalu_Click(i, item); });
        }
        buildBox(i, c, rowHeight);
        c.label->setBuddy(c.text ? static_cast<QWidget*>(c.text) : c.box);

        const auto rowButton = [this](const char* name, int widthTwips, const QString& text = {}) {
            auto* b = new ui::ThemedButton(text, frame2_);
            b->setObjectName(QLatin1String(name));
            fitButton(b, widthTwips, kRowHeightTwips);
            return b;
        };
        if (row.copy) {
            c.copy = rowButton(row.copy, kRowButtonTwips);
            c.copy->setEnabled(row.buttonsEnabled);
            connect(c.copy, &QPushButton::clicked, this, [this, i] { cmSalin_Click(i); });
        }
        if (row.clear) {
            c.clear = rowButton(row.clear, kRowButtonTwips);
            c.clear->setEnabled(row.buttonsEnabled);
            connect(c.clear, &QPushButton::clicked, this, [this, i] { cmHapus_Click(i); });
        }
        if (c.copy && holdsSecret(i)) {
            c.history = rowButton(nullptr, kRowButtonTwips);
            c.history->setObjectName(QStringLiteral("cmRiwayat(%1)").arg(i));
            c.history->setEnabled(false); // until a saved record with a past is edited
            connect(c.history, &QPushButton::clicked, this, [this, i] { cmRiwayat_Click(i); });
        }
        if (row.tool != RowTool::None) {
            const bool go = row.tool == RowTool::GoMail || row.tool == RowTool::GoUrl;
            c.tool = rowButton(row.toolName, kToolButtonTwips,
                               go                             ? QStringLiteral("Go >")
                               : row.tool == RowTool::SetDate ? QStringLiteral("Set")
                                                              : QString());
            switch (row.tool) {
            case RowTool::GoMail: connect(c.tool, &QPushButton::clicked, this, [this] { cmPergi_Click(0); }); break;
            case RowTool::GoUrl: connect(c.tool, &QPushButton::clicked, this, [this] { cmPergi_Click(1); }); break;
            case RowTool::SetDate: connect(c.tool, &QPushButton::clicked, this, &RecordEditor::cmSet_Click); break;
            case RowTool::Own: connect(c.tool, &QPushButton::clicked, this, [this, i] { runTool(i); }); break;
            case RowTool::None: break;
            }
        }

        grid->addWidget(c.label, i, 0);
        grid->addWidget(colon, i, 1);
        if (c.list)
            grid->addWidget(c.list, i, 2);
        const bool toolBesideBox = c.tool && row.toolBesideBox;
        if (toolBesideBox) {
            auto* boxAndTool = new QHBoxLayout;
            boxAndTool->setSpacing(twipsToPixels(kToolGapTwips));
            boxAndTool->addWidget(c.box);
            boxAndTool->addWidget(c.tool);
            boxAndTool->addStretch(1);
            grid->addLayout(boxAndTool, i, 2);
        } else {
            grid->addWidget(c.box, i, 2);
        }
        c.box->raise();
        if (c.copy)
            grid->addWidget(c.copy, i, 3);
        if (c.clear)
            grid->addWidget(c.clear, i, 4);
        // A row without copy and clear has its tool in their place.
        const bool toolForButtons = c.tool && !toolBesideBox && !c.copy && !c.clear;
        if (toolForButtons)
            grid->addWidget(c.tool, i, 3, 1, 2);
        else if (c.tool && !toolBesideBox)
            grid->addWidget(c.tool, i, 5);
        // A password row without a tool of its own offers the generator there.
        if (!c.tool && c.text && isPasswordRow(i))
            c.generator = common::makePasswordGeneratorButton(c.text, [this, i] {
                setColour(i, InputColour);
                textBox(i)->setFocus(Qt::OtherFocusReason);
            });
        if (c.generator) {
            c.generator->setParent(frame2_);
            fitButton(c.generator, kToolButtonTwips, kRowHeightTwips);
            grid->addWidget(c.generator, i, 5);
            tabOrder << c.generator;
        } else if (!c.tool || toolForButtons || toolBesideBox) {
            grid->addItem(new QSpacerItem(twipsToPixels(kToolButtonTwips), rowHeight), i, 5);
        }
        if (c.history)
            grid->addWidget(c.history, i, 6);
        if (toolBesideBox)
            tabOrder << c.box << c.tool << c.copy << c.clear;
        else
            tabOrder << c.box << c.copy << c.clear << c.tool;
        tabOrder << c.history;
    }
    auto* frameMargin = new QHBoxLayout;
    frameMargin->setContentsMargins(twipsToPixels(120), 0, twipsToPixels(120), 0);
    frameMargin->addWidget(frame2_);
    outer->addLayout(frameMargin);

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
    times_ = new QLabel(this);
    times_->setObjectName(QStringLiteral("LabelWaktuData"));
    times_->setTextFormat(Qt::PlainText);
    times_->hide(); // a new record has no times yet
    versions_ = new ui::ThemedButton(QString(), this);
    versions_->setObjectName(QStringLiteral("cmVersiLama"));
    versions_->setAutoDefault(false);
    versions_->hide(); // a new record has no versions yet
    QWidget::setTabOrder(cancel, versions_);
    auto* timesRow = new QHBoxLayout;
    timesRow->setContentsMargins(twipsToPixels(120), 0, twipsToPixels(120), 0);
    timesRow->addWidget(times_);
    timesRow->addStretch(1);
    timesRow->addWidget(versions_);
    outer->addLayout(timesRow);
    connect(versions_, &QPushButton::clicked, this, &RecordEditor::cmVersiLama_Click);
    // A lock asked for while this editor holds typed work says so here, under the commands
    // that end the wait.
    auto* note = new QHBoxLayout;
    note->setContentsMargins(twipsToPixels(120), 0, twipsToPixels(120), 0);
    note->addWidget(common::SessionLock::makeWaitNote(this));
    outer->addLayout(note);
    connect(save, &QPushButton::clicked, this, &RecordEditor::cmSimpan_Click);
    connect(reset, &QPushButton::clicked, this, &RecordEditor::cmReset_Click);
    connect(verify, &QPushButton::clicked, this, &RecordEditor::cmVerifikasi_Click);
    connect(help, &QPushButton::clicked, this, &RecordEditor::cmBantuan_Click);
    connect(cancel, &QPushButton::clicked, this, &RecordEditor::cmBatal_Click);

    pastValues_ = new db::RecordsetModel(lists_, this);
    for (int i = 0; i < rowCount(); ++i)
        if (QComboBox* l = rows_[std::size_t(i)].list) {
            l->setModel(pastValues_);
            l->setModelColumn(def_.rows[std::size_t(i)].column);
        }
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void RecordEditor::buildBox(int i, RowControls& c, int rowHeight)
{
    const FieldRow& row = def_.rows[std::size_t(i)];
    const int width = twipsToPixels(def_.boxWidthTwips);
    const auto textBox = [&](QWidget* parent, const char* name) {
        auto* b = new QLineEdit(parent);
        b->setObjectName(QLatin1String(name));
        ui::setControlKind(b, ui::ControlKind::XPText);
        ui::limitLength(b, db::kMaxTextLength);
        b->installEventFilter(this);
        return b;
    };
    const auto pick = [&](QWidget* parent, const QString& name) {
        auto* l = new QComboBox(parent); // a list to choose from, never to type in
        l->setObjectName(name);
        l->setFixedHeight(rowHeight);
        return l;
    };
    switch (row.kind) {
    case RowKind::Text:
    case RowKind::LockedCode:
        c.text = textBox(frame2_, row.box);
        c.text->setFixedSize(width, rowHeight);
        c.box = c.text;
        break;
    case RowKind::PickList:
        c.pick[0] = pick(frame2_, QLatin1String(row.box));
        c.pick[0]->setFixedWidth(width);
        c.box = c.pick[0];
        break;
    case RowKind::PlaceAndDate: {
        // The place box and the day, month and year lists share the row's width.
        c.box = new QWidget(frame2_);
        c.box->setObjectName(QLatin1String(row.box) + QStringLiteral("Row"));
        c.box->setFixedSize(width, rowHeight);
        auto* line = new QHBoxLayout(c.box);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(twipsToPixels(30));
        c.text = textBox(c.box, row.box);
        c.box->setFocusProxy(c.text); // the row's focus is its place box
        c.text->setFixedHeight(rowHeight);
        line->addWidget(c.text, 1);
        const char* parts[] = {"cmbTanggal", "cmbBulan", "cmbTahun"};
        for (int part = 1; part <= 3; ++part) {
            c.pick[part] = pick(c.box, QLatin1String(parts[part - 1]));
            line->addWidget(c.pick[part], 1);
        }
        for (int month = 1; month <= 12; ++month)
            c.pick[2]->addItem(QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')));
        for (int year = 1800; year <= 3000; ++year)
            c.pick[3]->addItem(QString::number(year));
        // A change of month or year rebuilds the days and selects day 1.
        connect(c.pick[2], &QComboBox::currentIndexChanged, this, [this, i] { fillDays(i); });
        connect(c.pick[3], &QComboBox::currentIndexChanged, this, [this, i] { fillDays(i); });
        break;
    }
    }
    // A record secret shows in clear: its copies go through the clipboard guard, and its
    // selection never reaches the primary selection.
    if (c.text && holdsSecret(i))
        common::CopyGuard::guardBox(c.text);
}

void RecordEditor::fillDays(int row)
{
    const RowControls& c = rows_[std::size_t(row)];
    const QDate first(c.pick[3]->currentText().toInt(), std::max(1, c.pick[2]->currentText().toInt()), 1);
    const int days = first.isValid() ? first.daysInMonth() : 31;
    const QSignalBlocker quiet(c.pick[1]);
    c.pick[1]->clear();
    for (int day = 1; day <= days; ++day)
        c.pick[1]->addItem(QString::number(day));
    c.pick[1]->setCurrentIndex(0);
}

void RecordEditor::selectItem(QComboBox* list, const QString& text)
{
    list->setCurrentIndex(list->findText(text, Qt::MatchExactly));
}

ui::ThemedButton* RecordEditor::commandButton(const char* name)
{
    auto* b = new ui::ThemedButton(QString(), this);
    b->setObjectName(QLatin1String(name));
    fitButton(b, kCommandWidthTwips, kCommandHeightTwips);
    return b;
}

ui::ThemedButton* RecordEditor::addRowButton(int row, const char* name, int widthTwips)
{
    RowControls& c = rows_.at(std::size_t(row));
    auto* b = new ui::ThemedButton(QString(), frame2_);
    b->setObjectName(QLatin1String(name));
    fitButton(b, widthTwips, kRowHeightTwips);
    grid_->addWidget(b, row, 7);
    // After the row's last control in the tab order.
    QWidget* last = c.history     ? c.history
                    : c.generator ? c.generator
                    : c.tool      ? c.tool
                    : c.clear     ? c.clear
                    : c.copy      ? c.copy
                                  : c.box;
    QWidget::setTabOrder(last, b);
    return b;
}

std::optional<QString> RecordEditor::recordId() const
{
    return facts_ ? std::optional<QString>(facts_->id) : std::nullopt;
}

QWidget* RecordEditor::box(int row) const
{
    return row >= 0 && row < rowCount() ? rows_[std::size_t(row)].box : nullptr;
}

QLineEdit* RecordEditor::textBox(int row) const
{
    return row >= 0 && row < rowCount() ? rows_[std::size_t(row)].text : nullptr;
}

QComboBox* RecordEditor::pickList(int row, int part) const
{
    return row >= 0 && row < rowCount() && part >= 0 && part < 4 ? rows_[std::size_t(row)].pick[part] : nullptr;
}

QComboBox* RecordEditor::list(int row) const
{
    if (row < 0 || row >= rowCount() || !rows_[std::size_t(row)].list)
        return nullptr;
    const_cast<RecordEditor*>(this)->fillListsOnce();
    return rows_[std::size_t(row)].list;
}

QAbstractButton* RecordEditor::copyButton(int row) const
{
    return row >= 0 && row < rowCount() ? rows_[std::size_t(row)].copy : nullptr;
}

QAbstractButton* RecordEditor::clearButton(int row) const
{
    return row >= 0 && row < rowCount() ? rows_[std::size_t(row)].clear : nullptr;
}

QAbstractButton* RecordEditor::toolButton(int row) const
{
    return row >= 0 && row < rowCount() ? rows_[std::size_t(row)].tool : nullptr;
}

QAbstractButton* RecordEditor::historyButton(int row) const
{
    return row >= 0 && row < rowCount() ? rows_[std::size_t(row)].history : nullptr;
}

QAbstractButton* RecordEditor::versionsButton() const
{
    return versions_;
}

bool RecordEditor::showsHintColour(int row) const
{
    const QLineEdit* b = textBox(row);
    return b && ui::toBgr(b->palette().color(QPalette::Text)) == HintColour;
}

int RecordEditor::columnCount() const
{
    int count = 0;
    for (const FieldRow& row : def_.rows)
        count = std::max(count, row.column + (row.kind == RowKind::PlaceAndDate ? 4 : 1));
    return count;
}

void RecordEditor::setColour(int row, quint32 colour)
{
    QLineEdit* b = textBox(row);
    if (!b)
        return;
    QPalette p = b->palette();
    p.setColor(QPalette::Text, ui::fromBgr(colour));
    b->setPalette(p);
}

QString RecordEditor::hint(int row, int language) const
{
    return hasHints() ? def_.rows[std::size_t(row)].hint.in(language) : QString();
}

bool RecordEditor::hasHint(int row) const
{
    return hasHints() && def_.rows[std::size_t(row)].kind == RowKind::Text;
}

bool RecordEditor::isHint(int row, const QString& text, bool eitherLanguage) const
{
    if (!hasHint(row))
        return false;
    if (eitherLanguage)
        return text == hint(row, 0) || text == hint(row, 1);
    return text == hint(row, core::UiLanguage());
}

bool RecordEditor::isEmptyOrHinted(int row) const
{
    const QString text = value(row);
    return text.isEmpty() || isHint(row, text, def_.policy.hints == EditorPolicy::Hints::BothLanguages);
}

QString RecordEditor::value(int row, int part) const
{
    const RowControls& c = rows_[std::size_t(row)];
    if (part == 0 && c.text)
        return c.text->text();
    return c.pick[part] ? c.pick[part]->currentText() : QString();
}

void RecordEditor::setValue(int row, const QString& text, int part)
{
    const RowControls& c = rows_[std::size_t(row)];
    if (part == 0 && c.text)
        c.text->setText(text);
    else if (c.pick[part])
        selectItem(c.pick[part], text);
}

int RecordEditor::rowOf(QObject* watched) const
{
    for (int i = 0; i < rowCount(); ++i)
        if (rows_[std::size_t(i)].text == watched)
            return i;
    return -1;
}

int RecordEditor::toolRow(RowTool tool) const
{
    for (int i = 0; i < rowCount(); ++i)
        if (def_.rows[std::size_t(i)].tool == tool)
            return i;
    return -1;
}

// ---- the record and the controls ----

void RecordEditor::toControls(const QStringList& values)
{
    for (int i = 0; i < rowCount(); ++i) {
        const FieldRow& row = def_.rows[std::size_t(i)];
        if (QLineEdit* b = textBox(i)) {
            const QString text = values.value(row.column);
            b->setReadOnly(false);
            b->clear();
            setColour(i, InputColour);
            // A value longer than a box takes (written by another program) is shown whole, so
            // that it is written back as it is unless the user changes it.
            ui::limitLength(b, std::max(db::kMaxTextLength, int(text.size())));
            b->setText(text);
        }
        if (row.kind == RowKind::PickList)
            setValue(i, values.value(row.column));
        if (row.kind == RowKind::PlaceAndDate)
            for (int part : {3, 2, 1}) // a new month or year selects day 1: the day comes last
                setValue(i, values.value(row.column + part), part);
    }
}

QStringList RecordEditor::fromControls() const
{
    QStringList values;
    for (int column = 0; column < columnCount(); ++column)
        values << QString();
    for (int i = 0; i < rowCount(); ++i) {
        const FieldRow& row = def_.rows[std::size_t(i)];
        const int parts = row.kind == RowKind::PlaceAndDate ? 4 : 1;
        for (int part = 0; part < parts; ++part)
            values[row.column + part] = value(i, part);
    }
    return values;
}

QStringList RecordEditor::recordToWrite() const
{
    QStringList values = fromControls();
    // A secret that could not be read and was not retyped is written back as it is stored.
    for (int column = 0; column < int(values.size()); ++column)
        if (unreadable_.size() > std::size_t(column) && unreadable_[std::size_t(column)] &&
            isMarker(values[column], kUnreadable))
            values[column] = target_.field(column);
    return values;
}

// ---- load ----

void RecordEditor::showHint(int row)
{
    QLineEdit* b = textBox(row);
    b->setText(hint(row, core::UiLanguage()));
    b->setCursorPosition(0); // a long hint shows its beginning
}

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
    for (int i = 0; i < rowCount(); ++i) {
        const RowControls& c = rows_[std::size_t(i)];
        const FieldRow& row = def_.rows[std::size_t(i)];
        c.label->setText(row.caption.in(language));
        const QString field = c.label->text();
        c.box->setAccessibleName(field);
        if (c.text)
            c.text->setAccessibleName(field);
        // Every row has a Copy and a Delete, and two rows a "Go >": a screen reader hears which
        // field each is for.
        const auto nameFor = [&field](QPushButton* button) {
            QString command = QString(button->text()).remove(QLatin1Char('&'));
            while (command.endsWith(QLatin1Char('>')) || command.endsWith(QLatin1Char(' ')))
                command.chop(1);
            button->setAccessibleName(command + QLatin1Char(' ') + field);
        };
        if (c.copy) {
            c.copy->setText(kCopy.in(language));
            nameFor(c.copy);
        }
        if (c.clear) {
            c.clear->setText(kClear.in(language));
            nameFor(c.clear);
        }
        if (c.tool && row.toolCaption.indonesian)
            c.tool->setText(row.toolCaption.in(language));
        if (c.tool && !c.tool->text().isEmpty())
            nameFor(c.tool);
        if (c.generator)
            common::captionPasswordGeneratorButton(c.generator, language);
        if (c.history) {
            c.history->setText(kHistoryCaption.in(language));
            c.history->setAccessibleName(kHistoryCaption.in(language) + QLatin1Char(' ') + c.label->text());
        }
    }
    times_->setText(factsText(language));
    versions_->setText(kVersionsCaption.in(language));
    versions_->setAccessibleName(kVersionsName.in(language));
}

void RecordEditor::PENGATURAN_WARNA()
{
    common::Dress(this, def_.look);
    QFont design(QStringLiteral("Arial"));
    design.setPointSizeF(8.25);
    for (const RowControls& c : rows_)
        if (c.list) {
            if (def_.policy.listsKeepDesignFont)
                c.list->setFont(design);
            // The dropped list is a window of its own, which the list's font does not reach.
            c.list->view()->setFont(c.list->font());
        }
    fitBoxesToHints();
}

void RecordEditor::fitBoxesToHints()
{
    // The boxes keep the design's width, or grow together to show the longest hint whole where
    // the program font is wider than the design's narrow face.
    int width = twipsToPixels(def_.boxWidthTwips);
    for (int i = 0; i < rowCount(); ++i) {
        const QWidget* b = box(i);
        const QFontMetrics metrics(b->font());
        const QMargins margins = (textBox(i) ? textBox(i)->textMargins() : QMargins()) + b->contentsMargins();
        for (int language : {0, 1})
            width = std::max(width, metrics.horizontalAdvance(hint(i, language)) + margins.left() + margins.right() +
                                        twipsToPixels(150));
    }
    // A place-and-date row splits the width into four equal parts, each at least the design's
    // and wide enough for the longest item of each date list.
    const int partGap = twipsToPixels(30);
    for (int i = 0; i < rowCount(); ++i)
        if (def_.rows[std::size_t(i)].kind == RowKind::PlaceAndDate) {
            int part = twipsToPixels(kDatePartTwips);
            for (int list = 1; list <= 3; ++list)
                part = std::max(part, pickList(i, list)->sizeHint().width());
            width = std::max(width, 4 * part + 3 * partGap);
        }
    for (int i = 0; i < rowCount(); ++i) {
        const RowControls& c = rows_[std::size_t(i)];
        const FieldRow& row = def_.rows[std::size_t(i)];
        c.box->setFixedWidth(width);
        if (c.list)
            c.list->setFixedWidth(width);
        if (row.kind == RowKind::PlaceAndDate) {
            const int part = (width - 3 * partGap) / 4;
            c.text->setFixedWidth(part);
            for (int list = 1; list <= 3; ++list)
                c.pick[list]->setFixedWidth(part);
        }
        if (c.tool && row.toolBesideBox) {
            // The box and its tool together take the width of the others.
            const int tool = std::max(twipsToPixels(kToolButtonTwips), c.tool->sizeHint().width());
            c.tool->setFixedWidth(tool);
            c.box->setFixedWidth(width - twipsToPixels(kToolGapTwips) - tool);
        }
    }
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
        if (QComboBox* l = rows_[std::size_t(i)].list) {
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
    resetInputs();
    // The boxes no longer hold the record: one secret's past put back alone would make a record
    // of that secret and nothing else.
    boxesHoldRecord_ = false;
    for (const RowControls& c : rows_)
        if (c.history)
            c.history->setEnabled(false);
    afterReset();
}

void RecordEditor::resetInputs()
{
    for (int i = 0; i < rowCount(); ++i) {
        const FieldRow& row = def_.rows[std::size_t(i)];
        QLineEdit* b = textBox(i);
        if (row.kind == RowKind::LockedCode) {
            b->setReadOnly(!isUpdateMode());
            setColour(i, InputColour);
            continue; // the code stays
        }
        if (b) {
            ui::limitLength(b, db::kMaxTextLength);
            if (hasHint(i)) {
                setColour(i, HintColour);
                showHint(i);
            } else {
                setColour(i, InputColour);
                b->clear();
            }
        }
        if (row.kind == RowKind::PickList)
            pickList(i)->setCurrentIndex(pickList(i)->count() > 0 ? 0 : -1);
        if (row.kind == RowKind::PlaceAndDate) {
            pickList(i, 2)->setCurrentIndex(0);
            setValue(i, QString::number(QDate::currentDate().year()), 3);
            fillDays(i);
        }
    }
}

// ---- field boxes ----

bool RecordEditor::eventFilter(QObject* watched, QEvent* event)
{
    const int row = rowOf(watched);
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
        if (rows_[std::size_t(row)].list &&
            (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier)))) {
            DropDownRequest(row);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (!rows_[std::size_t(row)].list)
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
    return core::Session::instance().isLocked();
}

bool RecordEditor::holdsSecret(int row) const
{
    const core::CategoryDescriptor& d = core::descriptor(def_.category);
    const int column = rowDefinition(row).column;
    return column >= 0 && column < int(d.columns.size()) &&
           d.columns[std::size_t(column)].kind == core::ColumnKind::Secret;
}

bool RecordEditor::isPasswordRow(int row) const
{
    const core::CategoryDescriptor& d = core::descriptor(def_.category);
    return d.passwordColumn.field && holdsSecret(row) &&
           QLatin1String(d.columns[std::size_t(rowDefinition(row).column)].column) ==
               QLatin1String(d.passwordColumn.field);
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
    const int row = toolRow(mail ? RowTool::GoMail : RowTool::GoUrl);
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
    const int row = toolRow(RowTool::SetDate);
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
    const auto fill = [this](int i) {
        if (textBox(i) && def_.rows[std::size_t(i)].kind != RowKind::LockedCode) {
            textBox(i)->setText(QStringLiteral("-"));
            setColour(i, InputColour);
        }
    };
    if (const auto& question = def_.policy.verifyQuestion) {
        const int asked = def_.policy.verifyQuestionRow;
        const QString first = value(asked);
        const bool ask = first.isEmpty() || isHint(asked, first, true);
        if (ask && platform::MessageBox::question(this, question->title.in(language), question->text.in(language)) !=
                       platform::MessageBox::Yes)
            return;
        for (int i = 0; i < rowCount(); ++i)
            if (value(i).isEmpty() || showsHintColour(i))
                fill(i);
        common::guarded(this, [this, ask] { afterVerify(ask); });
        return;
    }
    for (int i = 0; i < rowCount(); ++i)
        setColour(i, InputColour);
    for (int i = 0; i < rowCount(); ++i)
        if (isEmptyOrHinted(i))
            fill(i);
    common::guarded(this, [this] { afterVerify(false); });
}

void RecordEditor::cmReset_Click()
{
    // Put back as it was: nothing typed is left to wait for.
    if (common::guarded(this, [this] { KosongkanTextBox(); }))
        common::SessionLock::releaseTypedWork(this);
}

void RecordEditor::cmBantuan_Click()
{
    common::OpenHelpPageOf(def_.look, this);
}

void RecordEditor::cmBatal_Click()
{
    closing_ = true;
    reject();
}

bool RecordEditor::isMissing(int row) const
{
    return def_.rows[std::size_t(row)].required.indonesian && isEmptyOrHinted(row);
}

void RecordEditor::cmSimpan_Click()
{
    const int language = core::UiLanguage();
    for (int i = 0; i < rowCount(); ++i) {
        if (!isMissing(i))
            continue;
        platform::MessageBox::exclamation(this, QString(),
                                          def_.rows[std::size_t(i)].required.in(language) + QLatin1Char('\n') +
                                              def_.policy.advice.in(language));
        box(i)->setFocus(Qt::OtherFocusReason);
        return;
    }
    const bool written = SIMPAN_KE_DATABASE();
    // A save that wrote has refilled the lists already, as its last step.
    if (!written && !closing_ && def_.policy.refill == EditorPolicy::Refill::AfterSaveCommand)
        common::guarded(this, [this] { IsiCMBDataLalu(); });
}

bool RecordEditor::SIMPAN_KE_DATABASE()
{
    bool written = false;
    bool listsReloaded = false;
    common::guarded(this, [&] {
        const int language = core::UiLanguage();
        const core::MainSettings& settings = core::MainSettings::instance();
        if (isUpdateMode() && !acceptsWhatTheUpdateEmpties())
            return;
        if (settings.isOn(core::Setting::cekPesanKonfirmasi) &&
            platform::MessageBox::question(this, kConfirmTitle.in(language), kConfirmText.in(language)) !=
                platform::MessageBox::Yes)
            return;
        listsReloaded = writeRecord();
        written = true;
    });
    // Once the record is stored the save is done, whatever fails after it: a step beside the
    // save that fails is told at the end, after the others ran; any other failing step is
    // shown and the steps after it do not run. The record is never said to be unsaved.
    if (written) {
        // What was typed is stored: a lock that waited for it may come.
        common::SessionLock::releaseTypedWork(this);
        afterStoredWrite_ = true;
        listsStale_ = !listsReloaded;
        undone_.clear();
        common::guarded(this, [&] {
            afterWrite();
            afterSave();
            if (!lockedMeanwhile())
                afterSaveSteps();
        });
        afterStoredWrite_ = false;
        if (!lockedMeanwhile())
            tellWhatWasLeftUndone();
    }
    return written;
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
    if (undone_.isEmpty()) {
        if (listsStale_)
            common::ShowListStaleBox(this);
        return;
    }
    // Said as done, never as a failure: a second save would store the record twice.
    const int language = core::UiLanguage();
    undone_.removeDuplicates(); // the same cause, met by two steps
    QString text = kSavedButText.in(language) + QLatin1Char('\n') + undone_.join(QLatin1Char('\n'));
    if (listsStale_)
        text += QLatin1Char('\n') + common::staleListLine(language);
    platform::MessageBox::exclamation(this, common::staleListTitle(language), text);
}

bool RecordEditor::writeRecord()
{
    if (isUpdateMode()) {
        // The row this editor loaded (or wrote last), by its rowid, in one transaction: on
        // failure the old row stays.
        target_.replaceCurrent(recordToWrite(), writeBeside());
        return !afterUpdate_ || common::succeeds(afterUpdate_);
    }
    SambungkanKontrolKeADODC_UTAMA();
    data_.addNew(recordToWrite(), 0, writeBeside());
    return common::succeeds([this] { data_.refresh(); });
}

void RecordEditor::afterSave()
{
    const int language = core::UiLanguage();
    const core::MainSettings& settings = core::MainSettings::instance();
    if (settings.isOn(core::Setting::cekAutoRefresh))
        if (core::MainWindowPort* main = core::mainWindowOf(this))
            if (!common::succeeds([&] { main->loadCategory(def_.category); }))
                listsStale_ = true;
    if (settings.isOn(core::Setting::cekTampilkanPesanSimpan))
        platform::MessageBox::information(this, kSavedTitle.in(language), kSavedText.in(language));
    // A lock that fell while the box stood has closed the editor: the record is stored, and
    // nothing more is read or written until the unlock.
    if (lockedMeanwhile())
        return;
    boxesHoldRecord_ = true; // what they hold is the record as written, until they are emptied
    if (settings.isOn(core::Setting::cekKosongkanInput))
        KosongkanTextBox();
    const bool closing = settings.isOn(core::Setting::CekTutupForm);
    if (!closing) {
        stored_ = true;
        readFacts(); // the record's new change time, and the value this save replaced
        updateCaptions();
        // The lists last, whatever the editor's refill timing: this is the end of a save that wrote.
        if (!common::succeeds([this] { IsiCMBDataLalu(); }))
            listsStale_ = true;
    }
    if (closing) {
        closing_ = true;
        accept();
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
            values[column] = kUnreadable.in(core::UiLanguage());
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
        common::succeeds([&] {
            facts_ = db::recordFacts(target_.connection(), QLatin1String(core::descriptor(def_.category).table),
                                     target_.rowidAt(target_.position()));
            if (facts_) {
                withPast = FormRiwayatPassword::columnsWithPast(target_.connection(), facts_->id);
                withVersions = !db::pastVersions(target_.connection(), facts_->id).empty();
            }
        });
    for (int i = 0; i < rowCount(); ++i)
        if (ui::ThemedButton* history = rows_[std::size_t(i)].history)
            history->setEnabled(boxesHoldRecord_ && withPast.contains(columnOf(i)));
    times_->setVisible(facts_.has_value());
    // The versions stay within reach with the boxes emptied: they are the way back.
    versions_->setVisible(facts_.has_value());
    versions_->setEnabled(withVersions);
}

bool RecordEditor::acceptsWhatTheUpdateEmpties()
{
    const auto blank = [](const QString& text) {
        const QString t = text.trimmed();
        return t.isEmpty() || t == QLatin1String("-");
    };
    const QStringList next = recordToWrite();
    const QStringList stored = target_.values();
    const int language = core::UiLanguage();
    QStringList lost;
    // The boxes a person types in, secrets aside: the lists always hold a choice.
    for (int i = 0; i < rowCount(); ++i) {
        const FieldRow& row = rowDefinition(i);
        if (!textBox(i) || row.kind == RowKind::LockedCode || holdsSecret(i))
            continue;
        if (!blank(next.value(row.column)))
            return true;
        if (const QString before = stored.value(row.column); !blank(before))
            lost << row.caption.in(language) + QStringLiteral(": ") + before;
    }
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
    common::SessionLock::holdTypedWork(this);
}

void RecordEditor::cmVersiLama_Click()
{
    if (!facts_)
        return;
    common::guarded(this, [&] {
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
    common::guarded(this, [&] {
        FormRiwayatPassword dialog(
            target_.connection(), facts_->id, columnOf(row), rowDefinition(row).caption.in(core::UiLanguage()),
            [this, row](const QString& value) {
                // Put in the box as if typed: the person saves it, and the save keeps the value
                // it replaces.
                textBox(row)->setText(value);
                setColour(row, InputColour);
                textBox(row)->setFocus(Qt::OtherFocusReason);
                common::SessionLock::holdTypedWork(this);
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
    for (const core::CategoryDescriptor& d : core::kCategories)
        if (d.group == group)
            core::windowHooks().editors[std::size_t(d.category)] = [make, category = d.category](QWidget* owner) {
                return static_cast<QDialog*>(make(category, owner));
            };
}

} // namespace editors
