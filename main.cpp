/*
 * Hands the command line to tavrendoMain and returns its result.
 */
#include "app/AppMain.h"

int main(int argc, char** argv)
{
    return tavrendoMain(argc, argv);
}
