#include "E2EUtil.h"
