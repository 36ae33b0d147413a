// Test support: GDI.
#pragma once

// Fixed-pitch measuring: every character measures charWidth pixels; a font's cell height is
// its character height (|lfHeight|, 16 when 0), ascent 4/5 of it, no external leading.
// 0 returns to the real fonts.
void Win16TestSetFixedPitch(INT16 charWidth);

// The raster device's short cuts for plain fills and one-to-one copies. Off, every blit goes
// the general way, pixel by pixel, so that a test can compare the two; on again at the reset.
void Win16TestRasterShortcuts(BOOL on);
