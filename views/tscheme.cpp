#include "views/tscheme.h"

#include <QGraphicsScene>

TScheme::TScheme(QWidget *parent) : QGraphicsView(parent)
{
    setScene(new QGraphicsScene(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    schemeResize();
}

void TScheme::schemeResize()
{
    setFixedSize(240, 120);
}
