// The table behind HFILE and HDIRECTORY. HFILE 0, 1 and 2 are the standard handles; the
// others index a small table of handles that the services opened.
#ifndef OS2HOST_WIN32_HANDLES_H
#define OS2HOST_WIN32_HANDLES_H

#include <stdint.h>

#include "win32.h"

// The number for a new handle; false when the table is full.
bool host_add_handle(HANDLE handle, uint32_t* number);
// INVALID_HANDLE_VALUE for a number that names none.
HANDLE host_handle(uint32_t number);
// The handle of a directory that DosOpenDirectory holds; INVALID_HANDLE_VALUE for a number
// of the table's that names none, and for the standard handles.
HANDLE host_held_directory(uint32_t number);
// Takes the handle out of the table (or clears the standard handle) and gives it back.
HANDLE host_remove_handle(uint32_t number);

#endif
