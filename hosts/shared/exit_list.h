// The routines that DosExitList keeps, as both hosts keep them: last added, first run.
// Each host guards the list against the ending that it handles (a signal, a console event).
#ifndef OS2HOST_EXIT_LIST_H
#define OS2HOST_EXIT_LIST_H

#include "os2.h"

struct ExitList {
  static constexpr int routines_max = 8;   // the tools add one routine
  PFNEXITLIST routines[routines_max];
  int count;

  // Changes the list: EXLST_ADD puts routine last (ERROR_INVALID_PARAMETER when the list
  // is full); EXLST_REMOVE takes its last place on the list out (ERROR_INVALID_PARAMETER
  // when it is not on it).
  APIRET change(ULONG order, PFNEXITLIST routine) {
    if (order == EXLST_ADD && count < routines_max) {
      routines[count++] = routine;
      return NO_ERROR;
    }
    if (order != EXLST_REMOVE) return ERROR_INVALID_PARAMETER;
    for (int i = count - 1; i >= 0; --i) {
      if (routines[i] != routine) continue;
      for (int j = i; j + 1 < count; ++j) routines[j] = routines[j + 1];
      --count;
      return NO_ERROR;
    }
    return ERROR_INVALID_PARAMETER;
  }

  // Takes the routine to run next off the list and returns it; nullptr when none is left.
  PFNEXITLIST pop_last() { return count > 0 ? routines[--count] : nullptr; }
};

#endif
