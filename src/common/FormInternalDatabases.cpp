/*
 * Lets the user view and change the shared pick-lists, one table at a time. The combo box's index
 * picks a row of kViews, and from that row come the table to read, the column width and the input
 * dialog's wording. Choosing a table reopens rows_ on login_, and the model shows rows_ in the
 * grid and keeps its current row in step with the selection. New and Edit open the input dialog,
 * which calls back into appendEntry and renameCurrent; these and Delete write through LookupTable
 * and then reread the grid. A closed rows_ is the common sign that nothing could be read, and the
 * commands then do nothing.
 */
#include "common/FormInternalDatabases.h"

#include "common/CopyGuard.h"
#include "common/Guarded.h"
#include "common/WindowLooks.h"
#include "core/CategoryListing.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/SecretClipboard.h"
#include "db/RecordsetModel.h"
#include "desktop/MessageBox.h"
#include "ui/Appearance.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"
#include "ui/WindowRules.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace common {

using namespace core;
namespace {
using Id = LookupTable::Id;

// The combo box is filled in this order and its index is used directly as the index here, so
// entries may be moved but the two must not be sorted apart. The phrases hold Indonesian first,
// then English.
const std::array<PickListView, 6> kViews = {{
    {Id::tbAgama,
     {"Agama", "Religion"},
     20,
     {"Agama", "New Religion"},
     {"Silahkan Isi Agama :", "Please input your religion :"},
     {"Edit Agama", "Edit Religion's Name"},
     {"Edit Agama ini menjadi :", "Edit this religion's name as :"}},
    {Id::tbGolonganDarah,
     {"Golongan Darah", "Blood Type"},
     2000,
     {"Golongan Darah Baru", "New Blood Type"},
     {"Silahkan Isi Golongan Darah Baru :", "Please input new blood type :"},
     {"Edit Golongan Darah", "Edit Blood Type"},
     {"Edit golongan darah ini menjadi :", "Edit This blood type's name as :"}},
    {Id::tbJenisLisensi,
     {"Jenis Lisensi", "License"},
     3000,
     {"Jenis Lisensi Baru", "New License"},
     {"Silahkan Isi Jenis Lisensi Baru :", "Please input new License of programs :"},
     {"Edit Jenis Lisensi", "Edit Of License"},
     {"Edit Jenis Lisensi ini menjadi :", "Edit of this license as:"}},
    {Id::tbKategoriSoftware,
     {"Kategori Software", "Software Categories"},
     2000,
     {"Kategori Software Baru", "New Software Categories"},
     {"Silahkan Isi Kategori Baru :", "Please input new Software Categories :"},
     {"Edit Kategori Software", "Edit Of Software Categories"},
     {"Edit Kategori ini menjadi :", "Edit this categories software's name as :"}},
    {Id::tbPertanyaanRahasia,
     {"Pertanyaan Rahasia", "Security Questions"},
     5000,
     {"Pertanyaan Rahasia Baru", "New Security Questions"},
     {"Silahkan Isi Pertanyaan Rahasia Baru :", "Please input new Security Questions :"},
     {"Edit Pertanyaan Rahasia", "Edit of Security Questions"},
     {"Edit pertanyaan rahasia ini menjadi:", "Edit of this security questions's name as : "}},
    {Id::tbStatusHubungan,
     {"Status Hubungan", "Relationship"},
     3000,
     {"Status Hubungan Baru", "New Relationship"},
     {"Silahkan Isi jenis Status Hubungan Baru :", "Please input new Relationship :"},
     {"Edit Status Hubungan", "Edit of Relationship"},
     {"Edit nama status hubungan ini menjadi:", "Edit of relationship's name as : "}},
}};

const ui::Caption kCaptions[] = {
    {"FormInternalDatabases", {"Internal Databases", "Internal Databases"}},
    {"cmBaru", {"&Baru", "&New"}},
    {"cmEdit", {"&Edit", "&Edit"}},
    {"cmHapus", {"&Hapus", "&Delete"}},
    {"cmPropertis", {"&Propertis", "&Properties"}},
    {"cmTutup", {"&Tutup", "&Close"}},
    {"Label1", {"Nama Tabel", "Tabel Name"}},
};

const QString kDeleteRule = QString(43, QLatin1Char('='));

constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .size = {ui::Sizing::AtLeastDesign},
    .removeClose = false,
};

} // namespace

FormInternalDatabases::FormInternalDatabases(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormInternalDatabases"));
    // A fixed window without minimise and maximise; it keeps its Close command.
    ui::frameWindow(this, kLook);
    setModal(true);
    // The widgets must exist before the steps below: AturKontrol fills the combo box and sizes a
    // grid column, and the captions are matched to widgets by object name.
    build();

    // The load.
    AturKontrol();
    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
    // Fixed after the captions are in, since their lengths decide how much room the buttons and
    // label need.
    ui::fixWindowSize(this, kLook);
    ui::centreOnScreen(this);
}

