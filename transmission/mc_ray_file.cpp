#include "transmission/mc_ray_file.h"

QString RayFileName = "MC_WAVO.ray";

char RayFieldTitles[RayFieldCount + 1][32] = {"X [cm]",
                                              "X'(Theta) [mrad]",
                                              "Y [cm]",
                                              "Y'(Phi) [mrad]",
                                              "dP/P [%]",
                                              "Radial [cm]",
                                              "Angle [mrad]",
                                              "Energy [MeV/u]",
                                              "TKE [MeV]",
                                              "Momentum [GeV/c]",
                                              "Brho [T*m]",
                                              "Erho [MJ/C]",
                                              "Length from Target [m]",
                                              "Time from Target [ns]",
                                              "Energy Loss (MeV)",
                                              "Range (mm)",
                                              "Reaction",
                                              "Cross Section (mb)",
                                              "Velocity   [cm/ns]",
                                              "Velocity_Z [cm/ns]",
                                              "Velocity_X [cm/ns]",
                                              "Velocity_Y [cm/ns]",
                                              "Velocity_XY [cm/ns]",
                                              "Beta",
                                              "Gamma",
                                              "Mass (amu)",
                                              "A (mass number)",
                                              "Z (atomic number)",
                                              "N  (neutron number)",
                                              "q (ion charge)",
                                              "Z-q",
                                              "A/q",
                                              "A-2q",
                                              "A-3q",
                                              "0 (empty)",
                                              ""};

void SetRayFieldUnitLetter(int unit)
{
    const char letter = unit == 0 ? 'm' : 'c';
    RayFieldTitles[0][3] = letter;
    RayFieldTitles[2][3] = letter;
    RayFieldTitles[5][8] = letter;
    RayFieldTitles[15][7] = letter;
}
