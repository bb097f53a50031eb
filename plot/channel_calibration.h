// Channel calibration of a detector axis: channel = value x slope + offset.
// Sub-plots borrow the record of their axis' detector and label that axis in
// channels.
#pragma once

struct ChannelCalibration
{
    double slope = 1.0;
    double offset = 0.0;
};
