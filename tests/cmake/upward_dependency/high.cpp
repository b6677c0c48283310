// Defines one function that returns the constant 2 and needs no header.
int high_value() { return 2; }
