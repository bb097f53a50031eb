// Names of the output ray file of the Monte-Carlo transmission: the file
// name and the titles of the ray quantities that the file's column line
// shows (index = quantity code).
#pragma once

#include <QString>

// The output ray file, "MC_WAVO.ray" until the rays generator chooses
// another; made absolute against the working folder when the file is opened.
extern QString RayFileName;

constexpr int RayFieldCount = 35;
// Titles of the ray quantities, "X [cm]" .. "0 (empty)", then an empty
// entry that ends the list.
extern char RayFieldTitles[RayFieldCount + 1][32];
// The unit letter of X, Y, Radial and Range: 'm' for unit 0 (mm), else 'c'.
void SetRayFieldUnitLetter(int unit);
