// Tavelmir: the word processor's entry point.
#include "shell/startup/ProgramStartup.h"

int main(int argc, char** argv) { return tavelmir::RunProgram(argc, argv); }
