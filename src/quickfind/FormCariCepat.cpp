#include "quickfind/FormCariCepat.h"

#include "common/CopyGuard.h"
#include "common/EditRecord.h"
#include "common/Guarded.h"
#include "common/OutsidePrograms.h"
#include "common/StandingWindows.h"
#include "common/WindowLooks.h"
#include "core/AutoTypeEntry.h"
#include "core/CategoryDescriptor.h"
#include "core/CategoryQuery.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/MainWindowPort.h"
#include "core/RecordMarks.h"
#include "core/SecretClipboard.h"
#include "core/TimeText.h"
#include "crypto/Wipe.h"
#include "db/Query.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "db/TwoFactor.h"
#include "platform/SystemInfo.h"
#include "quickfind/SessionIndex.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"
#include "ui/RowListModel.h"
#include "ui/SpokenLabel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>
#include <map>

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
constexpr ui::Phrase kClearsIn{"Clipboard dikosongkan dalam %1 detik", "Clipboard cleared in %1 s"};
constexpr ui::Phrase kNoLongerHeld{"Password tidak lagi ada di clipboard.",
                                   "The password is no longer on the clipboard."};
constexpr ui::Phrase kNoAddress{"Catatan ini tidak menyimpan alamat web.", "This record keeps no web address."};
constexpr ui::Phrase kAddressRefused{"Alamat ini tidak dibuka: hanya http, https dan ftp.",
                                     "This address is not opened: only http, https and ftp."};
constexpr ui::Phrase kAddressOpened{"%1 dibuka di browser.", "%1 opened in the browser."};
constexpr ui::Phrase kRecordGone{"Catatan ini sudah tidak ada.", "This record is no longer there."};
constexpr ui::Phrase kShown{"%1: %2", "%1: %2"};
constexpr ui::Phrase kNameColumn{"Nama", "Name"};
// What the second column holds: a web account's or a program's user name, a phone number, a
// nickname, a date.
constexpr ui::Phrase kDetailColumn{"Pengguna / Telepon", "User / Phone"};
constexpr ui::Phrase kCategoryColumn{"Kategori", "Category"};
constexpr ui::Phrase kChangedColumn{"Diubah", "Changed"};
constexpr ui::Phrase kMarksColumn{"Tanda", "Marks"};
constexpr ui::Phrase kNoCode{"Catatan ini tidak menyimpan rahasia 2FA.", "This record keeps no 2FA secret."};
constexpr ui::Phrase kCodeCopied{"Kode 2FA %1 disalin; berlaku %2 detik lagi.",
                                 "%1's 2FA code copied; valid for %2 more seconds."};
constexpr ui::Phrase kNoAutoType{"Ketik otomatis tidak tersedia: %1", "Auto-type is not available: %1"};
constexpr ui::Phrase kCodeUnreadable{"Rahasia 2FA catatan ini tidak dapat dibaca: %1",
                                     "This record's 2FA secret cannot be read: %1"};

// What a screen reader says of each part of the window.
constexpr ui::Phrase kBoxName{"Cari", "Search"};
constexpr ui::Phrase kBoxDescription{
    "Ketik kata yang dicari di semua kategori. Enter atau Ctrl+C menyalin password, Ctrl+B nama pengguna, "
    "Ctrl+T kode 2FA, Ctrl+U membuka alamat web, Ctrl+E membuka editor, Ctrl+H menampilkan password, Escape "
    "menutup.",
    "Type words to find in every category. Enter or Ctrl+C copies the password, Ctrl+B the user name, "
    "Ctrl+T the 2FA code, Ctrl+U opens the web address, Ctrl+E opens the editor, Ctrl+H shows the password, "
    "Escape closes."};
constexpr ui::Phrase kAutoTypeKey{"Ctrl+Shift+V mengetik nama pengguna dan password ke jendela sebelumnya.",
                                  "Ctrl+Shift+V types the user name and password into the window before."};
constexpr ui::Phrase kListName{"Hasil", "Results"};
constexpr ui::Phrase kListDescription{"Catatan yang cocok, dikelompokkan per kategori; panah atas dan bawah memilih.",
                                      "The matching records, grouped by category; the up and down arrows select."};
// The two lines under the list are heard as what they say; these say what they are for.
constexpr ui::Phrase kStatusDescription{"Baris status: jumlah hasil dan apa yang terjadi pada hasil yang dipilih.",
                                        "Status line: the number of results and what happened to the selected one."};
