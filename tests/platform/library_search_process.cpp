// restrictLibrarySearch in a process of its own, as it changes how the whole process loads libraries: once
// restricted, a library in the working folder is not found by its bare name, though the system would have
// found it there before (Windows does), and it still loads by its absolute path.
#include "platform/library_search.h"
#include "tests/support/library_loading.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace corvelle::platform {
namespace {

TEST(LibrarySearch, NeverLooksInTheWorkingFolderOnceRestricted)
{
    testing::TempDir shared;
    const std::filesystem::path planted = shared.file(CORVELLE_PLANTED_MODULE_NAME);
    std::filesystem::copy_file(CORVELLE_PLANTED_MODULE, planted);
    testing::WorkingDirectory inShared(shared.path());

    EXPECT_EQ(testing::loadsLibrary(CORVELLE_PLANTED_MODULE_NAME), testing::kLoaderSearchesWorkingFolder)
        << "before the search is restricted";
    restrictLibrarySearch();
    EXPECT_FALSE(testing::loadsLibrary(CORVELLE_PLANTED_MODULE_NAME)) << "by its bare name";
    EXPECT_TRUE(testing::loadsLibrary(planted.string())) << "by its absolute path";
}

}  // namespace
}  // namespace corvelle::platform
