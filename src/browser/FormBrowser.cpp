/*
 * Lists the paired browsers and unpairs the selected one. IsiDaftar copies the pairs from
 * BrowserBridge into pairs_, and the model's column functions read pairs_ by row whenever a cell
 * is drawn, so the vector and the model's row count have to change together. The bridge's changed
 * signal runs IsiDaftar again, which can happen while the window or its question is open: pointers
 * into pairs_ must not be kept across an event loop. updateCaptions then brings the state's text
 * and the unpair button in line with the selection.
 */
#include "browser/FormBrowser.h"

#include "browser/BrowserBridge.h"
#include "common/CopyGuard.h"
#include "common/Guarded.h"
#include "common/WindowLooks.h"
#include "core/Language.h"
#include "core/TimeText.h"
#include "desktop/MessageBox.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"
#include "ui/SpokenLabel.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QVBoxLayout>

namespace browser {
namespace {

// The keys match object names, those given through ui::named and the window's own. LabelStatus and
// LabelCaraPasang are left out because their texts are set in code.
const ui::Caption kCaptions[] = {
    {"FormBrowser", {"Browser", "Browser"}},
    {"LabelDaftar", {"Browser yang dipasangkan", "Paired browsers"}},
    {"cmPutuskan", {"P&utuskan", "&Unpair"}},
    {"cmTutup", {"&Tutup", "&Close"}},
};
constexpr ui::Phrase kNameColumn{"Nama", "Name"};
constexpr ui::Phrase kPairedColumn{"Dipasangkan", "Paired"};
constexpr ui::Phrase kUsedColumn{"Terakhir dipakai", "Last used"};
constexpr ui::Phrase kNeverUsed{"belum pernah", "never"};
constexpr ui::Phrase kStateName{"Jembatan browser", "Browser bridge"};
// Both languages need the %1, which cmPutuskan_Click fills with the pair's name.
constexpr ui::Phrase kAskUnpair{
    "Putuskan \"%1\"?\nBrowser itu tidak dapat lagi mengisi dari ktn sampai dipasangkan lagi.",
    "Unpair \"%1\"?\nThat browser can no longer fill from ktn until it is paired again."};
constexpr ui::Phrase kInstall{
    "Cara memasang: muat ekstensi ktn di browser (Chromium: chrome://extensions, mode pengembang, \"Muat yang "
    "belum dikemas\", lalu folder browser/ yang disertakan dengan ktn; Firefox ESR: salinan folder itu dengan "
    "manifest.firefox.json sebagai manifest.json-nya, lewat about:debugging, \"Muat Add-on Sementara\"). Pasang "
    "host-nya untuk pengguna ini dengan perintah\nktn --install-browser-host\n(paket .deb sudah memasangnya untuk "
    "semua pengguna). Lalu klik \"Pasangkan dengan ktn\" di jendela ktn pada browser: ktn menanyakannya di sini "
    "dengan kode yang sama.",
    "To install: load ktn's extension into the browser (Chromium: chrome://extensions, developer mode, \"Load "
    "unpacked\", then the browser/ folder that comes with ktn; Firefox ESR: a copy of that folder with "
    "manifest.firefox.json as its manifest.json, through about:debugging, \"Load Temporary Add-on\"). Install its "
    "host for this user with the command\nktn --install-browser-host\n(the .deb package installs it for every "
    "user). Then click \"Pair with ktn\" in ktn's popup in the browser: ktn asks here, showing the same code."};

constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = 0xE0E0E0,
    .size = {ui::Sizing::AtLeastDesign, 7800, 5400},
    .kind = ui::WindowKind::SettingsWindow,
};

// A stored time as the person's clock reads it; "never" for none.
QString timeText(const QDateTime& at, int language)
{
    // An invalid time stands for "not yet", as for a pair that has not been used since it was
    // paired.
    return at.isValid() ? core::localTimeText(at.toMSecsSinceEpoch(), language) : kNeverUsed.in(language);
}

} // namespace

// The order matters: IsiDaftar uses the model, the labels and the button, so they are made first,
// and the size is fixed last, when the texts to be measured are in place. IsiDaftar may throw
// db::Error out of the constructor; showWindow catches that through common::guarded.
FormBrowser::FormBrowser(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormBrowser"));
    ui::frameWindow(this, kLook);
    setModal(true);

    auto* caption = ui::named(new QLabel, "LabelDaftar");
    list_ = ui::named(new QTableView, "listBrowser");
    caption->setBuddy(list_);
    // The view has a selection model only once it has a model, so this comes before the connection
    // to selectionChanged below.
    model_ = ui::showRows(list_);
    common::CopyGuard::guardCopies(list_); // names and times, never a secret
    state_ = ui::named(new QLabel, "LabelStatus");
    state_->setTextFormat(Qt::PlainText);
    state_->setWordWrap(true);
    install_ = ui::named(new QLabel, "LabelCaraPasang");
    install_->setTextFormat(Qt::PlainText);
    install_->setWordWrap(true);
    install_->setTextInteractionFlags(Qt::TextSelectableByMouse); // the command, to copy
    // The width the wrapped texts are measured at in updateCaptions: 7200 twips are 5 inches, or
    // 480 pixels at 96 to the inch.
    for (QLabel* text : {state_, install_})
        text->setMinimumWidth(ui::twipsToPixels(7200));

    unpair_ = ui::named(new ui::ThemedButton, "cmPutuskan");
    auto* close = ui::named(new ui::ThemedButton, "cmTutup");
    // Enter closes the window and does not unpair.
    close->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(unpair_);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    layout->addWidget(state_);
    layout->addWidget(install_);

    common::connectGuarded(unpair_, this, &FormBrowser::cmPutuskan_Click);
    common::connectGuarded(close, this, &FormBrowser::cmTutup_Click);
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateCaptions(); });
    // A pairing approved meanwhile, a connection come or gone, the bridge stopped.
    connect(&BrowserBridge::instance(), &BrowserBridge::changed, this,
            [this] { common::guarded(this, [this] { IsiDaftar(); }); });

    IsiDaftar();
    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
    ui::fixWindowSize(this, kLook);
}

