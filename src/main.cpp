/*
 * Hands the command line to RunOrrisdeck and returns its exit code.
 */
#include "app/ProgramStart.h"

int main(int argc, char* argv[]) {
    return RunOrrisdeck(argc, argv);
}
