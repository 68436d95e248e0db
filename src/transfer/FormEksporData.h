#pragma once

#include "core/CategoryDescriptor.h"
#include "transfer/ExportJob.h"

#include <QAbstractListModel>
#include <QDialog>
#include <array>
#include <optional>

class QCheckBox;
class QLineEdit;
class QListView;

namespace core {
class MainWindowPort;
}

namespace transfer {

// The ten categories as a check list, in the program's order, each captioned in the interface
// language; all checked at first.
class CategoryCheckModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit CategoryCheckModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QList<core::DataCategory> checkedCategories() const;
    void setAllChecked(bool checked);
    // The captions follow a change of the interface language.
    void languageChanged();

private:
    std::array<bool, core::kCategoryCount> checked_;
};

// Takes the logged-in account's records out in open formats: the person checks the categories,
// chooses the web accounts' format (the browsers' CSV, ktn's CSV or both) and a folder; a question
// comes first when a file will hold passwords, answers, serial keys, 2FA secrets, or (ktn's CSV)
// a record's secret fields or files in clear, and the closing
// box lists the files written and what was left out.
class FormEksporData : public QDialog {
    Q_OBJECT
public:
    explicit FormEksporData(QWidget* owner = nullptr);
    ~FormEksporData() override;

    // Opens the window modal over the main window.
    static void showOver(core::MainWindowPort& main);

    void AturKontrol();
    void PENGATURAN_WARNA();
    // Every caption in the interface language, and the folder box: the chosen folder, or the
    // grey hint until one is chosen.
    void updateCaptions();

    // What is chosen now.
    ExportChoice choice() const;

    void cmBrowse_Click();
    void cmPilihSemua_Click();
    void cmKosongkan_Click();
    void cmEkspor_Click();
    void cmBatal_Click();

private:
    void showResult(const ExportResult& result);

    CategoryCheckModel* categories_ = nullptr;
    std::optional<QString> folder_; // none until the browser gave one
    QListView* lstKategori_ = nullptr;
    QCheckBox* cekCsvPeramban_ = nullptr;
    QCheckBox* cekCsvKtn_ = nullptr;
    QLineEdit* TextLokasi_ = nullptr;
};

} // namespace transfer
