#include "runner/game/Runner_Form.h"

// Marks this program as the runner that games are packed onto: qvpack refuses a file
// without this section (another program would start in place of the game).
extern "C" {
__attribute__((used, section(".qvrunner"))) const char QvRunnerMark[] = "qvrunner";
}

// The program's entry. The start-up sequence itself is RunnerMain's.
int main(int argc, char** argv) { return qv::RunnerMain(argc, argv); }
