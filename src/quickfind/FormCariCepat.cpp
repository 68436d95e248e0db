#include "quickfind/FormCariCepat.h"

#include "common/Guarded.h"
#include "common/WindowLooks.h"
#include "core/CategoryDescriptor.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/SecretClipboard.h"
#include "db/Query.h"
#include "db/Recordset.h"
#include "quickfind/SessionIndex.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"
#include "ui/RowListModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace quickfind {
namespace {

const ui::Caption kCaptions[] = {
    {"FormCariCepat", {"Cari Cepat", "Quick Find"}},
};
constexpr ui::Phrase kMore{"dan %1 lagi", "and %1 more"};
constexpr ui::Phrase kFound{"%1 ditemukan", "%1 found"};
constexpr ui::Phrase kNothing{"Tidak ada yang cocok", "Nothing matches"};
constexpr ui::Phrase kPreparing{"Menyiapkan pencarian...", "Preparing the search..."};
constexpr ui::Phrase kCopied{"%1 disalin; dihapus dari clipboard setelah waktu yang diatur.",
                             "%1 copied; cleared from the clipboard after the set time."};
constexpr ui::Phrase kNoSecret{"Catatan ini tidak menyimpan password.", "This record keeps no password."};
constexpr ui::Phrase kDetailCopied{"%1 disalin.", "%1 copied."};
constexpr ui::Phrase kNameColumn{"Nama", "Name"};
constexpr ui::Phrase kDetailColumn{"Keterangan", "Detail"};
constexpr ui::Phrase kCategoryColumn{"Kategori", "Category"};

constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = 0xE0E0E0,
    .size = {ui::Sizing::AtLeastDesign, 7200, 5400},
    .kind = ui::WindowKind::SettingsWindow,
};

// The first secret column of a category: the password of a web account, the serial key.
const char* secretColumnOf(const core::CategoryDescriptor& category)
{
    for (const core::TableColumn& column : category.columns)
        if (column.kind == core::ColumnKind::Secret)
            return column.column;
    return nullptr;
}

} // namespace

FormCariCepat::FormCariCepat(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormCariCepat"));
    setAttribute(Qt::WA_DeleteOnClose);
    ui::frameWindow(this, kLook);

    box_ = ui::named(new QLineEdit, "textCari");
    box_->setAccessibleName(QStringLiteral("textCari"));
    list_ = ui::named(new QTableView, "listHasil");
    model_ = new ui::RowListModel(list_);
    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    // One line a result, each column as wide as its texts, the category last in what is left.
    list_->setWordWrap(false);
    list_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setFocusPolicy(Qt::NoFocus); // the box keeps the keys; the arrows move the selection
    status_ = ui::named(new QLabel, "LabelStatus");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box_);
    layout->addWidget(list_, 1);
    layout->addWidget(status_);

    box_->installEventFilter(this);
    connect(box_, &QLineEdit::textChanged, this, [this] { core::guarded(this, [this] { textCari_Change(); }); });

    // The session's index, read on a thread of its own: the typed text is answered once it is.
    connect(&SessionIndex::instance(), &SessionIndex::ready, this,
            [this] { core::guarded(this, [this] { textCari_Change(); }); });
    SessionIndex::instance().start();

    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
    ui::fixWindowSize(this, kLook);
    box_->setFocus(Qt::OtherFocusReason);
}

FormCariCepat::~FormCariCepat() = default;

void FormCariCepat::PENGATURAN_WARNA()
{
    core::Dress(this, kLook);
}

void FormCariCepat::PENGATURAN_BAHASA()
{
    ui::applyCaptions(this, kCaptions, core::UiLanguage());
    textCari_Change();
}

void FormCariCepat::say(const QString& text)
{
    status_->setText(text);
}

void FormCariCepat::textCari_Change()
{
    const std::optional<Results> found = SessionIndex::instance().find(box_->text());
    results_ = found.value_or(Results{});
    const Results& r = results_;
    model_->setColumns(
        {{core::say(kNameColumn), [&r](int row) { return r.hits[std::size_t(row)].name; }},
         {core::say(kDetailColumn), [&r](int row) { return r.hits[std::size_t(row)].detail; }},
         {core::say(kCategoryColumn),
          [&r](int row) { return core::say(core::descriptor(r.hits[std::size_t(row)].category).caption); }}},
        int(r.hits.size()));
    if (!r.hits.empty())
        list_->selectRow(0);
    if (!found)
        say(core::say(kPreparing));
    else if (box_->text().trimmed().isEmpty())
        say({});
    else if (r.hits.empty())
        say(core::say(kNothing));
    else
        say(core::say(kFound).arg(r.hits.size()) +
            (r.more > 0 ? QStringLiteral(", ") + core::say(kMore).arg(r.more) : QString()));
}

const Hit* FormCariCepat::selected() const
{
    const QModelIndexList rows = list_->selectionModel() ? list_->selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty() || rows.first().row() >= int(results_.hits.size()))
        return nullptr;
    return &results_.hits[std::size_t(rows.first().row())];
}

void FormCariCepat::copySecret()
{
    const Hit* hit = selected();
    if (!hit)
        return;
    const core::CategoryDescriptor& category = core::descriptor(hit->category);
    const char* column = secretColumnOf(category);
    if (!column) {
        say(core::say(kNoSecret));
        return;
    }
    // Read by its rowid on the session's connection: the one secret, decrypted only now.
    db::Recordset record(core::UserConnection());
    record.open(db::Query::all(QLatin1String(category.table))
                    .where(QStringLiteral("rowid = ?1"), {QString::number(hit->rowid)}));
    if (record.recordCount() == 0)
        return;
    core::SecretClipboard::copySecret(record.field(QLatin1String(column)));
    say(core::say(kCopied).arg(hit->name));
}

void FormCariCepat::copyDetail()
{
    if (const Hit* hit = selected()) {
        core::SecretClipboard::copyPlain(hit->detail);
        say(core::say(kDetailCopied).arg(hit->detail));
    }
}

bool FormCariCepat::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != box_ || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool control = key->modifiers() & Qt::ControlModifier;
    const auto act = [this](void (FormCariCepat::*handler)()) {
        core::guarded(this, [this, handler] { (this->*handler)(); });
        return true;
    };
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || (control && key->key() == Qt::Key_C))
        return act(&FormCariCepat::copySecret);
    if (control && key->key() == Qt::Key_B)
        return act(&FormCariCepat::copyDetail);
    if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
        const int rows = int(results_.hits.size());
        const QModelIndexList current = list_->selectionModel()->selectedRows();
        const int from = current.isEmpty() ? -1 : current.first().row();
        const int to = std::clamp(from + (key->key() == Qt::Key_Down ? 1 : -1), 0, std::max(0, rows - 1));
        if (rows > 0)
            list_->selectRow(to);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace quickfind
