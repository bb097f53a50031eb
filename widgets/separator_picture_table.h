// The layout pictures of separators and spectrometers that the picture menu
// shows: file name in "wavocfg/labs/" of the root folder and window title.
// The first three are the home laboratory's devices; the other laboratories
// are illustrative examples of other set-ups.
#pragma once

struct SeparatorPicture
{
    const char *fileName;
    const char *title;
};

inline constexpr int SeparatorPictureCount = 10;

inline constexpr SeparatorPicture SeparatorPictureTable[SeparatorPictureCount] = {
    {"bral_q5800.jpg", "Q5800 fragment separator - BRAL, KRU"},
    {"bral_rfs.jpg", "RF-kicker separator - BRAL, KRU"},
    {"bral_gfs.jpg", "Gas-filled separator - BRAL, KRU"},
    {"aster_fs.jpg", "Four-stage fragment separator - Aster Beam Laboratory, Aster Vale"},
    {"aster_hrs.jpg", "High-resolution spectrometer - Aster Beam Laboratory, Aster Vale"},
    {"lumen_fs.jpg", "Two-stage fragment separator - Lumen Ion Centre, Lumenburg"},
    {"orchard_rs.jpg", "Recoil separator - Orchard Nuclear Institute, Orchard Hill"},
    {"quarry_ms.jpg", "Momentum spectrometer - Quarry Accelerator Facility, Stonequarry"},
    {"tide_wf.jpg", "Wien-filter velocity selector - Tidewater Heavy-Ion Laboratory, Tidewater"},
    {"zephyr_ss.jpg", "Superconducting separator - Zephyr Isotope Centre, Zephyr Bay"},
};
