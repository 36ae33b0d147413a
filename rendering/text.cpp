// The plain text of a quote text, as other programs and scripts get it. Kept apart from the
// pictures: a print for a script links it without any window or drawing.
#include "rendering/rendering.h"

#include <cstring>

// The text is read up to its terminator or the end of its field, whichever comes first.
void ExpandQuoteText(LPCSTR text, LPSTR out)
{
    size_t length = strnlen(text, QUOTE_TEXT_SIZE - 1);
    size_t used = 0;
    WORD byline = 0;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c == ' ' && i + 2 < length && text[i + 1] == '-' && text[i + 2] == ' ') {
            out[used++] = '\r';
            out[used++] = '\n';
            out[used++] = '\t';
            byline = 1;
            out[used++] = ' ';
        } else if (c == '^') {
            out[used++] = '\r';
            out[used++] = '\n';
            if (byline)
                out[used++] = '\t';
        } else {
            out[used++] = c;
        }
    }
    if (length != 0) {
        out[used++] = '\r';
        out[used++] = '\n';
    }
    out[used] = 0;
}
