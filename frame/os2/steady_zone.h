// What the OS/2 variant's local-time conversion adds to stamps.h for its own platform code.
#ifndef FRAME_OS2_STEADY_ZONE_H
#define FRAME_OS2_STEADY_ZONE_H

// While one lives, the conversions take the time zone to be the one it found when it
// began, so that a run of conversions between which nothing sets TZ or calls tzset looks
// at the zone once instead of at every conversion.
class SteadyZone {
 public:
  SteadyZone();
  ~SteadyZone();
  SteadyZone(const SteadyZone&) = delete;
  SteadyZone& operator=(const SteadyZone&) = delete;
};

#endif
