#include "trimkit/voCalProcedures.h"
