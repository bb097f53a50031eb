#include "transmission/analysis/scan_settings.h"

BrhoScanSettings BrhoScanRange;
GasScanRange PressureScanRange;
