// The host zone that the stamps and the clock are shown in.
#ifndef OS2HOST_ZONE_H
#define OS2HOST_ZONE_H

// Makes the C library take the zone as TZ names it now, as localtime() would. It asks
// again only when TZ's text has changed since the last call: with TZ unset, each tzset()
// looks at the system zone file once more, a file system call per stamp otherwise.
void host_follow_zone();

#endif
