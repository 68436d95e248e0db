#include "transfer/FormImporData.h"

#include "common/BackgroundJob.h"
#include "common/CopyGuard.h"
#include "common/Guarded.h"
#include "common/SessionLock.h"
#include "common/WindowLooks.h"
#include "common/WorkProgress.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/MainWindowPort.h"
#include "db/Error.h"
#include "db/RecordsetModel.h"
#include "desktop/FileDialogs.h"
#include "desktop/MessageBox.h"
#include "transfer/ImportReport.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"
#include "ui/RowListModel.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <unistd.h>
#include <vector>

namespace transfer {
namespace {

using ui::named;
using ui::twipsToPixels;

constexpr quint32 kWindowColour = 0xE0E0E0;
// A short write shows its progress only once it outlasts this moment.
constexpr int kShowAfterMs = 300;

const ui::Caption kCaptions[] = {
    {"FormImporData", {"Impor Data", "Import Data"}},
    {"LabelFile", {"Berkas", "File"}},
    {"LabelFormat", {"Format", "Format"}},
    {"LabelKategori", {"Akun web ke", "Web accounts to"}},
    {"cmJelajahi", {"Jelajahi...", "Browse..."}},
    {"cekUlangTahun", {"Ulang tahun dari kontak juga ke Ulang Tahun", "Birthdays of contacts also to Birthdays"}},
    {"cmImpor", {"&Impor", "&Import"}},
    {"cmTutup", {"&Tutup", "&Close"}},
    {"gridPratinjau", {"Pratinjau data yang akan diimpor", "Preview of the records to import"}},
};

// The preview's own columns, before the values.
enum PreviewColumn { ColInclude, ColCategory, ColStatus, ColLine, kValuesFrom };
constexpr ui::Phrase kPreviewHeaders[kValuesFrom] = {
    {"Impor", "Import"},
    {"Kategori", "Category"},
    {"Status", "Status"},
    {"Baris", "Line"},
};

constexpr ui::Phrase kTitle{"Impor Data", "Import Data"};
constexpr ui::Phrase kFileHint{"Klik tombol 'Jelajahi...' untuk memilih berkas", "Click 'Browse...' to pick a file"};
constexpr ui::Phrase kOpenTitle{"Pilih berkas yang akan diimpor", "Pick the file to import"};
// After the formats' own filters, each once.
constexpr ui::Phrase kAllFiles{"Semua Berkas (*)", "All files (*)"};
constexpr ui::Phrase kNew{"baru", "new"};
constexpr ui::Phrase kNewWithRemark{"baru; %1", "new; %1"};
constexpr ui::Phrase kAlreadyThere{"sudah ada", "already there"};
constexpr ui::Phrase kSummary{"%1 baris: %2 akan diimpor, %3 sudah ada, %4 ditolak",
                              "%1 rows: %2 to import, %3 already there, %4 refused"};
constexpr ui::Phrase kReadingText{"Membaca file...", "Reading the file..."};
constexpr ui::Phrase kProgressText{"Menyimpan data...", "Saving the data..."};
constexpr ui::Phrase kProgressCancel{"&Batal", "&Cancel"};
constexpr ui::Phrase kCancelled{"Impor dibatalkan. Tidak ada data yang disimpan.",
                                "The import was cancelled. Nothing was saved."};
constexpr ui::Phrase kNothingWritten{"Tidak ada data yang disimpan.", "Nothing was saved."};
constexpr ui::Phrase kSavedButList{"Data sudah tersimpan, tetapi daftar utama tidak dapat dimuat ulang: %1",
                                   "The data is saved, but the main list could not be listed again: %1"};
constexpr ui::Phrase kSavedButPreview{"Data sudah tersimpan, tetapi pratinjau tidak dapat diperiksa ulang: %1\n"
                                      "Pilih berkas ini lagi sebelum mengimpor data lainnya.",
                                      "The data is saved, but the preview could not be checked again: %1\n"
                                      "Pick the file again before importing more of it."};
constexpr ui::Phrase kClearSecrets{
    "Berkas ini berisi password yang tidak dienkripsi:\n%1\n\nHapus berkas ini sekarang?",
    "This file holds passwords in clear text:\n%1\n\nDelete the file now?"};
constexpr ui::Phrase kClearSecretsThroughLink{
    "Berkas ini berisi password yang tidak dienkripsi:\n%1\n(dipilih melalui tautan %2)\n\nHapus berkas ini dan "
    "tautannya sekarang?",
    "This file holds passwords in clear text:\n%1\n(picked through the link %2)\n\nDelete the file and the link "
    "now?"};
constexpr ui::Phrase kClearSecretsThroughLinks{
    "Berkas ini berisi password yang tidak dienkripsi:\n%1\n(dipilih melalui tautan %2)\n\nHapus berkas ini dan "
    "tautan-tautan itu sekarang?",
    "This file holds passwords in clear text:\n%1\n(picked through the links %2)\n\nDelete the file and those "
    "links now?"};
constexpr ui::Phrase kValueHeader{"Nilai %1", "Value %1"};
constexpr ui::Phrase kNotDeleted{"Berkas tidak dapat dihapus:\n%1\n%2", "The file could not be deleted:\n%1\n%2"};

constexpr ui::WindowAppearance kLook{
    .flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint |
             Qt::WindowCloseButtonHint,
    .backColour = kWindowColour,
    .size = {ui::Sizing::Free, 0, 0},
    .colouredKinds = ui::ColourWindow | ui::ColourCheckBoxes,
    .removeClose = false,
};

const std::vector<core::DataCategory>& webCategories()
{
    static const std::vector<core::DataCategory> web = [] {
        std::vector<core::DataCategory> list;
        for (const core::CategoryDescriptor& c : core::kCategories)
            if (c.group == core::CategoryGroup::AkunWeb)
                list.push_back(c.category);
        return list;
    }();
    return web;
}

int webIndex(core::DataCategory category)
{
    const auto& web = webCategories();
    const auto found = std::find(web.begin(), web.end(), category);
    return found == web.end() ? -1 : int(found - web.begin());
}

QString captionOf(core::DataCategory category, int language)
{
    return core::descriptor(category).caption.in(language);
}

bool isSecret(core::DataCategory category, int column)
{
    const auto columns = core::descriptor(category).columns;
    return column < int(columns.size()) && columns[std::size_t(column)].kind == core::ColumnKind::Secret;
}

QString columnName(core::DataCategory category, int column)
{
    const auto columns = core::descriptor(category).columns;
    if (column >= int(columns.size()))
        return {};
    return QString::fromLatin1(columns[std::size_t(column)].column).replace(QLatin1Char('_'), QLatin1Char(' '));
}

// The format's place in the window's list.
int listIndex(const ImportFormat& format)
{
    const auto formats = importFormats();
    return int(std::find(formats.begin(), formats.end(), &format) - formats.begin());
}

// The user connection anew, as every window that reads or writes the user's records takes it.
db::Database& userConnection()
{
    core::ReopenUserConnection();
    return core::UserConnection();
}

} // namespace

FormImporData::FormImporData(core::MainWindowPort& main, QWidget* owner) : QDialog(owner), main_(main)
{
    setObjectName(QStringLiteral("FormImporData"));
    ui::frameWindow(this, kLook);

    textFile_ = named(new QLineEdit, "textFile");
    textFile_->setReadOnly(true);
    textFile_->setMinimumWidth(twipsToPixels(6000));
    cmbFormat_ = named(new QComboBox, "cmbFormat");
    cmbKategori_ = named(new QComboBox, "cmbKategori");
    for (QComboBox* list : {cmbFormat_, cmbKategori_})
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cekUlangTahun_ = named(new QCheckBox, "cekUlangTahun");

    model_ = new ui::RowListModel(this);
    grid_ = named(new QTableView, "gridPratinjau");
    grid_->setModel(model_);
    common::CopyGuard::guardCopies(grid_); // a secret of the file shows masked; the rest is the file's
    grid_->setItemDelegateForColumn(ColCategory, new ui::ChoiceDelegate(grid_));
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::EditKeyPressed);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->setWordWrap(false);
    grid_->setMinimumSize(twipsToPixels(11000), twipsToPixels(4500));
    labelRingkasan_ = named(new QLabel, "labelRingkasan");

