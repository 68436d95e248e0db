#pragma once
// The names the floors above platform write their texts by: ui::Phrase, ui::InBoth and
// ui::KeptPhrase. ui/Captions.h gives them to the windows; code without windows (what the command
// line links) includes this instead, since ui is the window kit.

#include "platform/KeptPhrase.h"
#include "platform/Phrase.h"

namespace ui {

using platform::Phrase;
using platform::InBoth;
using platform::KeptPhrase;

} // namespace ui
