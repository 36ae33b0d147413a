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

// A window that draws parts a reader visits one at a time (the links of a help topic) answers
// this: wParam the part's number from 0, lParam an ACCPART to fill, the result TRUE when there
// is such a part; with lParam 0 the result is the number of parts. The layer asks afresh each
// time a reader looks, so the parts may change with every painting. A window that moves the
// keyboard among its parts tells the reader itself, as the help topic does.
#define WM_GETACCPART 0x003F
// The reader pressed a part: do what a click on it does. wParam the part's number; TRUE when done.
#define WM_ACCPARTACTION 0x0040

#define ACCPART_LINK 1                  // role: a jump to another place
#define ACCPART_FOCUSED 0x0001          // state: it has the keyboard when its window has

typedef struct tagACCPART {
    WORD role;
    WORD state;
    RECT rc;                            // where it shows, in the window's client coordinates
    char name[256];                     // its words, Windows-1252
} ACCPART;
