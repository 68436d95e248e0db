#pragma once

namespace ui {

// Twips as the screen shows them: 15 to a pixel.
constexpr int kTwipsPerPixel = 15;

constexpr int twipsToPixels(int twips)
{
    return twips / kTwipsPerPixel;
}

} // namespace ui
