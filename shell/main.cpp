/*
 * Program entry: the command line goes to GameMain, whose result is the exit code.
 */
#include "shell/startup.h"

int main(int argc, char** argv) {
    return GameMain(argc, argv);
}
