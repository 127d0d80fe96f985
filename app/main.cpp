// Corvelle's entry point.
#include "app/widgets/program.h"
#include "platform/library_search.h"

int main(int argc, char** argv)
{
    // Before anything loads a library: none may come from the working folder.
    corvelle::platform::restrictLibrarySearch();
    return corvelle::app::runProgram(argc, argv);
}
