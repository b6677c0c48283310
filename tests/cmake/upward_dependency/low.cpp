// Defines one function that returns the constant 1 and calls nothing.
int low_value() { return 1; }
