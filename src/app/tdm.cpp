#include "tdm.h"
