// The page of one nucleus: its transmission statistics (mode 0) or its
// data-base information (mode 1). For now a text window titled with the
// nucleus.
#pragma once

#include "app/list_windows.h"

class Celement;

class TShowCalc : public TListWinString
{
    Q_OBJECT

public:
    TShowCalc(QWidget *parent, const Celement &nucleus, int mode);

    int PageMode() const { return pageMode; }

private:
    int pageMode;
};
