// The File menu's import of a TRANSPORT input deck in the started main
// window, headless: a deck of a BEAM entry and a repeated cell of drifts,
// quadrupoles and bends (200, 1000 and 2000 elements, the last the import's
// bound), read, turned into a new block chain after the stripper and shown in
// the rebuilt block column, with the event loop's turn that follows the menu
// command; the save-as question that ends the import is cancelled. Each run
// replaces the chain the one before made.
#include "bench/gui/bench_main_window.h"
#include "core/state/globals.h"
#include "files/file_commands.h"
#include "optics/block.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A main window whose open dialog answers with the deck and whose save-as
// dialog is cancelled.
class DeckWindow : public MainWindow
{
public:
    QString deck;
    QString OpenFileName(const QString &, const QString &, const QString &) override { return deck; }
    QString SaveFileName(const QString &, const QString &, const QString &) override { return {}; }
};

QString WriteDeck(const QTemporaryDir &dir, int elements)
{
    QByteArray text = "Bench line\n0\n1.0 0.5 1.0 0.5 1.0 0.0 0.2 1.2 /BEAM/ ;\n";
    static const char *const cell[] = {"3.0 0.5 ;", "5.0 0.3 4.0 3.0 ;", "3.0 0.5 ;", "4.0 1.0 8.0 ;"};
    for (int i = 1; i < elements; ++i) text += QByteArray(cell[i % 4]) + "\n";
    const QString path = dir.filePath(QString("deck%1.dat").arg(elements));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(text);
    return path;
}

void BM_TransportImport(benchmark::State &state)
{
    DeckWindow &w = BenchMainWindow<DeckWindow>();
    QTemporaryDir dir;
    w.deck = WriteDeck(dir, int(state.range(0)));
    QAction *import = w.findChild<QAction *>("action_TRANSPORTcode");
    // The command, then the event loop's turn that lays the column out, as
    // after a menu command.
    for (auto _ : state) {
        import->trigger();
        QApplication::processEvents();
    }
    int blocks = 0;
    for (BLOCK *b = StripperBlock ? StripperBlock->next : nullptr; b; b = b->next) ++blocks;
    state.counters["blocks"] = blocks;
    state.counters["rebuilds"] = w.BlockRenewalCount();
}
BENCHMARK(BM_TransportImport)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(TransportMaxElements)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