constexpr ui::Phrase kClipboardDescription{
    "Hitung mundur clipboard: detik sampai password yang disalin dihapus dari clipboard.",
    "Clipboard countdown: the seconds until the copied password is cleared from the clipboard."};
// The keys, for a sighted newcomer (the box's description tells a screen reader all of them).
constexpr ui::Phrase kKeysHint{"Enter: salin password \u00B7 Ctrl+B: nama pengguna \u00B7 Ctrl+E: buka \u00B7 "
                               "Ctrl+T: kode 2FA",
                               "Enter: copy password \u00B7 Ctrl+B: user name \u00B7 Ctrl+E: open \u00B7 "
                               "Ctrl+T: 2FA code"};

constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = 0xE0E0E0,
    .size = {ui::Sizing::AtLeastDesign, 7200, 5400},
    .kind = ui::WindowKind::SettingsWindow,
};

// What the detail of a category's result is, as its main list's column says it ("Tempat,
// Tanggal Lahir"); none where the main list does not show it.
QString detailCaption(core::DataCategory category)
{
    const core::CategoryDescriptor& c = core::descriptor(category);
    const QString detail = QuickFindIndex::searchedColumns(c).value(1);
    for (const core::ListColumn& column : c.listColumns)
        if (column.field && detail == QLatin1String(column.field))
            return core::say(column.header);
    return {};
}

} // namespace

FormCariCepat::FormCariCepat(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormCariCepat"));
    setAttribute(Qt::WA_DeleteOnClose);
    ui::frameWindow(this, kLook);

    box_ = ui::named(new QLineEdit, "textCari");
    keysHint_ = ui::named(new QLabel, "LabelPetunjuk");
    keysHint_->setTextFormat(Qt::PlainText);
    keysHint_->setWordWrap(true); // one line at the window's width; two where a font runs wide
    list_ = ui::named(new QTableView, "listHasil");
    // One line a result, each column as wide as its texts, the category last in what is left.
    model_ = ui::showRows(list_);
    list_->setFocusPolicy(Qt::NoFocus); // the box keeps the keys; the arrows move the selection
    common::CopyGuard::guardCopies(list_);
    status_ = ui::named(new QLabel, "LabelStatus");
    status_->setTextFormat(Qt::PlainText); // a shown password is text, whatever it holds
    status_->setWordWrap(true);            // a record's name may be long
    clipboardNote_ = ui::named(new QLabel, "LabelHitungMundur");
    clipboardNote_->setTextFormat(Qt::PlainText);
    clipboardNote_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box_);
    layout->addWidget(keysHint_);
    layout->addWidget(list_, 1);
    layout->addWidget(status_);
    layout->addWidget(clipboardNote_);

    box_->installEventFilter(this);
    connect(box_, &QLineEdit::textChanged, this, [this] { common::guarded(this, [this] { textCari_Change(); }); });
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!shownSecret_.isEmpty()) {
            hideSecret();
            say(resultLine());
        }
    });
    connect(list_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        list_->selectRow(index.row());
        editLater();
    });
    countdown_.setInterval(1000);
    connect(&countdown_, &QTimer::timeout, this, &FormCariCepat::tick);

    // The session's index, read on a thread of its own: the typed text is answered once it is.
    connect(&SessionIndex::instance(), &SessionIndex::ready, this,
            [this] { common::guarded(this, [this] { textCari_Change(); }); });
    SessionIndex::instance().start();
    // The marks' providers may prepare them now (the health report, in the background); the lines
    // are drawn again when a provider says its marks changed.
    connect(&core::RecordMarksNotice::instance(), &core::RecordMarksNotice::changed, this,
            [this] { model_->allChanged(); });
    for (const core::RecordMarkProvider& provider : core::recordMarkProviders())
        if (provider.wanted)
            provider.wanted();

    {
        const QSignalBlocker quiet(box_); // answered once, by the captions below
        box_->setText(SessionIndex::instance().lastText());
    }
    box_->selectAll();
    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
    ui::fixWindowSize(this, kLook);
    box_->setFocus(Qt::OtherFocusReason);
}

FormCariCepat::~FormCariCepat()
{
    // The list's cells read the results, which go before the widgets: the list goes first (a
    // window deleted while shown lays its list out once more as it hides).
    delete list_;
}

