#include "views/tnavigation.h"

TNavigation::TNavigation(QWidget *parent) : QGraphicsView(parent)
{
    setFixedSize(232, 139);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}
