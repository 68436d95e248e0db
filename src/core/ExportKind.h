#pragma once

namespace core {

// The two exports of the account being created: the same lines, in a file ending ".xls" or
// ".doc". The command that opens the export chooses it; the window's caption follows it.
enum class ExportKind { Excel, Word };

} // namespace core
