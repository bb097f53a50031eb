// The icons of the file dialogs live in the GUI library's resources, which a
// static library registers only when asked: each dialog calls this first.
#pragma once

void InitFileDialogResources();
