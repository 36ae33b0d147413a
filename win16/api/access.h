// USER: what a screen reader reads of a window that draws its own text.
#pragma once

// A window whose painting shows words that are not its window text answers this with them:
// wParam the buffer's size, lParam the buffer (Windows-1252, lines separated by '\n'); the
// result is the length copied. 0 (the default) means the window text stands for the window.
// The layer asks after every painting of such a window and tells the screen reader when
// the words have changed.
#define WM_GETACCTEXT 0x003D

// A control that draws a value of its own (a grid of colours, a slider) answers this with the
// value in words, in the manner of WM_GETACCTEXT. Its name stays its label's or its window
// text; the layer reads the value after every painting and tells the screen reader of a change.
#define WM_GETACCVALUE 0x003E
