/*
 * Hands the command line to UpdaterProgram and returns its result as the exit code.
 */
#include "updaterprogram.h"

int main(int argc, char* argv[])
{
    return UpdaterProgram::run(argc, argv);
}