void FormCariCepat::PENGATURAN_WARNA()
{
    common::Dress(this, kLook);
    // The keys' line stays one line at the window's width.
    QFont smaller = font();
    smaller.setPointSizeF(font().pointSizeF() * 0.9);
    keysHint_->setFont(smaller);
}

void FormCariCepat::PENGATURAN_BAHASA()
{
    ui::applyCaptions(this, kCaptions, core::UiLanguage());
    const std::pair<QWidget*, std::pair<ui::Phrase, ui::Phrase>> spoken[] = {
        {box_, {kBoxName, kBoxDescription}},
        {list_, {kListName, kListDescription}},
    };
    for (const auto& [widget, texts] : spoken) {
        widget->setAccessibleName(core::say(texts.first));
        widget->setAccessibleDescription(core::say(texts.second));
    }
    if (core::autoTypeEntry().isSet())
        box_->setAccessibleDescription(box_->accessibleDescription() + QLatin1Char(' ') + core::say(kAutoTypeKey));
    ui::nameFollowsText(status_, {}, core::say(kStatusDescription));
    ui::nameFollowsText(clipboardNote_, {}, core::say(kClipboardDescription));
    keysHint_->setText(core::say(kKeysHint));
    textCari_Change();
    if (countdown_.isActive())
        clipboardNote_->setText(core::say(kClearsIn).arg(std::max(secondsLeft_, 1)));
}

void FormCariCepat::say(const QString& text)
{
    status_->setText(text);
}

QString FormCariCepat::resultLine() const
{
    const Results& r = results_;
    if (box_->text().trimmed().isEmpty())
        return {};
    if (r.hits.empty())
        return core::say(kNothing);
    return core::say(kFound).arg(r.hits.size()) +
           (r.more > 0 ? QStringLiteral(", ") + core::say(kMore).arg(r.more) : QString());
}

void FormCariCepat::textCari_Change()
{
    hideSecret();
    SessionIndex::instance().lastText() = box_->text();
    const std::optional<Results> found = SessionIndex::instance().find(box_->text());
    results_ = found.value_or(Results{});
    readChangeTimes();
    const Results& r = results_;
    model_->setColumns(
        {{core::say(kNameColumn), [&r](int row) { return r.hits[std::size_t(row)].name; }},
         {core::say(kDetailColumn), [&r](int row) { return r.hits[std::size_t(row)].detail; },
          [&r](int row) { return detailCaption(r.hits[std::size_t(row)].category); }},
         {core::say(kCategoryColumn),
          [&r](int row) { return core::say(core::descriptor(r.hits[std::size_t(row)].category).caption); }},
         {core::say(kChangedColumn),
          [this](int row) {
              const std::optional<qint64>& changed = changedMs_[std::size_t(row)];
              return changed ? core::timeAgoText(*changed, foundMs_, core::UiLanguage()) : QString();
          }},
         {core::say(kMarksColumn), [this](int row) { return marksOf(std::size_t(row)); },
          [this](int row) { return marksTip(std::size_t(row)); }}},
        int(r.hits.size()));
    if (!r.hits.empty())
        list_->selectRow(0);
    say(found ? resultLine() : core::say(kPreparing));
}

QString FormCariCepat::marksOf(std::size_t row) const
{
    QStringList marks;
    for (const core::ListMarks& of : marks_)
        if (const QString text = of(row).text; !text.isEmpty())
            marks << text;
    return marks.join(QLatin1Char(' '));
}

QString FormCariCepat::marksTip(std::size_t row) const
{
    QStringList tips;
    for (const core::ListMarks& of : marks_)
        if (const core::RecordMark mark = of(row); !mark.text.isEmpty())
            tips << mark.tip;
    return tips.join(QLatin1Char('\n'));
}

