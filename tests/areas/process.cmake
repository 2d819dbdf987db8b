# Process start-up, signals and the ways a test can end the process, end to end.