    auto* cmJelajahi = ui::designedButton("cmJelajahi", QStringLiteral("Jelajahi..."));
    auto* cmImpor = ui::designedButton("cmImpor", QStringLiteral("&Impor"));
    auto* cmTutup = ui::designedButton("cmTutup", QStringLiteral("&Tutup"));
    for (ui::ThemedButton* b : {cmJelajahi, cmImpor, cmTutup})
        b->setMinimumSize(twipsToPixels(1215), twipsToPixels(345));
    cmImpor_ = cmImpor;

    auto* form = new QGridLayout;
    const auto label = [](const char* name, const char* text) {
        return named(new QLabel(QString::fromUtf8(text)), name);
    };
    QLabel* labelFile = label("LabelFile", "File");
    QLabel* labelFormat = label("LabelFormat", "Format");
    QLabel* labelKategori = label("LabelKategori", "Akun web ke");
    labelFile->setBuddy(textFile_);
    labelFormat->setBuddy(cmbFormat_);
    labelKategori->setBuddy(cmbKategori_);
    form->addWidget(labelFile, 0, 0);
    form->addWidget(textFile_, 0, 1, 1, 2);
    form->addWidget(cmJelajahi, 0, 3);
    form->addWidget(labelFormat, 1, 0);
    form->addWidget(cmbFormat_, 1, 1, Qt::AlignLeft);
    form->addWidget(labelKategori, 2, 0);
    form->addWidget(cmbKategori_, 2, 1, Qt::AlignLeft);
    auto* options = new QVBoxLayout;
    options->addWidget(cekUlangTahun_);
    form->addLayout(options, 1, 2, 2, 2);
    form->setColumnStretch(2, 1);