void FormCariCepat::readChangeTimes()
{
    changedMs_.assign(results_.hits.size(), std::nullopt);
    ids_.assign(results_.hits.size(), db::RecordId());
    marks_.clear();
    foundMs_ = platform::Clock::now().toMSecsSinceEpoch();
    std::map<core::DataCategory, std::vector<std::size_t>> byCategory;
    for (std::size_t i = 0; i < results_.hits.size(); ++i)
        byCategory[results_.hits[i].category].push_back(i);
    // Told beside the results, never in their way: a time that cannot be read is left out.
    common::succeeds([&] {
        for (const auto& [category, shown] : byCategory) {
            std::vector<qint64> rowids;
            for (std::size_t i : shown)
                rowids.push_back(results_.hits[i].rowid);
            const auto facts =
                db::recordFacts(core::UserConnection(), QLatin1String(core::descriptor(category).table), rowids);
            for (std::size_t k = 0; k < shown.size() && k < facts.size(); ++k)
                if (facts[k]) {
                    changedMs_[shown[k]] = facts[k]->changedMs;
                    ids_[shown[k]] = facts[k]->id;
                }
        }
    });
    std::vector<core::MarkedRecord> records;
    for (std::size_t i = 0; i < results_.hits.size(); ++i)
        records.push_back({results_.hits[i].category, results_.hits[i].rowid, ids_[i]});
    // A provider whose marks cannot be read leaves the others' shown.
    for (const core::RecordMarkProvider& provider : core::recordMarkProviders())
        common::succeeds([&] { marks_.push_back(provider.read(records)); });
}

const Hit* FormCariCepat::selected() const
{
    const QModelIndexList rows = list_->selectionModel() ? list_->selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty() || rows.first().row() >= int(results_.hits.size()))
        return nullptr;
    return &results_.hits[std::size_t(rows.first().row())];
}

bool FormCariCepat::readSecret(QString& secret)
{
    const Hit* hit = selected();
    if (!hit)
        return false;
    const char* column = core::firstSecretColumn(core::descriptor(hit->category));
    if (!column) {
        say(core::say(kNoSecret));
        return false;
    }
    // The one secret, decrypted only now.
    db::Recordset record(core::UserConnection());
    if (!readAgain(*hit, record))
        return false;
    secret = record.field(QLatin1String(column));
    return true;
}

bool FormCariCepat::readAgain(const Hit& hit, db::Recordset& record)
{
    record.open(core::recordQuery(hit.category, hit.rowid));
    if (record.hasCurrent())
        return true;
    say(core::say(kRecordGone));
    return false;
}

void FormCariCepat::copySecret()
{
    QString secret;
    if (!readSecret(secret))
        return;
    hideSecret();
    core::SecretClipboard::copySecret(secret);
    crypto::wipe(secret);
    const QString name = selected()->name;
    // The guard's own delay: the countdown ends when it clears the secret (0: it never does).
    const QTimer& guard = core::SecretClipboard::instance().timer();
    countdown_.stop();
    if (!guard.isActive()) {
        clipboardNote_->hide();
        say(core::say(kDetailCopied).arg(name));
        return;
    }
    say(core::say(kCopied).arg(name));
    secondsLeft_ = guard.interval() / 1000;
    clipboardNote_->setText(core::say(kClearsIn).arg(secondsLeft_));
    clipboardNote_->show();
    countdown_.start();
}

void FormCariCepat::copyCode()
{
    const Hit* hit = selected();
    if (!hit)
        return;
    const auto facts =
        db::recordFacts(core::UserConnection(), QLatin1String(core::descriptor(hit->category).table), hit->rowid);
    core::RecordCode code;
    if (facts)
        code = core::recordCode(facts->id);
    if (code.state == core::RecordCode::State::None) {
        say(core::say(kNoCode));
        return;
    }
    if (code.state == core::RecordCode::State::Unreadable) {
        say(core::say(kCodeUnreadable).arg(core::say(code.refusal)));
        return;
    }
    hideSecret();
    countdown_.stop();
    clipboardNote_->hide();
    core::SecretClipboard::copySecret(code.code);
    crypto::wipe(code.code);
    say(core::say(kCodeCopied).arg(hit->name, QString::number(code.secondsLeft)));
}

void FormCariCepat::tick()
{
    const core::SecretClipboard& guard = core::SecretClipboard::instance();
    if (!guard.isPending() || !guard.timer().isActive()) {
        countdown_.stop();
        clipboardNote_->setText(core::say(kNoLongerHeld));
        return;
    }
    secondsLeft_ = std::max(secondsLeft_ - 1, 1);
    clipboardNote_->setText(core::say(kClearsIn).arg(secondsLeft_));
}

void FormCariCepat::copyDetail()
{
    if (const Hit* hit = selected()) {
        // Another copy: the secret copied before is no longer there to count down.
        countdown_.stop();
        clipboardNote_->hide();
        core::SecretClipboard::copyPlain(hit->detail);
        say(core::say(kDetailCopied).arg(hit->detail));
    }
}

