// The provided main's start: as InitGoogleTest, and the arguments that are not options also go
// to the runner, as its name filters.
#pragma once

namespace testing::internal {

void init_from_main(int* argc, char** argv);

}  // namespace testing::internal
