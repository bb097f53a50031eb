// The folders the tests read from and write to: the source tree, the build
// tree and the installed data folder beside the programs. They are compiled
// into one object (test_paths.cpp) rather than into every test, so that the
// compiler cache serves the tests of a clone in any other folder.
#pragma once

extern const char WavoTestSourceDir[];
extern const char WavoTestBinaryDir[];
extern const char WavoTestCfgDir[];

#define WAVO_SOURCE_DIR WavoTestSourceDir
#define WAVO_BINARY_DIR WavoTestBinaryDir
#define WAVO_CFG_DIR WavoTestCfgDir
