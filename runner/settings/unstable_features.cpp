// Linked into a test program (CMake: testrunner::unstable_features), this builds the program
// with unstable features enabled: it accepts -Z unstable-options, and with it the JSON and JUnit
// formats, without UNSTABLE_BOOTSTRAP in the environment.
extern "C" {
extern const bool testrunner_unstable_features;
const bool testrunner_unstable_features = true;
}
