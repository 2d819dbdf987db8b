// The run driver: a listing or a run of the selected tests, from parsed options to the report.
#pragma once

#include <vector>

#include "runner/data/io_error.h"
#include "runner/data/record.h"
#include "runner/settings/run_options.h"

namespace runner::run {

// Lists the selected tests in the format of the options.
data::IoStatus console_listing(const settings::RunOptions& options,
                               std::vector<data::TestRecord> records);

// Runs the selected tests; gives whether no test failed.
data::IoResult<bool> console_run(const settings::RunOptions& options,
                                 std::vector<data::TestRecord> records);

}  // namespace runner::run
