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
    // A widget inside the main window reaches it through its parents: the
    // search among the top-level widgets goes through every widget there is,
    // which for each of a few thousand block widgets made the column's
    // rebuild quadratic in their number.
    QWidget *window = nullptr;
    if (sender && sender->isWidgetType()) {
        QWidget *top = static_cast<QWidget *>(sender)->window();
        if (qobject_cast<QMainWindow *>(top) && top->objectName() == "MainWindow") window = top;
    }
    if (!window) window = FindMainWindow();
    if (!window || !slot || !*slot) return false;
    // SLOT() texts carry a leading code digit.
    const QByteArray signature = QMetaObject::normalizedSignature(slot + 1);
    if (window->metaObject()->indexOfSlot(signature.constData()) < 0) return false;
    return QObject::connect(sender, signal, window, slot, type);
}
