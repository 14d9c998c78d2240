// main.cpp — the program: the desktop game, or the headless runner with --headless.
#include "runner/cli.h"

int main(int argc, char** argv) { return cw::runMain(argc, argv); }
