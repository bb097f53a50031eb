// The isomer list of the transmission engine: one Cisomer per calculated
// nucleus that has isomer records, at most IsomerListCapacity entries. The
// list owns its entries; the engine empties it and refills it from the rows
// of the result table (Ccalc::FindOrAddIsomer).
#pragma once

class Celement;
class Cisomer;

constexpr int IsomerListCapacity = 5000;
extern Cisomer *IsomerList[IsomerListCapacity];
extern int IsomerListLast; // index of the last entry, -1 when empty

// Index of the entry with the same Z and A; -1 for an empty list, -2 when absent.
int FindInIsomerList(const Celement &nucleus);
// Takes ownership; the new index, or -4 (entry deleted) when the list is full.
int AppendToIsomerList(Cisomer *isomer);
// Deletes every entry.
void EmptyIsomerList();
// Clears the list, then adds the isomer entry of every row of the result
// table in table order; returns the index of the last entry.
int RebuildIsomerList();
