// C stdio's side of the capture: printf, puts, fwrite and the like on stdout and stderr.
#pragma once

namespace runner::capture {

// Points stdout and stderr at unbuffered streams that hand every write to the calling thread's
// capture, or else straight to descriptor 1 or 2, for the rest of the process. Unbuffered, so no
// thread's bytes wait in a buffer that another thread's write then flushes to the wrong place:
// the capture buffers each thread's bytes on its own. fflush of either stream hands them over.
void route_c_stdio();

}  // namespace runner::capture
