// Tuning of the spectrometer to the setting fragment: the energies and
// momenta of ions along the block chain.
#pragma once

class BLOCK;
class Creglage;

// Momentum (MeV/c) of the setting fragment behind target and stripper,
// computed by carrying it through both (the mean or the peak of the
// stripper's exit momenta by the option BrhoMaxMean; for fission-type
// reactions the energy statistic of BrhoMaxMeanLeftRight). 0 when it does
// not come out; a code of -777 and below when its production fails. The
// working row is left holding the setting fragment.
double SettingFragmentMomentum();
// The same for the ion copied into the setting fragment: what the blocks'
// own momentum query calls (installed as SettingMomentumService). A block may
// ask while a fragment is being transported, so this one leaves the working
// row, the transport's flags and the target's and stripper's working
// distributions, factors and sets as they were.
double SettingFragmentMomentumOf(const Creglage &ion);

// Tunes every optical block behind the stripper to the setting fragment,
// carrying its momentum through the matter on the way, up to and including
// the first Faraday cup. 1 done; -1 no beam or no setting fragment; -2 the
// fragment does not come out of target and stripper (the first selecting
// block is set to rigidity 0); -777 and below as SettingFragmentMomentum.
int TuneSpectrometer();
// The optical block B tuned from the nearest selecting block before it (else
// the stripper), through the matter in between (B's own gas included);
// returns B's rigidity (Tm). An RF separator is switched off.
double SetBrhoFromUpstream(BLOCK *B);
// The optical block B tuned from the first selecting block behind it, the
// matter in between taken back; 0 and B unchanged without one.
double SetBrhoFromDownstream(BLOCK *B);
// Every selecting block behind B tuned from upstream in turn; the rigidity
// of the last one (0 when none).
double SetBrhoDownstreamOf(BLOCK *B);
// Retunes the dispersive block B so that the setting fragment's position
// distribution at B is centred between the slits that follow it (0 mm when
// none is on); blocks without dispersion are left alone. Always 1.
int CentreFragmentInSlits(BLOCK *B);
// From the first selecting block's rigidity (0 without one) and the charge q
// of the primary beam behind the target: the beam energy (MeV/u) in front of
// the target that leaves it with that rigidity, through the target's
// thickness along the tilted path (0 when the summed range is 0); and the
// target thickness (mg/cm2 along the path) that slows the beam from its
// energy to that rigidity (-1 when the rigidity needs more than the beam
// energy).
double BeamEnergyFromFirstBrho(int q);
double TargetThicknessFromFirstBrho(int q);