    auto* commands = new QHBoxLayout;
    commands->addWidget(labelRingkasan_, 1);
    commands->addWidget(cmImpor);
    commands->addWidget(cmTutup);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(twipsToPixels(120), twipsToPixels(120), twipsToPixels(120), twipsToPixels(120));
    column->addLayout(form);
    column->addWidget(grid_, 1);
    column->addLayout(commands);

    common::connectGuarded(cmJelajahi, this, &FormImporData::cmJelajahi_Click);
    common::connectGuarded(cmImpor, this, &FormImporData::cmImpor_Click);
    common::connectGuarded(cmTutup, this, &FormImporData::cmTutup_Click);
    connect(cmbFormat_, &QComboBox::activated, this,
            [this](int index) { common::guarded(this, [this, index] { formatChosen(index); }); });
    connect(cmbKategori_, &QComboBox::activated, this,
            [this](int index) { common::guarded(this, [this, index] { targetChosen(index); }); });
    connect(cekUlangTahun_, &QCheckBox::toggled, this,
            [this](bool on) { common::guarded(this, [this, on] { birthdaysToggled(on); }); });
    // An include box or a row's category changed in the grid.
    connect(model_, &QAbstractItemModel::dataChanged, this, &FormImporData::updateSummary);

    AturKontrol();
    PENGATURAN_BAHASA();
    PENGATURAN_WARNA();
    ui::fixWindowSize(this, kLook);
}

FormImporData::~FormImporData()
{
    // A file still being read stops at its next question; the worker then waits for it.
    if (reading_)
        reading_->job()->cancel();
}

void FormImporData::showFor(core::MainWindowPort& main)
{
    FormImporData window(main, main.portWindow());
    window.exec();
}

void FormImporData::AturKontrol()
{
    cekUlangTahun_->setChecked(true);
    // Web accounts go where the main window stands, when it stands on a web category.
    const auto current = main_.currentCategory();
    const core::DataCategory start = current && webIndex(*current) >= 0 ? *current : core::DataCategory::JejaringSosial;
    for (std::size_t i = 0; i < importFormats().size(); ++i)
        cmbFormat_->addItem(QString());
    for (std::size_t i = 0; i < webCategories().size(); ++i)
        cmbKategori_->addItem(QString());
    cmbKategori_->setCurrentIndex(webIndex(start));
    showPlan();
}

