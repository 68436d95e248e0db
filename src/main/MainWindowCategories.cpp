/*
 * Turns a chosen category into a list: a query fills the data control ADODC_UTAMA_, model_
 * presents its records, and LV_ shows them. Which category is current is kept only in the selected
 * state of the category buttons; loadCategory() sets it and currentCategory() reads it back.
 * passwordsShown_ says whether the present list has its passwords in view, and loadCategory()
 * always returns it to false. Most commands run inside common::guarded(), while the listing
 * methods leave errors to their callers.
 */
#include "main/FORM_UTAMA.h"

#include "common/Guarded.h"
#include "common/LogOutRun.h"
#include "core/ActivityHistory.h"
#include "core/CategoryListing.h"
#include "core/CategoryQuery.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/MainSettings.h"
#include "core/RecordEditors.h"
#include "core/Session.h"
#include "core/WindowHooks.h"
#include "db/Error.h"
#include "db/RecordsetModel.h"
#include "desktop/MessageBox.h"
#include "platform/Paths.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>
#include <memory>

// The category loader (a category made current and listed, its caption, counts and commands)
// and the commands on the list: New, Manage, the passwords shown, the filter table, Refresh.

namespace main_window {
namespace {

const ui::Phrase kShowQuestionTitle = {"Tampilkan Password?", "Show Passwords?"};
const ui::Phrase kShowQuestion = {"Anda yakin ingin menampilkan password?", "Are You sure to show passwords"};
const ui::Phrase kManageEmpty = {"Maaf, data masih kosong.", "Sorry, data is empty"};
const ui::Phrase kManageQuestion = {"Untuk me-manage data, password harus ditampilkan.\nLanjutkan?",
                                    "For to manage data, passwords should be displayed.\nContinued?"};
const ui::Phrase kFilterEmpty = {"Tidak ada data yang akan di filter!", "No data to in the filtered!"};
const ui::Phrase kPictureUnopened = {"Gambar tidak dapat dibuka: ", "The picture cannot be opened: "};

bool isWeb(core::DataCategory category)
{
    return core::descriptor(category).group == core::CategoryGroup::AkunWeb;
}

// The caption font the refresh reads: a Selected category button draws its caption bold.
bool captionIsBold(QWidget* button)
{
    // Polishing applies the style's font first; a button not shown yet could otherwise still
    // report its plain font.
    button->ensurePolished();
    return button->font().bold();
}

} // namespace

void FORM_UTAMA::timerDefaultTampilkanData_Timer()
{
    // Stopped before anything else, so the start-up work runs once and not at every interval.
    timerDefaultTampilkanData_->stop();
    if (const auto start = core::categoryAt(core::settingValue(core::Setting::CmbDefaultTampilkanData)))
        common::guarded(this, [this, start] { loadCategory(*start); });
    // What the session starts besides comes only now, behind the first list.
    common::startSessionServices(this);
}

void FORM_UTAMA::loadCategory(core::DataCategory category)
{
    // A window that closed under the lock may still ask for its list; the unlock lists it.
    if (core::Session::instance().isLocked())
        return;
    const bool web = isWeb(category);
    action("menuTabelFilter")->setEnabled(!web);
    // Selects the wanted button and clears the others in one pass. This must come before
    // writeCategoryCaption(), which asks currentCategory() for the name to show.
    for (const core::CategoryDescriptor& c : core::kCategories)
        button(c.category)->setSelected(c.category == category);
    listCategory(category, false);
    writeCategoryCaption();
    AktifkanTombolNavigasi();
    setPanelText(1, button(category)->text());
    writeCounts();
    AturStatusBawah();
    // The flag is put right before updateCaptions(), the same order as when passwords are shown,
    // so the captions can follow it.
    passwordsShown_ = false;
    updateCaptions();
    // The reverse of the filter item above: a web category offers the password command and no
    // filter table, other categories the filter table and no password command.
    action("menuTampilkanPassword")->setEnabled(web);
    const ui::Phrase& history = core::descriptor(category).listHistory;
    // Recorded at the very end, so a load that throws on the way leaves no entry.
    core::AppendActivityEntry(history);
}

// Lists the category without touching the selected button or passwordsShown_; callers keep those
// in step. The query is opened first because the columns are made from the opened data control.
void FORM_UTAMA::listCategory(core::DataCategory category, bool passwordsShown)
{
    const int language = core::UiLanguage();
    openList(core::listingQuery(category, passwordsShown));
    model_->setColumns(core::listColumns(category, passwordsShown, language, ADODC_UTAMA_));
    const QList<core::ListColumn> columns = core::listedColumns(category, passwordsShown);
    // Widths go by position: section i of the header gets the width of listed column i.
    for (int i = 0; i < columns.size(); ++i)
        LV_->horizontalHeader()->resizeSection(i, ui::twipsToPixels(columns[i].widthTwips));
    // The list orders its rows by the text of its first column, whatever the query's order,
    // and stands on its first row.
    model_->sort(0, Qt::AscendingOrder);
    model_->setCurrentRow(0);
}

void FORM_UTAMA::openList(const db::Query& query)
{
    // A query that fails leaves the data control empty, and the list with it.
    SambungkanADODC_UTAMA();
    ADODC_UTAMA_.setConnection(core::UserConnection());
    ADODC_UTAMA_.open(query);
}

// Puts another query's single column in the same list. The selected category, the window title and
// the counts stay as they were.
void FORM_UTAMA::listOneColumn(const db::Query& query, const db::RecordsetModel::Column& column, int widthTwips)
{
    openList(query);
    model_->setColumns({column});
    LV_->horizontalHeader()->resizeSection(0, ui::twipsToPixels(widthTwips));
    model_->sort(0, Qt::AscendingOrder);
    model_->setCurrentRow(0);
}

void FORM_UTAMA::listAgainAfterElsewhere()
{
    if (core::Session::instance().isLocked() || !currentCategory() || !ADODC_UTAMA_.isOpen())
        return;
    // Remembered by row id and not by position, since the refresh and the sort can move the
    // record. Standing on id 42 in the third row, the list finds 42 again wherever it now is, or
    // goes to the first row if it was deleted.
    const qint64 standing = model_->currentRowid();
    common::succeeds([&] {
        model_->refresh();
        model_->sort(0, Qt::AscendingOrder);
        if (!model_->setCurrentRowid(standing))
            model_->setCurrentRow(0);
        writeCounts();
    });
}

void FORM_UTAMA::writeCategoryCaption()
{
    const auto current = currentCategory();
    if (!current)
        return;
    // Built from userCaption() each time and not from the present title, so category names do not
    // pile up in brackets.
    setWindowTitle(userCaption() + QStringLiteral(" (") +
                   button(*current)->text() + QLatin1Char(')'));
}

void FORM_UTAMA::writeCounts()
{
    const int records = ADODC_UTAMA_.recordCount();
    setPanelText(3, QString::number(records));
    // The number of cells: 12 records of 5 fields give 60. One factor is widened first, so the
    // product is worked out in 64 bits and cannot overflow an int.
    setPanelText(4, QString::number(qint64(records) * ADODC_UTAMA_.fieldCount()));
}

std::optional<core::DataCategory> FORM_UTAMA::currentCategory() const
{
    for (const core::CategoryDescriptor& c : core::kCategories)
        if (button(c.category)->isSelected())
            return c.category;
    return std::nullopt;
}

void FORM_UTAMA::cmBaru_Click()
{
    common::guarded(this, [this] {
        const auto current = currentCategory();
        if (!current)
            return;
        const core::CategoryDescriptor& info = core::descriptor(*current);
        const int language = core::UiLanguage();
        const std::unique_ptr<QDialog> editor(core::makeRecordEditor(*current, this));
        // Without an editor for the category the command ends quietly, with no entry in the
        // history.
        if (!editor)
            return;
        editor->setWindowTitle(info.newTitle.in(language));
        if (info.banner.indonesian) {
            // The title is set first; a banner that cannot be loaded stops the command before the
            // editor shows, and nothing is recorded.
            const QString path = platform::Paths::programFolder() + QLatin1Char('/') + info.banner.in(language);
            const QPixmap banner(path);
            // QPixmap does not throw when a file is absent or unreadable; a null pixmap is the
            // only sign of it.
            if (banner.isNull())
                throw db::Error(core::say(kPictureUnopened) + path);
            if (auto* button = editor->findChild<QAbstractButton*>(QStringLiteral("Command1"))) {
                button->setIcon(QIcon(banner));
                // Without this the button would draw the banner at its small default icon size.
                button->setIconSize(banner.size());
            }
        }
        editor->exec();
        // The result of exec() is not looked at, so the entry is written whether the editor was
        // accepted or cancelled.
        core::AppendActivityEntry(info.newHistory);
    });
}

void FORM_UTAMA::menuBaru_Click(core::DataCategory category)
{
    common::guarded(this, [this, category] {
        // The category is loaded first because cmBaru_Click() takes no argument and works on
        // whichever one is current.
        loadCategory(category);
        button(category)->setFocus();
        cmBaru_Click();
    });
}

void FORM_UTAMA::cmManage_Click()
{
    const int language = core::UiLanguage();
    if (ADODC_UTAMA_.recordCount() == 0) {
        platform::MessageBox::exclamation(this, QString(), kManageEmpty.in(language));
        return;
    }
    const auto current = currentCategory();
    // No current category counts as web, so the question is asked then too. A Yes only lets the
    // manage window open; this method does not change passwordsShown_.
    const bool web = !current || isWeb(*current);
    if (web && !passwordsShown_ &&
        platform::MessageBox::question(this, QStringLiteral("Manage Data?"), kManageQuestion.in(language)) !=
            platform::MessageBox::Yes)
        return;
    if (const auto& show = core::windowHooks().manageWindow)
        common::guarded(this, [this, &show] { show(*this); });
}

void FORM_UTAMA::menuTampilkanPassword_Click()
{
    common::guarded(this, [this] {
        const int language = core::UiLanguage();
        std::optional<core::DataCategory> web;
        for (const core::CategoryDescriptor& c : core::kCategories)
            if (c.group == core::CategoryGroup::AkunWeb && button(c.category)->isSelected()) {
                web = c.category;
                break;
            }
        if (!passwordsShown_) {
            if (platform::MessageBox::question(this, kShowQuestionTitle.in(language), kShowQuestion.in(language)) ==
                    platform::MessageBox::Yes &&
                web) {
                // Calls listCategory() directly, as loadCategory() would list with the passwords
                // hidden. The flag is set only after the listing, so it stays false if the query
                // throws.
                listCategory(*web, true);
                setPanelText(1, button(*web)->text());
                passwordsShown_ = true;
                updateCaptions();
            }
        } else if (web) {
            loadCategory(*web); // hides them
        }
        // Runs on each path, a No included, and brings the title, navigation, counts and status
        // bar in line with the list.
        writeCategoryCaption();
        AktifkanTombolNavigasi();
        writeCounts();
        AturStatusBawah();
    });
}

void FORM_UTAMA::menuTabelFilter_Click()
{
    if (ADODC_UTAMA_.recordCount() == 0) {
        platform::MessageBox::exclamation(this, QString(), kFilterEmpty.in(core::UiLanguage()));
        return;
    }
    if (const auto& show = core::windowHooks().columnView)
        common::guarded(this, [this, &show] { show(*this); });
}

void FORM_UTAMA::cmRefresh_Click()
{
    common::guarded(this, [this] {
        AturKontrol();
        AturStatusBawah();
        AktifkanTombolNavigasi();
        // Every category whose button draws its caption bold is listed again: the current one.
        for (const core::CategoryDescriptor& c : core::kCategories)
            if (captionIsBold(button(c.category)))
                loadCategory(c.category);
    });
}

} // namespace main_window
