// The registration database entries of the class. Filled in later; start-up goes on as if
// they had been written.
#include "document/document.h"

BOOL WriteRegistrationEntries()
{
    return 1;
}
