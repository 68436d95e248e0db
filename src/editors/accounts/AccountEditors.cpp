#include "editors/accounts/AccountEditors.h"

#include "common/Guarded.h"
#include "common/SessionLock.h"
#include "core/Language.h"
#include "core/MainWindowPort.h"
#include "core/MenuEntries.h"
#include "core/RecordEditors.h"
#include "crypto/Wipe.h"
#include "db/Error.h"
#include "db/TwoFactor.h"
#include "editors/accounts/FormTambahCepat.h"
#include "editors/base/OpenedFiles.h"
#include "twofactor/FormDuaFaktor.h"
#include "ui/ThemedButton.h"

#include <array>

namespace editors {
namespace {

using core::DataCategory;

// Wide enough for the caption with its mark and some room around it.
constexpr int kTwoFactorButtonTwips = 870;
constexpr ui::Phrase kTwoFactorCaption{"2FA...", "2FA..."};
constexpr ui::Phrase kTwoFactorKeptCaption{"2FA \u2713...", "2FA \u2713..."};
constexpr ui::Phrase kTwoFactorName{"Kode 2FA", "Two-factor code"};
constexpr ui::Phrase kTwoFactorNone{"Belum ada rahasia 2FA", "No 2FA secret kept"};
constexpr ui::Phrase kTwoFactorKept{"Rahasia 2FA tersimpan", "A 2FA secret is kept"};

// A web account's editor: the record editor with "2FA..." at the end of the password's row.
// The record's two-factor secret is set, replaced or removed in FormDuaFaktor and written with
// the record, inside its own write transaction; Cancel leaves the stored secret as it was.
class WebAccountEditor : public RecordEditor {
public:
    WebAccountEditor(const EditorDefinition& definition, QWidget* owner) : RecordEditor(definition, owner)
    {
        int row = 0;
        while (row < rowCount() - 1 && !isPasswordRow(row))
            ++row;
        button_ = addRowButton(row, "cmDuaFaktor", kTwoFactorButtonTwips);
        connect(button_, &QPushButton::clicked, this, [this] { common::guarded(this, [this] { cmDuaFaktor_Click(); }); });
        updateCaptions();
    }
    ~WebAccountEditor() override { crypto::wipe(pending_); }

    void editRecord(const db::Recordset& source, std::function<void()> afterUpdate) override
    {
        RecordEditor::editRecord(source, std::move(afterUpdate));
        kept_ = false;
        if (const std::optional<db::RecordId> id = recordId()) {
            // A secret that does not open is still kept: the dialog says so when it is opened.
            try {
                std::optional<QString> stored = db::twoFactorSecret(editedConnection(), *id);
                kept_ = stored.has_value();
                if (stored)
                    crypto::wipe(*stored);
            } catch (const db::Error&) {
                kept_ = true;
            }
        }
        updateCaptions();
    }

    void updateCaptions() override
    {
        RecordEditor::updateCaptions();
        if (!button_)
            return;
        const bool kept = change_ == twofactor::FormDuaFaktor::Outcome::Set ||
                          (kept_ && change_ == twofactor::FormDuaFaktor::Outcome::Unchanged);
        button_->setText(core::say(kept ? kTwoFactorKeptCaption : kTwoFactorCaption));
        button_->setAccessibleName(core::say(kTwoFactorName));
        button_->setAccessibleDescription(core::say(kept ? kTwoFactorKept : kTwoFactorNone));
    }

    void cmDuaFaktor_Click()
    {
        using Outcome = twofactor::FormDuaFaktor::Outcome;
        QString current;
        if (change_ == Outcome::Set)
            current = pending_;
        else if (change_ == Outcome::Unchanged && kept_)
            if (const std::optional<db::RecordId> id = recordId())
                current = db::twoFactorSecret(editedConnection(), *id).value_or(QString());
        const QString name = isEmptyOrHinted(0) ? QString() : value(0);
        twofactor::FormDuaFaktor dialog(current, name, this);
        crypto::wipe(current);
        if (dialog.exec() != QDialog::Accepted || dialog.outcome() == Outcome::Unchanged)
            return;
        crypto::wipe(pending_);
        change_ = dialog.outcome();
        if (change_ == Outcome::Set)
            pending_ = dialog.uri();
        // Removing a secret only typed in the dialog, never saved, leaves nothing to change.
        if (change_ == Outcome::Removed && !kept_)
            change_ = Outcome::Unchanged;
        // Not stored until the record is saved: a lock waits for it like typed text.
        common::SessionLock::holdTypedWork(this);
        updateCaptions();
    }

protected:
    db::Recordset::WriteBeside writeBeside() override
    {
        if (change_ == twofactor::FormDuaFaktor::Outcome::Unchanged)
            return {};
        return [this](db::Database& database, const db::RecordId& id) {
            if (id.isNull())
                throw db::Error(QStringLiteral("The record has no id; its 2FA secret cannot be kept."));
            if (change_ == twofactor::FormDuaFaktor::Outcome::Set)
                db::setTwoFactorSecret(database, id, pending_);
            else
                db::removeTwoFactorSecret(database, id);
        };
    }

    void afterWrite() override
    {
        using Outcome = twofactor::FormDuaFaktor::Outcome;
        // A new record's editor makes another new record at its next save, without a secret.
        if (isUpdateMode() && change_ != Outcome::Unchanged)
            kept_ = change_ == Outcome::Set;
        else if (!isUpdateMode())
            kept_ = false;
        forgetChange();
    }

    void afterReset() override { forgetChange(); }

private:
    void forgetChange()
    {
        change_ = twofactor::FormDuaFaktor::Outcome::Unchanged;
        crypto::wipe(pending_);
        pending_.clear();
        updateCaptions();
    }

    ui::ThemedButton* button_ = nullptr;
    // The stored record keeps a secret (update mode), and what the dialog changed since.
    bool kept_ = false;
    twofactor::FormDuaFaktor::Outcome change_ = twofactor::FormDuaFaktor::Outcome::Unchanged;
    QString pending_; // the address to keep, while change_ is Set
};

} // namespace

RecordEditor* makeEditor(core::DataCategory category, QWidget* owner)
{
    // Personal data has no definition here: its editors are editors/personal's.
    if (const EditorDefinition* definition = accountEditorOf(category))
        return new WebAccountEditor(*definition, owner);
    return nullptr;
}

void installWindowRows()
{
    installEditorMakers(core::CategoryGroup::AkunWeb, makeEditor);
    // The clear copies of every editor's opened files, and what a crash left of them.
    installOpenedFiles();
    // Its key works from Quick Find too (every window's key): a login found missing is added there.
    const QKeySequence quickAdd(Qt::CTRL | Qt::SHIFT | Qt::Key_N);
    core::addMenuEntry({.name = "menuTambahCepat",
                        .caption = {"Tambah Cepat...", "Quick Add..."},
                        .shortcut = quickAdd,
                        .everyWindowKey = quickAdd,
                        .onMain = [](core::MainWindowPort& main) { FormTambahCepat::openOver(main.portWindow()); }});
}

} // namespace editors
