// Sonhall2: the jukebox server.
#include "server/run_program.h"

int main(int argc, char** argv) {
    return sonhall::RunProgram(argc, argv);
}
