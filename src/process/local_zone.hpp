#pragma once

#include "process/time_zone.hpp"

namespace obc {

// The machine's local time zone, chosen as the C library chooses it: with TZ unset the zone of
// /etc/localtime; with TZ empty universal time; otherwise TZ without a leading ':' names a zone
// file, by its absolute path or under $TZDIR (/usr/share/zoneinfo when unset), and what is not a
// readable zone file is read as a POSIX TZ rule. A relative name with a ".." in its path is
// never opened: it may name a zone, not a file outside the zones' folder. Universal time when
// nothing fits.
TimeZone localTimeZone();

}  // namespace obc
