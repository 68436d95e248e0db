#pragma once

#include <QString>

#include <cstddef>
#include <functional>

namespace crypto {

// Overwrites a secret's characters before the string lets them go.
void wipe(QString& text);
// Overwrites the text's characters when this is the last copy holding them (what a box or the
// clipboard let go of, taken before it did), then lets go; a text another copy still shares is
// left to that copy's holder.
void wipeIfLast(QString& text);
// Overwrites `size` bytes at `data` in a way the compiler cannot leave out as a dead store.
void wipeBytes(void* data, std::size_t size);
// Runs `work` in frames below this call's own, then overwrites `bytes` of the stack below it: what
// `work` and everything it called left there (a library's buffers on the stack, the rows a reader
// went through). For work on a thread that reads records, before the thread waits for more.
void runThenWipeStack(const std::function<void()>& work, std::size_t bytes = std::size_t(256) << 10);

} // namespace crypto
