// Titles of the program's message boxes.
#pragma once

// Information and warning boxes of the dialogs and plots.
inline constexpr const char *AttentionTitle = "\"WAVO++\" -  Attention!";