void FormCariCepat::openAddress()
{
    const Hit* hit = selected();
    if (!hit)
        return;
    const core::CategoryDescriptor& category = core::descriptor(hit->category);
    QString address;
    if (category.webAddress) {
        db::Recordset record(core::UserConnection());
        if (!readAgain(*hit, record))
            return;
        address = record.field(QLatin1String(category.webAddress)).trimmed();
    }
    hideSecret();
    if (address.isEmpty())
        say(core::say(kNoAddress));
    else if (!core::OpenWebAddress(address))
        say(core::say(kAddressRefused));
    else
        say(core::say(kAddressOpened).arg(address));
}

void FormCariCepat::editSelected()
{
    const Hit* hit = selected();
    if (!hit)
        return;
    const core::DataCategory category = hit->category;
    db::Recordset record(core::UserConnection());
    if (!readAgain(*hit, record))
        return;
    hideSecret();
    // A lock while the editor stands closes this window too: nothing here is touched after it.
    const QPointer<FormCariCepat> self(this);
    common::EditRecord(category, record, this, core::mainWindowOf(this), [self] {
        if (self)
            self->textCari_Change();
    });
}

void FormCariCepat::autoTypeSelected()
{
    const core::AutoTypeEntry& entry = core::autoTypeEntry();
    const Hit* hit = selected();
    if (!hit || !entry.isSet())
        return;
    if (const QString why = entry.unavailable ? entry.unavailable() : QString(); !why.isEmpty()) {
        say(core::say(kNoAutoType).arg(why));
        return;
    }
    const auto facts =
        db::recordFacts(core::UserConnection(), QLatin1String(core::descriptor(hit->category).table), hit->rowid);
    if (!facts) {
        say(core::say(kRecordGone));
        return;
    }
    hideSecret();
    // The typing waits for the focus in an event loop of its own: not inside the key's delivery.
    QTimer::singleShot(0, this, [this, id = facts->id] {
        common::guarded(this, [this, &id] { core::autoTypeEntry().type(this, id); });
    });
}

void FormCariCepat::editLater()
{
    // The editor runs its own event loop: not inside the delivery of the key or click that asked
    // for it, whose widget a lock meanwhile could take away with the window.
    QTimer::singleShot(0, this, [this] { common::guarded(this, [this] { editSelected(); }); });
}

void FormCariCepat::showSecret()
{
    QString secret;
    if (!readSecret(secret))
        return;
    hideSecret();
    shownSecret_ = core::say(kShown).arg(selected()->name, secret);
    crypto::wipe(secret);
    say(shownSecret_);
}

void FormCariCepat::hideSecret()
{
    if (shownSecret_.isEmpty())
        return;
    // The label lets go of its copy first, so the one left is wiped in place.
    status_->clear();
    crypto::wipe(shownSecret_);
}

void FormCariCepat::openOver(QWidget* mainWindow)
{
    // A modal window in front (an editor, the manage window) lets no other window take input.
    QWidget* owner = common::windowInFront(mainWindow);
    if (FormCariCepat* open = common::standingFor<FormCariCepat>(owner)) {
        if (open->parentWidget() != owner)
            return; // the window in front stands over this one: it comes back when that closes
        open->raise();
        open->activateWindow();
        open->box_->setFocus(Qt::OtherFocusReason);
        open->box_->selectAll();
        return;
    }
    auto* window = new FormCariCepat(owner);
    window->show();
}

bool FormCariCepat::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != box_ || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool control = key->modifiers() & Qt::ControlModifier;
    const auto act = [this](void (FormCariCepat::*handler)()) {
        common::guarded(this, [this, handler] { (this->*handler)(); });
        return true;
    };
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || (control && key->key() == Qt::Key_C))
        return act(&FormCariCepat::copySecret);
    if (control && key->key() == Qt::Key_B)
        return act(&FormCariCepat::copyDetail);
    if (control && key->key() == Qt::Key_U)
        return act(&FormCariCepat::openAddress);
    if (control && key->key() == Qt::Key_H)
        return act(&FormCariCepat::showSecret);
    if (control && key->key() == Qt::Key_T)
        return act(&FormCariCepat::copyCode);
    if (QKeySequence(key->keyCombination()) == core::autoTypeKey() && core::autoTypeEntry().isSet())
        return act(&FormCariCepat::autoTypeSelected);
    if (key->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    if (control && key->key() == Qt::Key_E) {
        editLater();
        return true;
    }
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
