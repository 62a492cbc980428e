// The target whose precompiled TestHeaders.h every test program reuses.
#include "TestHeaders.h"
