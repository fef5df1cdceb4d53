/*
 * Passes the command line and standard streams to sim::Main, whose result becomes the exit code.
 */
#include <iostream>

#include "app/sim/SimRunner.h"

int main(int argc, char** argv) {
    return sim::Main(argc, argv, std::cout, std::cerr);
}
