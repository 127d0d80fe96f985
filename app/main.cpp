// Corvelle's entry point.
#include "app/widgets/program.h"

int main(int argc, char** argv)
{
    return corvelle::app::runProgram(argc, argv);
}
