// The one- and two-dimensional peak search as its least window: titled,
// opened window-modal without waiting, freeing itself when closed. It owns
// what the search reads and writes; its cells and commands come with the
// peak-search window.
#pragma once

#include "files/spectra/peak_search.h"
#include "widgets/least_modeless_dialog.h"

namespace Ui {
class TBiDlg;
}

class TBiDlg : public LeastModelessDialog<Ui::TBiDlg>
{
    Q_OBJECT
public:
    explicit TBiDlg(QWidget *parent);
    ~TBiDlg() override;

    // The input and output descriptions, the result file, the output flag and
    // the one-dimensional model spectrum of this window's searches.
    BiSearchData searchData;
};
