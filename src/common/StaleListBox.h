#pragma once

#include "common/StaleListText.h"

#include <QString>

class QWidget;

namespace common {

// A write was stored but a list showing it could not be read again. These boxes say it as done,
// never as a failure, since a second try would store it twice.
enum class StoredWrite { Saved, Removed };
void ShowListStaleBox(QWidget* parent, StoredWrite write = StoredWrite::Saved);

} // namespace common
