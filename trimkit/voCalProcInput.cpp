#include "trimkit/voCalProcInput.h"
