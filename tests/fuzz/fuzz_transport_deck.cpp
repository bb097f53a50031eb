// The import of a TRANSPORT input deck on arbitrary bytes, as the File menu
// runs it: the deck read from a file (title, header, entries up to "SENT"),
// then every entry applied to the beam, its emittance and a new block chain
// after the stripper; the save-as question that ends the import is
// cancelled. The chain left is walked for its names and lengths.
#include "fuzz_support.h"

#include "core/state/globals.h"
#include "files/file_commands.h"
#include "files/global_state.h"
#include "optics/block.h"

#include <QString>

namespace {
struct DeckShell : FileCommandShell
{
    QString deck;
    QString OpenFileName(const QString &, const QString &, const QString &) override { return deck; }
    QString SaveFileName(const QString &, const QString &, const QString &) override { return {}; }
    BLOCK *ChooseAppendBlock() override { return nullptr; }
    bool EditComments(QString &) override { return false; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = [] {
        InitLevel = 0;
        AllocateGlobalRecords();
        InitGlobalObjects();
        InitKeyChoicesAndGates();
        return true;
    }();
    (void)started;
    static DeckShell shell;
    static FileCommands commands(shell);
    shell.deck = QString::fromStdString(fuzz::WriteScratchFile("transport-deck", data, size));
    commands.ImportTransportDeck();
    double length = 0;
    int names = 0;
    for (BLOCK *b = FirstBlock; b; b = b->next) {
        length += b->length;
        names += b->name && b->name[0];
    }
    return length > 0 && names < 0;
}