void FormImporData::PENGATURAN_BAHASA()
{
    updateCaptions();
}

void FormImporData::PENGATURAN_WARNA()
{
    common::Dress(this, kLook);
}

void FormImporData::updateCaptions()
{
    const int language = core::UiLanguage();
    ui::applyCaptions(this, kCaptions, language);
    for (int i = 0; i < int(importFormats().size()); ++i)
        cmbFormat_->setItemText(i, importFormats()[std::size_t(i)]->name().in(language));
    for (int i = 0; i < int(webCategories().size()); ++i)
        cmbKategori_->setItemText(i, captionOf(webCategories()[std::size_t(i)], language));
    textFile_->setPlaceholderText(kFileHint.in(language));
    updateHeaders();
    updateSummary();
}

core::DataCategory FormImporData::target() const
{
    return webCategories().at(std::size_t(std::max(0, cmbKategori_->currentIndex())));
}

void FormImporData::cmJelajahi_Click()
{
    const int language = core::UiLanguage();
    platform::FileDialogs::OpenRequest request{kOpenTitle.in(language), {}, QDir::homePath()};
    for (const ImportFormat* format : importFormats())
        if (const QString filter = format->fileFilter().in(language); !request.filters.contains(filter))
            request.filters << filter;
    request.filters << kAllFiles.in(language);
    const QString path = platform::FileDialogs::open(this, request);
    if (!path.isEmpty())
        openFile(path);
}

bool FormImporData::openFile(const QString& path)
{
    const ImportFormat* format = nullptr;
    try {
        format = &detectImportFormat(path);
    } catch (const ImportError& error) {
        platform::MessageBox::exclamation(this, kTitle.in(core::UiLanguage()), error.message().in(core::UiLanguage()));
        return false;
    }
    load(path, *format);
    return true;
}

namespace {

// What a reading job hands back: the plan, or why there is none.
struct ReadOutcome {
    std::shared_ptr<ImportPlan> plan;
    std::optional<ImportMessage> error; // the file cannot be imported
};

} // namespace

void FormImporData::load(const QString& path, const ImportFormat& format)
{
    if (worker_.isBusy())
        return;
    const int language = core::UiLanguage();
    reading_ = std::make_unique<common::WorkProgress>(this, kTitle.in(language), kReadingText.in(language),
                                                    kProgressCancel.in(language));
    reading_->setObjectName(QStringLiteral("progressBaca"));
    const ImportOptions options{target(), cekUlangTahun_->isChecked()};
    // The file is read and its rows mapped on the worker; the stored records are then read here
    // (the user's connection stays on this thread) and the rows checked against them there.
    worker_.start(
        [path, format = &format, options, job = reading_->job()] {
            ReadOutcome outcome;
            try {
                ImportSource source = readImportFile(path, *format, job->part(0, 700));
                outcome.plan = std::make_shared<ImportPlan>(std::move(source), options, job->part(700, 850));
            } catch (const ImportCancelled&) {
            } catch (const ImportError& error) {
                outcome.error = error.message();
            }
            return outcome;
        },
        [this, path, format = &format](ReadOutcome outcome) {
            if (outcome.plan && !reading_->cancelled()) {
                // The progress stays while the rows are checked; a failure to start that ends it.
                auto ended = qScopeGuard([this] { reading_.reset(); });
                planRead(path, *format, std::move(outcome.plan));
                ended.dismiss();
                return;
            }
            reading_.reset();
            if (outcome.error) {
                const int language = core::UiLanguage();
                platform::MessageBox::exclamation(this, kTitle.in(language), outcome.error->in(language));
            }
        });
}

