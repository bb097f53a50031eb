#include "views/main_window_link.h"

#include "widgets/get_main_window.h"

#include <QHash>
#include <QMainWindow>
#include <QMetaMethod>
#include <QMetaObject>

#include <cstring>

QWidget *FindMainWindow()
{
    return GetMainWindow();
}

namespace {
// The index of a class's signal or slot by its text, looked up once for each
// class and text: the main window has hundreds of slots, and the set-up
// column connects seven requests for each of its blocks (GUI thread only).
int MethodIndex(const QMetaObject *meta, const char *text, bool signal)
{
    static QHash<const QMetaObject *, QHash<QByteArray, int>> known[2];
    QHash<QByteArray, int> &indices = known[signal ? 1 : 0][meta];
    const auto it = indices.constFind(QByteArray::fromRawData(text, int(std::strlen(text))));
    if (it != indices.constEnd()) return *it;
    const QByteArray signature = QMetaObject::normalizedSignature(text);
    const int index =
        signal ? meta->indexOfSignal(signature.constData()) : meta->indexOfSlot(signature.constData());
    indices.insert(QByteArray(text), index);
    return index;
}
} // namespace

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
    // SLOT() and SIGNAL() texts carry a leading code digit.
    const int slotIndex = MethodIndex(window->metaObject(), slot + 1, false);
    if (slotIndex < 0) return false;
    const int signalIndex =
        sender && signal && signal[0] == '2' ? MethodIndex(sender->metaObject(), signal + 1, true) : -1;
    // A text that names no signal goes the way of the texts (with Qt's warning).
    if (signalIndex < 0) return QObject::connect(sender, signal, window, slot, type);
    return bool(QObject::connect(sender, sender->metaObject()->method(signalIndex), window,
                                 window->metaObject()->method(slotIndex), type));
}
