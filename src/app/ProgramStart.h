#pragma once

// Runs the program: refuses a second copy, checks the screen, shows the main window and
// runs until it closes. Returns the process exit code.
int RunOrrisdeck(int argc, char* argv[]);
