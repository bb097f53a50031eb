// The isotope list file of the Monte-Carlo transmission (".listiso"): one
// isotope per line, "Z<tab>N<tab>R<reaction>" and then the ion's charge in
// every charge-state stage of the configuration ("<tab>26+" each). In memory
// the list is the result snapshot (transmission/result_table.h). Reading
// replaces the snapshot by the file's isotopes and counts the lines.
#pragma once

#include "core/nuclei/element_tables.h"

#include <QByteArray>
#include <QString>

// The isotope list file in use (empty: none), set by the list dialog's OK.
extern QString MCIsotopeListFile;

// Lines are read into a buffer of this size; a longer line is read in
// parts, each handled as a line of its own.
constexpr int IsotopeListLineSize = 1000;
// Reaction codes a list line may carry: those of the result table the list
// is saved from (0 "ProjFrag" .. 8 "ISOL", 9 to 11 the production blocks),
// not only 0..8, so that every list this program writes reads back whole.
constexpr int IsotopeListReactions = ReactionCodeCount;

// What a reading found.
struct IsotopeListReading
{
    int result = -1; // 1 the file was read, 0 it holds no usable isotope, -1 it could not be opened
    int total = 0;   // every line: comments + good + bad + trouble
    int good = 0;    // isotopes with every stage charge
    int bad = 0;     // lines passed over: Z, N or the reaction missing or out of range
    int trouble = 0; // isotopes kept with the charges fully stripped from a missing or wrong one on
    int reactions[IsotopeListReactions] = {}; // good and trouble lines by reaction code
    bool chargesShort = false;   // some line had fewer valid charges than stages
    bool reactionAbsent = false; // some line had no "R"/"r" before its reaction
};

// The charge-state stages of the configuration (0 when it has none).
int IsotopeListStageCount();

// One line: Good, Bad or Trouble; for Good and Trouble, fragment becomes
// the isotope (fully stripped from a failing stage on, every result value 1
// but the reaction code) and reaction its code. Comment lines ('!' or ';'
// first) are Comment. stages: the stage count to read. reactionAbsent is set
// when the line has no "R"/"r" before its reaction.
enum class IsotopeLine { Comment, Good, Bad, Trouble };
class Ccalc;
IsotopeLine ParseIsotopeLine(const char *line, int stages, Ccalc &fragment, int &reaction, bool &reactionAbsent);

// Empties the list, then reads the file into it (at most the snapshot's
// capacity; the counters count every line). A file that opens but holds no
// usable isotope leaves the list as it was (result 0); one that does not
// open empties it (result -1).
IsotopeListReading ReadIsotopeListFile(const QString &path);

// The one warning a reading calls for, empty when none: the short charges
// first, else the absent reaction.
QString IsotopeListWarning(const IsotopeListReading &reading);
// The statistics text of a reading of the file at path; isotopes beyond the
// list's capacity are told as not kept.
QString IsotopeListStatistics(const QString &path, const IsotopeListReading &reading);

// The file text of the result table: the comment line, then one line per row
// (at most the snapshot's capacity) with Z, N, the row's reaction code and
// its stage charges.
QByteArray IsotopeListText();
