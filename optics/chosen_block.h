// The block the user picked in the set-up scheme views (or a design dialog,
// or the plot dispatcher); null when none. The configuration summary writes
// it highlighted, and the settings summary of line 0 clears it.
#pragma once

class BLOCK;
extern BLOCK *SelectedBlock;
