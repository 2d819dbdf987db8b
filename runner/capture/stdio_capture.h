// C stdio's side of the capture: printf, puts, fwrite and the like on stdout and stderr.
#pragma once

namespace runner::capture {

// Points stdout and stderr at unbuffered streams that hand every write to the calling thread's
// capture, or else straight to descriptor 1 or 2, for the rest of the process. Unbuffered, so no
// thread's bytes wait in a buffer that another thread's write then flushes to the wrong place:
// the capture buffers each thread's bytes on its own. fflush of either stream hands them over.
//
// The streams keep what C stdio promises of stdout and stderr: fileno gives 1 and 2; freopen
// gives the test the C library's own stream, reopened as asked, and that stream's output is not
// captured; fclose ends the stream for the test (later writes fail) without freeing it, and
// leaves the descriptor open for the rest of the run.
void route_c_stdio();

// Before each test, when C stdio is routed: stdout and stderr are the routed streams again,
// open, without error and unbuffered, and a descriptor that a test's freopen pointed elsewhere
// is what it was before. Changes only what differs.
void restore_c_stdio();

}  // namespace runner::capture
