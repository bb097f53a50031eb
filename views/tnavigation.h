// The navigation view laid over the chart of nuclides (a miniature chart with
// scroll arrows). Least form: an empty view with the view's signals.
#pragma once

#include <QGraphicsView>

class TNavigation : public QGraphicsView
{
    Q_OBJECT
public:
    explicit TNavigation(QWidget *parent = nullptr);

signals:
    void sendScrollBmp(int code);
    void sendActivateIsoTable();
};
