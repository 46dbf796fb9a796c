#include "runner/game/Runner_Form.h"

// The program's entry. The start-up sequence itself is RunnerMain's.
int main(int argc, char** argv) { return qv::RunnerMain(argc, argv); }
