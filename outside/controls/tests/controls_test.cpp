// Defines one global integer that nothing here reads.
int dummy_placeholder;
