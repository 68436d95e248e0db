#pragma once

#include "quickfind/QuickFindIndex.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QTableView;

namespace ui {
class RowListModel;
}

namespace quickfind {

// Quick Find: one box over every category, answered as the person types; a result's secret is
// copied with Enter or Ctrl+C (through the clipboard guard), its user name with Ctrl+B. It asks
// the session's index (SessionIndex) and says so while that is still being read.
class FormCariCepat : public QDialog {
    Q_OBJECT
public:
    explicit FormCariCepat(QWidget* owner);
    ~FormCariCepat() override;

    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();

    // The texts typed so far, answered at once.
    void textCari_Change();
    // The selected result's password, answer or serial key, copied as a secret.
    void copySecret();
    // The selected result's user name (or its second column), copied plain.
    void copyDetail();

    const Results& results() const { return results_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const Hit* selected() const;
    void say(const QString& text);

    Results results_;
    QLineEdit* box_ = nullptr;
    QTableView* list_ = nullptr;
    ui::RowListModel* model_ = nullptr;
    QLabel* status_ = nullptr;
};

} // namespace quickfind
