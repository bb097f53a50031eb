#include "plot/tgraph2.h"

#include "app/get_main_window.h"
#include "transmission/result_table.h"

#include <QDebug>
#include <QMainWindow>

#include <algorithm>

namespace {

struct Pair
{
    const char *title;
    int x, y; // observable codes of DetectorSetup
};

const Pair Pairs[TGraph2::PairCount] = {
    {"dE-ToF", 3, 1},   {"TKE-ToF", 3, 0}, {"dE-TKE", 0, 1},    {"dE-dE2", 1, 2},
    {"dE-X", 4, 1},     {"dE-Y", 6, 1},    {"TKE-X", 4, 0},     {"TKE-Y", 6, 0},
    {"ToF-X", 3, 4},    {"ToF-Y", 3, 6},   {"X-Y", 4, 6},       {"X-X2", 4, 5},
    {"Range-X", 4, 11}, {"Z-A/q", 8, 7},   {"Z vs A-2q", 9, 7}, {"Z vs A-3q", 10, 7},
};

} // namespace

const char *TGraph2::PairTitle(int index)
{
    return index >= 0 && index < PairCount ? Pairs[index].title : nullptr;
}

TGraph2::TGraph2(QWidget *parent, int index, int count) : TGraph(parent, 20, 2)
{
    pairIndex = index >= 0 && index < PairCount ? index : 0;
    const int rows = ResultTableLast + 1;
    fragmentCount = count <= 0 ? rows : std::min(count, rows);
    detectors.xCode = Pairs[pairIndex].x;
    detectors.yCode = Pairs[pairIndex].y;
    SetTitle(Pairs[pairIndex].title);
    if (QMainWindow *main = GetMainWindow()) {
        connect(this, SIGNAL(sendRenewBlocks()), main, SLOT(CmRenewBlocks()), Qt::QueuedConnection);
        connect(this, SIGNAL(sendPlotOptions()), main, SLOT(on_action_PlotOptions_triggered()),
                Qt::QueuedConnection);
    }
}

TGraph2::~TGraph2() = default;

void TGraph2::FindDetectorBlocks()
{
    qDebug() << "TGraph2::FindDetectorBlocks" << detectors.xCode << detectors.yCode;
}

bool TGraph2::Build()
{
    FindDetectorBlocks();
    if (ResultTableLast < 0 || fragmentCount <= 0) {
        // Nothing calculated: the window goes without a word.
        building = false;
        close();
        return false;
    }
    return !closed;
}
