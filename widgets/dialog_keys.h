// The keys of the settings dialogs that restore on Cancel: Esc runs the
// dialog's own Cancel (not QDialog's bare reject) and the keypad Enter key
// its OK.
#pragma once

#include <functional>

class QKeyEvent;
class QWidget;

// True when the key was one of the two (or Return, with returnToo) and its
// action ran; other keys go on to the dialog's base handling.
bool RouteDialogKey(QKeyEvent *event, const std::function<void()> &ok, const std::function<void()> &cancel,
                    bool returnToo = false);

// No push button of the dialog takes Return for itself (a focused button
// would otherwise be clicked by it): the key reaches the dialog, whose OK it
// is.
void GiveReturnToDialog(QWidget *dialog);
