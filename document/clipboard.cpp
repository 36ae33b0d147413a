// The clipboard commands. Filled in later; until then Cut, Copy and Paste do nothing.
#include "document/document.h"

void CutQuote()
{
}

void CopyQuote()
{
}

void PasteQuote()
{
}
