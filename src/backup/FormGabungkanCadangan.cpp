#include "backup/FormGabungkanCadangan.h"

#include "backup/AccountMerge.h"
#include "backup/WindowParts.h"
#include "common/BackgroundJob.h"
#include "common/Guarded.h"
#include "common/SessionLock.h"
#include "common/WorkProgress.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/MainWindowPort.h"
#include "core/Session.h"
#include "crypto/Wipe.h"
#include "desktop/MessageBox.h"
#include "ui/Captions.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <optional>

namespace backup {
namespace {

const ui::Caption kCaptions[] = {
    {"FormGabungkanCadangan", {"Gabungkan dari Cadangan", "Merge from Backup"}},
    {"LabelBerkas", {"Berkas Cadangan", "Backup File"}},
    {"cmPilihBerkas", {"...", "..."}},
    {"LabelPassword", {"Password Login", "Login Password"}},
    {"LabelPratinjau",
     {"Yang akan terjadi pada data akun Anda (belum ada yang ditulis):",
      "What the merge does to your account's records (nothing written yet):"}},
    {"LabelDitambah", {"Ditambah", "Added"}},
    {"LabelDiubah", {"Diubah", "Changed"}},
    {"LabelDihapus", {"Dihapus", "Deleted"}},
    {"LabelTetap", {"Tetap", "Kept"}},
    {"cmPratinjau", {"&Pratinjau", "&Preview"}},
    {"cmGabungkan", {"&Gabungkan", "&Merge"}},
    {"cmBatal", {"Batal", "Cancel"}},
};

// The count rows, in the order the preview and the closing box show them.
constexpr const char* kCountLabels[] = {"LabelDitambah", "LabelDiubah", "LabelDihapus", "LabelTetap"};
constexpr const char* kCountBoxes[] = {"textDitambah", "textDiubah", "textDihapus", "textTetap"};

constexpr ui::Phrase kTitle{"Gabungkan dari Cadangan", "Merge from Backup"};
constexpr ui::Phrase kNothingChanged{"\nTidak ada yang diubah.", "\nNothing was changed."};

QString title()
{
    return core::say(kTitle);
}

int countOf(const db::MergeCounts& counts, int row)
{
    const int values[] = {counts.added, counts.changed, counts.deleted, counts.kept};
    return values[row];
}

// The counts as the closing box lists them, one a line.
QString countLines(const db::MergeCounts& counts)
{
    QStringList lines;
    for (int row = 0; row < 4; ++row) {
        const ui::Caption* caption =
            std::find_if(std::begin(kCaptions), std::end(kCaptions),
                         [row](const ui::Caption& c) { return qstrcmp(c.control, kCountLabels[row]) == 0; });
        lines << QStringLiteral("%1: %2").arg(core::say(caption->text)).arg(countOf(counts, row));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// What the worker hands back from a read: the file read and its counts, or why not.
struct FormGabungkanCadangan::Read {
    std::shared_ptr<PreparedMerge> prepared;
    db::MergeCounts counts;
    ui::KeptPhrase error;
    Refusal refusal = Refusal::None;
};

// What it hands back from a merge: the counts once committed, or why nothing was written.
struct FormGabungkanCadangan::Merged {
    std::optional<db::MergeCounts> counts; // none: stopped before it began, or failed
    ui::KeptPhrase error;
};

FormGabungkanCadangan::FormGabungkanCadangan(core::MainWindowPort& main) : QDialog(main.portWindow()), main_(main)
{
    build();
}

FormGabungkanCadangan::~FormGabungkanCadangan()
{
    // A read still running stops at its next step; the worker then waits for it.
    if (progress_)
        progress_->job()->cancel();
    common::SessionLock::releaseTypedWork(this);
}

void FormGabungkanCadangan::build()
{
    setObjectName(QStringLiteral("FormGabungkanCadangan"));
    ui::frameWindow(this, parts::kLook);
    setModal(true);

    rows_ = std::make_unique<parts::BackupFileRows>(this);

    // The counts below the file's rows, their labels in the same column, each number right-aligned
    // in a narrow cell of its own.
    QGridLayout* grid = rows_->grid();
    auto* preview = new QLabel(this);
    preview->setObjectName(QStringLiteral("LabelPratinjau"));
    preview->setContentsMargins(0, ui::twipsToPixels(120), 0, 0);
    grid->addWidget(preview, 2, 0, 1, 4);
    for (int row = 0; row < 4; ++row) {
        counts_[row] = new QLabel(this);
        counts_[row]->setObjectName(QLatin1String(kCountBoxes[row]));
        counts_[row]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        counts_[row]->setFixedWidth(ui::twipsToPixels(900));
        parts::addRow(this, grid, 3 + row, kCountLabels[row], counts_[row]);
        grid->setAlignment(counts_[row], Qt::AlignLeft | Qt::AlignVCenter);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    parts::addFoot<FormGabungkanCadangan>(this, layout, {"cmPratinjau", &FormGabungkanCadangan::cmPratinjau_Click},
                                          {"cmGabungkan", &FormGabungkanCadangan::cmGabungkan_Click});
    previewButton_ = findChild<ui::ThemedButton*>(QStringLiteral("cmPratinjau"));
    mergeButton_ = findChild<ui::ThemedButton*>(QStringLiteral("cmGabungkan"));
    common::connectGuarded(rows_->chooseButton(), this, &FormGabungkanCadangan::cmPilihBerkas_Click);

    showCounts(nullptr);
    PENGATURAN_BAHASA();
    parts::finishLoad(this);
    rows_->password()->setFocus(); // the file comes through its button; what is typed is the password
}

void FormGabungkanCadangan::showWindow(core::MainWindowPort& main)
{
    parts::showModal<FormGabungkanCadangan>(main);
}

void FormGabungkanCadangan::PENGATURAN_BAHASA()
{
    const int language = core::UiLanguage();
    ui::applyCaptions(this, kCaptions, language);
    rows_->PENGATURAN_BAHASA(language);
}

void FormGabungkanCadangan::showCounts(const db::MergeCounts* counts)
{
    for (int row = 0; row < 4; ++row)
        counts_[row]->setText(counts ? QString::number(countOf(*counts, row)) : QStringLiteral("-"));
    // Merging is offered only over counts shown: the person sees them before anything is written.
    mergeButton_->setEnabled(counts != nullptr);
    mergeButton_->setDefault(counts != nullptr);
    previewButton_->setDefault(counts == nullptr);
}

void FormGabungkanCadangan::cmPilihBerkas_Click()
{
    if (isBusy())
        return;
    if (!rows_->choose(title()))
        return;
    prepared_.reset();
    showCounts(nullptr);
}

void FormGabungkanCadangan::cmPratinjau_Click()
{
    if (isBusy())
        return;
    if (!rows_->ready(title()))
        return;
    prepared_.reset();
    showCounts(nullptr);
    // The account's records are read on a connection of their own, opened here with the checks
    // every reopen of the user's data makes, and used by the worker alone (a lock waits for it).
    std::shared_ptr<db::Database> live = common::openJobConnection();
    const core::Session& session = core::Session::instance();
    progress_ = parts::workProgress(this, title(), {"Membaca berkas cadangan...", "Reading the backup file..."});
    worker_.start(
        [path = rows_->file(), typed = common::privateCopy(rows_->password()->text()), user = session.userName(),
         hash = session.passwordHash(), live, job = progress_->job()]() mutable {
            Read read;
            try {
                // The bar moves without a share until the key is derived and the first bytes come.
                if (job->report(common::JobProgress::kUnknown))
                    read.prepared = PreparedMerge::readBackup(path, typed, user, hash, job->part(0, 900));
                if (read.prepared && job->report(900))
                    read.counts = read.prepared->preview(*live);
            } catch (const BackupError& error) {
                read.prepared.reset();
                read.error = error.words();
                read.refusal = error.refusal();
            } catch (const db::Error& error) {
                read.prepared.reset();
                read.error = BackupError(error.description()).words();
            } catch (...) {
                read.prepared.reset();
                read.error = BackupError(refusalPhrase(Refusal::Unreadable)).words();
            }
            crypto::wipe(typed);
            live.reset(); // closed here, on the thread that used it
            return read;
        },
        [this, job = progress_->job()](const Read& read) {
            progress_.reset();
            if (!job->cancelled())
                fileRead(read);
            // else: nothing was written anywhere; what was read goes with `read`
        });
}

void FormGabungkanCadangan::fileRead(const Read& read)
{
    rows_->password()->clear();
    if (!read.prepared) {
        const QString why =
            !read.error.isEmpty() ? BackupError(read.error).text() : core::say(refusalPhrase(Refusal::Unreadable));
        platform::MessageBox::critical(this, title(),
                                       why + core::say(kNothingChanged) + parts::earlierPasswordNote(read.refusal));
        rows_->password()->setFocus();
        return;
    }
    prepared_ = read.prepared;
    showCounts(&read.counts);
    mergeButton_->setFocus();
}

void FormGabungkanCadangan::cmGabungkan_Click()
{
    if (isBusy())
        return;
    if (!prepared_) {
        cmPratinjau_Click();
        return;
    }
    std::shared_ptr<db::Database> live = common::openJobConnection();
    // A lock wipes the key the records are sealed under: it waits until the merge is written and
    // its closing box read.
    common::SessionLock::holdTypedWork(this);
    auto release = qScopeGuard([this] { common::SessionLock::releaseTypedWork(this); });
    progress_ = parts::workProgress(this, title(), {"Menggabungkan data...", "Merging the records..."});
    worker_.start(
        [prepared = prepared_, live, job = progress_->job()]() mutable {
            Merged m;
            try {
                // A cancel before it begins writes nothing; once begun, the one transaction runs
                // to its end.
                if (job->report(common::JobProgress::kUnknown))
                    m.counts = prepared->merge(*live);
            } catch (const db::Error& error) {
                m.error = BackupError(error.description()).words();
            }
            live.reset();
            return m;
        },
        [this](const Merged& outcome) { merged(outcome); });
    release.dismiss();
}

void FormGabungkanCadangan::merged(const Merged& outcome)
{
    progress_.reset();
    const auto released = qScopeGuard([this] { common::SessionLock::releaseTypedWork(this); });
    if (!outcome.counts) {
        if (!outcome.error.isEmpty())
            platform::MessageBox::critical(this, title(),
                                           BackupError(outcome.error).text() + core::say(kNothingChanged));
        return; // else cancelled before anything was written
    }
    // The records are merged, even when a cancel came too late to stop it: what follows is told
    // as coming after the merge.
    const db::MergeCounts& counts = *outcome.counts;
    QStringList added;
    QString problem;
    try {
        added = prepared_->finish(counts);
    } catch (const BackupError& error) {
        problem = error.text();
    }
    main_.refreshList();
    QString text =
        counts.writes > 0 || !added.isEmpty()
            ? core::say({"Data dari cadangan telah digabung ke akun %1.", "The backup's records were merged into "
                                                                          "account %1."})
        : counts.refused.empty()
            ? core::say({"Tidak ada yang perlu digabung: akun %1 sudah memuat semua isi cadangan ini.",
                         "Nothing to merge: account %1 already holds everything in this backup."})
            : core::say({"Tidak ada yang digabung dari cadangan ke akun %1.",
                         "Nothing of the backup was merged into account %1."});
    text = text.arg(prepared_->userName()) + QStringLiteral("\n\n") + countLines(counts);
    if (!added.isEmpty())
        text += core::say({"\n\nIsian daftar pilihan yang ditambahkan: %1 (lihat rinciannya).",
                           "\n\nPick-list entries added: %1 (see the details)."})
                    .arg(added.size());
    // Records of the backup the merge would not take, each with its reason.
    QStringList details = added;
    if (!counts.refused.empty()) {
        text += core::say({"\n\nData cadangan yang tidak digabung: %1 (lihat rinciannya).",
                           "\n\nRecords of the backup not merged: %1 (see the details)."})
                    .arg(counts.refused.size());
        for (const db::MergeRefusal& refusal : counts.refused)
            details << QStringLiteral("%1: %2").arg(refusal.name, core::say(db::refusalReason(refusal.why)));
    }
    if (!problem.isEmpty())
        text += QStringLiteral("\n\n") + problem;
    platform::MessageBox::information(this, title(), text, details.join(QLatin1Char('\n')));
    accept();
}

void FormGabungkanCadangan::cmBatal_Click()
{
    reject();
}

} // namespace backup
