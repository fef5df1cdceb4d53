/*
 * Starts the desktop game with the process's arguments and standard streams.
 */
#include <iostream>

#include "app/desktop/DesktopGame.h"

int main(int argc, char** argv) {
    return desktop::Main(argc, argv, std::cout, std::cerr);
}
