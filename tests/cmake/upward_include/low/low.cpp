/*
 * Passes on the value of high_value(), so it needs the header from high/.
 */
#include "high/high.h"
int low_value() { return high_value(); }
