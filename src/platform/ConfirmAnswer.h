#pragma once

namespace platform {

// The answer of the last Yes/No question of any window (6 = Yes), set by the message boxes
// (desktop/MessageBox.h); kept on this floor so that the shared state below the windows can
// forget it.
inline int ConfirmAnswer = 0;

} // namespace platform