void FormImporData::planRead(const QString& path, const ImportFormat& format, std::shared_ptr<ImportPlan> plan)
{
    // A failure to read the stored records is shown by the guarded landing; nothing changes.
    auto stored = std::make_shared<StoredRecords>(readStoredRecords(userConnection(), *plan));
    worker_.start(
        [plan, stored, job = reading_->job()]() -> std::shared_ptr<ImportPlan> {
            try {
                plan->markStored(std::move(*stored), job->part(850, 1000));
            } catch (const ImportCancelled&) {
                return nullptr;
            }
            return plan;
        },
        [this, path, format = &format](std::shared_ptr<ImportPlan> checked) {
            const bool cancelled = reading_->cancelled();
            reading_.reset();
            if (checked && !cancelled)
                planChecked(path, *format, std::move(checked));
        });
}

void FormImporData::planChecked(const QString& path, const ImportFormat& format, std::shared_ptr<ImportPlan> plan)
{
    plan_.emplace(std::move(*plan));
    path_ = path;
    format_ = &format;
    stale_ = false;
    textFile_->setText(path);
    textFile_->setToolTip(path);
    cmbFormat_->setCurrentIndex(listIndex(format));
    showPlan();
}

void FormImporData::formatChosen(int index)
{
    const auto back = [this] {
        if (format_)
            cmbFormat_->setCurrentIndex(listIndex(*format_));
    };
    if (path_.isEmpty() || index < 0 || index >= int(importFormats().size()))
        return;
    const ImportFormat& chosen = *importFormats()[std::size_t(index)];
    if (format_ == &chosen)
        return;
    // The list shows the format of the rows shown until the file is read as another one.
    back();
    load(path_, chosen);
}

void FormImporData::targetChosen(int index)
{
    if (!plan_ || index < 0 || index >= int(webCategories().size()))
        return;
    // Every web category was read with the plan: the rows are checked against the new one at once.
    plan_->setWebTarget(webCategories()[std::size_t(index)]);
    showPlan();
}

void FormImporData::setRowCategory(int row, core::DataCategory category)
{
    // Every web category was read with the plan: the row is checked against its new one at once.
    plan_->setCategory(row, category);
    updateHeaders();
    model_->allChanged();
}

void FormImporData::birthdaysToggled(bool on)
{
    if (!plan_)
        return;
    plan_->setBirthdays(on);
    showPlan();
}

