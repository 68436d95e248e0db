#include "sync/FormSinkronisasi.h"

#include "backup/WindowParts.h"
#include "core/Language.h"
#include "core/Session.h"
#include "core/TimeText.h"
#include "desktop/FileDialogs.h"
#include "desktop/MessageBox.h"
#include "platform/Paths.h"
#include "sync/FolderSync.h"
#include "sync/SyncFile.h"
#include "ui/Captions.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryFile>
#include <QVBoxLayout>
#include <optional>

namespace folder_sync {
namespace {

const ui::Caption kCaptions[] = {
    {"FormSinkronisasi", {"Sinkronisasi", "Sync"}},
    {"cekSinkronisasi", {"Sinkronkan melalui folder", "Sync through a folder"}},
    {"LabelFolder", {"Folder", "Folder"}},
    {"cmPilihFolder", {"Pilih...", "Choose..."}},
    {"LabelNamaPerangkat", {"Nama Perangkat", "Device Name"}},
    {"LabelIdPerangkat", {"ID Perangkat", "Device ID"}},
    {"cmIdBaru", {"ID Baru", "New ID"}},
    {"LabelHasilJudul", {"Hasil Terakhir", "Last Result"}},
    {"cmOK", {"&OK", "&OK"}},
    {"cmBatal", {"Batal", "Cancel"}},
};
constexpr ui::Phrase kTitle{"Sinkronisasi", "Sync"};
// The file's name on a line of its own: a wrap would break it at a dot.
constexpr ui::Phrase kNote{
    "Perangkat ini menulis data akun ke folder itu sebagai satu file, terenkripsi dengan kunci akun:\n%1\n"
    "lalu membaca dan menggabungkan file perangkat lain dari akun yang sama. Folder itu dibawa ke komputer "
    "lain oleh program sinkronisasi Anda.",
    "This device writes the account's data into that folder as one file, encrypted with the account's key:\n"
    "%1\nthen reads and merges the other devices' files of the same account. Your sync program carries the "
    "folder to your other computers."};
constexpr ui::Phrase kIdLater{"dibuat saat sinkronisasi dinyalakan", "made when sync is turned on"};
constexpr ui::Phrase kNoResult{"Belum ada hasil sinkronisasi dalam sesi ini.", "No sync result in this session yet."};

// `a` is `b` or lies inside it (both clean absolute paths; "/" holds everything).
bool within(const QString& a, const QString& b)
{
    return a == b || a.startsWith(b.endsWith(QLatin1Char('/')) ? b : b + QLatin1Char('/'));
}

// Why `folder` cannot take the sync files; nothing when it can. Links are resolved first: a link
// into the data root is the data root.
std::optional<QString> refusalOf(const QString& folder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    const QFileInfo info(folder);
    if (folder.isEmpty())
        return core::say({"Pilih folder sinkronisasi.", "Choose the sync folder."});
    if (!info.exists())
        return core::say({"Folder %1 tidak ada.", "The folder %1 does not exist."}).arg(shown);
    if (!info.isDir())
        return core::say({"%1 bukan folder.", "%1 is not a folder."}).arg(shown);
    // A sync engine that carried the databases would write them under a running program on the
    // other computer; and this device's file must not land among them.
    const QString real = info.canonicalFilePath();
    const QString root = QFileInfo(platform::Paths::dataRoot()).canonicalFilePath();
    if (within(real, root) || within(root, real))
        return core::say({"Folder sinkronisasi tidak boleh berada di dalam folder data ktn (%1) atau memuatnya.",
                          "The sync folder may not lie inside ktn's data folder (%1) or hold it."})
            .arg(QDir::toNativeSeparators(root));
    // Permissions say too little (a read-only mount, a system folder): a file made and dropped
    // tells.
    QTemporaryFile probe(real + QStringLiteral("/.ktn-XXXXXX"));
    if (!probe.open())
        return core::say({"Folder %1 tidak dapat ditulisi.", "The folder %1 cannot be written to."}).arg(shown);
    return std::nullopt;
}

} // namespace

FormSinkronisasi::FormSinkronisasi(QWidget* owner) : QDialog(owner), settings_(loadSyncSettings())
{
    setObjectName(QStringLiteral("FormSinkronisasi"));
    ui::frameWindow(this, backup::parts::kLook);
    setModal(true);

    enabled_ = ui::named(new QCheckBox(this), "cekSinkronisasi");
    folder_ = backup::parts::textBox(this, "textFolder");
    folder_->setReadOnly(true);
    folder_->setMinimumWidth(ui::twipsToPixels(6000));
    auto* choose = backup::parts::button(this, "cmPilihFolder");
    name_ = backup::parts::textBox(this, "textNamaPerangkat");
    name_->setMaxLength(kMaxDeviceNameLength);
    name_->setText(settings_.deviceName); // read back at OK
    name_->setPlaceholderText(deviceName(SyncSettings{}));
    id_ = backup::parts::textBox(this, "textIdPerangkat");
    id_->setReadOnly(true); // selectable, for the person to compare with the file names
    // Two computers under one id (a copied settings folder) each need one of their own.
    auto* newId = backup::parts::button(this, "cmIdBaru");
    result_ = ui::named(new QLabel(this), "LabelHasil");
    result_->setWordWrap(true);
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    note_ = ui::named(new QLabel(this), "LabelCatatan");
    note_->setWordWrap(true);
    note_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* grid = new QGridLayout;
    grid->addWidget(enabled_, 0, 0, 1, 4);
    backup::parts::addRow(this, grid, 1, "LabelFolder", folder_, choose);
    backup::parts::addRow(this, grid, 2, "LabelNamaPerangkat", name_);
    backup::parts::addRow(this, grid, 3, "LabelIdPerangkat", id_, newId);
    grid->addWidget(note_, 4, 0, 1, 4);
    backup::parts::addRow(this, grid, 5, "LabelHasilJudul", result_);

    auto* ok = backup::parts::button(this, "cmOK");
    ok->setDefault(true);
    auto* cancel = backup::parts::button(this, "cmBatal");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(backup::parts::buttonRow({ok, cancel}));

    connect(enabled_, &QCheckBox::toggled, this, [this](bool on) { settings_.enabled = on; });
    common::connectGuarded(choose, this, &FormSinkronisasi::cmPilihFolder_Click);
    common::connectGuarded(newId, this, &FormSinkronisasi::cmIdBaru_Click);
    common::connectGuarded(ok, this, &FormSinkronisasi::cmOK_Click);
    common::connectGuarded(cancel, this, &FormSinkronisasi::cmBatal_Click);

    PENGATURAN_BAHASA();
    backup::parts::finishLoad(this);
    // The last result is read here: the status bar's panel need not keep it.
    FolderSync::instance().resultRead();
}

bool FormSinkronisasi::showWindow(QWidget* owner)
{
    return backup::parts::showModal<FormSinkronisasi>(owner) == QDialog::Accepted;
}

void FormSinkronisasi::PENGATURAN_BAHASA()
{
    ui::applyCaptions(this, kCaptions, core::UiLanguage());
    id_->setPlaceholderText(core::say(kIdLater));
    updateCaptions();
}

void FormSinkronisasi::updateCaptions()
{
    const QSignalBlocker blockEnabled(enabled_);
    enabled_->setChecked(settings_.enabled);
    const QString folder = QDir::toNativeSeparators(settings_.folder);
    folder_->setText(folder);
    folder_->setToolTip(folder); // a long path shows whole in its tip
    folder_->setCursorPosition(0);
    id_->setText(settings_.deviceId);
    const core::Session& session = core::Session::instance();
    const QString user = session.isLoggedIn() ? session.userName() : core::say({"<pengguna>", "<user>"});
    const QString id = settings_.deviceId.isEmpty() ? core::say({"<id>", "<id>"}) : settings_.deviceId;
    note_->setText(core::say(kNote).arg(syncFileName(user, id)));
    const FolderSync::Result& last = FolderSync::instance().lastResult();
    result_->setText(last.words.isEmpty() ? core::say(kNoResult)
                                          : QStringLiteral("%1  %2").arg(core::timeOfDayText(last.at.time()),
                                                                         last.words.in(core::UiLanguage())));
    result_->setAccessibleName(result_->text());
}

void FormSinkronisasi::cmPilihFolder_Click()
{
    // From the folder chosen before, else from the home folder.
    const QString folder =
        platform::FileDialogs::browseFolder(this, core::say({"Folder Sinkronisasi", "Sync Folder"}),
                                            QFileInfo(settings_.folder).isDir() ? settings_.folder : QString());
    if (folder.isEmpty())
        return;
    settings_.folder = QDir::cleanPath(QDir(folder).absolutePath());
    updateCaptions();
}

void FormSinkronisasi::cmOK_Click()
{
    SyncSettings chosen = settings_;
    chosen.deviceName = name_->text().trimmed();
    if (!takesDeviceName(chosen.deviceName)) {
        platform::MessageBox::exclamation(this, core::say(kTitle),
                                          core::say({"Nama perangkat tidak boleh memuat karakter kendali.",
                                                     "The device name may not hold control characters."}));
        return;
    }
    // Turning sync off needs no folder: the one chosen may be gone already.
    if (chosen.enabled) {
        if (const std::optional<QString> refusal = refusalOf(chosen.folder)) {
            platform::MessageBox::exclamation(this, core::say(kTitle), *refusal);
            return;
        }
    }
    // The id is made when sync is first turned on and kept ever after (unless a new one was asked
    // for here); whatever made it since this dialog opened is not overwritten.
    if (!newIdMade_)
        chosen.deviceId = chosen.enabled ? deviceId() : loadSyncSettings().deviceId;
    if ((chosen.enabled && chosen.deviceId.isEmpty()) || !saveSyncSettings(chosen)) {
        platform::MessageBox::critical(
            this, core::say(kTitle),
            core::say({"Pengaturan tidak dapat disimpan.", "The settings could not be saved."}));
        return;
    }
    settings_ = chosen;
    accept();
}

void FormSinkronisasi::cmIdBaru_Click()
{
    // Stored at OK; this device's file then goes by the new id, and the file of the old name stays
    // for the computer that writes it.
    settings_.deviceId = newDeviceId();
    newIdMade_ = true;
    updateCaptions();
}

void FormSinkronisasi::cmBatal_Click()
{
    reject();
}

} // namespace folder_sync
