// Defines one function that returns the constant 3 and includes nothing.
int model_value() { return 3; }
