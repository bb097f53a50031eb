#include "views/main_window_link.h"

#include "widgets/get_main_window.h"

#include <QMainWindow>
#include <QMetaObject>

QWidget *FindMainWindow()
{
    return GetMainWindow();
}

bool ConnectToMainWindow(QObject *sender, const char *signal, const char *slot, Qt::ConnectionType type)
{
    QWidget *window = FindMainWindow();
    if (!window || !slot || !*slot) return false;
    // SLOT() texts carry a leading code digit.
    const QByteArray signature = QMetaObject::normalizedSignature(slot + 1);
    if (window->metaObject()->indexOfSlot(signature.constData()) < 0) return false;
    return QObject::connect(sender, signal, window, slot, type);
}
