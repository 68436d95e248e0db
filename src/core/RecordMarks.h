#pragma once

#include "core/DataCategory.h"
#include "db/RecordId.h"
#include "platform/Phrase.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace core {

// The small marks a list of records shows beside each line (Quick Find's "Marks" column): "2FA"
// where a two-factor secret is kept, a warning sign where the session's health report found a
// problem. Each comes from a provider its own library adds when the program starts, so the
// window that shows them knows none of those libraries; providers are asked in the order they
// were added, and a line's marks are theirs joined.

// A record of the list, as the window found it.
struct MarkedRecord {
    DataCategory category;
    qint64 rowid = 0;
    db::RecordId id; // its record id; null when it could not be read
};

// One provider's mark of one record, and what its tip says; empty text: no mark.
struct RecordMark {
    QString text;
    QString tip;
};

// What a provider answers for a list it read: the mark of the record at an index of that list,
// asked whenever the line is drawn (a mark may change after the list was read).
using ListMarks = std::function<RecordMark(std::size_t index)>;

// The short-lived code a record's mark stands for (the current code of its two-factor secret).
struct RecordCode {
    enum class State { None, Unreadable, Ready };
    State state = State::None;
    QString code;                  // Ready: the code; the caller wipes it when done
    int secondsLeft = 0;           // Ready: how long it holds
    platform::Phrase refusal = {"", ""}; // Unreadable: why the secret cannot be read
};

struct RecordMarkProvider {
    const char* name;
    // Reads what the marks of `records` need, in one go (may throw db::Error: the caller says
    // it beside the list and shows the others' marks).
    std::function<ListMarks(const std::vector<MarkedRecord>& records)> read;
    // A window showing marks opened: a provider may begin preparing them (in the background).
    std::function<void()> wanted{};
    // The code this provider's mark stands for, of the record whose id is given; none when the
    // provider offers no code.
    std::function<RecordCode(const db::RecordId& recordId)> code{};
};

// Adds `provider` at the end of the list; one of the same name is replaced in its place.
void addRecordMarks(RecordMarkProvider provider);
std::vector<RecordMarkProvider> recordMarkProviders();
// The code of the first provider offering one; State::None when none does.
RecordCode recordCode(const db::RecordId& recordId);
// Whether any provider was added, and the reset (the shared-state list's piece).
bool anyRecordMarks();
void forgetRecordMarks();

// Providers say through it that marks they answered may have changed (a report landed or went):
// a window showing marks draws its lines again.
class RecordMarksNotice : public QObject {
    Q_OBJECT
public:
    static RecordMarksNotice& instance();
    void tell() { emit changed(); }

signals:
    void changed();
};

} // namespace core
