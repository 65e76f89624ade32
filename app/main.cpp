/*
 * Hands the command line to runGame and returns its exit code.
 */
#include "app/run.h"

int main(int argc, char** argv) {
    return app::runGame(argc, argv);
}
