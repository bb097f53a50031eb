// WAVO++ program entry.
#include "app/startup.h"

int main(int argc, char **argv)
{
    return RunProgram(argc, argv);
}
