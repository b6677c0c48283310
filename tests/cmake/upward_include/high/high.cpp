/*
 * Defines the function that its header declares; it returns the constant 2.
 */
#include "high/high.h"
int high_value() { return 2; }
