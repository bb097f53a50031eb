// The layout pictures of separators and spectrometers that the picture menu
// shows: file name in "wavocfg/labs/" of the root folder and window title.
// The first three are the home laboratories' devices, in the order of the
// menu entries "OSKE at DOKA", "Q5800 at BRAL/KRU" and "K700 at BRAL/KRU";
// the other laboratories are illustrative examples of other set-ups.
#pragma once

struct SeparatorPicture
{
    const char *fileName;
    const char *title;
};

inline constexpr int SeparatorPictureCount = 10;

inline constexpr SeparatorPicture SeparatorPictureTable[SeparatorPictureCount] = {
    {"doka_oske.jpg", "OSKE fragment separator - DOKA, KRU"},
    {"bral_q5800.jpg", "Q5800 fragment separator - BRAL, KRU"},
    {"bral_k700.jpg", "K700 spectrometer - BRAL, KRU"},
    {"aster_fs.jpg", "Four-stage fragment separator - Aster Beam Laboratory, Aster Vale"},
    {"aster_hrs.jpg", "High-resolution spectrometer - Aster Beam Laboratory, Aster Vale"},
    {"lumen_fs.jpg", "Two-stage fragment separator - Lumen Ion Centre, Lumenburg"},
    {"orchard_rs.jpg", "Recoil separator - Orchard Nuclear Institute, Orchard Hill"},
    {"quarry_ms.jpg", "Momentum spectrometer - Quarry Accelerator Facility, Stonequarry"},
    {"tide_wf.jpg", "Wien-filter velocity selector - Tidewater Heavy-Ion Laboratory, Tidewater"},
    {"zephyr_ss.jpg", "Superconducting separator - Zephyr Isotope Centre, Zephyr Bay"},
};
