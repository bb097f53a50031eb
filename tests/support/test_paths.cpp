/*
 * Stores three path macros as constant character arrays.
 */
#include "test_paths.h"

// Const arrays link externally only through the header's extern declarations.
const char WavoTestSourceDir[] = WAVO_TEST_SOURCE_DIR;
const char WavoTestBinaryDir[] = WAVO_TEST_BINARY_DIR;
const char WavoTestCfgDir[] = WAVO_TEST_CFG_DIR;
