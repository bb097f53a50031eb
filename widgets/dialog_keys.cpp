/*
 * Routes a dialog's keys to its own OK and Cancel actions, and frees Return from the push buttons
 * so that it can arrive here.
 */
#include "widgets/dialog_keys.h"

#include <QKeyEvent>
#include <QPushButton>

bool RouteDialogKey(QKeyEvent *event, const std::function<void()> &ok, const std::function<void()> &cancel,
                    bool returnToo)
{
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return true;
    }
    // Qt reports the main Return key as Key_Return, so returnToo adds it separately.
    if ((event->key() == Qt::Key_Enter && (event->modifiers() & Qt::KeypadModifier)) ||
        (returnToo && event->key() == Qt::Key_Return)) {
        ok();
        return true;
    }
    return false;
}

void GiveReturnToDialog(QWidget *dialog)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}
