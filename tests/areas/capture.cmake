# What tests print through every library and from every thread, captured per test, end to end.