void FormImporData::showPlan()
{
    const int language = core::UiLanguage();
    QList<ui::RowListModel::Column> columns;
    int values = 0;
    if (plan_) {
        // Wide enough for every category a row has, or may be moved to.
        std::vector<bool> seen(core::kCategoryCount);
        for (const PlannedRow& row : plan_->rows()) {
            seen[std::size_t(row.category)] = true;
            if (row.isLogin())
                for (core::DataCategory web : webCategories())
                    seen[std::size_t(web)] = true;
        }
        for (std::size_t c = 0; c < seen.size(); ++c)
            if (seen[c])
                values = std::max(values, int(core::descriptor(core::DataCategory(c)).columns.size()));
    }
    const auto row = [this](int r) -> const PlannedRow& { return plan_->row(r); };
    const auto changeable = [row](int r) { return row(r).status != RowStatus::Refused; };
    columns.append({.header = kPreviewHeaders[ColInclude].in(language),
                    .display = [](int) { return QString(); },
                    .checked = [row](int r) { return row(r).included; },
                    .setChecked = [this](int r, bool on) { plan_->setIncluded(r, on); },
                    .changeable = changeable});
    columns.append(
        {.header = kPreviewHeaders[ColCategory].in(language),
         .display = [row](int r) { return captionOf(row(r).category, core::UiLanguage()); },
         .choices =
             [row](int r) {
                 QStringList choices;
                 if (row(r).isLogin())
                     for (core::DataCategory web : webCategories())
                         choices << captionOf(web, core::UiLanguage());
                 return choices;
             },
         .chosen = [row](int r) { return webIndex(row(r).category); },
         .choose =
             [this](int r, int choice) {
                 common::guarded(this, [this, r, choice] { setRowCategory(r, webCategories().at(std::size_t(choice))); });
             }});
    const auto status = [this, row](int r) {
        const int language = core::UiLanguage();
        switch (row(r).status) {
        case RowStatus::New:
            if (const std::optional<ImportMessage> remark = plan_->reason(r))
                return kNewWithRemark.in(language).arg(remark->in(language));
            return kNew.in(language);
        case RowStatus::AlreadyThere: return kAlreadyThere.in(language);
        case RowStatus::Refused: break;
        }
        const std::optional<ImportMessage> reason = plan_->reason(r);
        return reason ? reason->in(language) : QString();
    };
    columns.append({.header = kPreviewHeaders[ColStatus].in(language), .display = status, .tip = status});
    columns.append({.header = kPreviewHeaders[ColLine].in(language),
                    .display = [row](int r) { return QString::number(row(r).line); }});
    for (int v = 0; v < values; ++v) {
        ui::RowListModel::Column value;
        value.display = [this, row, v](int r) {
            const QString text = plan_->values(r).value(v);
            // The filler of a password the file did not have is no secret.
            const QString shown = isSecret(row(r).category, v) && !text.isEmpty() && plan_->holdsSecrets(r)
                                      ? db::RecordsetModel::kMask
                                      : text;
            const QString name = columnName(row(r).category, v);
            return namedValues_ && !name.isEmpty() && !shown.isEmpty() ? name + QStringLiteral(": ") + shown : shown;
        };
        value.tip = [row, v](int r) { return columnName(row(r).category, v); };
        columns.append(value);
    }
    model_->setColumns(columns, plan_ ? plan_->rowCount() : 0);
    updateHeaders();
    QHeaderView* header = grid_->horizontalHeader();
    header->resizeSection(ColInclude, twipsToPixels(700));
    header->resizeSection(ColCategory, twipsToPixels(1700));
    header->resizeSection(ColStatus, twipsToPixels(2400));
    header->resizeSection(ColLine, twipsToPixels(600));
    if (plan_)
        grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + twipsToPixels(90));
    cmbFormat_->setEnabled(bool(plan_));
    // Before a file is read every choice is open; after, only those its format follows.
    const FormatChoices choices = format_ ? format_->choices() : FormatChoices{true, true};
    cmbKategori_->setEnabled(choices.webTarget);
    cekUlangTahun_->setEnabled(choices.birthdays);
    updateSummary();
}

void FormImporData::updateHeaders()
{
    const int language = core::UiLanguage();
    for (int c = 0; c < kValuesFrom && c < model_->columnCount(); ++c)
        model_->setHeader(c, kPreviewHeaders[c].in(language));
    // A value column is headed by its column's name in the categories of the rows, each once.
    std::vector<bool> present(core::kCategoryCount);
    if (plan_)
        for (const PlannedRow& row : plan_->rows())
            present[std::size_t(row.category)] = true;
    QList<QStringList> names;
    for (int c = kValuesFrom; c < model_->columnCount(); ++c) {
        QStringList& column = names.emplace_back();
        for (std::size_t category = 0; category < present.size(); ++category)
            if (present[category])
                if (const QString name = columnName(core::DataCategory(category), c - kValuesFrom);
                    !name.isEmpty() && !column.contains(name))
                    column << name;
    }
    // Rows of categories whose columns differ do not share a heading: each cell names its column.
    namedValues_ = std::any_of(names.cbegin(), names.cend(), [](const QStringList& n) { return n.size() > 1; });
    for (int c = kValuesFrom; c < model_->columnCount(); ++c) {
        const QStringList& column = names.at(c - kValuesFrom);
        model_->setHeader(c, namedValues_ ? kValueHeader.in(language).arg(c - kValuesFrom + 1) : column.value(0));
        // Named cells are wider: as wide as the rows in sight need, within reason.
        const int cells =
            namedValues_ ? std::min(twipsToPixels(4500), static_cast<QAbstractItemView*>(grid_)->sizeHintForColumn(c))
                         : 0;
        grid_->horizontalHeader()->resizeSection(
            c, std::max({twipsToPixels(1500), grid_->horizontalHeader()->sectionSizeHint(c), cells}));
    }
}

