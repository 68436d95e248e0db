#include "export/WindowRows.h"

#include "core/WindowHooks.h"
#include "export/FormEkstrakDataKeText.h"
#include "export/FormExportDataToExcel.h"
#include "login/FormBuatAkunBaru.h"

namespace account_export {
namespace {
// The account window stays open and blocked under the modal window, so reading it at each use
// gives the entries as they stand.
AccountReader readerOf(login::FormBuatAkunBaru& account)
{
    return [&account] { return AccountView{account.entry(), account.captions()}; };
}
} // namespace

void installWindowRows()
{
    core::WindowHooks& hooks = core::windowHooks();
    hooks.summaryWindow = [](login::FormBuatAkunBaru& account) {
        FormEkstrakDataKeText::showFor(&account, readerOf(account));
    };
    hooks.exportWindow = [](login::FormBuatAkunBaru& account, core::ExportKind kind) {
        FormExportDataToExcel::showFor(&account, kind, readerOf(account));
    };
}

} // namespace account_export
