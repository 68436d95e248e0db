#pragma once

#include "db/Recordset.h"

#include <QWidget>

class QTableView;

namespace db {
class RecordsetModel;
}

namespace ui {
class ThemedButton;
}

namespace common {

// The history window: the current user's activity history as a list sorted by the text of its
// date column, with commands to clear it and to choose the language rows are written in. It is
// modeless and has no owner, so it can stay open while users log out and in: every activation
// builds it anew for whoever is logged in then, and while nobody is, it lists nothing and its
// commands are disabled.
class FormRiwayatAktivitas : public QWidget {
    Q_OBJECT
public:
    explicit FormRiwayatAktivitas(QWidget* parent = nullptr);

    // Shows the window modeless, without owner, and gives it the focus; the window that is open
    // already is brought forward. Closing it destroys it.
    static FormRiwayatAktivitas* showHistory();

    // What the window's load and every activation run, in this order.
    void setUp();
    void AturKontrol();
    void MasukkanDataKeDalamTabel();
    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();
    void PENGATURAN_FORM();

    void cmBersihkanRiwayat_Click();
    void cmSetting_Click();
    void cmTutup_Click();

protected:
    bool event(QEvent* event) override;

private:
    void build();

    db::Recordset list_;
    db::RecordsetModel* model_ = nullptr;
    QTableView* lv_ = nullptr;
    ui::ThemedButton* clear_ = nullptr;
    ui::ThemedButton* setting_ = nullptr;
    bool listed_ = false;       // the list shows the current user's history
    bool failureShown_ = false; // a failing database is reported once, not at every activation
    bool settingUp_ = false;    // a box shown during the set-up activates the window again
};

} // namespace common
