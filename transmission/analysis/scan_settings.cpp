/*
 * Holds the one shared instance of both scan settings records.
 */
#include "transmission/analysis/scan_settings.h"

BrhoScanSettingsRecord BrhoScanSettings;
GasScanRangeRecord GasScanRange;