void FormInternalDatabases::build()
{
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("Label1"));
    tables_ = new QComboBox(this);
    tables_->setObjectName(QStringLiteral("cmbNamaTabel"));
    tables_->setEditable(false);
    label->setBuddy(tables_);
    auto* top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(new QLabel(QStringLiteral(":"), this));
    top->addWidget(tables_, 1);

    // The model is tied to the member rows_, so changing tables means reopening that recordset;
    // the model and the grid stay the same objects.
    model_ = new db::RecordsetModel(rows_, this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DatagridUtama"));
    grid_->setModel(model_);
    CopyGuard::guardCopies(grid_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
    // tbAgama's key column is 20 twips wide: hidden in effect, so the header must let it be.
    grid_->horizontalHeader()->setMinimumSectionSize(0);
    grid_->setMinimumSize(ui::twipsToPixels(7000), ui::twipsToPixels(4000));
    // Has to follow setModel, which gives the grid a new selection model. Edit, rename and delete
    // all act on the current row that this link maintains.
    model_->followSelection(grid_->selectionModel());

    auto* buttons = new QHBoxLayout;
    // Left to right as on screen. Each name is also the key by which kCaptions finds the button.
    const std::pair<const char*, void (FormInternalDatabases::*)()> commands[] = {
        {"cmBaru", &FormInternalDatabases::cmBaru_Click},   {"cmEdit", &FormInternalDatabases::cmEdit_Click},
        {"cmHapus", &FormInternalDatabases::cmHapus_Click}, {"cmPropertis", &FormInternalDatabases::cmPropertis_Click},
        {"cmTutup", &FormInternalDatabases::cmTutup_Click},
    };
    for (const auto& [name, handler] : commands) {
        auto* button = new ui::ThemedButton(QString(), this);
        button->setObjectName(QLatin1String(name));
        // With auto-default off and no default button set, Enter presses none of them, so a stray
        // Enter cannot start a delete.
        button->setAutoDefault(false);
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, handler);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_);
    layout->addLayout(buttons);

    connect(tables_, &QComboBox::currentIndexChanged, this, &FormInternalDatabases::cmbNamaTabel_Click);
}

void FormInternalDatabases::AturKontrol()
{
    // The shared login connection is opened anew; a file that cannot be opened is told once,
    // and the editor then shows no rows and changes nothing.
    login_.close();
    // login_ is assigned only when the opening succeeded. Otherwise it stays closed, which is what
    // cmbNamaTabel_Click tests before it reads.
    if (guarded(this, [] { OpenLoginDatabase(); }))
        login_ = LoginConnection();
    {
        // The first item added to an empty combo box makes it current and would signal a change,
        // loading the table in the middle of the filling. The signals are held back and the load
        // is called once, by hand, below.
        const QSignalBlocker quiet(tables_);
        tables_->clear();
        const int language = UiLanguage();
        for (const PickListView& view : kViews)
            tables_->addItem(view.listName.in(language));
        tables_->setCurrentIndex(0);
    }
    cmbNamaTabel_Click();
}

void FormInternalDatabases::PENGATURAN_WARNA()
{
    // Colours, button theme, always-on-top and fonts; the Close command stays.
    Dress(this, kLook);
}

void FormInternalDatabases::PENGATURAN_BAHASA()
{
    ui::applyCaptions(this, kCaptions, UiLanguage());
}

const PickListView& FormInternalDatabases::chosenTable() const
{
    // An empty combo box has index -1, which becomes 0; an index of 6 would become 5. The lookup
    // therefore stays inside the array even before the list is filled.
    return kViews[std::size_t(std::clamp(tables_->currentIndex(), 0, int(kViews.size()) - 1))];
}

QString FormInternalDatabases::chosenTableName() const
{
    return tables_->currentText();
}

const LookupTable& FormInternalDatabases::table() const
{
    // Worked out from the combo box at each call and not stored, so the grid's query and the
    // writes go to the same table.
    return LookupTable::of(chosenTable().table);
}

void FormInternalDatabases::cmbNamaTabel_Click()
{
    // Closed before anything can fail: if the new table cannot be opened, the rows of the former
    // one do not stay under the new name.
    rows_.close();
    if (login_.isOpen()) {
        guarded(this, [this] {
            rows_.setConnection(login_);
            rows_.open(db::Query::all(table().name()));
        });
    }
    // The width belongs to the table and is set at each change. At 96 dots per inch a twip is a
    // fifteenth of a pixel, so 2000 twips are about 133 pixels and tbAgama's 20 about one.
    grid_->setColumnWidth(0, ui::twipsToPixels(chosenTable().firstColumnTwips));
}

