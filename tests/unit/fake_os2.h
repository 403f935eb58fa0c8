/*
 * Declares the settings that steer the fake OS/2 calls' answers.
 */
#ifndef TESTS_UNIT_FAKE_OS2_H
#define TESTS_UNIT_FAKE_OS2_H

#include "os2.h"

struct FakeOs2 {
  APIRET query_result = NO_ERROR;
  FILESTATUS3 record{};
  DATETIME now{};
};

extern FakeOs2 fake_os2;

#endif
