/*
 * Runs the headless game from the command line, keeping the trace on stdout apart from messages on
 * stderr.
 */
#include <iostream>

#include "app/sim/SimRunner.h"
#include "engine/QuitSignals.h"

int main(int argc, char** argv) {
    engine::QuitSignals::Install();
    return sim::Main(argc, argv, std::cout, std::cerr);
}
