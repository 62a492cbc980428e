#define VENTORA_LEGACY_BUILD
#include "ventora/app/LinkUnitsLeftUnlocked.cpp"
