#include "views/main_window_link.h"

#include <QApplication>
#include <QMainWindow>
#include <QMetaObject>
#include <QWidget>

QWidget *FindMainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w) && w->objectName() == "MainWindow") return w;
    return nullptr;
}

bool ConnectToMainWindow(QObject *sender, const char *signal, const char *slot)
{
    QWidget *window = FindMainWindow();
    if (!window || !slot || !*slot) return false;
    // SLOT() texts carry a leading code digit.
    const QByteArray signature = QMetaObject::normalizedSignature(slot + 1);
    if (window->metaObject()->indexOfSlot(signature.constData()) < 0) return false;
    return QObject::connect(sender, signal, window, slot);
}