void FormImporData::updateSummary()
{
    const int language = core::UiLanguage();
    if (!plan_) {
        labelRingkasan_->clear();
        cmImpor_->setEnabled(false);
        return;
    }
    labelRingkasan_->setText(kSummary.in(language)
                                 .arg(plan_->rowCount())
                                 .arg(plan_->includedCount())
                                 .arg(plan_->count(RowStatus::AlreadyThere))
                                 .arg(plan_->count(RowStatus::Refused)));
    cmImpor_->setEnabled(!stale_ && plan_->includedCount() > 0);
}

namespace {
std::function<void(int, int)>& writeHook()
{
    static std::function<void(int, int)> hook;
    return hook;
}

// A failure before the rows were committed, told as one that wrote nothing.
db::Error nothingWritten(const db::Error& error)
{
    return db::Error(error.description() + QLatin1Char('\n') + core::say(kNothingWritten), error.number(),
                     error.kind());
}
} // namespace

void FormImporData::setWriteHookForTests(std::function<void(int written, int total)> hook)
{
    writeHook() = std::move(hook);
}

struct FormImporData::WriteOutcome {
    std::optional<ImportResult> result; // none: cancelled, nothing written
    std::exception_ptr error;           // thrown before the commit: nothing written
};

void FormImporData::cmImpor_Click()
{
    if (!plan_ || stale_ || plan_->includedCount() == 0 || worker_.isBusy())
        return;
    // The rows are written on the worker, through a connection of its own that nothing else
    // uses: opened here, with the checks every reopen of the user's data makes.
    std::shared_ptr<db::Database> connection;
    try {
        connection = common::openJobConnection();
    } catch (const db::Error& error) {
        throw nothingWritten(error);
    }
    // A lock wipes the record key the rows are encrypted with: it waits until the rows are
    // written and the closing box has been read.
    common::SessionLock::holdTypedWork(this);
    writing_ = true;
    auto release = qScopeGuard([this] { importEnded(); });
    // A long write shows its progress at once, a short one only if it outlasts a moment.
    const int total = plan_->includedCount();
    saving_ =
        std::make_unique<common::WorkProgress>(this, core::say(kTitle), core::say(kProgressText),
                                             core::say(kProgressCancel), total > kProgressAbove ? 0 : kShowAfterMs);
    saving_->setObjectName(QStringLiteral("progressImpor"));
    // The plan stays as it is meanwhile: the progress is modal over this window, and nothing
    // else changes it while the worker is busy.
    worker_.start(
        [connection, plan = &*plan_, job = saving_->job(), hook = writeHook()]() mutable {
            WriteOutcome outcome;
            const auto report = job->part(0, 1000);
            try {
                outcome.result = writeImportRows(*connection, *plan, [&](int written, int all) {
                    if (hook)
                        hook(written, all);
                    return report(written, all);
                });
            } catch (...) {
                outcome.error = std::current_exception();
            }
            connection.reset(); // closed here, on the thread that used it
            return outcome;
        },
        [this](WriteOutcome outcome) { importWritten(std::move(outcome)); });
    release.dismiss();
}

void FormImporData::importEnded()
{
    saving_.reset();
    writing_ = false;
    common::SessionLock::releaseTypedWork(this);
}

void FormImporData::importWritten(WriteOutcome outcome)
{
    saving_.reset();
    const auto ended = qScopeGuard([this] { importEnded(); });
    const int language = core::UiLanguage();
    if (outcome.error) {
        try {
            std::rethrow_exception(outcome.error);
        } catch (const db::Error& error) {
            throw nothingWritten(error);
        }
    }
    // Only a write that ended without its commit is cancelled: a cancel that came too late
    // changes nothing, and what is stored is told.
    if (!outcome.result) {
        platform::MessageBox::information(this, kTitle.in(language), kCancelled.in(language));
        return;
    }
    std::optional<ImportResult>& result = outcome.result;

    // The rows are stored: from here on a failure is told beside what was done, never as one
    // that asks for the import again.
    recordImportHistory(*result);
    QStringList problems;
    if (!result->historyProblem.isEmpty())
        problems << kSavedButHistory.in(language).arg(result->historyProblem);
    if (const auto shown = main_.currentCategory()) {
        try {
            main_.loadCategory(*shown);
        } catch (const db::Error& error) {
            problems << kSavedButList.in(language).arg(error.description());
        } catch (const std::exception& error) {
            problems << kSavedButList.in(language).arg(QString::fromUtf8(error.what()));
        }
    }
    // The rows just written are already there now: a second import leaves them out.
    try {
        checkAfterWrite();
    } catch (const db::Error& error) {
        stale_ = true;
        problems << kSavedButPreview.in(language).arg(error.description());
    } catch (const std::exception& error) {
        stale_ = true;
        problems << kSavedButPreview.in(language).arg(QString::fromUtf8(error.what()));
    }
    model_->allChanged();
    updateSummary();

    const QString text = importReport(*result, problems, language);
    if (format_ && format_->holdsClearSecrets())
        offerToDelete(text);
    else
        platform::MessageBox::information(this, kTitle.in(language), text);
}

