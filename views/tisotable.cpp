#include "views/tisotable.h"

#include <QEventLoop>
#include <QGraphicsScene>
#include <QPointer>
#include <QTimer>

std::function<bool(TIsoTable &)> TIsoTable::PickHook;
int TIsoTable::PickTimeoutMs = 10000;

TIsoTable::TIsoTable(QWidget *parent) : QGraphicsView(parent)
{
    setScene(new QGraphicsScene(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

TIsoTable::~TIsoTable()
{
    CancelPick();
}

void TIsoTable::locateAff() {}

void TIsoTable::RepaintAllItems()
{
    scene()->update();
}

void TIsoTable::Rebuild() {}

void TIsoTable::ScrollView(int) {}

bool TIsoTable::PickFromChart()
{
    if (pickLoop) return false; // one pick at a time
    QEventLoop loop;
    pickLoop = &loop;
    pickCancelled = false;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, [&loop] { loop.exit(0); });
    timeout.start(PickTimeoutMs);
    if (PickHook) {
        QPointer<TIsoTable> self(this);
        QTimer::singleShot(0, &loop, [self, &loop] {
            if (!self || !PickHook) return;
            const bool picked = PickHook(*self);
            if (self && self->pickLoop == &loop && !self->pickCancelled) loop.exit(picked ? 1 : 0);
        });
    }
    const int result = loop.exec();
    pickLoop = nullptr;
    return result == 1 && !pickCancelled;
}

void TIsoTable::CancelPick()
{
    if (!pickLoop) return;
    pickCancelled = true;
    pickLoop->exit(0);
}
