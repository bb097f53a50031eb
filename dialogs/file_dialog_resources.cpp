/*
 * Registers the file_dialogs icon set once per run, however many dialogs ask.
 */
#include "dialogs/file_dialog_resources.h"

#include <QtGlobal>

static void RegisterFileDialogResources()
{
    Q_INIT_RESOURCE(file_dialogs);
}

void InitFileDialogResources()
{
    static const bool done = (RegisterFileDialogResources(), true);
    (void)done;
}
