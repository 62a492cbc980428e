#include "trimkit/voCalChannels.h"
