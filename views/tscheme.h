// The painted scheme of the spectrometer laid over the chart of nuclides.
// Least form: an empty view with the view's signals and its resize slot.
#pragma once

#include <QGraphicsView>

class TScheme : public QGraphicsView
{
    Q_OBJECT
public:
    explicit TScheme(QWidget *parent = nullptr);

signals:
    void sendRenewBlocks();
    void sendBlockEditSignal();
    void sendBlockAcceptanceSignal();
    void sendBlockGeneralSignal();

public slots:
    // Takes the view's size from the scheme settings.
    void schemeResize();
};
