// Staged creation and release of the global state. Each stage raises
// InitLevel to its own value (1 records, 6 global objects); the release runs
// in the reverse order and frees only what exists.
#pragma once

// Gas densities of the elements, g/cm3 (Z 0..200): the element density / 1000,
// and the tabulated gas density for H, He, N, O, Ne, Ar, Kr and Xe.
extern double GasStateDensity[201];

// Stage 1: the options record, the "Resolution" record, the default block
// chain (target and stripper first), its charge-state stages and the
// result-column layout.
void AllocateGlobalRecords();

// Stage 2: loads the decay-mode map (and the discovery map); -1 when the
// decay-mode map cannot be loaded (the start-up then ends the program), else 1.
int AllocateChartMaps();

// The first step of reading the preferences (level 5): the mass-table set
// (data-base table, liquid-drop variant 2), the half-life and branching tables
// and the ionisation-energy table ("wavocfg/ionization.csv").
void CreateNuclearTables();

// Stage 6: the gas densities, start values of the options, the primary beam
// (48Ca20+ at 140 MeV/u, 1 pnA) and the settings and current fragments
// (42S fully stripped).
void InitGlobalObjects();

// Frees the objects of the stages above 1 that exist (beam, fragments; the
// mass-table set and the ionisation table).
void ReleaseGlobalObjects();

// Frees what stage 1 made: the layout, the block chain (from its tail), the
// "Resolution" record and the options record.
void ReleaseGlobalRecords();
