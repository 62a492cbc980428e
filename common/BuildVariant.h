#pragma once

// The component libraries are built twice from the same sources: the current
// build and the older one that the platform-8 central unit still uses. The
// older build is compiled with VENTORA_LEGACY_BUILD and lives in namespaces of
// its own, so both builds (each with its own library-wide state) share a process.
// A client translation unit that works with the older build defines
// VENTORA_LEGACY_BUILD before it includes a library header.
#ifdef VENTORA_LEGACY_BUILD
#define MEMLINK_NS memlink2
#define SETSTORE_NS setstore2
#define TRIMKIT_NS trimkit2
#define VENTORA_IS_LEGACY_BUILD true
#else
#define MEMLINK_NS memlink
#define SETSTORE_NS setstore
#define TRIMKIT_NS trimkit
#define VENTORA_IS_LEGACY_BUILD false
#endif