void FormInternalDatabases::reread()
{
    // Guarded here and not left to the callers, because scope guards run this while a database
    // error may already be on its way out. A second exception leaving a destructor would end the
    // program.
    guarded(this, [this] {
        if (rows_.isOpen())
            rows_.refresh();
    });
}

std::optional<QString> FormInternalDatabases::currentEntryText() const
{
    // No current row gives no value, which differs from a row whose text is empty.
    if (!rows_.hasCurrent())
        return std::nullopt;
    return rows_.field(table().textField());
}

void FormInternalDatabases::appendEntry(const QString& text)
{
    // The grid reads the table again whether or not the write went through.
    const auto reread = qScopeGuard([this] { this->reread(); });
    // An error thrown here passes on to the input dialog after the guard has reread the rows, and
    // the entry then counts as not stored.
    table().append(login_, text);
}

bool FormInternalDatabases::renameCurrent(const QString& text)
{
    // Taken before the write, because the reread moves the current row. 0 stands for no current
    // row.
    const qint64 rowid = model_->currentRowid();
    if (rowid == 0)
        return false;
    // Set up only after the check above, so a call without a row leaves the grid and its position
    // alone.
    const auto reread = qScopeGuard([this] { this->reread(); });
    table().rename(login_, rowid, text);
    // Reached only when the rename did not throw.
    return true;
}

void FormInternalDatabases::cmBaru_Click()
{
    // A table that could not be read takes no entries.
    if (!rows_.isOpen())
        return;
    const PickListView& view = chosenTable();
    const int language = UiLanguage();
    FormInputSetInternalDatabases::showInput(*this, FormInputSetInternalDatabases::Mode::Baru,
                                             view.newCaption.in(language), view.newPrompt.in(language), QString());
}

void FormInternalDatabases::cmEdit_Click()
{
    // Without a current row there is nothing to rename.
    const std::optional<QString> current = currentEntryText();
    if (!current)
        return;
    const PickListView& view = chosenTable();
    const int language = UiLanguage();
    // The old text is handed over as the starting text, so a small correction needs no retyping.
    FormInputSetInternalDatabases::showInput(*this, FormInputSetInternalDatabases::Mode::Edit,
                                             view.editCaption.in(language), view.editPrompt.in(language), *current);
}

void FormInternalDatabases::cmHapus_Click()
{
    // Fixed before the question is asked: the row removed is the one whose fields the message
    // lists.
    const qint64 rowid = model_->currentRowid();
    if (rowid == 0)
        return;
    QStringList lines = {say({"Apakah Anda yakin ingin menghapus data ini?", "Are you sure to delete this data?"}),
                         QString(), kDeleteRule, say({"Keterangan", "Description"}), kDeleteRule};
    // Every field of the row is listed, not just its text, so that entries with the same wording
    // can be told apart by their key.
    const QStringList names = rows_.fieldNames();
    for (int field = 0; field < names.size(); ++field)
        lines << names[field] + QStringLiteral(" : ") + rows_.field(field);
    lines << kDeleteRule;
    if (platform::MessageBox::question(this, QStringLiteral("Hapus?"), lines.join(QLatin1Char('\n'))) !=
        platform::MessageBox::Yes)
        return;
    // The grid then reads the table again and stands on its first row.
    guarded(this, [this, rowid] { table().remove(login_, rowid); });
    // Outside the guarded call, so the grid is read again even when the delete was refused.
    reread();
}

void FormInternalDatabases::cmPropertis_Click()
{
    if (!rows_.isOpen())
        return;
    const int rows = rows_.recordCount();
    const int fields = rows_.fieldCount();
    // The cell count is multiplied in 64 bits, as rows times fields could exceed an int. A table
    // of 7 rows and 2 fields shows 7, 2 and 14.
    const QStringList lines = {
        QString(24, QLatin1Char('=')),
        say({"Jumlah Data    : ", "Data Count    : "}) + QString::number(rows),
        say({"Jumlah Field   : ", "Field Count   : "}) + QString::number(fields),
        say({"Jumlah Cell    : ", "Cell Count    : "}) + QString::number(qint64(rows) * fields),
        QString(23, QLatin1Char('=')),
    };
    platform::MessageBox::information(this, QStringLiteral("Properties"), lines.join(QLatin1Char('\n')));
}

void FormInternalDatabases::cmTutup_Click()
{
    // There is nothing left to save at this point, since each command writes its change at once.
    accept();
}

} // namespace common