FormBrowser::~FormBrowser()
{
    // The list's cells read pairs_, which goes before the widgets: the list and its model go first.
    delete list_;
}

void FormBrowser::showWindow(QWidget* owner)
{
    // The pointer turns null if the window is destroyed while exec() runs, for example together
    // with its owner; the delete below then does nothing.
    QPointer<FormBrowser> window;
    if (!common::guarded(owner, [&] { window = new FormBrowser(owner); }))
        return;
    window->exec();
    delete window.data();
}

void FormBrowser::PENGATURAN_WARNA()
{
    common::Dress(this, kLook);
}

void FormBrowser::PENGATURAN_BAHASA()
{
    const int language = core::UiLanguage();
    ui::applyCaptions(this, kCaptions, language);
    // Built again only for the headers. The cells' functions ask for the language each time they
    // are called, so they need no replacing.
    const QList<ui::RowListModel::Column> columns = listColumns();
    for (int c = 0; c < columns.size(); ++c)
        model_->setHeader(c, columns[c].header);
    model_->allChanged(); // the times are said in the language
    install_->setText(kInstall.in(language));
    ui::nameFollowsText(state_, kStateName.in(language));
    updateCaptions();
}

void FormBrowser::IsiDaftar()
{
    const db::BrowserPairListing* before = selected();
    // The id is copied because `before` points into pairs_, which is cleared next.
    const QString chosen = before ? before->id : QString();
    // Emptied, with the model at no rows, before the read that may throw: after a failure no old
    // row is left whose function would index an empty vector.
    pairs_.clear();
    model_->setColumns(listColumns(), 0);
    updateCaptions();
    pairs_ = BrowserBridge::instance().pairs();
    // The row count is raised only once pairs_ is filled, so no cell is asked for beyond its end.
    model_->setColumns(listColumns(), int(pairs_.size()));
    // Stays 0 when nothing was chosen or the chosen pair is gone. With A, B and C listed and B
    // chosen, B is selected again at row 1; if B was removed, the selection falls on A.
    int row = 0;
    for (int i = 0; i < int(pairs_.size()); ++i)
        if (pairs_[std::size_t(i)].id == chosen)
            row = i;
    if (!pairs_.empty())
        list_->selectRow(row);
    // Needed for an empty list too, where no row is selected and so no selection signal refreshes
    // the state's text.
    updateCaptions();
}

QList<ui::RowListModel::Column> FormBrowser::listColumns()
{
    // Captures the window and not the vector's data, so the functions stay valid when pairs_ is
    // replaced. A row must lie within pairs_; it is not checked here.
    const auto pair = [this](int row) -> const db::BrowserPairListing& { return pairs_[std::size_t(row)]; };
    return {{core::say(kNameColumn), [pair](int row) { return pair(row).name; }},
            {core::say(kPairedColumn), [pair](int row) { return timeText(pair(row).pairedAt, core::UiLanguage()); }},
            {core::say(kUsedColumn), [pair](int row) { return timeText(pair(row).lastUsed, core::UiLanguage()); }}};
}

// The pointer is good only until IsiDaftar next runs. The bound check covers the moment when
// pairs_ is already cleared while the view still has its old selection.
const db::BrowserPairListing* FormBrowser::selected() const
{
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return nullptr;
    const int row = rows.first().row();
    return row < int(pairs_.size()) ? &pairs_[std::size_t(row)] : nullptr;
}

void FormBrowser::updateCaptions()
{
    // Set before the loop, which measures it. With a line spacing of 17 pixels, a state of one
    // line still gets 34, so a later one of two lines fits.
    state_->setText(BrowserBridge::instance().state().in(core::UiLanguage()));
    // A wrapped text gets the height its width needs only when it asks for it: the window's
    // fixed height is measured from these (two lines at least, for a state that changes).
    for (QLabel* text : {state_, install_})
        text->setMinimumHeight(
            std::max(text->heightForWidth(text->minimumWidth()), 2 * text->fontMetrics().lineSpacing()));
    unpair_->setEnabled(selected() != nullptr);
}

void FormBrowser::cmPutuskan_Click()
{
    const db::BrowserPairListing* chosen = selected();
    if (!chosen)
        return;
    // A copy, because the question runs an event loop in which the bridge's changed signal may
    // refill pairs_ and leave `chosen` dangling. It also makes sure that the pair removed is the
    // one the question named, even if the selection has moved.
    const db::BrowserPairListing pair = *chosen;
    if (platform::MessageBox::question(this, windowTitle(), core::say(kAskUnpair).arg(pair.name)) !=
        platform::MessageBox::Yes)
        return;
    BrowserBridge::instance().unpair(pair.id, pair.name);
    // Read again here, so that the list does not depend on whether unpair raised changed. If
    // unpair throws, this is not reached and the list stays as it was.
    IsiDaftar();
}

void FormBrowser::cmTutup_Click()
{
    accept();
}

} // namespace browser