void FormImporData::checkAfterWrite()
{
    // What was written is left out now, even a row the person had chosen by hand. The records
    // are read before the plan changes: a failure leaves it as it was.
    plan_->markWritten(readStoredRecords(userConnection(), *plan_));
}

namespace {
// The links a person picked through to reach a file, in order (none when `path` is no link), and
// the file at the end of them; an empty file when the chain ends nowhere or loops.
struct LinkChain {
    QStringList links;
    QString file;
};

LinkChain linkChain(const QString& path)
{
    // As many links as the system follows in one path before it gives up (Linux's MAXSYMLINKS).
    constexpr int kMostLinks = 40;
    LinkChain chain;
    QString step = path;
    while (QFileInfo(step).isSymLink()) {
        if (chain.links.size() == kMostLinks || chain.links.contains(step))
            return {chain.links, {}};
        chain.links << step;
        const QByteArray name = QFile::encodeName(step);
        QByteArray to(4096, '\0');
        const ssize_t length = ::readlink(name.constData(), to.data(), std::size_t(to.size()));
        if (length <= 0 || length >= to.size())
            return {chain.links, {}};
        const QString next = QFile::decodeName(to.left(length));
        // A relative link is read from the folder the link stands in.
        step = QDir::isAbsolutePath(next) ? next : QFileInfo(step).path() + u'/' + next;
    }
    // The file itself, every folder link and ".." on the way resolved: the one to delete.
    chain.file = QFileInfo(step).isFile() ? QFileInfo(step).canonicalFilePath() : QString();
    return chain;
}
} // namespace

void FormImporData::offerToDelete(const QString& text)
{
    const int language = core::UiLanguage();
    // The clear text is in the file the links lead to: that is the file to name and delete, and
    // every link picked through goes with it rather than point at nothing.
    const LinkChain chain = linkChain(path_);
    const bool throughLinks = !chain.links.isEmpty() && !chain.file.isEmpty();
    const QString offer =
        !throughLinks ? kClearSecrets.in(language).arg(path_)
        : chain.links.size() == 1
            ? kClearSecretsThroughLink.in(language).arg(chain.file, path_)
            : kClearSecretsThroughLinks.in(language).arg(chain.file, chain.links.join(QStringLiteral(" \u2192 ")));
    // A slip of Enter keeps the person's file: the offer leans to "No".
    if (platform::MessageBox::question(this, kTitle.in(language), text + QStringLiteral("\n\n") + offer,
                                       platform::MessageBox::No) != platform::MessageBox::Yes)
        return;
    const QStringList doomed = throughLinks ? QStringList{chain.file} + chain.links : QStringList{path_};
    for (const QString& path : doomed) {
        QFile file(path);
        if (!file.remove()) {
            platform::MessageBox::exclamation(this, kTitle.in(language),
                                              kNotDeleted.in(language).arg(path, file.errorString()));
            return;
        }
    }
}

void FormImporData::cmTutup_Click()
{
    accept();
}

void FormImporData::done(int result)
{
    // Closed meanwhile, the window would drop the rows' result: stored, they would go untold.
    if (writing_)
        return;
    QDialog::done(result);
}

} // namespace transfer
