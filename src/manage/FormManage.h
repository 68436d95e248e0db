#pragma once

#include "core/DataCategory.h"
#include "core/GridPort.h"
#include "db/Recordset.h"

#include <QDialog>
#include <QPointer>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QSlider;
class QTableView;

namespace core {
class MainWindowPort;
}
namespace ui {
class ThemedButton;
}

namespace manage {

class GridCellDelegate;
class ManageGridModel;

// The window in which the records of the current category are edited and deleted: the grid
// of every column of the category's table (secrets in clear), seven commands, a right-click
// menu and the row-height zoom. It is modal over the main window, which is its owner: the
// window asks the main window's port for the current category, the category captions and the
// user's name, and has it list the category again after a deletion.
//
// Creating the window runs its load (set-up, binding, colours, captions); a binding that
// fails throws db::Error from the constructor.
//
// The sort, column-view and search dialogs work on the grid through its port; a command whose
// window hook is empty runs its checks and opens nothing.
class FormManage : public QDialog, public core::GridPort {
    Q_OBJECT
public:
    explicit FormManage(core::MainWindowPort* owner);
    ~FormManage() override;

    // The load, in its order (the constructor runs these).
    void AturKontrol();
    // (Re)binds the grid to the current category's table in its default order, sets the
    // caption and applies the table lock. With no category current it only reopens the user
    // connection and applies the lock. Throws db::Error; the grid is then empty.
    void AturDatabase();
    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();

    // The commands. Each shows a failure in the error box over this window.
    void cmEdit_Click();
    void cmHapus_Click();
    void cmSorot_Click();
    void cmFilter_Click();
    void cmCari_Click();
    void cmBantuan_Click();
    void cmTutup_Click();
    // Refresh and Clear sort/filter: the default binding again, the four record commands on.
    void menuRefresh_Click();
    void menuBS_Click() { menuRefresh_Click(); }
    void Properties_Click();
    // The record menu's "Ketik Otomatis" (where auto-type is installed): the current record typed
    // into the window that had the focus before ktn; off, with the reason as its tip, where it
    // cannot be (updated as the menu opens).
    void menuKetikOtomatis_Click();
    void updateAutoTypeItem();
    // Opens the right-click menu at `globalPos` (the right button going down on the grid or
    // on the window's free surface).
    void showPopupMenu(const QPoint& globalPos);

    // Edit, Delete, Sort and Search on or off together (the one-column view turns them off).
    void setRecordCommandsEnabled(bool enabled) override;

    // The zoom: the slider's value is the grid's row height in twips.
    int zoom() const;
    void cmKurang_Click();
    void cmTambah_Click();
    void LabelPersen_DblClick();
    // A key that ends the typing in the zoom box: applies the typed value or corrects the box.
    void textPersen_EndTyping();

    db::Recordset& AdodcMain() { return AdodcMain_; }
    QTableView* DataGrid1() const { return DataGrid1_; }
    ManageGridModel* gridModel() const { return model_; }
    QString userName() const;

    // The grid as the dialogs over it use it.
    QWidget* gridWindow() override { return this; }
    core::MainWindowPort* mainWindow() const override { return owner_; }
    // The category current in the main window; none without one.
    std::optional<core::DataCategory> currentCategory() const override;
    QString categoryCaption(core::DataCategory category) const override;
    QString categoryDialogCaption(const QString& start, core::DataCategory category) const override;
    db::Query rowSource() const override;
    void showQuery(const db::Query& query) override;
    bool findAndMakeCurrent(int column, const QString& criterion) override;
    const db::Recordset& shownRows() const override { return AdodcMain_; }
    void showView(const std::optional<db::Query>& query) override;
    void refresh() override { menuRefresh_Click(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void build();
    void applyZoom();
    void setZoomCaption();
    // Writes one cell typed into the unlocked grid: that field of that row, by its rowid.
    bool writeCell(int row, int column, const QString& text);
    // After a failed command, while its failure is handled: the grid shows the table as stored,
    // quietly.
    void refreshAfterFailure();
    // A cell edit still open in the grid is written, or refused with the error box, before a
    // command reads the record set: the command then works on the table as stored. False when
    // the write was refused (the grid has been read again).
    bool finishCellEdit();
    ui::ThemedButton* button(const char* name) const;

    core::MainWindowPort* owner_;
    db::Recordset AdodcMain_;
    ManageGridModel* model_ = nullptr;
    GridCellDelegate* cellDelegate_ = nullptr;
    bool cellRefused_ = false;
    QTableView* DataGrid1_ = nullptr;
    QSlider* Slider1_ = nullptr;
    QLabel* LabelPersen_ = nullptr;
    QLineEdit* textPersen_ = nullptr;
    QMenu* menuTersembunyi_ = nullptr;
};

} // namespace manage
