#pragma once
// "Data Tambahan - <record>" / "More Data - <record>": a record's fields of its own and its files,
// edited over a copy of the editor's draft (ExtraDraft). OK hands the copy back (the editor's Save
// writes it with the record); Cancel, Escape and closing the window drop it. Nothing here writes
// to the database: a stored file's bytes are read on the editor's connection only to open it or
// save it elsewhere.
//
// - "Isian" / "Fields": a list of name and value, a secret value masked; Add and Rename ask for a
//   name (64 characters, unique in the record, case ignored); the value is edited in the box under
//   the list (4,096 characters), masked for a secret; Show shows one secret until the selection
//   moves, Copy goes through the clipboard guard, History shows a secret's earlier values
//   (FormRiwayatPassword). At OK a secret whose value changed keeps the value it had as its latest
//   earlier one (db::withValue).
// - "Lampiran" / "Files": name, size and when added; files come from the open dialog or are
//   dropped on the list, judged by ExtraDataRules.h before they are read, and read on the worker
//   under a progress that can be cancelled. "Save As..." warns that the copy will be clear on the
//   disk, then writes it owner-only and whole or not at all (safefiles::WholeFileWriter); "Open"
//   hands a private clear copy (OpenedFiles) to the desktop's program, gone at the lock.

#include "editors/base/ExtraDraft.h"

#include <QDialog>
#include <QString>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;

namespace ui {
class RowListModel;
}

namespace editors {

// Opens "Data Tambahan - <record>" over `draft`, modal to `owner`: the record's fields of its own
// and its files. `connection` and `id` (null for a record not saved yet) reach the stored files'
// bytes for Open and Save As. True when the person closed it keeping changes (draft.changed is
// then set); the editor's Save writes them.
bool editExtraData(QWidget* owner, const db::Database& connection, const db::RecordId& id, const QString& recordName,
                   ExtraDraft& draft);

class FormDataTambahan : public QDialog {
    Q_OBJECT
public:
    FormDataTambahan(const db::Database& connection, const db::RecordId& id, const QString& recordName,
                     const ExtraDraft& draft, QWidget* owner);
    ~FormDataTambahan() override;

    // What OK keeps: the fields (a changed secret's old value in its history) and the files.
    ExtraDraft result() const;
    // Whether anything was changed since the window opened.
    bool changedAnything() const { return changed_; }

    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();

    void cmTambahIsian_Click();
    void cmGantiNamaIsian_Click();
    void cmHapusIsian_Click();
    void cmNaikIsian_Click();
    void cmTurunIsian_Click();
    void cmTampilkan_Click();
    void cmSalin_Click();
    void cmRiwayat_Click();

    void cmTambahLampiran_Click();
    // Adds the files at `paths` in their order, each judged and read as the open dialog's is.
    void addFiles(const QStringList& paths);
    void cmHapusLampiran_Click();
    void cmNaikLampiran_Click();
    void cmTurunLampiran_Click();
    void cmBuka_Click();
    void cmSimpanSebagai_Click();

    void cmOK_Click();
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Field {
        db::CustomField field;
        qsizetype origin = -1; // its place in the draft as it came; -1 for a field added here
    };

    // The lists again, from fields_ and files_, the chosen row kept where it can be.
    void listFields();
    void listFiles();
    int fieldRow() const;
    int fileRow() const;
    void fieldChosen();
    void valueEdited(const QString& text);
    void secretToggled(bool secret);
    void hideShown();
    void touched();
    void updateButtons();
    void updateFilesNote();
    // Asks for a field's name in a small prompt; none when cancelled. The name is held to the
    // bounds before the prompt closes.
    std::optional<QString> askName(const QString& title, const QString& current, qsizetype index);
    // The bytes of the file in `row`: its own for one added here, else read from the database.
    QByteArray bytesOf(int row) const;

    const db::Database& connection_;
    db::RecordId id_;
    QString recordName_;
    QList<db::CustomField> cameWith_;
    QList<Field> fields_;
    QList<db::Attachment> files_;
    bool changed_ = false;
    int shownRow_ = -1;
    bool filling_ = false; // the value box is being filled, not typed in

    QTabWidget* tabs_ = nullptr;
    QTableView* fieldList_ = nullptr;
    ui::RowListModel* fieldModel_ = nullptr;
    QLineEdit* value_ = nullptr;
    QCheckBox* secret_ = nullptr;
    QTableView* fileList_ = nullptr;
    ui::RowListModel* fileModel_ = nullptr;
    QLabel* filesNote_ = nullptr;
    QLabel* status_ = nullptr;
};

} // namespace editors
