// Pictures of the program's windows, for looking at them without a screen:
//   window_pictures OUTDIR [project or configuration]
// runs the whole start-up offscreen, asking nothing (messages go to the
// debug stream, questions take their default answer), with the file given as
// the program's command line would give it, and writes
//   OUTDIR/main_window.png   the main window at 1280 x 800
//   OUTDIR/scheme.png        its set-up scheme
//   OUTDIR/main_window_results.png  the same after a few nuclei around the
//                            settings fragment were calculated
//   OUTDIR/nucleus_page.png  the page of the settings fragment (a right click
//                            on its cell), and nucleus_page_on_screen.png the
//                            screen with the page over the main window
//   OUTDIR/setting_fragment_chooser.png  the "Setting Fragment" chooser, and
//                            setting_fragment_chooser_picked.png the same
//                            reopened after its Nuclides button and a click on
//                            the chart (each also _on_screen over the window)
//   OUTDIR/plot_window.png   a plot window of four sample sub-plots;
//                            contour_dialog.png the contour dialog with a
//                            contour loaded from a file, and set_axis_dialog.png
//                            the axis scales dialog on that window (each also
//                            _on_screen over the main window); methods_dialog.png
//                            the drawing methods of a two-sub-plot window,
//                            ident_dialog.png the identification labels of a
//                            chart plot, ident_option_dialog.png its label
//                            style and zscale_dialog.png its logarithmic
//                            colour scale (all but the style also _on_screen)
//   OUTDIR/wedge_profile.png the wedge-profile dialog of the start-up
//                            chain's wedge (1000 mg/cm2, D1's slits at
//                            +-10 mm) after its angles were calculated,
//                            wedge_profile_on_screen.png the same over the
//                            main window, wedge_angle_plot.png its four-panel
//                            plot and curved_profile.png the curved-profile
//                            dialog with the achromatic profile calculated
//   OUTDIR/mc_transmission_run.png  a Monte-Carlo transmission map while its
//                            run generates events
//   OUTDIR/mc_setting_fragment_run.png  the Monte-Carlo run of the setting
//                            fragment started from the transmission dialog
//                            (X and Y at the last block), and
//                            mc_statistics.png its statistics by blocks
//                            (mc_statistics_on_screen.png over the main window)
//   OUTDIR/identification_plot.png  the dE-ToF identification plot of the
//                            calculated nuclei (2D-Plot menu)
//   OUTDIR/printout_dialog.png  the separator-settings printout dialog after
//                            reading a sample printout, and
//                            printout_dialog_on_screen.png over the main window
//   OUTDIR/minimiser_settings.png  the minimiser settings dialog, and
//                            minimiser_settings_on_screen.png over the main
//                            window; minimiser_log_00.png ... _11.png the four
//                            logs of its example run (Jacobian, box)
//   OUTDIR/slits_dialog.png  the slits and acceptance dialog, opened by a click
//                            on the slits table of a block of the set-up column,
//                            and slits_dialog_on_screen.png the same over the
//                            main window
//   OUTDIR/abrasion_fission.png, abrasion_fission_hints.png  the abrasion-
//                            fission dialog for 238U at 1 GeV/u before and
//                            after Calculate (abrasion_fission_on_screen.png
//                            over the main window), fission_excitation_functions.png
//                            its plot, abrasion_fission_restore.png the restore dialog
//   OUTDIR/csev_dialog.png   the CSEV file dialog on a file of excited nuclei;
//                            pickup_dialog.png the pick-up generator after
//                            Calculate; pickup_map.png the chart of its saved file
//   OUTDIR/evaporation_calculator.png  the evaporation calculator after a
//                            mode 1 calculation of 48Ca on the target, final
//                            nucleus 42S (and _on_screen over the main window);
//                            evaporation_residues.png, evaporation_excitation_panels.png,
//                            evaporation_channel_analysis.png its plots;
//                            initial_prefragments.png (and _on_screen) the
//                            prefragments of 42S, initial_prefragments_log.png their log;
//                            last_z_dialog.png and last_z_sr_dialog.png the two
//                            last-Z questions
//   OUTDIR/mc_input_rays.png the Monte-Carlo input rays dialog on a file of
//                            rays (mc_input_rays_on_screen.png over the main
//                            window); mc_isotope_list.png the isotope list
//                            dialog on a list written from the calculated
//                            nuclei (and _on_screen), mc_isotope_list_statistics.png
//                            the statistics window of its reading
//   OUTDIR/periodic_table.png, compound_dictionary.png (and
//                            compound_dictionary_list.png, its open list of
//                            plastics; compound_dictionary_on_screen.png, the
//                            dictionary over the main window),
//                            absorbed_dose.png, gas_density.png,
//                            tilt_angle.png, thickness_calibration.png  the
//                            material editor's tools
//   OUTDIR/dipole_editor.png the editor of the first dipole as the block-edit
//                            command opens it, dipole_editor_resized.png the
//                            same made larger, dipole_editor_on_screen.png
//                            the editor over the main window
//   OUTDIR/mechanism_<tab>.png  the production-mechanism dialog on each of its
//                            four tabs (reactions, energy_loss, charge,
//                            databases), mechanism_on_screen.png the dialog
//                            over the main window, and
//                            charge_state_suppression.png its suppression values
//   OUTDIR/cs_fit_minimization.png  the cross-section fit window as the menu
//                            command opens it, cs_fit_minimization_on_screen.png
//                            over the main window, and cs_fit_ready.png after
//                            "Make items  1-3 " with two user cross sections
//   OUTDIR/cs_grid_settings.png  the grid-analysis settings
//   OUTDIR/general_block_settings.png, calibration_file.png and
//                            dipole_transport.png  the three sub-dialogs
//                            opened from the first dipole's editor (each also
//                            _on_screen over the main window), and
//                            dipole_transport_listing.png the listing of one
//                            Calculate; block_optical_matrix.png (and
//                            _on_screen) the dipole's optical matrix dialog,
//                            spectrometer_matrix.png its spectrometer matrix
//   OUTDIR/beam_dialog.png   the beam dialog opened by a click on the beam
//                            summary's energy cell, switched to cm, with x
//                            and y a correlated pair; beam_dialog_on_screen.png
//                            the same over the main window
//   OUTDIR/ifn_analyser.png  the initial-fissile-nuclei analyser after both
//                            steps for 238U at 1 GeV/u and 132Sn (a small
//                            region: Z >= 85, N >= 135, 0.5 mb), and
//                            ifn_analyser_on_screen.png over the main window;
//                            ifn_list_dialog.png its isotope-list dialog on a
//                            three-nucleus list; ifn_channels_chart.png and
//                            ifn_fissile_nuclei_chart.png its two charts and
//                            ifn_excitation_plot.png the excitation of the
//                            initial fission fragments
//   OUTDIR/prefragment_excitation.png  the prefragment excitation-energy
//                            dialog for 40Ar from the 48Ca beam (also
//                            _on_screen), and prefragment_excitation_plot.png
//                            its comparison against the prefragment mass
//   OUTDIR/target_wedge_settings.png  the target-and-wedge optimisation
//                            settings (also _on_screen), and
//                            target_wedge_settings_two_wedges.png in the
//                            "Wedge & Wedge" mode; charge_state_statistics.png
//                            the charge-state optimisation statistics
//   OUTDIR/batch_mode.png  the batch rate-calculation dialog in beam-list
//                            mode on a counted list of three beams, two
//                            comments and a bad line (also _on_screen);
//                            target_optimization_options.png the
//                            target-optimisation options (also _on_screen)
//   OUTDIR/coulomb_fission.png  the Coulomb-fission dialog in manual mode
//                            (and _on_screen over the main window) for 238U
//                            at 500 MeV/u; coulomb_fission_chooser.png the
//                            excitation-function plot chooser; the plots
//                            em_excitation.png, em_cross_sections.png,
//                            fission_fragments_summary.png,
//                            fission_fragments_partial.png (132Sn),
//                            fragment_excitation_functions.png and
//                            fission_barrier_potential.png
//   OUTDIR/fission_properties.png  the fission properties with a shell typed
//                            (also _on_screen), its potential plot
//                            fission_properties_potential.png, and
//                            fission_cs_suppression.png the suppression values
//   OUTDIR/decay_channel_analysis.png  the decay-channel analysis choice in
//                            ratio mode for fission (also _on_screen)
//   OUTDIR/transmission_statistics.png  the transmission statistics dialog
//                            on the setting fragment, at the wedge of the
//                            set-up (also _on_screen), and
//                            energy_loss_in_wedge.png its energy-loss plot;
//                            charge_layer_chooser.png the layer chooser of the
//                            charge-state plots, charge_distributions.png the
//                            charge states of the setting fragment behind
//                            the stripper and mean_charges.png its mean
//                            charges behind the same layer
//   OUTDIR/decay_analysis.png  the decay analysis ("Isotopes: extended
//                            version") on 212Po, half_life_note.png the
//                            half-life note window (each also _on_screen)
//   OUTDIR/isotopes.png      the "Isotopes" window on 208Pb,
//                            branching_ratio.png the "Decay branching ratio"
//                            window on 212Bi (alpha and beta-, 35.94 % alpha
//                            from NUBASE2016), branching_single.png the same
//                            window on 14C (one kind) and lead_z_wallet.png
//                            the Z-wallet of lead (each also _on_screen)
// The exit code is 0 when every picture was written and none is blank.
#include "app/mainwindow.h"
#include "app/new_version_dlg.h"
#include "app/startup.h"
#include "core/crosssections/differential_cs.h"
#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/numerics/implantation_engine.h"
#include "core/state/globals.h"
#include "transmission/analysis/scan_settings.h"
#include "core/state/options_record.h"
#include "databases/talpha_decay_dlg.h"
#include "databases/tcluster_ra_dlg.h"
#include "databases/tdatabase_about_dlg.h"
#include "databases/tdb_dlg.h"
#include "databases/tdbcalcul_dlg.h"
#include "databases/tdi_dlg.h"
#include "core/nucleardata/mass_tables.h"
#include "databases/d_isotop_branch.h"
#include "databases/tisotop_dlg.h"
#include "databases/ui_d_isotop_branch.h"
#include "databases/tisotop_ex_dlg.h"
#include "databases/tproton_ra_dlg.h"
#include "databases/tradcalc_file_dlg.h"
#include "databases/tspontaneous_dlg.h"
#include "design/aa_matrix_plots.h"
#include "design/cs_fit.h"
#include "design/q5800printout_dlg.h"
#include "design/setupq_dlg.h"
#include "design/setupquad_dlg.h"
#include "design/t_tw_dlg.h"
#include "design/tbatchfile_dlg.h"
#include "design/trangeoptim_dlg.h"
#include "design/topttarget_dlg.h"
#include "files/batch_run.h"
#include "design/tdatafit_dlg.h"
#include "design/tdatafitminimization_dlg.h"
#include "design/topticfitsettings_dlg.h"
#include "design/topticsfit_dlg.h"
#include "design/tshowchstoptim_dlg.h"
#include "design/tspectrometer_dlg.h"
#include "dialogs/blocks/lenses/tdrift_dlg.h"
#include "dialogs/blocks/lenses/tfinger_dlg.h"
#include "dialogs/blocks/lenses/tmultipole_dlg.h"
#include "dialogs/blocks/lenses/tsol_dlg.h"
#include "dialogs/blocks/lenses/twien_dlg.h"
#include "dialogs/blocks/matrices/matrix_grid.h"
#include "dialogs/blocks/matrices/tmatrix_global2_dlg.h"
#include "dialogs/blocks/matrices/tmatrix_single_beam_dlg.h"
#include "dialogs/blocks/rf/tbuncher_dlg.h"
#include "dialogs/blocks/rf/tdelay_dlg.h"
#include "dialogs/blocks/rf/tdelay_file_dlg.h"
#include "dialogs/blocks/rf/tfit_dlg.h"
#include "dialogs/blocks/rf/tkicker_dlg.h"
#include "dialogs/blocks/tacc_dlg.h"
#include "dialogs/blocks/tblock_calibration_dlg.h"
#include "dialogs/blocks/tblock_option_dlg.h"
#include "dialogs/blocks/tbrho_dlg.h"
#include "dialogs/blocks/td6_dlg.h"
#include "dialogs/blocks/tdipole_transport_dlg.h"
#include "dialogs/blocks/telec_dipole_dlg.h"
#include "dialogs/blocks/tgns_dlg.h"
#include "dialogs/blocks/tideal_magnet_dlg.h"
#include "dialogs/fission/abrasion_fission_dlg.h"
#include "dialogs/fission/abrasion_fission_restore_dlg.h"
#include "dialogs/fission/coulomb_fission_plots.h"
#include "dialogs/fission/initfn_af_dlg.h"
#include "dialogs/fission/tifnlist_dlg.h"
#include "dialogs/fission/tmechanism_coulomb_fission_dlg.h"
#include "dialogs/fission/tsecondary_target_dlg.h"
#include "dialogs/fission/tsecreact_dlg.h"
#include "dialogs/fission/tsectarstat_dlg.h"
#include "dialogs/matter/material_tools.h"
#include "dialogs/matter/thick_dlg.h"
#include "dialogs/matter/tprofile_curved_dlg.h"
#include "dialogs/matter/tprofile_custom_dlg.h"
#include "dialogs/matter/tprofile_wedge_dlg.h"
#include "dialogs/matter/twedge_dlg.h"
#include "dialogs/matter/ui_thick_dlg.h"
#include "dialogs/mechanisms/fusion_mechanism.h"
#include "dialogs/mechanisms/tapf_dlg.h"
#include "dialogs/mechanisms/tapfauto_dlg.h"
#include "dialogs/mechanisms/tapfex_dlg.h"
#include "dialogs/mechanisms/tcharge_states_suppression_dlg.h"
#include "dialogs/mechanisms/tconvolution_dlg.h"
#include "dialogs/mechanisms/tdecay_channel_analysis_dlg.h"
#include "dialogs/mechanisms/tfission_barrier_dlg.h"
#include "dialogs/mechanisms/tfission_cs_suppression_dlg.h"
#include "dialogs/mechanisms/tfission_properties_dlg.h"
#include "dialogs/mechanisms/tfragmentation_dlg.h"
#include "dialogs/mechanisms/tfriedman_dlg.h"
#include "dialogs/mechanisms/tfusion_inf_dlg.h"
#include "dialogs/mechanisms/tmechanism_dlg.h"
#include "dialogs/nucleus/d_cn0_dlg.h"
#include "dialogs/nucleus/d_cn_charge_optimum.h"
#include "dialogs/nucleus/t_difcs_file_dlg.h"
#include "dialogs/nucleus/tbeam_dlg.h"
#include "dialogs/nucleus/tcs_dlg.h"
#include "evaporation/csev_dialogs.h"
#include "evaporation/evaporation_dialogs.h"
#include "evaporation/tlastz_dlg.h"
#include "evaporation/tlastz_sr_dlg.h"
#include "files/global_state.h"
#include "files/plot_type_records.h"
#include "files/mc_selection_settings.h"
#include "matter/global/charge_exchange.h"
#include "montecarlo/mc_input_dialogs.h"
#include "montecarlo/tcn_mc_dlg.h"
#include "montecarlo/tcn_mc_file_dlg.h"
#include "montecarlo/tgate_dlg.h"
#include "montecarlo/tmcfisinf_dlg.h"
#include "montecarlo/tmcoption_dlg.h"
#include "optics/block.h"
#include "optics/block_buncher.h"
#include "optics/block_delay.h"
#include "optics/block_dipole.h"
#include "optics/block_drift.h"
#include "optics/block_ed.h"
#include "optics/block_factory.h"
#include "optics/block_gfs.h"
#include "optics/block_kicker.h"
#include "optics/block_matter.h"
#include "plots/matter_windows.h"
#include "plots/tplotcs_systematics_dlg.h"
#include "transmission/analysis/matter_plots.h"
#include "transmission/analysis/systematics_plots.h"
#include "transmission/range_distribution.h"
#include "optics/block_optic.h"
#include "optics/block_sol.h"
#include "optics/block_wedge.h"
#include "optics/block_wien.h"
#include "optics/calculated_fragment.h"
#include "optics/chosen_block.h"
#include "optics/matrix.h"
#include "plot/mc_run.h"
#include "plot/mc_sources.h"
#include "plot/plot_contour.h"
#include "plot/sample_plots.h"
#include "plot/show_mc_trans.h"
#include "core/numerics/decay_network.h"
#include "plot/tgraph.h"
#include "plot/tgraph2.h"
#include "plots/analysis_windows.h"
#include "core/nucleardata/nuclear_properties.h"
#include "plots/channel_calibration_dlg.h"
#include "plots/charge_state_plots.h"
#include "plots/contour_dialog.h"
#include "plots/plot_choice_dialogs.h"
#include "plots/plot_option_dialogs.h"
#include "plots/t_af_plot_dlg.h"
#include "plots/tke_plot_dlgs.h"
#include "reactions/fission_cs.h"
#include "transmission/analysis/fission_kinematics.h"
#include "transmission/analysis/fragment_velocity.h"
#include "dialogs/mechanisms/velocity_models.h"
#include "plots/t_ni_dlg.h"
#include "plots/tfission_plot_dlg.h"
#include "plots/matter_plot_dlgs.h"
#include "plots/tfusion_plot_dlgs.h"
#include "plots/tinput_after_material_dlg.h"
#include "plots/tdebug_plot_dlg.h"
#include "plots/tmatrix_envelope_dlg.h"
#include "plots/tplotcs1_dlg.h"
#include "plots/tplotcs2qg_dlg.h"
#include "plots/toplot_dlg.h"
#include "plots/tplotcs2_dlg.h"
#include "plots/tplotcs2base_dlg.h"
#include "plots/tplotcs2db_dlg.h"
#include "plots/tplotcstrans_dlg.h"
#include "plots/tplotcs_velocity_convolution_dlg.h"
#include "reactions/aa_matrix_fit.h"
#include "reactions/abrasion_fission_settings.h"
#include "reactions/decay_analysis_mode.h"
#include "reactions/fusion.h"
#include "reactions/production_records.h"
#include "reactions/reaction_product_map.h"
#include "reactions/cs_fit_quality.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/production_cs.h"
#include "reactions/reaction_settings.h"
#include "reactions/secondary_reaction_settings.h"
#include "reactions/secondary_reactions.h"
#include "transmission/isomer_list.h"
#include "reactions/two_body_reaction.h"
#include "core/nuclei/kinematics.h"
#include "tests/files/spectra/spot_spectrum.h"
#include "tests/support/fit_chain_blocks.h"
#include "tests/support/isomer_test_rows.h"
#include "tests/support/plot_window_openers.h"
#include "tests/support/png_file.h"
#include "tests/support/production_links_data.h"
#include "tests/support/sized_screen.h"
#include "tools/calculators/converter.h"
#include "tools/calculators/fusion_res_calculator.h"
#include "tools/calculators/tionisation_calcul_dlg.h"
#include "tools/calculators/tphyscalcul_dlg.h"
#include "tools/calculators/mathcalc.h"
#include "tools/calculators/tcalculator_matrix_dlg.h"
#include "tools/calculators/terror_mean_dlg.h"
#include "tools/calculators/tradiation_calculator_dlg.h"
#include "tools/detectors/t_aol_dlg.h"
#include "tools/foils_catcher_solenoids/tsolenoid_dlg.h"
#include "tools/foils_catcher_solenoids/twinsol_dlg.h"
#include "tools/detectors/tbeam_analyzer.h"
#include "tools/calculators/tradiation_settings_dlg.h"
#include "tools/detectors/tgamma_detector.h"
#include "tools/detectors/tgoodies_dlg.h"
#include "tools/foils_catcher_solenoids/tflux_sigma_dlg.h"
#include "tools/foils_catcher_solenoids/tfoil_lifetime_dlg.h"
#include "tools/foils_catcher_solenoids/ui_tfoil_lifetime_dlg.h"
#include "tools/calculators/ui_tradiation_calculator_dlg.h"
#include "tools/detectors/ui_t_aol_dlg.h"
#include "tools/foils_catcher_solenoids/ui_tsolenoid_dlg.h"
#include "tools/foils_catcher_solenoids/ui_twinsol_dlg.h"
#include "tools/detectors/ui_tbeam_analyzer.h"
#include "tools/detectors/tcalibrat_dlg.h"
#include "tools/detectors/tmsp144_dlg.h"
#include "tools/detectors/tmsp_det_dlg.h"
#include "tools/detectors/tradlength_dlg.h"
#include "tools/detectors/reaction_characteristics.h"
#include "tools/detectors/tutil_difcs_dlg.h"
#include "plot/tmyplot.h"
#include "tools/foils_catcher_solenoids/tisol_catcher_dlg.h"
#include "transmission/isol_catcher.h"
#include "tools/foils_catcher_solenoids/ui_tisol_catcher_dlg.h"
#include "tools/kinematics/tes_batch_dlg.h"
#include "tools/kinematics/tfisdlg_plot_dlg.h"
#include "tools/kinematics/tmonitor_dlg.h"
#include "tools/kinematics/ui_tmonitor_dlg.h"
#include "tools/peak_search/tbi_dlg.h"
#include "transmission/mc_two_body.h"
#include "transmission/two_fragment_batch.h"
#include "transmission/analysis/beam_line_plots.h"
#include "transmission/analysis/cross_section_plots.h"
#include "transmission/analysis/nuclide_property_chart.h"
#include "transmission/analysis/transmission_characteristics.h"
#include "transmission/fission_barrier_chart.h"
#include "transmission/mc_gate.h"
#include "transmission/mc_input_rays.h"
#include "transmission/mc_isotope_list.h"
#include "transmission/result_table.h"
#include "transmission/tuning.h"
#include "views/tisotable.h"
#include "views/tscheme.h"
#include "views/tshowblock.h"
#include "views/tshowcalc.h"
#include "views/tshowrate_dlg.h"
#include "widgets/block_plot_kind.h"
#include "widgets/image_viewer.h"
#include "widgets/list_windows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QSet>
#include <QImage>
#include <QList>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// True when the picture holds more than one colour.
bool HasContent(const QImage &image)
{
    if (image.isNull()) return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (image.pixel(x, y) != first) return true;
    return false;
}

// The main window the pictures over the main window are laid on.
QWidget *PictureMainWindow = nullptr;

bool SaveOnScreen(QWidget &main, QWidget &window, const QString &path);

// A window's picture (path); a plot window, pictured at the size it opened
// at, also over the main window (..._on_screen.png beside it).
bool Save(QWidget &widget, const QString &path)
{
    if (qobject_cast<TGraph *>(&widget) && PictureMainWindow && path.endsWith(".png") &&
        !path.endsWith("_on_screen.png")) {
        QString onScreen = path;
        onScreen.chop(4);
        if (!SaveOnScreen(*PictureMainWindow, widget, onScreen + "_on_screen.png")) return false;
    }
    QApplication::processEvents();
    const QImage image = widget.grab().toImage();
    const bool written = WritePng(image, path);
    const bool content = HasContent(image);
    std::fprintf(stderr, "%s: %dx%d%s%s\n", qPrintable(path), image.width(), image.height(),
                 written ? "" : " (not written)", content ? "" : " (blank)");
    return written && content;
}

// The screen with a window over the main window: the headless screen keeps
// no picture of its own, so the two are laid on one at their places, the
// window on top.
bool SaveOnScreen(QWidget &main, QWidget &window, const QString &path)
{
    // The window takes the size it opens at first (the headless screen
    // answers a new geometry by an event), then its place.
    QApplication::processEvents();
    window.move(main.geometry().topLeft() + QPoint(200, 120));
    QApplication::processEvents();
    const QRect screen = main.geometry().united(window.geometry());
    QImage desk(screen.size(), QImage::Format_RGB32);
    desk.fill(QColor(90, 90, 90));
    {
        QPainter painter(&desk);
        painter.drawImage(main.geometry().topLeft() - screen.topLeft(), main.grab().toImage());
        painter.drawImage(window.geometry().topLeft() - screen.topLeft(), window.grab().toImage());
    }
    const bool written = window.isWindow() && WritePng(desk, path);
    std::fprintf(stderr, "%s: %dx%d%s\n", qPrintable(path), desk.width(), desk.height(),
                 written ? "" : " (not written, or the window is no window)");
    return written;
}

// A window alone (folder/name.png) and over the main window
// (folder/name_on_screen.png).
bool SaveAloneAndOnScreen(QWidget &main, QWidget &window, const QString &folder, const QString &name)
{
    const bool alone = Save(window, folder + "/" + name + ".png");
    return SaveOnScreen(main, window, folder + "/" + name + "_on_screen.png") && alone;
}

// Starts a Monte-Carlo run (start returns when the run is stopped) and, while
// it goes on, calls take once with the run's window (graph() gives it, null
// while there is none) and the events it has made, as soon as they are at
// least `events`, or after capMs if it makes fewer: take pictures the run and
// stops it.
void PictureWhileRunning(const std::function<TGraph *()> &graph, double events, int capMs,
                         const std::function<void(TGraph *, double)> &take, const std::function<void()> &start)
{
    QElapsedTimer clock;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        TGraph *run = graph();
        const double made = run && !run->plots.empty() ? run->plots[0]->GeneratedTotal() : 0;
        if (made < events && clock.elapsed() < capMs) return;
        poll.stop();
        take(run, made);
    });
    clock.start();
    poll.start(100);
    start();
    poll.stop();
}

// The statistics of fragment production in material on the production lists
// of the tests (36Ar, 40Ar and 38Ar parents; 34S and 9Be daughters), with the
// first wedge or material after the stripper producing fragments for the
// time of the picture; the lists and the block come back.
bool ProductionStatisticsPictures(QWidget &window, const QString &folder)
{
    BLOCK_M *producing = nullptr;
    uint8_t wasProducing = 0;
    for (BLOCK *b = StripperBlock ? BLOCK::NextEnabled(StripperBlock) : nullptr; b && !producing;
         b = BLOCK::NextEnabled(b))
        if (auto *m = dynamic_cast<BLOCK_M *>(b); m && (b->kind == BLOCK::Wedge || b->kind == BLOCK::Material)) {
            producing = m;
            wasProducing = m->ReactionMaterial;
            m->ReactionMaterial = 1;
        }
    ClearProductionLists();
    production_links::FillProductionLinks(0);
    bool ok = true;
    {
        TSecTarStatDlg dialog(nullptr);
        dialog.show();
        ok = Save(dialog, folder + "/production_statistics.png") && ok;
        ok = SaveOnScreen(window, dialog, folder + "/production_statistics_on_screen.png") && ok;
        dialog.reject();
    }
    ClearProductionLists();
    if (producing) producing->ReactionMaterial = wasProducing;
    return ok;
}

// A Monte-Carlo run of the set-up's setting fragment from the transmission
// dialog (X and Y at the last block the dialog lists), pictured while its
// events come, and its statistics report by blocks; the run's transmission
// of the whole chain, with its statistical error, and the analytical one of
// the same fragment and chain go to the standard error.
bool MonteCarloRunPictures(MainWindow &window, const QString &folder)
{
    if (!SettingFragment) return true;
    bool ok = true;
    int32_t selections[7];
    std::copy(McSelectionSettings, McSelectionSettings + 7, selections);
    const QList<QWidget *> before = QApplication::topLevelWidgets();
    int mode = 1;
    auto *dialog = new TCN_MC_Dlg(nullptr, SettingFragment, &mode, 1);
    dialog->show();
    QApplication::processEvents();
    dialog->findChild<QRadioButton *>("rB_CN_MC_X1")->click();
    dialog->findChild<QRadioButton *>("rB_CN_MC_Y2")->click();
    for (const char *name : {"cmb_CN_MC_BLOCK1", "cmb_CN_MC_BLOCK2"}) {
        auto *combo = dialog->findChild<QComboBox *>(name);
        // The last block before a Faraday cup.
        int last = combo->count() - 1;
        if (last > 0 && combo->itemText(last).startsWith("FC")) --last;
        combo->setCurrentIndex(last);
    }
    // Any question of the launch is answered and told.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            std::fprintf(stderr, "mc_statistics: the launch asked \"%s\"\n", qPrintable(box->text()));
            box->done(QMessageBox::Ok);
        }
    });
    answer.start(50);
    // The run is pictured once it has made 10^4 events, or after six seconds
    // if it makes fewer, and then stopped.
    // The map's grid is the one its window was last painted with, and a
    // headless window is painted only when it is pictured: the map of
    // another grid starts again, so the window is resized and painted once as
    // soon as it opens, and the events are counted from there.
    QPointer<TGraph> run;
    PictureWhileRunning(
        [&] {
            if (dialog->plotWindow && dialog->plotWindow != run) {
                run = dialog->plotWindow;
                QApplication::processEvents();
                (void)run->grab();
            }
            return dialog->plotWindow;
        },
        1e4, 6000,
        [&](TGraph *graph, double events) {
            run = graph;
            if (!run) return;
            std::fprintf(stderr, "mc_setting_fragment_run: %.0f events\n", events);
            ok = Save(*run, folder + "/mc_setting_fragment_run.png") && ok;
            // The picture shows the events that passed: a map started again
            // by the picture's own paint would show none of them.
            const TMyPlot *map = run->plots.empty() ? nullptr : run->plots[0];
            const double passed = map && map->mcAccepted ? map->mcAccepted->SumValues() : 0;
            if (passed > 0 && map->AcceptedTotal() < 1) {
                std::fprintf(stderr, "mc_setting_fragment_run: the map shows none of the %.0f ions that passed\n",
                             passed);
                ok = false;
            }
            run->CmButtonMonteCarloStop();
        },
        [&] { dialog->CmMC(); });
    answer.stop();
    run = dialog->plotWindow;
    if (!run) {
        std::fprintf(stderr, "mc_setting_fragment_run: no run was made\n");
        dialog->CmCancel();
        return false;
    }
    run->CmShowMCtransmission();
    QApplication::processEvents();
    TShowMCtrans *report = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *r = qobject_cast<TShowMCtrans *>(w); r && !before.contains(w)) report = r;
    if (report) {
        report->resize(900, 760);
        ok = Save(*report, folder + "/mc_statistics.png") && ok;
        ok = SaveOnScreen(window, *report, folder + "/mc_statistics_on_screen.png") && ok;
        // The two transmissions of the setting fragment.
        const double T = report->Transmission() / 100;
        const int n = report->Initial();
        const MCtransmission *source = run->plots[0]->mcSources.empty() ? nullptr : run->plots[0]->mcSources[0].get();
        double analytical = -1;
        if (source && source->ion) {
            Ccalc fragment(*SettingFragment);
            fragment.EnsureStages();
            fragment.EnsureResults();
            fragment.SetResultsToOne();
            fragment.SetReaction(source->ion->GetReaction());
            fragment.Transport(nullptr, nullptr, 0, false, false);
            analytical = 1;
            for (BLOCK *b = TargetBlock; b; b = BLOCK::NextEnabledNonFit(b)) {
                analytical *= b->Transmission(fragment.values);
                if (b == source->lastBlock) break;
            }
        }
        std::fprintf(stderr,
                     "mc_statistics: %s, Monte-Carlo transmission %.4f +- %.4f (%d ions), analytical %.4f\n",
                     SettingFragment->GetName(0), T, n > 0 ? std::sqrt(T * (1 - T) / n) : 0.0, n, analytical);
        report->close();
    } else {
        std::fprintf(stderr, "mc_statistics: the report did not open\n");
        ok = false;
    }
    run->close();
    dialog->CmCancel();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::copy(selections, selections + 7, McSelectionSettings);
    return ok;
}

// The contour dialog with a contour loaded from a file and the axis scales
// dialog, both on the four-sub-plot window.
bool PlotDialogPictures(QWidget &window, TGraph &plot, const QString &folder)
{
    bool ok = true;
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("gate.contour");
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("!Plot name : sample\n\n12 0.2\n28 0.2\n28 0.8\n20 0.95\n12 0.8");
    }
    plot.plots[0]->contour = std::make_unique<PlotContour>();
    plot.plots[0]->contour->Load(QFile::encodeName(path).constData(), nullptr);
    {
        TPlotContourDlg contour(nullptr, &plot);
        contour.show();
        ok = Save(contour, folder + "/contour_dialog.png") && ok;
        ok = SaveOnScreen(window, contour, folder + "/contour_dialog_on_screen.png") && ok;
    }
    {
        TSetAxisDlg axes(nullptr, &plot);
        axes.show();
        ok = Save(axes, folder + "/set_axis_dialog.png") && ok;
        ok = SaveOnScreen(window, axes, folder + "/set_axis_dialog_on_screen.png") && ok;
    }
    plot.plots[0]->contour.reset();
    return ok;
}


// The style dialogs of the plot window: the drawing methods on a window of
// two sub-plots, and the identification labels (with the label style dialog
// of its identification "settings") and the logarithmic colour scale on a
// chart plot; each also over the main window.
bool StylePlotDialogPictures(QWidget &window, const QString &folder)
{
    bool ok = true;
    {
        auto *curves = new TGraph(nullptr, 1, 1);
        curves->show();
        curves->SetTitleText("Momentum distributions after the wedge");
        curves->HideProgress();
        curves->CreatePlots(2, false);
        for (int i = 0; i < 2; ++i) {
            curves->SetupPlot(i, 0, 1000 - 500 * i, 1000, 500 - 500 * i, 0, 0, 35, 0, 100, false, true, false);
            sample_plots::FillGaussians(*curves, i, 3, 140, false, 3, false, 2);
        }
        curves->ShowGraph(2);
        const TMyPlot *first = curves->plots[0];
        int method = first->drawMethod, thickness = first->lineThickness;
        bool symbols = first->drawSymbols, errors = first->drawErrors, slits = first->drawMarkerLines,
             grids = first->drawGrids;
        TMethodsDlg methods(nullptr, &method, &symbols, &errors, &slits, &grids, &thickness, curves);
        methods.show();
        ok = Save(methods, folder + "/methods_dialog.png") && ok;
        ok = SaveOnScreen(window, methods, folder + "/methods_dialog_on_screen.png") && ok;
        methods.reject();
        curves->building = false;
        curves->close();
    }
    auto *chart = new TGraph(nullptr, 25, 1);
    chart->show();
    chart->HideProgress();
    chart->CreatePlots(1, false);
    chart->SetupPlot(0, 0, 1000, 1000, 0, 2, 3.5, 12.5, 3.5, 10.5, false, false, false);
    std::vector<double> n, z, h, v;
    for (int Z = 4; Z <= 10; ++Z)
        for (int N = Z - 1; N <= Z + 2; ++N) {
            n.push_back(N);
            z.push_back(Z);
            h.push_back(0.5);
            v.push_back(std::pow(10.0, 6 - std::abs(N - Z)));
        }
    TMyPlot *cells = chart->plots[0];
    cells->SetCells(static_cast<int>(n.size()), n.data(), h.data(), z.data(), h.data(), v.data(), true, 25,
                    nullptr, nullptr);
    cells->SetNuclideAxes(2, 0);
    chart->ShowGraph(2);
    {
        ChartLabelSettings labels = cells->LabelSettings();
        labels.CellBorder = 1; // shows the border colour button
        TIdentDlg ident(nullptr, &labels);
        ident.show();
        ok = Save(ident, folder + "/ident_dialog.png") && ok;
        ok = SaveOnScreen(window, ident, folder + "/ident_dialog_on_screen.png") && ok;
        ident.reject();
        TIdentOptionDlg style(nullptr, &labels.Ident, "Option: Identification");
        style.show();
        ok = Save(style, folder + "/ident_option_dialog.png") && ok;
        style.reject();
    }
    {
        TZscaleDlg scale(nullptr, &cells->scaleStart, &cells->scaleStep);
        scale.show();
        ok = Save(scale, folder + "/zscale_dialog.png") && ok;
        ok = SaveOnScreen(window, scale, folder + "/zscale_dialog_on_screen.png") && ok;
        scale.reject();
    }
    chart->building = false;
    chart->close();
    return ok;
}

// Saves a plot window at the given size and closes it, gone before the next
// window opens (which could otherwise take its address); false, with a note,
// when it did not open.
bool SavePlotWindow(TGraph *plot, const QString &path)
{
    if (!plot) {
        std::fprintf(stderr, "%s: the window did not open\n", path.toLocal8Bit().constData());
        return false;
    }
    const bool saved = Save(*plot, path);
    plot->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return saved;
}


// The choice dialogs of identification, chart and x-y plots: the plot
// calibrations of a dE-ToF plot whose axes refer to the time-of-flight
// calibration of one detector block of the chain and the energy-loss
// calibration of another (with the plot renumbered in channels after Apply),
// the chart background option on a chart plot and the lin/log switch of an
// x-y plot with a logarithmic Y axis; each also over the main window. The
// blocks' calibrations come back afterwards.
bool ChoicePlotDialogPictures(QWidget &window, const QString &folder)
{
    bool ok = true;
    std::vector<BLOCK_M *> detectors;
    for (BLOCK *b = FirstBlock; b && detectors.size() < 2; b = b->next)
        if (auto *m = dynamic_cast<BLOCK_M *>(b)) detectors.push_back(m);
    if (detectors.size() < 2) {
        std::fprintf(stderr, "plot_calibrations: fewer than two detector blocks in the chain\n");
        ok = false;
    } else {
        BLOCK_M *stop = detectors[0], *dE = detectors[1];
        const PhysValue keptTof = stop->Calibrations[0], keptDe = dE->Calibrations[1];
        stop->Calibrations[0].SetInverse(10, 50); // 10 channels per ns
        dE->Calibrations[1].SetInverse(20, 0);    // 20 channels per MeV
        auto *plot = new TGraph(nullptr, 20, 1);
        plot->show();
        plot->SetTitleText("dE-ToF");
        plot->HideProgress();
        plot->CreatePlots(1, false);
        plot->SetupPlot(0, 0, 0, 1000, 900, 2, 150, 250, 0, 100, false, false, false);
        TMyPlot *first = plot->plots[0];
        first->Init2DMap(20);
        for (int k = 0; k < 6; ++k) {
            PlotSpot spot;
            spot.x = 165 + 14 * k;
            spot.y = 20 + 12 * k;
            spot.xWidth = 3;
            spot.yWidth = 2.5;
            spot.value = spot.values[0] = std::pow(10.0, 2 + k % 4);
            spot.label = QString::number(130 + k) + "Sn";
            spot.shown = true;
            first->spots.push_back(std::move(spot));
        }
        first->itemCount = 6;
        first->BuildZScale();
        first->SetAxisTitles("Time of flight (ns)", "Energy loss (MeV)");
        first->SetXCalibration(&stop->Calibrations[0]);
        first->SetYCalibration(&dE->Calibrations[1]);
        plot->ShowGraph(1);
        plot->building = false;
        {
            TPlotCalibrationChoiceDlg dialog(nullptr, plot);
            dialog.show();
            ok = Save(dialog, folder + "/plot_calibrations.png") && ok;
            ok = SaveOnScreen(window, dialog, folder + "/plot_calibrations_on_screen.png") && ok;
            dialog.findChild<QRadioButton *>("rB_PC_X_CH")->click();
            dialog.findChild<QPushButton *>("pB_PC_APPLY")->click();
            dialog.reject();
        }
        ok = SavePlotWindow(plot, folder + "/plot_calibrations_channels.png") && ok;
        stop->Calibrations[0] = keptTof;
        dE->Calibrations[1] = keptDe;
    }
    {
        auto *chart = new TGraph(nullptr, 25, 1);
        chart->show();
        chart->HideProgress();
        chart->CreatePlots(1, false);
        chart->SetupPlot(0, 0, 0, 1000, 1000, 2, 3.5, 12.5, 3.5, 10.5, false, false, false);
        bool use = true;
        TTableOfNuclidesOptDlg background(nullptr, &use);
        background.show();
        ok = Save(background, folder + "/toi_background_option.png") && ok;
        ok = SaveOnScreen(window, background, folder + "/toi_background_option_on_screen.png") && ok;
        background.reject();
        chart->building = false;
        chart->close();
    }
    {
        auto *curves = new TGraph(nullptr, 8, 1);
        curves->show();
        curves->HideProgress();
        curves->CreatePlots(1, false);
        curves->SetupPlot(0, 0, 0, 1000, 1000, 0, 0, 35, 1, 1e4, true, true, false);
        TPlotLinLogDlg linLog(nullptr, curves);
        linLog.show();
        ok = Save(linLog, folder + "/lin_log_switch.png") && ok;
        ok = SaveOnScreen(window, linLog, folder + "/lin_log_switch_on_screen.png") && ok;
        linLog.reject();
        curves->building = false;
        curves->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok;
}

// The plot window a click opens.
TGraph *OpenedPlot(QPushButton *button)
{
    QList<QWidget *> before = QApplication::topLevelWidgets();
    button->click();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *g = qobject_cast<TGraph *>(w); g && !before.contains(w)) return g;
    return nullptr;
}

// Saves a plot window at 1100 x 900 as folder/name.png and closes it; false
// when it did not open or the picture failed.
bool KeepPlot(TGraph *plot, const QString &folder, const QString &name)
{
    return SavePlotWindow(plot, folder + "/" + name + ".png");
}

// The secondary-reactions dialog with the coefficients of a small rectangle
// below the beam computed (16 points, EPAX 2.15), its coefficient plot and its reduced
// cross sections as isotope curves and as a chart; then the
// fragment-production-in-material dialog with its daughter rectangle.
bool SecondaryReactionPictures(QWidget &window, const QString &folder)
{
    bool ok = true;
    SecondaryReactionCache &cache = SecondaryReactionCaches[0];
    const bool empty = cache.Last() < 0;
    const int points = SecondaryReactionPoints;
    const Creglage fragment = CurrentFragment ? *CurrentFragment : Creglage(16, 26, 16);
    const int plotType = LastPlotType, functionOf = LastFunctionOf, low = LastLowerLimit, high = LastUpperLimit,
              parity = LastParity, dimension = PlotDimension;
    // Primary cross sections from EPAX 2.15 for the pictures.
    const int model = OptionsRecord ? OptionsRecord->CrossSection : 0;
    if (OptionsRecord) OptionsRecord->CrossSection = 2;
    if (empty && Projectile && CurrentFragment && TargetBlock && TargetBlock->material) {
        SecondaryReactionPoints = 16;
        ReleaseSecondaryReactionWork(false);
        InitSecondaryReactionWork(false);
        const int Zb = Projectile->Z, Nb = Projectile->N;
        CurrentFragment->Set(Zb - 5, Nb - 7, Zb - 5);
        const Celement upper(Zb + 1, Nb + 2), lower(Zb - 5, Nb - 7);
        int count = 0;
        cache.Calculate(nullptr, *TargetBlock->material, 1, count, &upper, &lower);
        StopFlag = 0;
    }
    auto opened = OpenedPlot;
    auto keep = [&](TGraph *plot, const QString &name) { ok = KeepPlot(plot, folder, name) && ok; };
    {
        TSecReactDlg dialog(nullptr);
        dialog.show();
        ok = Save(dialog, folder + "/secondary_reactions.png") && ok;
        ok = SaveOnScreen(window, dialog, folder + "/secondary_reactions_on_screen.png") && ok;
        if (Projectile && cache.Last() >= 0) {
            keep(opened(dialog.findChild<QPushButton *>("pB_SECREC_COEF_PLOT")), "secondary_coefficients");
            // Isotope lines of the rectangle over N, then the same as a chart.
            LastPlotType = 0;
            LastFunctionOf = 2;
            LastLowerLimit = Projectile->Z - 5;
            LastUpperLimit = Projectile->Z;
            LastParity = 0;
            bool chooserSaved = false;
            QTimer answer;
            QObject::connect(&answer, &QTimer::timeout, [&] {
                if (auto *d = qobject_cast<TPlotCS2Dlg *>(QApplication::activeModalWidget())) {
                    if (!chooserSaved) {
                        chooserSaved = true;
                        ok = Save(*d, folder + "/reduced_cs_chooser.png") && ok;
                    }
                    d->findChild<QPushButton *>("pbOk")->click();
                }
            });
            answer.start(5);
            for (int dim : {0, 1}) {
                PlotDimension = dim;
                keep(opened(dialog.findChild<QPushButton *>("pB_SECREC_REDUCED_PLOT")),
                     dim == 0 ? "reduced_cs_curves" : "reduced_cs_chart");
            }
        }
        dialog.reject();
    }
    if (empty) {
        cache.ClearEntries();
        ReleaseSecondaryReactionWork(false);
        SecondaryReactionPoints = points;
        InitSecondaryReactionWork(false);
    }
    if (CurrentFragment) *CurrentFragment = fragment;
    if (OptionsRecord) OptionsRecord->CrossSection = model;
    LastPlotType = plotType;
    LastFunctionOf = functionOf;
    LastLowerLimit = low;
    LastUpperLimit = high;
    LastParity = parity;
    PlotDimension = dimension;
    {
        TSecondaryTargetDlg dialog(nullptr);
        dialog.show();
        ok = Save(dialog, folder + "/fragment_production_in_material.png") && ok;
        ok = SaveOnScreen(window, dialog, folder + "/fragment_production_in_material_on_screen.png") && ok;
        dialog.reject();
    }
    ok = ProductionStatisticsPictures(window, folder) && ok;
    return ok;
}

// The transmission statistics dialog at the set-up's first wedge, after the
// rate run of main_window_results.png, its energy-loss plot, and the
// charge-state plots of the setting fragment behind the stripper; the
// options' mechanism, the current fragment and the value type come back.
bool TransmissionStatisticsPictures(QWidget &window, const QString &folder)
{
    if (!SettingFragment || !CurrentFragment || !OptionsRecord || !StripperBlock) return true;
    bool ok = true;
    const Creglage current(*CurrentFragment);
    const int valueType = TShowRateDlg::ShowRateValueIndex;
    auto keep = [&](TGraph *plot, const QString &name) { ok = KeepPlot(plot, folder, name) && ok; };
    {
        TShowRateDlg::ShowRateValueIndex = 7; // energy per nucleon
        auto *dialog = new TShowRateDlg(nullptr, SettingFragment);
        dialog->show();
        QTest::qWait(150); // the nucleus panel is laid over its place
        int wedge = -1, b = 0;
        for (BLOCK *x = FirstBlock; x; x = BLOCK::NextEnabledNonFit(x), ++b)
            if (x->kind == BLOCK::Wedge && wedge < 0) wedge = b;
        if (wedge < 0) std::fprintf(stderr, "transmission_statistics: the set-up has no wedge\n");
        dialog->findChild<QComboBox *>("cmb_CALCUL_CB_AFTER")->setCurrentIndex(std::max(wedge, 0));
        ok = Save(*dialog, folder + "/transmission_statistics.png") && ok;
        ok = SaveOnScreen(window, *dialog, folder + "/transmission_statistics_on_screen.png") && ok;
        keep(OpenedPlot(dialog->findChild<QPushButton *>("pB_TSD_PLOT")), "energy_loss_in_wedge");
        dialog->findChild<QPushButton *>("pbCancel")->click();
        delete dialog;
    }
    {
        BLOCK *layer = StripperBlock;
        TInputAfterMaterialDlg chooser(nullptr, &layer);
        chooser.show();
        ok = Save(chooser, folder + "/charge_layer_chooser.png") && ok;
        chooser.reject();
    }
    *CurrentFragment = *SettingFragment;
    BeginChargePlot(StripperBlock, true);
    keep(PlotChargeDistributions(StripperBlock), "charge_distributions");
    *CurrentFragment = *SettingFragment;
    keep(PlotMeanCharges(StripperBlock), "mean_charges");
    *CurrentFragment = current;
    TShowRateDlg::ShowRateValueIndex = valueType;
    return ok;
}

// The plot-type dialogs of the cross-section plots: the chooser with the user
// file active, the abrasion-fission dialog, the Coulomb-fission dialog for
// 238U on lead and the fusion-fission dialog for 48Ca on 208Pb; beam,
// target, options, user list and compound come back afterwards.
bool CrossSectionPlotDialogPictures(QWidget &window, const QString &folder)
{
    if (!Projectile || !SettingFragment || !OptionsRecord || !TargetBlock || !TargetBlock->material) return true;
    bool ok = true;
    const Cproj beam(*Projectile);
    const Compound target(*TargetBlock->material);
    const int reaction = OptionsRecord->Reaction, fitFile = OptionsRecord->CrossSection_FitFile;
    ChartAxisRange choice;
    PlotLimits limits;
    PlotEnergyRange range = {0, 0, 0, 0, 0};
    auto save = [&](QDialog &d, const QString &name) {
        d.show();
        ok = Save(d, folder + "/" + name + ".png") && ok;
        ok = SaveOnScreen(window, d, folder + "/" + name + "_on_screen.png") && ok;
        d.reject();
    };
    {
        OptionsRecord->Reaction = 0;
        OptionsRecord->CrossSection_FitFile = 1;
        const bool added = UserCrossSections && UserCrossSections->Count(0) == 0;
        if (added) UserCrossSections->Set(*SettingFragment, 1.0, 0.1, 0);
        // One row: "All methods" can be drawn and is proposed.
        const int lower = LastLowerLimit, upper = LastUpperLimit;
        LastLowerLimit = LastUpperLimit = SettingFragment->Z;
        TPlotCS2Dlg d(nullptr, &choice, &limits, 0);
        save(d, "cross_section_plot_type");
        LastLowerLimit = lower;
        LastUpperLimit = upper;
        if (added) UserCrossSections->Remove(*SettingFragment, 0);
    }
    *Projectile = Cproj(92, 146, 92, 1000, 1, 1);
    TargetBlock->material->SetIngredientFromText(0, QByteArray("Pb").data(), true);
    if (AbrasionFission) {
        OptionsRecord->Reaction = 4;
        AbrasionFission->CheckBeam(1);
        T_AF_PlotDlg d(nullptr, &choice, &limits);
        save(d, "abrasion_fission_plot_type");
    }
    {
        OptionsRecord->Reaction = 3;
        TFissionPlotDlg d(nullptr, &choice, &limits, &range);
        save(d, "coulomb_fission_plot_type");
    }
    if (FusionCompound) {
        OptionsRecord->Reaction = 2;
        *Projectile = Cproj(20, 28, 20, 5, 1, 1);
        TargetBlock->material->SetIngredientFromText(0, QByteArray("208Pb").data(), true);
        TargetBlock->material->SetThickness(1, 3); // mg/cm2
        FusionCompound->Update(*Projectile, *TargetBlock->material);
        Celement residue(50, 82);
        range = {150, 250, 0, 0, 0};
        limits.energyDependence = 1;
        limits.fragment = 1;
        TFusFissionPlotDlg d(nullptr, &residue, &choice, &limits, &range);
        save(d, "fusion_fission_plot_type");
    }
    if (FusionCompound) {
        // The fusion residues of the same reaction, with the residue's own
        // excitation function.
        Celement residue(102, 152);
        limits.energyDependence = 1;
        limits.fragment = 1;
        TFusionPlotDlg d(nullptr, &residue, &choice, &limits, &range);
        save(d, "fusion_plot_type");
    }
    *Projectile = beam;
    *TargetBlock->material = target;
    if (FusionCompound) FusionCompound->Update(*Projectile, *TargetBlock->material);
    if (AbrasionFission) AbrasionFission->CheckBeam(1);
    OptionsRecord->Reaction = reaction;
    OptionsRecord->CrossSection_FitFile = fitFile;
    return ok;
}

// The Coulomb-fission dialog, its plot chooser and its five plots for a 238U
// beam at 500 MeV/u and the fragment 132Sn; beam and fragment come back.
bool CoulombFissionPictures(QWidget &window, const QString &folder)
{
    if (!Projectile || !SettingFragment || !OptionsRecord) return true;
    bool ok = true;
    const Cproj beam(*Projectile);
    const Creglage fragment(*SettingFragment);
    const int points = OptionsRecord->FisDeexcitFunctionPoints;
    *Projectile = Cproj(92, 146, 92, 500, 1, 1);
    *SettingFragment = Creglage(50, 82, 50);
    OptionsRecord->FisDeexcitFunctionPoints = 2;
    {
        TMechanismCoulombFissionDlg dialog(nullptr);
        dialog.show();
        ok = Save(dialog, folder + "/coulomb_fission.png") && ok;
        ok = SaveOnScreen(window, dialog, folder + "/coulomb_fission_on_screen.png") && ok;
        dialog.reject();
    }
    {
        int mode = 0, isotopes = 4;
        T_NI_Dlg chooser(nullptr, &mode, &isotopes);
        chooser.show();
        ok = Save(chooser, folder + "/coulomb_fission_chooser.png") && ok;
        chooser.reject();
    }
    auto keep = [&](TGraph *plot, const char *name) {
        if (!plot) {
            std::fprintf(stderr, "%s: the window did not open\n", name);
            ok = false;
            return;
        }
        ok = Save(*plot, folder + "/" + name + ".png") && ok;
        plot->close();
    };
    auto opened = [](void (*plot)()) {
        const QList<TGraph *> before = GraphWindows();
        plot();
        return NewGraphWindow(before);
    };
    keep(opened(PlotEMExcitation), "em_excitation");
    keep(opened(PlotEMCrossSectionsVsEnergy), "em_cross_sections");
    keep(PlotFissionFragmentCS(nullptr, 0), "fission_fragments_summary");
    keep(PlotFissionFragmentCS(nullptr, 1), "fission_fragments_partial");
    keep(PlotFragmentExcitationFunctions(nullptr, 0, 5), "fragment_excitation_functions");
    keep(opened(PlotFissionBarrierPotential), "fission_barrier_potential");
    // The fission properties with a first shell typed but not accepted, its
    // potential plot from its button, then cancelled (the shells come back).
    {
        TFissionPropertiesDlg properties(nullptr);
        properties.show();
        properties.findChild<QLineEdit *>("edit_PHYS_POSITION1")->setText("78");
        properties.findChild<QLineEdit *>("edit_PHYS_STRENGTH1")->setText("-4.5");
        ok = Save(properties, folder + "/fission_properties.png") && ok;
        ok = SaveOnScreen(window, properties, folder + "/fission_properties_on_screen.png") && ok;
        const QList<TGraph *> before = GraphWindows();
        properties.findChild<QPushButton *>("pB_FISS_POTENTIAL_PLOT")->click();
        keep(NewGraphWindow(before), "fission_properties_potential");
        properties.CmCancel();
        TFissionCS_SuppressionDlg suppression(nullptr);
        suppression.show();
        ok = Save(suppression, folder + "/fission_cs_suppression.png") && ok;
        suppression.reject();
    }
    // The decay-channel analysis choice in ratio mode for fission; the
    // remembered choice comes back.
    {
        const DecayAnalysisMode remembered = RememberedDecayAnalysis;
        RememberedDecayAnalysis = {AnalysisChannelFission, 3, 1, 1};
        TDecayChannelAnalysisDlg analysis(nullptr, nullptr, nullptr);
        analysis.show();
        ok = Save(analysis, folder + "/decay_channel_analysis.png") && ok;
        ok = SaveOnScreen(window, analysis, folder + "/decay_channel_analysis_on_screen.png") && ok;
        analysis.reject();
        RememberedDecayAnalysis = remembered;
    }
    OptionsRecord->FisDeexcitFunctionPoints = points;
    *SettingFragment = fragment;
    *Projectile = beam;
    return ok;
}

// The fission barrier settings on 238U, the chooser of its chart plot, the
// seven models over the uranium isotopes and the barrier and yrast lines of
// 238U against the angular momentum.
bool FissionBarrierPictures(QWidget &window, const QString &folder)
{
    if (!CurrentFragment) return true;
    bool ok = true;
    const Creglage kept(*CurrentFragment);
    CurrentFragment->SetNucleus(Celement(92, 146));
    int mode = 0;
    TFissionBarrierDlg barrier(nullptr, &mode);
    barrier.show();
    ok = Save(barrier, folder + "/fission_barrier.png") && ok;
    ok = SaveOnScreen(window, barrier, folder + "/fission_barrier_on_screen.png") && ok;
    auto keep = [&](TGraph *plot, const char *name) {
        ok = SavePlotWindow(plot, folder + "/" + name + ".png") && ok;
    };
    const int dimension = PlotDimension;
    PlotDimension = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *chooser = qobject_cast<TPlotCS2DB_Dlg *>(w);
            if (!chooser || !chooser->isVisible()) continue;
            answer.stop();
            // The uranium isotopes along N, all seven models.
            chooser->findChild<QRadioButton *>("rB_PLOT_CS_RB1")->click();
            chooser->findChild<QRadioButton *>("rB_PLOT_CS_FUNC_RB3")->click();
            chooser->findChild<QRadioButton *>("rB_PLOT_CS_RB_ONEDIM")->click();
            chooser->findChild<QLineEdit *>("edit_PLOT_CS_EDIT_MIN")->setText("92");
            chooser->findChild<QLineEdit *>("edit_PLOT_CS_EDIT_MAX")->setText("92");
            chooser->findChild<QRadioButton *>("rB_CS_DB_RB_DATA")->click();
            chooser->findChild<QComboBox *>("cmb_CS_DB_COMBO1")->setCurrentIndex(BarrierAllModels);
            ok = Save(*chooser, folder + "/fission_barrier_chooser.png") && ok;
            chooser->findChild<QPushButton *>("pbOk")->click();
            return;
        }
    });
    answer.start(10);
    barrier.CmPlot();
    answer.stop();
    keep(barrier.LastPlot(), "fission_barrier_all_models");
    barrier.CmPlotL();
    keep(barrier.LastPlot(), "fission_barrier_spin");
    PlotDimension = dimension;
    barrier.CmCancel();
    *CurrentFragment = kept;
    return ok;
}

// The user cross-section dialog on the setting fragment with a stored value,
// and the differential cross section of d(40Ar,41Ar)p at 10 MeV/u (inverse
// kinematics: the argon stays within a few degrees, on two branches) from a
// forward-peaked table, its dialog and its four-panel plot.

// The implanted-isotope list dialog on the installed example list, taken
// from beside the executable: a work folder made before it was installed
// has no copy of it.
bool RadListPictures(QWidget &window, const QString &folder)
{
    const QString savedName = RadListFileName;
    RadListFileName = QCoreApplication::applicationDirPath() + "/files/example.radlist";
    bool ok = true;
    {
        TRadCalcFileDlg dialog(nullptr, nullptr, nullptr);
        dialog.show();
        QApplication::processEvents();
        ok = Save(dialog, folder + "/radiation_list_dialog.png");
        ok = SaveOnScreen(window, dialog, folder + "/radiation_list_dialog_on_screen.png") && ok;
    }
    RadListFileName = savedName;
    return ok;
}

// The radiation residue calculator after a mode-0 calculation of 132Sn
// implanted at 1e6 pps for 100 s and left for 1000 s, its settings dialog,
// the yields plot and the residue chart; the mode, the three numbers and the
// networks come back afterwards.
bool RadiationCalculatorPictures(QWidget &window, const QString &folder)
{
    const int savedMode = ImplantationMode;
    const double saved[3] = {IrrRate, IrrTime, DecayTime};
    ImplantationMode = 0;
    bool ok = true;
    {
        TRadiationCalculatorDlg calculator(nullptr);
        calculator.findChild<QLineEdit *>("lineEdit_Z")->setText("50");
        calculator.findChild<QLineEdit *>("lineEdit_A")->setText("132");
        calculator.Form()->edit_RAD_IRATE->setText("1e6");
        calculator.Form()->edit_RAD_ITIME->setText("100");
        calculator.Form()->edit_Rad_STime->setText("1000");
        calculator.show();
        calculator.RadiationCalculate();
        QApplication::processEvents();
        ok = calculator.Calculated();
        ok = Save(calculator, folder + "/radiation_calculator.png") && ok;
        ok = SaveOnScreen(window, calculator, folder + "/radiation_calculator_on_screen.png") && ok;
        {
            TRadiationSettingsDlg settings(nullptr);
            settings.show();
            ok = Save(settings, folder + "/radiation_settings.png") && ok;
        }
        calculator.CmPlot1();
        if (TGraph *plot = calculator.LastPlot()) {
            ok = Save(*plot, folder + "/radiation_yields_plot.png") && ok;
            delete plot;
        } else {
            ok = false;
        }
        calculator.CmPlot2();
        if (TGraph *plot = calculator.LastPlot()) {
            ok = Save(*plot, folder + "/radiation_residue_chart.png") && ok;
            delete plot;
        } else {
            ok = false;
        }
    }
    ImplantationMode = savedMode;
    IrrRate = saved[0];
    IrrTime = saved[1];
    DecayTime = saved[2];
    delete ImplantDecayNetwork;
    ImplantDecayNetwork = nullptr;
    ActiveDecayNetwork = 0;
    return ok;
}

// The proton calculator on 147Tm (a proton emitter through the barrier) with
// its shells picture, the cluster calculator on 223Ra with the default 12C,
// and the codes window; the current fragment comes back afterwards.
bool ProtonClusterPictures(QWidget &window, const QString &folder)
{
    if (!CurrentFragment) return true;
    const Creglage kept(*CurrentFragment);
    bool ok = true;
    *CurrentFragment = Creglage(69, 78, 69);
    {
        TProtonRADlg proton(nullptr, 10);
        proton.show();
        ok = SaveAloneAndOnScreen(window, proton, folder, "proton_radioactivity") && ok;
        proton.CmShowScheme();
        if (ImageViewer *scheme = proton.LastScheme()) {
            scheme->resize(700, 820);
            ok = Save(*scheme, folder + "/proton_shells.png") && ok;
            scheme->close();
        }
        proton.CmCancel();
    }
    *CurrentFragment = Creglage(88, 135, 88);
    {
        TClusterRADlg cluster(nullptr, 10);
        cluster.show();
        ok = SaveAloneAndOnScreen(window, cluster, folder, "cluster_radioactivity") && ok;
        cluster.CmCancel();
    }
    *CurrentFragment = kept;
    TProtonRadAboutDlg about(nullptr);
    about.show();
    ok = SaveAloneAndOnScreen(window, about, folder, "about_codes") && ok;
    about.accept();
    return ok;
}

// The isomer data-base editor on 178Hf of the small test table (the
// installed table holds no gamma lines) at its second gamma ray, and the mass
// calculations of 208Pb on the data-base masses; the program's isomer table
// and current fragment come back.
bool IsomerDatabasePictures(QWidget &window, const QString &folder)
{
    QTemporaryDir dir;
    const QString savedSetting = IsomerDatabaseFile;
    const QString table = dir.filePath("isomer.dbf");
    if (!WriteIsomerTestTable(table, QCoreApplication::applicationDirPath() + "/wavocfg/isomer.dbf")) {
        std::fprintf(stderr, "the isomer test table could not be written\n");
        return false;
    }
    IsomerDatabaseFile = table;
    ReopenIsomerDatabase(&window);
    const Creglage kept = *CurrentFragment;
    CurrentFragment->SetNucleus(Celement(72, 106));
    bool ok = true;
    {
        QPointer<TDIDlg> dialog = new TDIDlg(nullptr);
        dialog->show();
        dialog->findChild<QPushButton *>("pB_DB_RIGHT")->click();
        QApplication::processEvents();
        ok = Save(*dialog, folder + "/isomer_database.png") && ok;
        ok = SaveOnScreen(window, *dialog, folder + "/isomer_database_on_screen.png") && ok;
        dialog->findChild<QPushButton *>("pbCancel")->click();
    }
    *CurrentFragment = kept;
    IsomerDatabaseFile = savedSetting;
    ReopenIsomerDatabase(&window);
    {
        TDBcalculDlg calculations(nullptr, Celement(82, 126));
        calculations.findChild<QComboBox *>("cmb_DBCALCUL_FORMULA")->setCurrentIndex(3);
        calculations.show();
        ok = Save(calculations, folder + "/mass_calculations.png") && ok;
        ok = SaveOnScreen(window, calculations, folder + "/mass_calculations_on_screen.png") && ok;
    }
    return ok;
}

// The "Databases" window on 56Fe in its data-base view and in its user-file
// view (nothing is saved), and the note on the half-life calculations; the
// current fragment comes back.
bool NuclideDatabasePictures(QWidget &window, const QString &folder)
{
    const Creglage kept = *CurrentFragment;
    CurrentFragment->SetNucleus(Celement(26, 30));
    bool ok = true;
    {
        QPointer<TDBDlg> dialog = new TDBDlg(nullptr);
        dialog->findChild<QComboBox *>("cmb_DB_DATABSE_COMBO")->setCurrentIndex(0);
        dialog->show();
        QApplication::processEvents();
        ok = Save(*dialog, folder + "/nuclide_database.png") && ok;
        ok = SaveOnScreen(window, *dialog, folder + "/nuclide_database_on_screen.png") && ok;
        dialog->findChild<QComboBox *>("cmb_DB_DATABSE_COMBO")->setCurrentIndex(1);
        QApplication::processEvents();
        ok = Save(*dialog, folder + "/nuclide_database_user_file.png") && ok;
        dialog->findChild<QPushButton *>("pbCancel")->click();
    }
    *CurrentFragment = kept;
    TDatabaseAboutDlg note(nullptr);
    note.show();
    ok = SaveAloneAndOnScreen(window, note, folder, "half_life_note") && ok;
    note.reject();
    return ok;
}

// The decay analysis on 212Po ("Isotopes: extended version"); the half-life
// note it opens is pictured with the nuclide data base.
bool DecayAnalysisPictures(QWidget &window, const QString &folder)
{
    bool ok = true;
    {
        TIsotopExDlg analysis(nullptr, Celement(84, 128));
        analysis.show();
        ok = SaveAloneAndOnScreen(window, analysis, folder, "decay_analysis") && ok;
        analysis.CmCancel();
    }
    return ok;
}

// The "Isotopes" window on 208Pb, the branching window on 212Bi (two kinds,
// the NUBASE2016 alpha share entered for the picture and taken out after)
// and on 14C (one kind), and the Z-wallet of lead. The current fragment
// comes back.
bool IsotopesPictures(QWidget &window, const QString &folder)
{
    bool ok = true;
    Creglage *savedFragment = CurrentFragment;
    Creglage lead(82, 126);
    CurrentFragment = &lead;
    {
        TIsotopDlg isotopes(nullptr);
        isotopes.show();
        ok = SaveAloneAndOnScreen(window, isotopes, folder, "isotopes") && ok;
        isotopes.hide();
    }
    const bool entered = BranchingRatioTable && BranchingRatioTable->Value(212, 83) == -777;
    if (entered) BranchingRatioTable->SetValue(212, 83, 0.3594, -777);
    {
        d_IsotopBranch branching(nullptr, Celement(83, 129));
        branching.show();
        ok = SaveAloneAndOnScreen(window, branching, folder, "branching_ratio") && ok;
        branching.hide();
    }
    if (entered) BranchingRatioTable->SetValue(212, 83, -777, -777);
    {
        d_IsotopBranch single(nullptr, Celement(6, 8));
        single.show();
        ok = SaveAloneAndOnScreen(window, single, folder, "branching_single") && ok;
        d_IsotopBranch leadBranching(nullptr, Celement(82, 126));
        leadBranching.Form()->pushButton_Zwallet->click();
        if (TListWinString *wallet = leadBranching.LastWallet()) {
            wallet->resize(640, 720);
            ok = SaveAloneAndOnScreen(window, *wallet, folder, "lead_z_wallet") && ok;
            delete wallet;
        } else {
            ok = false;
        }
        single.hide();
    }
    CurrentFragment = savedFragment;
    return ok;
}

// The gamma detection dialog and the energy-loss calculator ("Goodies") on
// the default set-up, each alone and over the main window, and the gamma
// detector's efficiency plot. The gamma dialog ends with Cancel, which puts
// the detector back; Goodies with the close button, which keeps the
// remembered materials.
bool DetectorUtilityPictures(QWidget &window, const QString &folder)
{
    bool ok = true;
    QPointer<TGammaDetector> gamma = new TGammaDetector(nullptr);
    gamma->show();
    ok = SaveAloneAndOnScreen(window, *gamma, folder, "gamma_detection") && ok;
    ok = KeepPlot(OpenedPlot(gamma->findChild<QPushButton *>("pB_GD_PLOT")), folder, "gamma_efficiency_plot") && ok;
    gamma->CmCancel();
    QPointer<TGoodiesDlg> goodies = new TGoodiesDlg(nullptr);
    goodies->show();
    QTest::qWait(150); // the nucleus panel is laid over its place
    // The first wedge after the stripper, if any, as the observation block.
    if (QComboBox *after = goodies->findChild<QComboBox *>("cmb_calcul_after")) {
        int i = 0;
        for (BLOCK *b = StripperBlock; b && i < after->count(); b = BLOCK::NextEnabled(b), ++i)
            if (b->kind == BLOCK::Wedge) {
                after->setCurrentIndex(i);
                break;
            }
    }
    ok = SaveAloneAndOnScreen(window, *goodies, folder, "goodies") && ok;
    goodies->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok;
}

// The physical calculator, the fusion-residue calculator and the ion-mass
// window on the default set-up; all free themselves when closed (the
// physical calculator with the keypad Enter, which remembers nothing). The
// physical calculator takes its energy behind the stripper ("After"), so its
// table follows the ion through the detectors at the end of the line.
bool IonCalculatorPictures(QWidget &window, const QString &folder)
{
    bool ok = true;
    auto *physical = new TPhysCalculDlg(nullptr);
    physical->show();
    if (auto *after = physical->findChild<QRadioButton *>("rB_PHYSCALCUL_AFTER")) after->click();
    ok = SaveAloneAndOnScreen(window, *physical, folder, "physical_calculator") && ok;
    physical->CmOk();
    auto *fusion = new Fusion_Res_calculator(nullptr);
    fusion->show();
    ok = SaveAloneAndOnScreen(window, *fusion, folder, "fusion_residue_calculator") && ok;
    fusion->close();
    auto *ions = new TIonisationCalculDlg(nullptr);
    ions->show();
    ok = SaveAloneAndOnScreen(window, *ions, folder, "ion_mass_calculator") && ok;
    ions->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok;
}

// The four small calculators: the error of the mean loaded with a small
// spectrum and its plot, the pocket calculator after 2 + 3 x 4 =, the matrix
// calculator on a 3 x 3 matrix, and the units converter on its length page.
// The kinematics calculator on the default set-up, alone and over the main
// window, its four-panel kinematics plot and, for the scattering of the beam
// on the target, its Rutherford plot.
bool KinematicsCalculatorPictures(QWidget &window, const QString &folder)
{
    bool ok = true;
    QPointer<TMonitorDlg> calculator = new TMonitorDlg(nullptr);
    calculator->show();
    ok = Save(*calculator, folder + "/kinematics_calculator.png") && ok;
    ok = SaveOnScreen(window, *calculator, folder + "/kinematics_calculator_on_screen.png") && ok;
    ok = KeepPlot(OpenedPlot(calculator->Form()->pB_ES_PLOT), folder, "kinematics_plot") && ok;
    calculator->Form()->rB_ES_React_Scatter->click();
    ok = KeepPlot(OpenedPlot(calculator->Form()->pB_ES_PLOT_Rezer), folder, "rutherford_plot") && ok;
    calculator->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok;
}

// The rigidity analyser on the default set-up after Calculate with a 2 m
// drift, alone and over the main window, and its ray plot; the angle-on-target
// calculator at 2 degrees, alone and over the main window.
bool BeamAnalyserPictures(QWidget &window, const QString &folder)
{
    bool ok = true;
    QPointer<TBeamAnalyzer> analyser = new TBeamAnalyzer(nullptr);
    analyser->show();
    analyser->Form()->cB_BA_DRIFT->click();
    analyser->Form()->edit_BA_DRIFT_LENGTH->setText("2");
    analyser->Form()->pB_BA_CALCULATE->click();
    ok = Save(*analyser, folder + "/beam_analyser.png") && ok;
    ok = SaveOnScreen(window, *analyser, folder + "/beam_analyser_on_screen.png") && ok;
    ok = KeepPlot(OpenedPlot(analyser->Form()->pB_BA_PLOT), folder, "beam_analyser_plot") && ok;
    analyser->close();
    QPointer<T_AOL_DLG> angle = new T_AOL_DLG(nullptr);
    angle->show();
    angle->Form()->edit_AOT_DEG->setText("2");
    ok = SaveAloneAndOnScreen(window, *angle, folder, "angle_on_target") && ok;
    angle->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok;
}

// The twin-solenoid window with the second solenoid on, alone and over the
// main window; the editor of its first solenoid with the electrode on, and
// that solenoid's side view; the six-panel plot of the calculated system
// with the absorber, overlaid by the scratch copy of the system with one
// solenoid only; the scan of the first solenoid's field with the matrix
// elements at the end of the path.
bool TwinsolPictures(QWidget &window, const QString &folder)
{
    bool ok = true;
    QPointer<TwinsolDlg> twinsol = new TwinsolDlg(nullptr);
    twinsol->show();
    if (!twinsol->Form()->cB_TWIN_2ND->isChecked()) twinsol->Form()->cB_TWIN_2ND->click();
    ok = SaveAloneAndOnScreen(window, *twinsol, folder, "twinsol") && ok;
    {
        TSolenoidDlg solenoid(nullptr, &twinsol->System().Solenoids[0], twinsol->System().Ion, true);
        solenoid.show();
        solenoid.Form()->cB_SOL_ELECTRODE->click();
        ok = SaveAloneAndOnScreen(window, solenoid, folder, "twinsol_solenoid") && ok;
        ok = KeepPlot(OpenedPlot(solenoid.Form()->pB_SOLENOID_SCHEME), folder, "twinsol_solenoid_drawing") && ok;
        solenoid.reject();
    }
    twinsol->Form()->cB_TWIN_2ND->click();
    twinsol->CmMulti();
    twinsol->Form()->cB_TWIN_2ND->click();
    twinsol->Form()->cB_TWIN_ABSORBER->click();
    twinsol->Form()->cB_TWIN_BS->click();
    twinsol->Form()->cB_TWIN_SCRATCH->click();
    twinsol->CmCalculate();
    twinsol->CmPlot();
    ok = KeepPlot(twinsol->LastPlot(), folder, "twinsol_plot") && ok;
    delete twinsol->LastPlot();
    // The matrix elements at the end of the ray tracing against the first
    // solenoid's field.
    twinsol->Form()->cmb_TWIN2->setCurrentIndex(twinsol->Form()->cmb_TWIN2->count() - 1);
    twinsol->Form()->cmb_TWIN_FROM->setCurrentIndex(0);
    twinsol->Form()->cmb_TWIN_FUNCTION->setCurrentIndex(18);
    twinsol->CmUtility();
    ok = KeepPlot(twinsol->LastPlot(), folder, "twinsol_utility_matrix") && ok;
    delete twinsol->LastPlot();
    twinsol->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok;
}

// The stripper-foil lifetime window for a pulsed beam on a rotating target,
// alone and over the main window, and its flux-distribution dialog for 1 cm2
// holding 90 % of the beam. The foil settings come back afterwards.
bool FoilLifetimePictures(QWidget &window, const QString &folder)
{
    bool ok = true;
    const FoilSettingsRecord saved = FoilSettings;
    {
        QPointer<TFoilLifeTimeDlg> foil = new TFoilLifeTimeDlg(nullptr);
        foil->Form()->rB_FOIL_BEAM_PULSE_ROTATING->click();
        foil->show();
        ok = SaveAloneAndOnScreen(window, *foil, folder, "foil_lifetime") && ok;
        delete foil.data();
    }
    FoilSettings = saved;
    {
        const double savedArea = TFluxSigmaDlg::FluxArea;
        TFluxSigmaDlg::FluxArea = 1;
        double sigma = 0, percent = 90;
        TFluxSigmaDlg flux(nullptr, &sigma, &percent);
        flux.show();
        ok = SaveAloneAndOnScreen(window, flux, folder, "flux_distribution") && ok;
        TFluxSigmaDlg::FluxArea = savedArea;
    }
    {
        // The three plots for the program's beam on 1 um of carbon, with the
        // initial settings; the pulsed-beam plot also over the main window.
        FoilSettings = FoilSettingsRecord();
        std::unique_ptr<Compound> target;
        if (TargetBlock && TargetBlock->material) {
            target = std::make_unique<Compound>(*TargetBlock->material);
            *TargetBlock->material = Compound(6, 1, 2);
        }
        QPointer<TFoilLifeTimeDlg> foil = new TFoilLifeTimeDlg(nullptr);
        if (target) *TargetBlock->material = *target;
        foil->show();
        ok = KeepPlot(OpenedPlot(foil->Form()->pB_FOIL_PLOT_SUBLIMATION), folder, "foil_sublimation_plot") && ok;
        ok = KeepPlot(OpenedPlot(foil->Form()->pB_FOIL_PLOT_RADIATION), folder, "foil_radiation_plot") && ok;
        TGraph *pulsed = OpenedPlot(foil->Form()->pB_ES_PLOT);
        if (pulsed) {
            ok = SaveOnScreen(window, *pulsed, folder + "/foil_pulsed_plot_on_screen.png") && ok;
        }
        ok = KeepPlot(pulsed, folder, "foil_pulsed_plot") && ok;
        delete foil.data();
        FoilSettings = saved;
    }
    return ok;
}

// The CATCHER utility on its set-up (over the main window too) and its places
// plot of the default set-up in the fragment-stopping mode after 10^4 events.
bool CatcherPictures(QWidget &window, const QString &folder)
{
    bool ok = true;
    QPointer<TIsolCatcherDlg> catcher = new TIsolCatcherDlg(nullptr);
    catcher->show();
    ok = SaveAloneAndOnScreen(window, *catcher, folder, "catcher_utility") && ok;
    IsolCatcherSetup defaults;
    catcher->Setup().Assign(defaults);
    catcher->Setup().Place = 1;
    catcher->Form()->pB_IC_CALCULATE->click();
    QPointer<TGraph> map = catcher->LastPlot();
    if (map) {
        // The events made by time slices as the run's loop makes them, without
        // the loop itself (which, once started, runs until the user stops it):
        // the pending start finds the run under way and returns.
        map->SetMonteCarloState(0);
        // 10^4 events, or as many as a minute gives with the program's stepped
        // straggling.
        QElapsedTimer clock;
        clock.start();
        while (map->plots[0]->GeneratedTotal() < 1e4 && clock.elapsed() < 60000)
            map->plots[0]->GenerateMonteCarloSlice();
        std::fprintf(stderr, "catcher places: %.0f events\n", map->plots[0]->GeneratedTotal());
        map->SetMonteCarloState(1);
    }
    ok = map && SavePlotWindow(map, folder + "/catcher_places.png") && ok;
    catcher->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok;
}

bool SmallCalculatorPictures(QWidget &window, const QString &folder)
{
    bool ok = true;
    QTemporaryDir data;
    const QString file = data.filePath("spectrum.txt");
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write("! channel  counts  error\n1 12 3.5\n2 30 5.5\n3 55 7.4\n4 41 6.4\n5 18 4.2\n6 6 2.4\n");
    }
    const QString savedFile = ErrorMeanLastFile;
    ErrorMeanLastFile = file;
    {
        TErrorMeanDlg mean(nullptr);
        mean.setAttribute(Qt::WA_DeleteOnClose, false);
        mean.show();
        ok = Save(mean, folder + "/error_of_mean.png") && ok;
        ok = SaveOnScreen(window, mean, folder + "/error_of_mean_on_screen.png") && ok;
        const QList<QWidget *> before = QApplication::topLevelWidgets();
        mean.CmPlot();
        QPointer<TGraph> graph;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TGraph *>(w) && !before.contains(w)) graph = qobject_cast<TGraph *>(w);
        if (graph) {
            ok = Save(*graph, folder + "/error_of_mean_plot.png") && ok;
            delete graph.data();
        } else {
            std::fprintf(stderr, "error_of_mean_plot: the window did not open\n");
            ok = false;
        }
    }
    ErrorMeanLastFile = savedFile;
    {
        MathCalc calc(nullptr);
        calc.setAttribute(Qt::WA_DeleteOnClose, false);
        for (int key : {'2', '+', '3', '*', '4', '='}) calc.PressKey(key);
        calc.show();
        ok = Save(calc, folder + "/mathematical_calculator.png") && ok;
        ok = SaveOnScreen(window, calc, folder + "/mathematical_calculator_on_screen.png") && ok;
    }
    {
        TCalculatorMatrixDlg matrix(nullptr);
        matrix.setAttribute(Qt::WA_DeleteOnClose, false);
        matrix.findChild<QLineEdit *>("edit_OPTICS_DIMENSION")->setText("3");
        MATRIX m(3, 3);
        const double v[9] = {2, -1, 0, -1, 2, -1, 0, -1, 2};
        for (int i = 0; i < 9; ++i) m(i / 3, i % 3) = v[i];
        matrix.Grid()->SetMatrix(&m);
        matrix.CmInverse();
        matrix.show();
        ok = Save(matrix, folder + "/matrix_calculator.png") && ok;
        ok = SaveOnScreen(window, matrix, folder + "/matrix_calculator_on_screen.png") && ok;
    }
    {
        Converter converter(nullptr);
        converter.setAttribute(Qt::WA_DeleteOnClose, false);
        converter.show();
        ok = Save(converter, folder + "/units_converter.png") && ok;
        ok = SaveOnScreen(window, converter, folder + "/units_converter_on_screen.png") && ok;
    }
    return ok;
}

// The two-fragment plot settings for the break-up of an excited 238U
// compound (30 MeV, 500 MeV/u, no target) into 118Pd and 120Pd, where the
// fission systematics apply, also over the main window, and its TKE plot.
// The settings are a record of their own with the defaults.
bool TwoFragmentPictures(QWidget &window, const QString &folder)
{
    bool ok = true;
    TwoBodyReactionTable reaction(500, Celement(92, 146), Celement(4, 5), Celement(46, 72), Celement(46, 74), 30, 0,
                                  0, 0, true);
    TwoBodyMC settings;
    settings.ENERGY_SET = BrhoFromEnergy(500, reaction.ejectile.IonMass(46), 46);
    TFisDlgPlotDlg dialog(nullptr, &settings, &reaction, "Fission", 2, nullptr, 0);
    dialog.show();
    ok = Save(dialog, folder + "/two_fragment_settings.png") && ok;
    ok = SaveOnScreen(window, dialog, folder + "/two_fragment_settings_on_screen.png") && ok;
    dialog.findChild<QPushButton *>("pB_PF_TKE_PLOT")->click();
    if (TGraph *graph = dialog.LastTkePlot()) {
        ok = Save(*graph, folder + "/two_fragment_tke_plot.png") && ok;
        delete graph;
    } else {
        ok = false;
    }
    dialog.reject();
    return ok;
}

// A stand-in event generator for the pictures: the pair of the fragment on a
// ring of the plot's ranges (three quarters of the half-widths, slightly
// blurred by a fixed sequence), Z - 20 per cent of the events lost (Z of the
// fragment); it stops by itself after TwoBodyMaxEvents events, so that the
// picture is always the same.
struct RingGenerator : TwoBodyMC
{
    long long k = 0;
    int GenerateParticle(bool, double &x, double &y) override
    {
        batch = true;
        const double golden = 0.6180339887498949;
        const double turn = std::fmod(k * golden, 1.0), blur = std::fmod(k * 0.7548776662466927, 1.0);
        const double r = 0.7 + 0.1 * blur;
        x = (xMin + xMax) / 2 + r * (xMax - xMin) / 2 * std::cos(2 * 3.141592653589793 * turn);
        y = (yMin + yMax) / 2 + r * (yMax - yMin) / 2 * std::sin(2 * 3.141592653589793 * turn);
        return k++ % 100 < reaction->ejectile.Z - 20 ? -1 : 1;
    }
};

// Answers every settings dialog of the two fragments with OK, and the batch
// dialog with Calculate, while it lives.
struct TwoFragmentDialogAnswers
{
    QTimer timer;
    TwoFragmentDialogAnswers()
    {
        QObject::connect(&timer, &QTimer::timeout, [] {
            QWidget *modal = QApplication::activeModalWidget();
            if (qobject_cast<TFisDlgPlotDlg *>(modal) || qobject_cast<TES_BatchDlg *>(modal))
                if (auto *ok = modal->findChild<QPushButton *>("pbOk")) ok->click();
        });
        timer.start(10);
    }
};

// The kinematics calculator on the break-up of 238U (20 MeV, 500 MeV/u)
// into 118Pd and 120Pd: its Monte-Carlo map of the final fragment (Ax
// against Ay) after 20000 events of the ring stand-in, the batch dialog on a
// list of three nuclei (also over the main window), and the efficiency map
// of a batch over that list. The beam, the setting fragment, the mechanism,
// the plot settings and the batch's files come back afterwards.
bool TwoFragmentMapPictures(QWidget &window, const QString &folder)
{
    bool ok = true;
    Cproj *beam = Projectile;
    Creglage *fragment = SettingFragment;
    const int mechanism = OptionsRecord ? OptionsRecord->Reaction : 0;
    TwoBodyMC settings;
    settings.CopySettings(TwoBodyMCSettings);
    const double events = TwoBodyMaxEvents;
    const QString input = ZNInputFile, output = ZNOutputFile;
    Projectile = new Cproj(92, 146, 92, 500, 1, 1);
    SettingFragment = new Creglage(46, 72, 46);
    if (OptionsRecord) OptionsRecord->Reaction = 3;
    TwoBodyMCSettings.plotKind = 11;
    QTemporaryDir data;
    {
        TwoFragmentDialogAnswers answers;
        QPointer<TMonitorDlg> calculator = new TMonitorDlg(nullptr);
        calculator->SetGeneratorFactory([] { return new RingGenerator; });
        calculator->show();
        calculator->Form()->edit_ES_DQ1->setText("20");
        TwoBodyMaxEvents = 20000;
        calculator->Form()->pB_ES_PLOT_Fission->click();
        QPointer<TGraph> map = calculator->FissionPlot();
        // At the picture's size before the run: a resize starts the map anew.
        for (int i = 0; i < 300 && map && map->mcState != 1; ++i) QTest::qWait(20);
        ok = map && SavePlotWindow(map, folder + "/two_fragment_map.png") && ok;

        const QString list = data.filePath("fragments.zn");
        {
            QFile f(list);
            f.open(QIODevice::WriteOnly);
            f.write("! Z  N  yield after the target (pps)\n40 60 1.2e6\n46 72 3.4e5\n50 80 8.0e5\n");
        }
        ZNInputFile = list;
        ZNOutputFile.clear();
        int count = 0;
        {
            answers.timer.stop();
            TES_BatchDlg batch(nullptr, &count);
            batch.show();
            ok = Save(batch, folder + "/two_fragment_batch.png") && ok;
            ok = SaveOnScreen(window, batch, folder + "/two_fragment_batch_on_screen.png") && ok;
            answers.timer.start(10);
        }
        TwoBodyMaxEvents = 5000;
        calculator->Form()->pB_ES_BATCH->click();
        ok = SavePlotWindow(calculator->EfficiencyMap(), folder + "/two_fragment_efficiency_map.png") &&
             ok;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *g = qobject_cast<TGraph *>(w); g && g->kind == 26) g->close();
        if (TGraph *yields = calculator->YieldMap()) yields->close();
        calculator->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    delete Projectile;
    Projectile = beam;
    delete SettingFragment;
    SettingFragment = fragment;
    if (OptionsRecord) OptionsRecord->Reaction = mechanism;
    TwoBodyMCSettings.CopySettings(settings);
    TwoBodyMaxEvents = events;
    ZNInputFile = input, ZNOutputFile = output;
    return ok;
}

// The peak-search window after a two-dimensional search of a small matrix
// of five spots, alone and over the main window, and the plot of the peaks
// it found.
class PictureBiDlg : public TBiDlg
{
public:
    PictureBiDlg() : TBiDlg(nullptr) { setAttribute(Qt::WA_DeleteOnClose, false); }
    QString file;

protected:
    bool AskSpectrumFile(bool, const QStringList &, QString &path, int &filter) override
    {
        path = file;
        filter = 0;
        return true;
    }
};

bool PeakSearchPictures(QWidget &window, const QString &folder)
{
    QTemporaryDir data;
    const QString file = data.filePath("run12.spa");
    if (!WriteSpotSpectrum(file, 64, 48,
                           {{6000, 14, 12, 1.8, 2.0}, {4000, 30, 16, 2.0, 1.8}, {8000, 46, 24, 2.2, 2.4},
                            {3000, 20, 34, 1.8, 2.0}, {5000, 50, 40, 2.0, 2.2}},
                           "dE", "TOF"))
        return false;
    const BiSearchSettingsRecord saved = BiSearchSettings;
    bool ok = true;
    {
        PictureBiDlg dialog;
        dialog.file = file;
        dialog.findChild<QPushButton *>("pB_BI_BROWSE_INPUT")->click();
        const std::pair<const char *, const char *> cells[] = {
            {"edit_BI_EDIT_XSIGMA", "2"}, {"edit_BI_EDIT_YSIGMA", "2"}, {"edit_BI_EDIT9", "3"},
            {"edit_BI_EDIT10", "10"},     {"edit_BI_EDIT14", "0.3"},    {"edit_BI_EDIT15", "3"}};
        for (const auto &[name, text] : cells) dialog.findChild<QLineEdit *>(name)->setText(text);
        dialog.findChild<QPushButton *>("pB_BI_BUTTON_SEARCH")->click();
        if (!dialog.resultsAvailable) {
            std::fprintf(stderr, "peak_search: the search gave no result\n");
            ok = false;
        }
        dialog.show();
        ok = Save(dialog, folder + "/peak_search.png") && ok;
        ok = SaveOnScreen(window, dialog, folder + "/peak_search_on_screen.png") && ok;
        ok = KeepPlot(dialog.DrawPlot(true), folder, "peak_search_peaks") && ok;
    }
    BiSearchSettings = saved;
    return ok;
}

bool CrossSectionPictures(QWidget &window, const QString &folder)
{
    bool ok = true;
    Celement fragment = SettingFragment ? Celement(*SettingFragment) : Celement(16, 26);
    const bool added = UserCrossSections && UserCrossSections->Find(fragment, 0) < 0;
    if (added) UserCrossSections->Set(fragment, 0.125, 0, 0);
    {
        TCSDlg dialog(nullptr, &fragment);
        dialog.show();
        ok = Save(dialog, folder + "/user_cross_sections.png") && ok;
        ok = SaveOnScreen(window, dialog, folder + "/user_cross_sections_on_screen.png") && ok;
        dialog.findChild<QPushButton *>("pbCancel")->click();
    }
    if (added) UserCrossSections->Remove(fragment, 0);

    const QString path = folder + "/d_40Ar_p_41Ar.txt";
    if (FILE *f = std::fopen(path.toLocal8Bit().constData(), "w")) {
        std::fprintf(f, "! d(40Ar,p)41Ar, a forward-peaked transfer shape\n");
        for (int t = 0; t <= 180; t += 2) std::fprintf(f, "%d %.5g\n", t, 0.4 + 12 * std::exp(-t / 12.0));
        std::fclose(f);
    }
    DiffCS record;
    if (record.Load(path.toLocal8Bit().constData()) <= 0) {
        std::fprintf(stderr, "differential_cs: the table was not read\n");
        return false;
    }
    const TwoBodyReactionTable reaction(10, Celement(18, 22, 18), Celement(1, 1, 1), Celement(18, 23, 18),
                                        Celement(1, 0, 1));
    T_DifCSFileDlg dialog(nullptr, &record, &reaction, 0);
    dialog.show();
    ok = Save(dialog, folder + "/differential_cs_dialog.png") && ok;
    const QList<QWidget *> before = QApplication::topLevelWidgets();
    dialog.findChild<QPushButton *>("pB_CSDIF_PLOT")->click();
    TGraph *plot = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *g = qobject_cast<TGraph *>(w); g && !before.contains(w)) plot = g;
    if (plot) {
        ok = Save(*plot, folder + "/differential_cs_plot.png") && ok;
        plot->close();
    } else {
        std::fprintf(stderr, "differential_cs_plot: the window did not open\n");
        ok = false;
    }
    dialog.reject();
    QFile::remove(path);
    return ok;
}

// A printout of the separator's control system as the reader expects it.
const char *SamplePrintout = "Q5800 settings  14-12-2026 10:42  run 1207\n"
                             "Operator: shift B    RF: 19.546 MHz\n"
                             "Beam: 40 Ar (R730) 18+  140.0 MeV/u  12.5 pnA\n"
                             "Seg 0: 4.4850 Tm\n"
                             "Seg 1: 3.1260\n"
                             "Seg 2: 3.1020\n"
                             "Seg 3: 2.9870\n"
                             "Seg 4: 2.9650\n"
                             "Z013TL: out\n"
                             "Z014TL: out\n"
                             "Z015TL: Be 150.0\n"
                             "Z016TL: out\n"
                             "Z059TL: Al 220.0\n"
                             "Z037L,R: -12.5 14.0\n"
                             "Z057MS: 2\n"
                             "Z061MS: 1\n"
                             "Z104 XC,G;YC,G: 1.5, 20; 0, 10\n"
                             "Z013QA           6.2000  0.98\n"
                             "Z014QB          -5.4000  0.98\n"
                             "Z013SX           0.3500\n";

// The degrader-profile dialogs on the wedge of the chain: the angles
// calculated for the block after it, their plot, the curved profile, the
// custom shape with its plot, and the wedge editor with its message.
bool ProfilePictures(QWidget &window, const QString &folder)
{
    BLOCK *found = FirstBlock;
    while (found && found->kind != BLOCK::Wedge) found = found->next;
    auto *wedge = dynamic_cast<BLOCK_Wedge *>(found);
    BLOCK *before = wedge ? BLOCK::PrevEnabled(wedge) : nullptr;
    BLOCK *after = wedge ? BLOCK::NextEnabled(wedge) : nullptr;
    if (!wedge || !before || !after) {
        std::fprintf(stderr, "wedge_profile: the chain has no wedge between two blocks\n");
        return false;
    }
    wedge->SetThickness(1000, 1);
    wedge->ProfileMode = BLOCK_Wedge::WedgeMode;
    before->ApertureX.Slits.SetSymmetricOpening(10, 0);
    before->ApertureX.Rebuild();
    wedge->SetBlock(after);
    TuneSpectrometer();
    bool ok = true;
    BLOCK_Wedge_Dlg record(wedge);
    TProfileWedgeDlg dialog(&window, &record);
    dialog.show();
    // 128 angles: the scan's step (5 mrad here) resolves the achromatic dip.
    if (auto *points = dialog.findChild<QComboBox *>("comboBox_NP")) points->setCurrentIndex(3);
    dialog.CmCalculateAngles();
    ok = Save(dialog, folder + "/wedge_profile.png") && ok;
    ok = SaveOnScreen(window, dialog, folder + "/wedge_profile_on_screen.png") && ok;
    dialog.CmPlotAngle();
    if (TGraph *plot = dialog.AnglePlot()) {
        ok = Save(*plot, folder + "/wedge_angle_plot.png") && ok;
        plot->close();
    } else {
        ok = false;
    }
    dialog.CmCancel();
    TProfileCurvedDlg curved(&window, &record);
    curved.show();
    if (auto *mode = curved.findChild<QComboBox *>("cmb_curved")) mode->setCurrentIndex(0);
    curved.CmCalc();
    ok = Save(curved, folder + "/curved_profile.png") && ok;
    curved.CmCancel();

    // The custom shape, monochromatic, and its five-panel plot.
    TProfileCustomDlg custom(&window, &record);
    custom.show();
    if (auto *mode = custom.findChild<QComboBox *>("cmb_Curved")) mode->setCurrentIndex(1);
    custom.CmCalc();
    if (TGraph *plot = custom.ProfilePlot()) {
        ok = Save(*plot, folder + "/custom_profile_plot.png") && ok;
        plot->close();
    } else {
        ok = false;
    }
    ok = Save(custom, folder + "/custom_profile.png") && ok;
    ok = SaveOnScreen(window, custom, folder + "/custom_profile_on_screen.png") && ok;
    custom.CmCancel();

    // The wedge editor in the custom mode without a custom profile: its message.
    TWedgeDlg editor(&window, wedge);
    editor.show();
    if (auto *button = editor.findChild<QRadioButton *>("rB_Profile_Custom")) button->click();
    ok = Save(editor, folder + "/wedge_editor.png") && ok;
    ok = SaveOnScreen(window, editor, folder + "/wedge_editor_on_screen.png") && ok;
    editor.CmCancel();
    return ok;
}

// The "Setting Fragment" chooser as the summary's command opens it, its
// Nuclides button, a right click on the chart two cells left of the setting
// fragment, and the chooser again on the picked nucleus, which is cancelled.
bool PictureSettingFragmentChooser(MainWindow &window, const QString &folder)
{
    bool ok = true;
    int shown = 0;
    QPointer<QDialog> first;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        TIsoTable *chart = window.Chart();
        if (chart && chart->PickRunning()) {
            const Creglage &f = *CurrentFragment;
            const QPointF centre = TIsoTable::CellCorner(f.Z, f.N - 2) + QPointF(40, 40);
            const QPoint inView = chart->viewport()->mapTo(chart, chart->mapFromScene(centre));
            QTest::mouseClick(chart, Qt::RightButton, Qt::NoModifier, inView);
            return;
        }
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *chooser = qobject_cast<d_CN2_Dlg *>(w);
            if (!chooser || !chooser->isVisible() || chooser == first) continue;
            const QString name = shown == 0 ? "setting_fragment_chooser" : "setting_fragment_chooser_picked";
            ok = Save(*chooser, folder + "/" + name + ".png") && ok;
            ok = SaveOnScreen(window, *chooser, folder + "/" + name + "_on_screen.png") && ok;
            if (shown++ == 0) {
                first = chooser;
                QTest::mouseClick(chooser->findChild<QPushButton *>("pushButton_Nuclides"), Qt::LeftButton);
            } else {
                QTest::mouseClick(chooser->findChild<QPushButton *>("pbCancel"), Qt::LeftButton);
                driver.stop();
            }
            return;
        }
    });
    driver.start(20);
    window.CmReglage();
    if (shown != 2) {
        std::fprintf(stderr, "setting_fragment_chooser: shown %d times\n", shown);
        ok = false;
    }
    return ok;
}

// The initial-fissile-nuclei analyser on 238U at 1 GeV/u, gated on 132Sn,
// after both steps; its list dialog and three of its plots. The beam and the
// options come back afterwards.
// The grid analysis's map of the combined measure on a 5 x 4 grid, against
// user cross sections the model made at E* 16 MeV, sigma 6 MeV (times 1.05
// and 0.95 in turn), with the line of the beam's Z - 2 as the local chain.
bool AAMatrixPicture(QWidget &window, const QString &folder)
{
    if (!Projectile || !UserCrossSections || !CrossSectionDispatcher || !OptionsRecord) {
        std::fprintf(stderr, "aa_matrix_combined: no beam or no cross-section list\n");
        return false;
    }
    MakeCsFitItems();
    const QuadraticCoefficients energy = ExcitationPolynomial.energyByRemoved;
    const QuadraticCoefficients width = ExcitationPolynomial.sigmaByRemoved;
    const int32_t lastZ = LastZToCalculate, ask = LastZAskMode;
    const int32_t line[3] = {LocalLineKind, LocalLineFirst, LocalLineLast};
    const int Zb = Projectile->Z, lowZ = std::max(1, Zb - 3);
    ExcitationPolynomial.energyByRemoved.c1 = 16;
    ExcitationPolynomial.sigmaByRemoved.c1 = 6;
    LastZToCalculate = lowZ;
    LastZAskMode = 3;
    CrossSectionDispatcher->CrossSection(Zb, Projectile->A - 1, -1, true);
    std::vector<Celement> added;
    for (int Z = lowZ; Z <= Zb && FragmentationCascade; ++Z)
        for (int N = 0; N <= Projectile->N; ++N) {
            const double c = FragmentationCascade->ResidueCS(Z + N, Z);
            const Celement nucleus(Z, N);
            if (c < 1e-3 || UserCrossSections->Find(nucleus, OptionsRecord->Reaction) >= 0) continue;
            UserCrossSections->Set(nucleus, c * (added.size() % 2 == 0 ? 1.05 : 0.95), 0, OptionsRecord->Reaction);
            added.push_back(nucleus);
        }
    ExcitationPolynomial.energyByRemoved = energy;
    ExcitationPolynomial.sigmaByRemoved = width;
    LastZAskMode = ask;
    LocalLineKind = 0;
    LocalLineFirst = LocalLineLast = std::max(1, Zb - 2);
    AAMatrixScan scan(AAMatrixSettings{12, 20, 5, 4, 10, 4});
    QTemporaryDir files;
    const AAMatrixScan::Result result = scan.Run(files.filePath("grid_net.fit"), files.filePath("grid_qMin.fit"), lowZ);
    bool ok = result == AAMatrixScan::Completed && scan.validNodes == 20;
    if (!ok) std::fprintf(stderr, "aa_matrix_combined: %d of 20 nodes valid\n", scan.validNodes);
    const std::vector<TGraph *> maps = ShowAAMatrixPlots(scan);
    if (maps.size() == 5) {
        ok = Save(*maps[4], folder + "/aa_matrix_combined.png") && ok;
        ok = SaveOnScreen(window, *maps[4], folder + "/aa_matrix_combined_on_screen.png") && ok;
    }
    for (TGraph *map : maps) delete map;
    for (const Celement &nucleus : added) UserCrossSections->Remove(nucleus, OptionsRecord->Reaction);
    LocalLineKind = line[0];
    LocalLineFirst = line[1];
    LocalLineLast = line[2];
    LastZToCalculate = lastZ;
    return ok;
}

bool FissileNucleiPictures(QWidget &window, const QString &folder)
{
    if (!Projectile || !OptionsRecord) return false;
    const Cproj savedBeam = *Projectile;
    const double savedCoefficients[3] = {OptionsRecord->Zb_coef, OptionsRecord->Nb_coef, OptionsRecord->CSthreshold};
    const QString savedList = ZNListFileName;
    *Projectile = Cproj(92, 146, 92, 1000, 1, 1);
    OptionsRecord->Zb_coef = 0.92;
    OptionsRecord->Nb_coef = 0.92;
    OptionsRecord->CSthreshold = 0.5;
    const QString list = folder + "/ifn_fragments.ZN";
    QFile listFile(list);
    if (listFile.open(QIODevice::WriteOnly)) listFile.write("; tin isotopes\n50 82\n50 83\n50 84\n");
    listFile.close();
    ZNListFileName = list;
    bool ok = true;
    Celement fragment(50, 82);
    auto *analyser = new InitFN_AF_Dlg(nullptr, &fragment);
    analyser->SetLogPath(folder + "/IFN.log");
    analyser->show();
    analyser->CmCalculateAll();
    if (analyser->State() != 2) {
        std::fprintf(stderr, "ifn_analyser: state %d after both steps\n", analyser->State());
        ok = false;
    }
    ok = Save(*analyser, folder + "/ifn_analyser.png") && ok;
    ok = SaveOnScreen(window, *analyser, folder + "/ifn_analyser_on_screen.png") && ok;
    {
        int count = 0;
        TIFNlistDlg listDialog(nullptr, &count);
        listDialog.show();
        ok = Save(listDialog, folder + "/ifn_list_dialog.png") && ok;
    }
    const struct
    {
        void (InitFN_AF_Dlg::*command)();
        const char *file;
    } plots[] = {{&InitFN_AF_Dlg::CmPlotCSfission, "/ifn_channels_chart.png"},
                 {&InitFN_AF_Dlg::CmPlotCS_IFF, "/ifn_fissile_nuclei_chart.png"},
                 {&InitFN_AF_Dlg::CmPlotEx, "/ifn_excitation_plot.png"}};
    for (const auto &p : plots) {
        (analyser->*p.command)();
        TGraph *graph = analyser->LastPlot();
        if (!graph) {
            std::fprintf(stderr, "%s: the window did not open\n", p.file);
            ok = false;
            continue;
        }
        ok = Save(*graph, folder + p.file) && ok;
        graph->close();
    }
    analyser->close();
    *Projectile = savedBeam;
    OptionsRecord->Zb_coef = savedCoefficients[0];
    OptionsRecord->Nb_coef = savedCoefficients[1];
    OptionsRecord->CSthreshold = savedCoefficients[2];
    ZNListFileName = savedList;
    return ok;
}

} // namespace

// The visible top-level window of type T, or null.
template <class T> T *ShownWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<T *>(w); found && found->isVisible()) return found;
    return nullptr;
}

// The reaction characteristics of 48Ca at 5 MeV/u on 208Pb: the table, the
// table at that energy and the compound's participant window, each alone and
// over the main window (the beam and the target's material come back
// afterwards); then the LAB to CM reaction dialog on the set-up's beam,
// target and setting fragment.
bool ReactionCharacteristicsPictures(QWidget &window, const QString &folder)
{
    if (!Projectile || !TargetBlock || !TargetBlock->material) return false;
    bool ok = true;
    const Cproj beam(*Projectile);
    const Compound material(*TargetBlock->material);
    Projectile->SetNucleus(Celement(20, 28));
    Projectile->energy = 5;
    char lead[] = "208Pb";
    TargetBlock->material->SetIngredientFromText(0, lead, true);
    {
        auto *dialog = new T_Reaction_Characteristics_Dlg(nullptr);
        dialog->show();
        ok = SaveAloneAndOnScreen(window, *dialog, folder, "reaction_characteristics") && ok;
        dialog->findChild<QPushButton *>("pB_RC_BUTTON_ENERGY")->click();
        dialog->close(); // the energy window keeps the calculator
        if (auto *energy = ShownWindow<T_RCE_Dlg>()) {
            ok = SaveAloneAndOnScreen(window, *energy, folder, "reaction_characteristics_energy") && ok;
            energy->findChild<QPushButton *>("pB_RCE_COMPOUND")->click();
            energy->close();
        } else {
            ok = false;
        }
        if (auto *compound = ShownWindow<TParticipant_Dlg>()) {
            ok = SaveAloneAndOnScreen(window, *compound, folder, "reaction_participant") && ok;
            compound->close();
        } else {
            ok = false;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    *Projectile = beam;
    *TargetBlock->material = material;
    TUtilDifCSDlg labToCm(nullptr, nullptr);
    labToCm.show();
    ok = SaveAloneAndOnScreen(window, labToCm, folder, "lab_to_cm_reaction") && ok;
    return ok;
}

// The general settings, calibration file and dipole transport dialogs opened
// from the first dipole's editor, each alone and over the main window, and
// the listing of one Calculate of the transport dialog; every dialog is
// cancelled, so the block is left as it was.
bool DipoleSubDialogPictures(QWidget &window, const QString &folder)
{
    auto *dipole = dynamic_cast<BLOCK_D *>(BLOCK::FindOfKind(BLOCK::Dipole, 1));
    if (!dipole) {
        std::fprintf(stderr, "dipole sub-dialogs: no dipole in the chain\n");
        return false;
    }
    bool ok = true;
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [] {
        if (auto *box = ShownWindow<QMessageBox>()) box->accept();
    });
    boxes.start(50);
    TBrhoDlg editor(nullptr, dipole);
    editor.show();
    auto shoot = [&](auto *typeTag, const QString &name, const std::function<void()> &open,
                     const std::function<void(QDialog *)> &inside) {
        using Dialog = std::remove_pointer_t<decltype(typeTag)>;
        bool shot = false;
        QTimer::singleShot(300, [&] {
            Dialog *dialog = ShownWindow<Dialog>();
            if (!dialog) return;
            shot = true;
            ok = Save(*dialog, folder + "/" + name + ".png") && ok;
            ok = SaveOnScreen(window, *dialog, folder + "/" + name + "_on_screen.png") && ok;
            if (inside) inside(dialog);
            QTest::mouseClick(dialog->template findChild<QPushButton *>("pbCancel"), Qt::LeftButton);
        });
        open();
        if (!shot) {
            std::fprintf(stderr, "%s: the dialog did not open\n", qPrintable(name));
            ok = false;
        }
    };
    auto click = [&](const char *button) {
        return [&editor, button] { QTest::mouseClick(editor.findChild<QPushButton *>(button), Qt::LeftButton); };
    };
    shoot(static_cast<TBlockOptionDlg *>(nullptr), "general_block_settings", click("pB_GeneralSettings"), nullptr);
    shoot(static_cast<TBlockCalibrationDlg *>(nullptr), "calibration_file", click("pB_Calibration"), nullptr);
    shoot(static_cast<TDipoleTransportDlg *>(nullptr), "dipole_transport", [&] { editor.CmDipoleTransport(); },
          [&](QDialog *dialog) {
              auto *transport = static_cast<TDipoleTransportDlg *>(dialog);
              QTest::mouseClick(transport->findChild<QPushButton *>("pB_TRANS_DIP_CALC"), Qt::LeftButton);
              QApplication::processEvents();
              if (TListWinString *listing = transport->LastListing()) {
                  listing->resize(1100, 560);
                  ok = Save(*listing, folder + "/dipole_transport_listing.png") && ok;
                  listing->close();
              } else {
                  std::fprintf(stderr, "dipole_transport_listing: no listing\n");
                  ok = false;
              }
          });
    shoot(static_cast<TMatrixGlobal2Dlg *>(nullptr), "block_optical_matrix", click("pB_OpticalMatrix"),
          [&](QDialog *dialog) {
              bool shown = false;
              QTimer::singleShot(200, [&] {
                  if (auto *spectrometer = ShownWindow<TMatrixSingleBeamDlg>()) {
                      shown = true;
                      ok = Save(*spectrometer, folder + "/spectrometer_matrix.png") && ok;
                      spectrometer->reject();
                  }
              });
              QTest::mouseClick(dialog->findChild<QPushButton *>("pbSpectrometerScheme"), Qt::LeftButton);
              if (!shown) {
                  std::fprintf(stderr, "spectrometer_matrix: the view did not open\n");
                  ok = false;
              }
          });
    editor.reject();
    return ok;
}

// Opens the editor of block as a click on its button in the set-up column
// does; shoot runs on the shown editor (and must close it), message boxes on
// the way are answered. False when the editor did not open.
template <class Editor>
bool EditFromSetupColumn(MainWindow &window, BLOCK *block, const std::function<void(Editor &)> &shoot)
{
    QPushButton *button = nullptr;
    for (TShowBlock *row : window.findChildren<TShowBlock *>())
        if (row->Block() == block)
            for (QPushButton *b : row->findChildren<QPushButton *>())
                if (b->text() == QString::fromLocal8Bit(block->name)) button = b;
    if (!button) return false;
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) box->accept();
    });
    boxes.start(50);
    bool shot = false;
    QTimer::singleShot(300, [&] {
        Editor *editor = ShownWindow<Editor>();
        if (!editor) return;
        shot = true;
        shoot(*editor);
    });
    // The column asks the main window queued: the modal editor runs inside
    // the waits.
    QTest::mouseClick(button, Qt::LeftButton);
    for (int i = 0; i < 100 && !shot; ++i) QTest::qWait(20);
    QTest::qWait(20);
    return shot;
}

// The default set-up has no lens: a quadrupole (0.5 m, 5 cm, 5 kG, effective
// length equal to its length; no drifts beside it to shorten) is put behind
// the first dipole and taken away after. Its drift editor and multipole
// editor, alone and over the main window, and the finger dialog with the plot
// of one finger (centre 0, width 6 mm); every dialog is cancelled. The
// column is rebuilt twice, which clears the results: this runs after the
// pictures that need them.
bool LensPictures(MainWindow &window, const QString &folder)
{
    BLOCK *first = BLOCK::FindOfKind(BLOCK::Dipole, 1);
    if (!first) {
        std::fprintf(stderr, "lens pictures: no dipole in the chain\n");
        return false;
    }
    auto *lens = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, "Q1", first));
    lens->SetDriftKind(BLOCK_Drift::Multipole);
    lens->SetLength(0.5, true);
    lens->QuadRadius = 5;
    lens->QuadField = 5;
    lens->LeffMode = 0;
    lens->CalcMultipoleMatrix();
    RecalcBlockOptics();
    window.CmRenewBlocks();
    QTest::qWait(50);
    bool ok = true;
    {
        TDriftDlg drift(nullptr, lens);
        drift.show();
        ok = Save(drift, folder + "/drift_dialog.png") && ok;
        ok = SaveOnScreen(window, drift, folder + "/drift_dialog_on_screen.png") && ok;
        drift.CmCancel();
    }
    {
        TMultipoleDlg multipole(nullptr, lens);
        multipole.show();
        ok = Save(multipole, folder + "/multipole_dialog.png") && ok;
        ok = SaveOnScreen(window, multipole, folder + "/multipole_dialog_on_screen.png") && ok;
        multipole.CmCancel();
    }
    {
        TFingerDlg finger(nullptr, lens);
        finger.show();
        finger.findChild<QCheckBox *>("cB_Finger_1")->click();
        finger.findChild<QLineEdit *>("edit_Finger_CEN_1")->setText("0");
        finger.findChild<QLineEdit *>("edit_Finger_WID_1")->setText("6");
        ok = Save(finger, folder + "/finger_dialog.png") && ok;
        finger.CmPlot();
        if (TGraph *plot = finger.LastPlot()) {
            ok = Save(*plot, folder + "/finger_plot.png") && ok;
            delete plot;
        } else {
            std::fprintf(stderr, "finger_plot: no plot window\n");
            ok = false;
        }
        finger.CmCancel();
    }
    delete lens;
    RecalcBlockOptics();
    window.CmRenewBlocks();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok;
}

// The optics fit on a quadrupole, a drift and a point-to-point constraint put
// behind the chain's first dipole for the pictures (and taken away after):
// the fit window after a fit, alone and over the main window, its log window,
// and the constraint block's editor.
bool OpticsFitPictures(MainWindow &window, const QString &folder)
{
    BLOCK *first = BLOCK::FindOfKind(BLOCK::Dipole, 1);
    if (!first) {
        std::fprintf(stderr, "optics fit pictures: no dipole in the chain\n");
        return false;
    }
    BLOCK_Drift *lens = MakeVariedQuadrupole("QFIT", first, 3, 40);
    BLOCK_Drift *drift = MakeStandardDrift("DFIT", lens, 2);
    BLOCK_Fit *focus = MakePointToPointConstraint("FOCUS", drift);
    RecalcBlockOptics();
    window.CmRenewBlocks();
    QTest::qWait(50);
    bool ok = true;
    {
        TOpticsFitDlg fit(nullptr);
        fit.show();
        fit.findChild<QPushButton *>("pbOk")->click();
        QApplication::processEvents();
        ok = Save(fit, folder + "/optics_fit.png") && ok;
        ok = SaveOnScreen(window, fit, folder + "/optics_fit_on_screen.png") && ok;
        if (TListWinFile *log = fit.LogWindow()) {
            ok = Save(*log, folder + "/optics_fit_log.png") && ok;
            delete log;
        } else {
            std::fprintf(stderr, "optics_fit_log: no log window\n");
            ok = false;
        }
        fit.findChild<QPushButton *>("pB_FIT_RESTORE")->click();
        fit.reject();
    }
    {
        TFitDlg editor(nullptr, focus);
        editor.show();
        ok = Save(editor, folder + "/fit_block_dialog.png") && ok;
        ok = SaveOnScreen(window, editor, folder + "/fit_block_dialog_on_screen.png") && ok;
        editor.CmCancel();
    }
    delete focus;
    delete drift;
    delete lens;
    RecalcBlockOptics();
    window.CmRenewBlocks();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok;
}

// The gas-filled separator's and the compensating dipole's editors, on two
// blocks put behind the chain's first dipole for the pictures (and taken
// away after), opened from their buttons in the set-up column; both alone
// and over the main window, the compensating dipole's after one "Find
// minimum", with the plot window of the search. Both are cancelled. The
// column is rebuilt twice, which clears the results: this runs last.
bool SeparatorAndCompensatingPictures(MainWindow &window, const QString &folder)
{
    BLOCK *first = BLOCK::FindOfKind(BLOCK::Dipole, 1);
    if (!first) {
        std::fprintf(stderr, "separator editors: no dipole in the chain\n");
        return false;
    }
    bool ok = true;
    auto *d6 = static_cast<BLOCK_D6 *>(MakeBlock(BLOCK::CompensatingDipole, "CD1", first));
    BLOCK *gfs = MakeBlock(BLOCK::GasFilledSeparator, "GFS1", first);
    d6->CalcDipoleMatrix(d6->SecondOrderOn);
    RecalcBlockOptics();
    window.CmRenewBlocks();
    QTest::qWait(50);
    if (!EditFromSetupColumn<TGNSDlg>(window, gfs, [&](TGNSDlg &editor) {
            ok = Save(editor, folder + "/gas_separator_editor.png") && ok;
            ok = SaveOnScreen(window, editor, folder + "/gas_separator_editor_on_screen.png") && ok;
            QTest::mouseClick(editor.findChild<QPushButton *>("pbCancel"), Qt::LeftButton);
        })) {
        std::fprintf(stderr, "gas_separator_editor: the editor did not open\n");
        ok = false;
    }
    if (!EditFromSetupColumn<TD6Dlg>(window, d6, [&](TD6Dlg &editor) {
            ok = Save(editor, folder + "/compensating_dipole_editor.png") && ok;
            QTest::mouseClick(editor.findChild<QPushButton *>("pB_Optimize"), Qt::LeftButton);
            QTest::qWait(50);
            if (TGraph *plot = editor.LastPlot()) {
                ok = Save(*plot, folder + "/compensating_dipole_search.png") && ok;
                plot->close();
            } else {
                std::fprintf(stderr, "compensating_dipole_search: no plot window\n");
                ok = false;
            }
            editor.raise();
            ok = Save(editor, folder + "/compensating_dipole_result.png") && ok;
            ok = SaveOnScreen(window, editor, folder + "/compensating_dipole_editor_on_screen.png") && ok;
            QTest::mouseClick(editor.findChild<QPushButton *>("pbCancel"), Qt::LeftButton);
        })) {
        std::fprintf(stderr, "compensating_dipole_editor: the editor did not open\n");
        ok = false;
    }
    SelectedBlock = nullptr;
    delete gfs;
    delete d6;
    RecalcBlockOptics();
    window.CmRenewBlocks();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok;
}

// The target-and-wedge optimisation settings in both modes, on the chain
// with a second wedge added behind the last block (taken away after), alone
// and over the main window; and the charge-state statistics window of
// 1000 combinations (700 good, 200 lost in the last block, 100 removed).
bool TargetWedgePictures(MainWindow &window, const QString &folder)
{
    bool ok = true;
    BLOCK *added = MakeBlock(BLOCK::Wedge, "Wedge 2", LastBlock);
    const TargetWedgeRecord saved = *TargetWedgeSettings;
    {
        T_TW_Dlg dialog(nullptr, false);
        dialog.show();
        ok = Save(dialog, folder + "/target_wedge_settings.png") && ok;
        ok = SaveOnScreen(window, dialog, folder + "/target_wedge_settings_on_screen.png") && ok;
        dialog.findChild<QComboBox *>("cmb_TW_WEDGE2_COMBO")->setCurrentIndex(1);
        dialog.findChild<QRadioButton *>("rB_WW")->click();
        ok = Save(dialog, folder + "/target_wedge_settings_two_wedges.png") && ok;
        dialog.CmCancel();
    }
    *TargetWedgeSettings = saved;
    delete added;

    ChargeStateSetRecord stats;
    stats.visited = 1000;
    stats.stored = 700;
    stats.failed = 200;
    stats.skipped = 100;
    TShowChStOptimDlg statistics(nullptr, stats);
    statistics.show();
    ok = Save(statistics, folder + "/charge_state_statistics.png") && ok;
    return ok;
}

// The fragment-kinematics pictures: the abrasion-fission and Coulomb-fission
// plot-type dialogs of a 238U beam on lead, the velocity after the reaction of 48Ca at 140 MeV/u
// on beryllium (calcium isotopes, and 44S against the beam energy), and the
// chart of the total kinetic energy of both fragments of 238U Coulomb
// fission at 1 GeV/u on lead; everything changed comes back.
bool FissionKinematicsPictures(QWidget &window, const QString &folder)
{
    if (!Projectile || !SettingFragment || !OptionsRecord || !TargetBlock || !TargetBlock->material) return true;
    bool ok = true;
    const Cproj beam(*Projectile);
    const Creglage fragment(*SettingFragment);
    const Compound target(*TargetBlock->material);
    const int reaction = OptionsRecord->Reaction, dimension = PlotDimension;
    *Projectile = Cproj(92, 146, 92, 1000, 1, 1);
    TargetBlock->material->SetIngredientFromText(0, QByteArray("Pb").data(), true);
    if (AbrasionFission) {
        OptionsRecord->Reaction = 4;
        AbrasionFission->CheckBeam(1);
        ChartAxisRange choice;
        PlotLimits limits;
        limits.quantity = 1;
        limits.fragmentMode = 1;
        T_AF_PlotTKEDlg d(nullptr, &choice, &limits);
        d.show();
        ok = Save(d, folder + "/abrasion_fission_tke_plot_type.png") && ok;
        ok = SaveOnScreen(window, d, folder + "/abrasion_fission_tke_plot_type_on_screen.png") && ok;
        d.reject();
    }
    {
        OptionsRecord->Reaction = 3;
        ChartAxisRange choice;
        PlotLimits limits;
        limits.subChoice = 1;
        PlotEnergyRange range = {20, 1, 0, 0, 0};
        TFissionPlotTKEDlg d(nullptr, &choice, &limits, &range);
        d.show();
        ok = Save(d, folder + "/coulomb_fission_tke_plot_type.png") && ok;
        d.reject();
    }
    {
        // Total kinetic energy of both fragments over the chart.
        OptionsRecord->Reaction = 3;
        FissionPlotScope tables(nullptr, 3, 0, 0, 0, false);
        FissionKinematicsRequest request;
        request.mechanism = 3;
        request.type = 2; // rows of N
        request.functionOf = 0;
        request.rows.first = 40;
        request.rows.last = 100;
        request.quantity = 0;
        request.mode = 1;
        request.twoDimensional = true;
        SetFissionKinematicsSources(request, CoulombFissionTable ? CoulombFissionTable->ExcitationEnergy() : 0);
        auto *graph = new TGraph(nullptr, 25, 1);
        graph->show();
        const FissionKinematicsPlot plot = ComputeFissionKinematicsPlot(request);
        StopFlag = 0;
        FillFissionKinematicsWindow(graph, plot);
        CalculationState = 1;
        graph->ShowGraph(0);
        ok = Save(*graph, folder + "/coulomb_fission_tke_chart.png") && ok;
        graph->close();
        delete graph;
    }
    {
        OptionsRecord->Reaction = 0;
        *Projectile = Cproj(20, 28, 20, 140, 1, 1);
        TargetBlock->material->SetIngredientFromText(0, QByteArray("Be").data(), true);
        *SettingFragment = Creglage(16, 28, 16);
        FragmentVelocityRequest request;
        request.type = 0;
        request.functionOf = 2;
        request.row = 20;
        request.velocityLabel = VelocityModelLabels[std::clamp(int(OptionsRecord->VelocityMethod), 0, 5)];
        auto *graph = new TGraph(nullptr, 1, 1);
        graph->show();
        graph->SetTitleText("Fragment Velocity after the reaction");
        const FragmentVelocityPlot plot = ComputeFragmentVelocityPlot(request);
        FillFragmentVelocityWindow(graph, plot);
        graph->ShowGraph(0);
        ok = Save(*graph, folder + "/fragment_velocity.png") && ok;
        graph->close();
        delete graph;
    }
    *Projectile = beam;
    *SettingFragment = fragment;
    *TargetBlock->material = target;
    if (AbrasionFission) AbrasionFission->CheckBeam(1);
    OptionsRecord->Reaction = reaction;
    PlotDimension = dimension;
    return ok;
}

// The batch rate-calculation dialog in beam-list mode on a list written into
// a scratch results folder, and the target-optimisation options; both
// cancelled, so nothing of the run's settings changes.
bool BatchPictures(MainWindow &window, const QString &folder)
{
    bool ok = true;
    QTemporaryDir results;
    const QString savedFolder = BatchResultsFolder, savedList = BatchBeamListFile;
    BatchResultsFolder = results.path();
    BatchBeamListFile = "BeamListFile.batch";
    QFile list(results.filePath(BatchBeamListFile));
    if (list.open(QIODevice::WriteOnly)) {
        list.write("! A Z E I unit atoms Zt thickness reaction table\n"
                   "48 20 140 80 1 1 4 500 0 ca48_be.txt\n"
                   "; krypton\n"
                   "78 36 100 10 1 1 4 300 0 kr78_be.txt\n"
                   "238 92 345 1 1 1 Be 1000\n"
                   "18 8 120 200 1 1 4 800 0 o18_be.txt\n");
        list.close();
    }
    BatchRunSettingsRecord settings = BatchRunSettings;
    settings.mode = 0;
    settings.corner1Z = 1, settings.corner1N = 0, settings.corner2Z = 20, settings.corner2N = 28;
    double limit = BatchRigidityLimit;
    {
        TBatchFileDlg dialog(&window, &settings, &limit);
        dialog.show();
        ok = Save(dialog, folder + "/batch_mode.png") && ok;
        ok = SaveOnScreen(window, dialog, folder + "/batch_mode_on_screen.png") && ok;
        dialog.CmCancel();
    }
    {
        TOptTargetDlg options(nullptr);
        options.show();
        ok = Save(options, folder + "/target_optimization_options.png") && ok;
        ok = SaveOnScreen(window, options, folder + "/target_optimization_options_on_screen.png") && ok;
        options.CmCancel();
    }
    BatchResultsFolder = savedFolder;
    BatchBeamListFile = savedList;
    return ok;
}

// The electrostatic deflector's editor opened by the block-edit command on
// the chain's first deflector (one is added behind the last block, and taken
// away after, when the chain has none), alone and over the main window, and
// the report of one run of its utility (answered No); cancelled, so the
// block stays as it was. Then the ideal-magnet calculator opened from the
// menu, and one of its reports.
bool DeflectorAndMagnetPictures(MainWindow &window, const QString &folder)
{
    bool ok = true;
    BLOCK *deflector = BLOCK::FindOfKind(BLOCK::ElectrostaticDipole, 1);
    BLOCK *added = nullptr;
    if (!deflector) {
        added = deflector = MakeBlock(BLOCK::ElectrostaticDipole, "ED1", LastBlock);
        auto *ed = static_cast<BLOCK_ED *>(deflector);
        ed->Radius = 2;
        ed->Angle = 45;
        ed->ConstructionMode = 1;
        ed->SetBrho(1.2);
    }
    SelectedBlock = deflector;
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                if (QAbstractButton *no = box->button(QMessageBox::No))
                    no->click();
                else
                    box->accept();
            }
    });
    boxes.start(50);
    bool shot = false;
    QTimer::singleShot(300, [&] {
        TElecDipoleDlg *editor = ShownWindow<TElecDipoleDlg>();
        if (!editor) return;
        shot = true;
        ok = Save(*editor, folder + "/deflector_editor.png") && ok;
        ok = SaveOnScreen(window, *editor, folder + "/deflector_editor_on_screen.png") && ok;
        editor->CmDipoleTransport();
        QApplication::processEvents();
        if (TListWinString *listing = editor->LastListing()) {
            listing->resize(1100, 700);
            ok = Save(*listing, folder + "/deflector_report.png") && ok;
            listing->close();
        } else {
            std::fprintf(stderr, "deflector_report: no listing\n");
            ok = false;
        }
        QTest::mouseClick(editor->findChild<QPushButton *>("pbCancel"), Qt::LeftButton);
    });
    window.BlockEditSlot();
    if (!shot) {
        std::fprintf(stderr, "deflector_editor: the editor did not open\n");
        ok = false;
    }
    if (added) {
        SelectedBlock = nullptr;
        delete added;
    }

    QAction *command = window.findChild<QAction *>("action_FirstOrderDipole");
    if (command) command->trigger();
    TIdealMagnetDlg *magnet = ShownWindow<TIdealMagnetDlg>();
    if (!magnet) {
        std::fprintf(stderr, "ideal_magnet: the calculator did not open\n");
        return false;
    }
    QTest::qWait(50);
    ok = Save(*magnet, folder + "/ideal_magnet.png") && ok;
    ok = SaveOnScreen(window, *magnet, folder + "/ideal_magnet_on_screen.png") && ok;
    magnet->findChild<QRadioButton *>("rB_IM_QUAD")->click();
    ok = Save(*magnet, folder + "/ideal_magnet_quadrupole.png") && ok;
    QTest::mouseClick(magnet->findChild<QPushButton *>("pB_IM_CALC"), Qt::LeftButton);
    QApplication::processEvents();
    if (TListWinString *listing = magnet->LastListing()) {
        listing->resize(1100, 700);
        ok = Save(*listing, folder + "/ideal_magnet_report.png") && ok;
        listing->close();
    }
    magnet->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok;
}

// The analysis plots of the default set-up: the block-selection
// distributions at the last dipole (the setting fragment computed as the
// rate run does), the envelope of the setting fragment, the first-order
// matrix elements and the matrix-envelope dialog.
// The S2n chart of every known nucleus ("NZ chart" limits, rows of Z along
// N) from the nuclide data base, and the data-set dialog of the property
// plots over the main window.
bool NuclideChartPictures(MainWindow &window, const QString &folder)
{
    bool ok = true;
    NuclideChartChoice c;
    c.rowKind = 0;
    c.columnKind = 2;
    c.rows = ParityRange{0, 200, 0, 0};
    c.firstSet = 0;
    c.chart = true;
    NuclideChartPlot plot;
    ComputeNuclidePropertyChart(MqS2n, c, plot);
    auto *graph = new TGraph(nullptr, 25, 2);
    graph->show();
    graph->ShowProgress();
    FillNuclideChartWindow(graph, plot, c);
    graph->ShowGraph(0);
    ok = KeepPlot(graph, folder, "s2n_chart") && ok;

    ChartAxisRange choice;
    ChartDataSetLimits limits;
    limits.first = 50;
    limits.last = 50;
    TPlotCS2DB_Dlg dialog(nullptr, 0, &choice, &limits);
    dialog.show();
    ok = SaveOnScreen(window, dialog, folder + "/data_set_plot_dialog_on_screen.png") && ok;
    dialog.close();

    // The chart of the new isotopes a 1-day run of the installed facility
    // set would find with one event (its board beside the rates); the
    // shared board name, the dimension and the working map come back.
    if (QFile::exists(RatesFolder + "/DOKA_rate.cs") && QFile::exists(RatesFolder + "/DOKA_decay.isolist")) {
        const QString board = TableIso25ListFile;
        const int dimension = PlotDimension;
        const std::vector<char> working(WorkingChartMap, WorkingChartMap + ChartMapSize);
        QSet<QWidget *> before;
        for (QWidget *w : QApplication::topLevelWidgets()) before.insert(w);
        window.PlotHalfLives(1, 1.0, 1);
        TGraph *facility = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *g = qobject_cast<TGraph *>(w); g && !before.contains(w)) facility = g;
        ok = KeepPlot(facility, folder, "facility_reachable_isotopes") && ok;
        TableIso25ListFile = board;
        PlotDimension = dimension;
        std::copy(working.begin(), working.end(), WorkingChartMap);
    } else {
        std::fprintf(stderr, "facility_reachable_isotopes: the installed rates or board are missing\n");
        ok = false;
    }

    // The total ion transmission (column 6) of the nuclei the rate run
    // computed, rows of Z around the setting fragment along N, and the
    // column chooser over the main window.
    if (SettingFragment) {
        // The setting fragment and its neighbours computed first: the plot
        // of an area without a calculated nucleus says so instead.
        const Creglage setting(*SettingFragment);
        for (int dZ = -1; dZ <= 1; ++dZ)
            for (int dN = -1; dN <= 1; ++dN) {
                CurrentFragment->Set(setting.Z + dZ, setting.N + dN, setting.Z + dZ);
                window.tableCallTransmissionNoshow();
            }
        *CurrentFragment = setting;
        TransmissionChoice t;
        t.column = 6;
        t.rowKind = 0;
        t.columnKind = 2;
        t.rows = ParityRange{SettingFragment->Z - 1, SettingFragment->Z + 1, 0, 0};
        ok = KeepPlot(ShowTransmissionCharacteristics(t), folder, "transmission_characteristics_column6") && ok;
        ChartAxisRange axes;
        PlotLimits range;
        TPlotCStransDlg chooser(nullptr, &axes, &range);
        chooser.show();
        ok = SaveOnScreen(window, chooser, folder + "/transmission_characteristics_dialog_on_screen.png") && ok;
    }
    return ok;
}

bool AnalysisPlotPictures(MainWindow &window, const QString &folder)
{
    bool ok = true;
    auto newest = [](const QList<QWidget *> &before) -> TGraph * {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *g = qobject_cast<TGraph *>(w); g && !before.contains(w) && !g->closed) return g;
        return nullptr;
    };
    auto keep = [&](TGraph *plot, const char *name) {
        if (!plot) {
            std::fprintf(stderr, "%s: the window did not open\n", name);
            ok = false;
            return;
        }
        ok = Save(*plot, folder + "/" + name + ".png") && ok;
        plot->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    BLOCK *dipole = nullptr;
    int position = -1, i = 0;
    for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabledNonFit(b), ++i)
        if (b->kind == BLOCK::Dipole) {
            dipole = b;
            position = i;
        }
    if (dipole && OptionsRecord) {
        OptionsRecord->PlotSortSwitch = 1;
        DistributionPlotKind = 0;
        QList<QWidget *> before = QApplication::topLevelWidgets();
        window.CmPlotAll(position);
        std::fprintf(stderr, "distributions at %s (position %d): %d rows\n", dipole->name, position,
                     ResultTableLast + 1);
        keep(newest(before), "block_selection_distributions");
    }
    if (WorkingRow && SettingFragment && OptionsRecord) {
        *WorkingRow = *SettingFragment;
        WorkingRow->SetReaction(OptionsRecord->Reaction);
        RecordEnvelope(*WorkingRow);
        QList<QWidget *> before = QApplication::topLevelWidgets();
        ShowLinePlotWindow(EnvelopePlot(QString::fromLatin1(SettingFragment->GetName(10)), 1));
        keep(newest(before), "envelope_plot");
        before = QApplication::topLevelWidgets();
        ShowLinePlotWindow(MatrixElementPlot(MatrixPlotChoice()));
        keep(newest(before), "matrix_elements_plot");
    }
    auto chooser = [&](QDialog &dialog, const char *name) {
        dialog.show();
        ok = Save(dialog, folder + "/" + name + ".png") && ok;
        ok = SaveOnScreen(window, dialog, folder + "/" + name + "_on_screen.png") && ok;
        dialog.reject();
    };
    {
        TMatrixEnvelopeDlg dialog(nullptr);
        chooser(dialog, "matrix_envelope_dialog");
    }
    {
        int axis = 0, d4 = 0;
        TDebugPlotDlg dialog(nullptr, &axis, &d4);
        chooser(dialog, "debug_plot_dialog");
    }
    // The choosers of chains and systematics open on the remembered plot
    // choice, which is put back afterwards.
    const int type = LastPlotType, function = LastFunctionOf, lower = LastLowerLimit;
    {
        ChartAxisRange choice;
        int value = 0;
        TPlotCS1Dlg dialog(nullptr, &choice, &value, false);
        chooser(dialog, "chain_plot_type_dialog");
    }
    {
        LastPlotType = 7; // a summed type left by another dialog: shown, not offered
        ChartAxisRange choice;
        SystematicsPlotLimits limits;
        limits.systematics = 1;
        TPlotCS2QgDlg dialog(nullptr, &choice, &limits);
        chooser(dialog, "systematics_plot_type_dialog");
    }
    {
        // The mass tables over the chart as a two-dimensional plot from an
        // outside chart file, so that the file buttons show.
        LastPlotType = 2;
        const int dimension = PlotDimension, source = DataSetPlotColourSource;
        PlotDimension = 1;
        DataSetPlotColourSource = 1;
        ChartAxisRange choice;
        ChartDataSetLimits limits;
        TPlotCS2DB_Dlg dialog(nullptr, 0, &choice, &limits);
        chooser(dialog, "data_set_plot_type_dialog");
        PlotDimension = dimension;
        DataSetPlotColourSource = source;
    }
    if (SettingFragment && TargetBlock && TargetBlock->material) {
        // The matter plots on copies of the setting fragment and the target.
        Celement projectile(*SettingFragment);
        Compound material(*TargetBlock->material);
        TURangePlotDlg dialog(nullptr, &projectile, &material);
        chooser(dialog, "range_plot_dialog");
    }
    LastPlotType = type;
    LastFunctionOf = function;
    LastLowerLimit = lower;
    return ok;
}

// The cross-section plots of 238U at 345 MeV/u on the set-up's target: the
// six models and a three-entry user list (illustrative values, 1.3 times EPAX
// 2.15 with 20 % errors) on the row Z = 50, the EPAX 2.15 chart of every known nucleus; then
// the excitation function of 48Ca + 208Pb (1 mg/cm2) with the 254No curve over
// E* = 10 .. 60 MeV. Beam, target, fragment, mechanism and list come back.
// The separator scans on the default set-up, their dialogs answered with OK:
// the optimum-target scan of the setting fragment (rate window and the
// transmission window, also over the main window) and the rigidity scan of
// the first dipole over +-10 % of its rigidity with the background of a
// small rectangle of nuclei around the fragment.
bool SeparatorScanPictures(MainWindow &window, const QString &folder)
{
    if (!SettingFragment || !StripperBlock) return true;
    bool ok = true;
    const int points = NPforOptimalTargetPlot;
    NPforOptimalTargetPlot = 32;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        QWidget *w = QApplication::activeModalWidget();
        if (w && (w->inherits("TOptimalPlotDlg") || w->inherits("TCNoptimalDlg") || w->inherits("TCNscanDlg")))
            QMetaObject::invokeMethod(w, "CmOk");
    });
    answer.start(20);
    auto newWindow = [](const QList<QWidget *> &before, const QString &title) -> TGraph * {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *g = qobject_cast<TGraph *>(w); g && !before.contains(w) && g->title.startsWith(title)) return g;
        return nullptr;
    };
    QList<QWidget *> before = QApplication::topLevelWidgets();
    window.OptimumTarget();
    TGraph *rate = newWindow(before, "Optimal target plot");
    TGraph *transmission = newWindow(before, "Transmission for optimal target plot");
    if (rate && transmission) {
        ok = SaveOnScreen(window, *rate, folder + "/optimum_target_rate_on_screen.png") && ok;
    }
    ok = KeepPlot(rate, folder, "optimum_target_rate") && ok;
    ok = KeepPlot(transmission, folder, "optimum_target_transmission") && ok;

    const BrhoScanSettingsRecord saved = BrhoScanSettings;
    BLOCK *first = BLOCK::FindSelectingForward(StripperBlock, false);
    if (first) {
        const double brho = static_cast<BLOCK_Optic *>(first)->GetBrho();
        BrhoScanSettings.min = 0.9 * brho;
        BrhoScanSettings.max = 1.1 * brho;
        const int Z = SettingFragment->Z, N = SettingFragment->N;
        const int area[6] = {Z + 1, N + 1, Z - 1, N - 1, 1, 1};
        std::copy(area, area + 6, BrhoScanSettings.area);
        before = QApplication::topLevelWidgets();
        window.BrhoScan();
        ok = KeepPlot(newWindow(before, "Brho Scanning Plot"), folder, "brho_scan") && ok;
    }
    BrhoScanSettings = saved;
    NPforOptimalTargetPlot = points;
    return ok;
}

// The target-and-wedge optimisation of the setting fragment on a 3 x 3 grid
// around the set-up's target and first-wedge thicknesses with a 3 x 3
// rectangle of nuclei: the "Combined" map (also over the main window). The
// settings and the log name come back.
bool TargetWedgeRunPictures(MainWindow &window, const QString &folder)
{
    if (!SettingFragment || !TargetBlock || !TargetBlock->material || !TargetWedgeSettings) return true;
    const TargetWedgeRecord saved = *TargetWedgeSettings;
    const QString savedLog = TargetWedgeLogFile;
    QTemporaryDir dir;
    TargetWedgeLogFile = dir.filePath("pictures_TW.fit");
    TargetWedgeRecord &r = *TargetWedgeSettings;
    const double t = TargetBlock->material->Thickness(3);
    r.mode = 0;
    r.Tmin = 0.5 * t;
    r.Tmax = 1.5 * t;
    r.T_N = 3;
    r.W_N = 3;
    r.dP = r.dN = 1;
    r.firstWedge = 0;
    if (BLOCK *wedge = BLOCK::FindEnabledOfKind(BLOCK::Wedge, 1); wedge && wedge->material) {
        r.Wmin = 0.5 * wedge->material->Thickness(3);
        r.Wmax = 1.5 * wedge->material->Thickness(3);
    }
    // The second wedge's range as well: the settings dialog replaces every
    // range by its defaults (a wide one from the optimum thicknesses, whose
    // thick corners stop the fragment) when any of them is unset.
    r.W2min = r.Wmin;
    r.W2max = r.Wmax;
    r.W2_N = r.W_N;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) return;
        if (w->inherits("TCNoptimalDlg") || w->inherits("T_TW_Dlg"))
            QMetaObject::invokeMethod(w, "CmOk");
        else if (w->inherits("TListWinFile"))
            qobject_cast<QDialog *>(w)->reject();
    });
    answer.start(20);
    const QList<QWidget *> before = QApplication::topLevelWidgets();
    window.OptimizeTargetWedge();
    std::fprintf(stderr, "target and wedge: target %.4g..%.4g, wedge %.4g..%.4g mg/cm2, %d x %d\n", r.Tmin,
                 r.Tmax, r.Wmin, r.Wmax, r.T_N, r.W_N);
    TGraph *combined = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *g = qobject_cast<TGraph *>(w); g && !before.contains(w) && g->title.endsWith("plot: Combined"))
            combined = g;
    bool ok = true;
    if (combined) ok = SaveOnScreen(window, *combined, folder + "/target_wedge_combined_on_screen.png");
    ok = KeepPlot(combined, folder, "target_wedge_combined") && ok;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *g = qobject_cast<TGraph *>(w); g && !before.contains(w) && g != combined) g->close();
    *TargetWedgeSettings = saved;
    TargetWedgeLogFile = savedLog;
    return ok;
}

bool CrossSectionPlotPictures(MainWindow &window, const QString &folder)
{
    if (!Projectile || !OptionsRecord || !CurrentFragment || !TargetBlock || !TargetBlock->material ||
        !UserCrossSections || !CrossSectionDispatcher)
        return true;
    bool ok = true;
    const Cproj beam(*Projectile);
    const Creglage fragment(*CurrentFragment);
    const Compound target(*TargetBlock->material);
    const int reaction = OptionsRecord->Reaction, aaShow = OptionsRecord->AA_show;
    const bool channels = FusionPlotFissionChannels;
    *Projectile = Cproj(92, 146, 92, 345, 1, 1);
    OptionsRecord->Reaction = 0;
    OptionsRecord->AA_show = 0;
    CrossSectionSource source;
    const int list[3] = {80, 82, 84};
    for (int N : list) {
        Celement n(50, N);
        const double cs = 1.3 * CrossSectionDispatcher->CrossSectionOf(n, 2, true);
        UserCrossSections->Set(n, cs, 0.2 * cs, 0);
    }
    auto show = [&](const CrossSectionPlotRequest &request, const char *name) {
        auto *graph = new TGraph(nullptr, request.twoDimensional ? 25 : 1, 1);
        graph->show();
        graph->ShowProgress();
        const CrossSectionPlot plot = ComputeCrossSectionPlot(request, source);
        FillCrossSectionWindow(graph, plot);
        CalculationState = 1;
        graph->ShowGraph(1);
        ok = KeepPlot(graph, folder, name) && ok;
    };
    CrossSectionPlotRequest request;
    request.type = 0;
    request.functionOf = 2;
    request.rows.first = request.rows.last = 50;
    request.rows.option = 7; // all methods with the user list
    for (int m = 0; m < FragmentationModelCount; ++m) request.modelNames[m] = FragmentationModelNames[m];
    show(request, "cross_section_all_methods");
    for (int N : list) UserCrossSections->Remove(Celement(50, N), 0);
    request.rows.first = 1;
    request.rows.last = 92;
    request.rows.option = 2;
    request.twoDimensional = true;
    show(request, "cross_section_chart");

    *Projectile = Cproj(20, 28, 20, 5, 1, 1);
    TargetBlock->material->SetIngredientFromText(0, QByteArray("208Pb").data(), true);
    TargetBlock->material->SetThickness(1, 3); // mg/cm2
    if (FusionCompound) FusionCompound->Update(*Projectile, *TargetBlock->material);
    *CurrentFragment = Creglage(102, 152, 102);
    OptionsRecord->Reaction = 1;
    FusionPlotFissionChannels = false;
    QList<QWidget *> before = QApplication::topLevelWidgets();
    window.PlotExcitationFunction(&window, 1, {10, 60, 0, 0, 0}, 0, 3, 0);
    TGraph *excitation = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *g = qobject_cast<TGraph *>(w); g && !before.contains(w)) excitation = g;
    ok = KeepPlot(excitation, folder, "excitation_function") && ok;

    FusionPlotFissionChannels = channels;
    *Projectile = beam;
    *TargetBlock->material = target;
    if (FusionCompound) FusionCompound->Update(*Projectile, *TargetBlock->material);
    *CurrentFragment = fragment;
    OptionsRecord->Reaction = reaction;
    OptionsRecord->AA_show = aaShow;
    return ok;
}

// The systematics and matter plots: Q_gg of a 48Ca beam at 140 MeV/u on
// beryllium over the rows Z = 10 .. 20, the range distribution of the
// calculated fragments in the last matter block of the set-up (made as thick
// as the setting fragment's mean range there, so that about half of it
// stops; also over the main window), the stopping powers of 48Ca in
// beryllium by every method, and the systematics-versus-cross-section
// chooser alone and over the main window. Beam, target and block come back.
bool MatterPlotPictures(MainWindow &window, const QString &folder)
{
    if (!Projectile || !OptionsRecord || !TargetBlock || !TargetBlock->material) return true;
    bool ok = true;
    const Cproj beam(*Projectile);
    const Compound target(*TargetBlock->material);
    *Projectile = Cproj(20, 28, 20, 140, 1, 1);
    *TargetBlock->material = Compound(4, 180, 1);
    {
        SystematicsRequest request;
        request.quantity = 0;
        request.type = 0;
        request.functionOf = 2;
        request.rows = ParityRange{10, 20, 0, 0};
        TGraph *graph = OpenProgressWindow(1, 1, QString::fromLatin1(SystematicsTitles[0]));
        ShowSystematicsWindow(graph, ComputeSystematicsPlot(request), request);
        ok = KeepPlot(graph, folder, "systematics_qgg") && ok;
    }
    {
        Creglage ion(20, 28, 20);
        Compound beryllium(4, 10, 1);
        TGraph *graph = OpenProgressWindow(8, 1, QString());
        ShowMatterPlotWindow(graph, ComputeStoppingPowerPlot(ion, beryllium));
        ok = KeepPlot(graph, folder, "stopping_power") && ok;
    }
    {
        ChartAxisRange choice;
        SystematicsVsCSLimits limits;
        TPlotCS_SystematicsDlg dialog(nullptr, &choice, &limits, 0);
        dialog.show();
        ok = SaveAloneAndOnScreen(window, dialog, folder, "systematics_vs_cs_dialog") && ok;
    }
    *Projectile = beam;
    *TargetBlock->material = target;

    BLOCK *stopper = nullptr;
    int index = 0, count = 0;
    for (BLOCK *b = TargetBlock; b; b = b->next)
        if (b->enabled && b->material && b != TargetBlock) {
            stopper = b;
            index = ++count;
        }
    if (!stopper || ResultTableLast < 0) {
        std::fprintf(stderr, "range_distribution: no matter block behind the target or no calculated fragment\n");
        return false;
    }
    Compound &m = *stopper->material;
    const Compound saved(m);
    m.SetThickness(1e6, 1);
    distribution d(-1, 0, -1);
    double rate = 0;
    CalcRangeDistributionInBlock(stopper, 0, &d, &rate, 1, 0, RangeStragglingMode);
    m.SetThickness(d.Mean(), m.Unit());
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [index] {
        if (auto *dialog = ShownWindow<TInputAfterMaterialDlg>()) {
            dialog->findChild<QComboBox *>("cmb_MATERIAL_NUMBER")->setCurrentIndex(index);
            dialog->CmOk();
        }
    });
    chooser.start(20);
    TGraph *range = window.PlotRangeDistribution();
    chooser.stop();
    if (range) {
        ok = SaveOnScreen(window, *range, folder + "/range_distribution_on_screen.png") && ok;
    }
    ok = KeepPlot(range, folder, "range_distribution") && ok;
    m = saved;
    return ok;
}

// The spectrometer and calibration utilities on the default set-up: the
// MSP-144 utility (freed when closed) with its focal-plane calibration, the
// calibration by the beam's charge states and the radiation length. The
// calibration comes back as it was.
bool SpectrometerUtilityPictures(QWidget &window, const QString &folder)
{
    const MSP144Record saved = MSP144Settings;
    bool ok = true;
    {
        auto *msp = new TMSP144Dlg(nullptr);
        msp->show();
        ok = SaveAloneAndOnScreen(window, *msp, folder, "msp144_utility") && ok;
        double distance = 2.4;
        TMSP_det_Dlg calibration(nullptr, &distance);
        calibration.show();
        ok = SaveAloneAndOnScreen(window, calibration, folder, "msp144_focal_detector") && ok;
        calibration.reject();
        msp->close();
    }
    {
        TCalibratDlg charges(nullptr);
        charges.show();
        ok = SaveAloneAndOnScreen(window, charges, folder, "charge_state_calibration") && ok;
    }
    {
        TRadLengthDlg radiation(nullptr);
        radiation.show();
        ok = SaveAloneAndOnScreen(window, radiation, folder, "radiation_length") && ok;
    }
    MSP144Settings = saved;
    return ok;
}

// The range optimiser on the start-up set-up: degrader M1 and stopper M7
// chosen, the thickness scanned from 0 to the thickness that stops the setting
// fragment, then its one-dimensional plot.
// The isomeric gamma spectrum after a rate run of the setting fragment and
// its neighbours (Z and N within 1), with a made-up isomer table of the
// installed structure that gives four of them delayed gamma lines (the
// installed table holds none; every line 50 % per decay, a 4 µs half-life),
// so that their peaks show over the reference; the program's table and an
// empty result table come back. Then the fragment output from the target
// for the setting fragment (16 points), its fragment chooser accepted as it
// stands: the output curves and the chart of the parent nuclei.
bool GammaAndFragmentOutputPictures(MainWindow &window, const QString &folder)
{
    bool ok = true;
    if (SettingFragment && CurrentFragment) {
        const int Z = SettingFragment->Z, N = SettingFragment->N;
        const struct
        {
            int dz, dn, energy;
        } lines[] = {{0, 1, 320}, {0, 1, 971}, {0, 0, 1348}, {1, -1, 640}, {-1, 1, 2150}};
        constexpr int count = int(sizeof lines / sizeof lines[0]);
        char energies[count][8];
        IsomerTestRow rows[count];
        for (int i = 0; i < count; ++i) {
            std::snprintf(energies[i], sizeof energies[i], "%d", lines[i].energy);
            rows[i] = {Z + lines[i].dz + N + lines[i].dn, Z + lines[i].dz, lines[i].energy, energies[i], "0.1", "8-",
                       "made up", " "};
        }
        QTemporaryDir dir;
        const QString savedTable = IsomerDatabaseFile;
        const QString table = dir.filePath("isomer.dbf");
        if (WriteIsomerTestTable(table, QCoreApplication::applicationDirPath() + "/wavocfg/isomer.dbf", rows,
                                 count)) {
            IsomerDatabaseFile = table;
            ReopenIsomerDatabase(&window);
            window.ClearCalculation();
            for (int dz = -1; dz <= 1; ++dz)
                for (int dn = -1; dn <= 1; ++dn) {
                    *CurrentFragment = Creglage(Z + dz, N + dn, -1);
                    window.tableCallTransmissionNoshow();
                }
            *CurrentFragment = *SettingFragment;
            RebuildIsomerList();
            std::fprintf(stderr, "gamma spectrum: %d isomer entries over %d rows\n", IsomerListLast + 1,
                         ResultTableLast + 1);
            const QList<TGraph *> before = GraphWindows();
            window.PlotIsomerGammaSpectrum();
            ok = SavePlotWindow(NewGraphWindow(before), folder + "/isomeric_gamma_spectrum.png") && ok;
            IsomerDatabaseFile = savedTable;
            ReopenIsomerDatabase(&window);
            window.ClearCalculation();
            RebuildIsomerList();
        } else {
            std::fprintf(stderr, "isomeric_gamma_spectrum: the isomer table could not be written\n");
            ok = false;
        }
    }

    const int points = SecondaryReactionPoints;
    SecondaryReactionPoints = 16;
    ReleaseSecondaryReactionWork(false);
    InitSecondaryReactionWork(false);
    const QList<QWidget *> before = QApplication::topLevelWidgets();
    QTimer::singleShot(300, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *chooser = qobject_cast<d_CN0_Dlg *>(w); chooser && chooser->isVisible())
                if (auto *button = chooser->findChild<QPushButton *>("pbOk")) button->click();
    });
    window.CmOutputSecondary();
    TGraph *output = nullptr, *parents = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *g = qobject_cast<TGraph *>(w); g && !before.contains(w) && !g->closed) {
            if (g->title == "Fragments output from a target") output = g;
            if (g->title.startsWith("Parent nuclei")) parents = g;
        }
    if (parents) ok = SavePlotWindow(parents, folder + "/parent_nuclei_chart.png") && ok;
    if (output) ok = SaveOnScreen(window, *output, folder + "/fragment_output_on_screen.png") && ok;
    ok = SavePlotWindow(output, folder + "/fragment_output.png") && ok;
    ReleaseSecondaryReactionWork(false);
    SecondaryReactionPoints = points;
    InitSecondaryReactionWork(false);
    return ok;
}

bool RangeOptimiserPictures(MainWindow &window, const QString &folder)
{
    if (!PlotOptions) return false;
    std::strcpy(PlotOptions->names[PlotDetectorSettings::RoTilting], "M1");
    std::strcpy(PlotOptions->names[PlotDetectorSettings::RoStopper], "M7");
    RangeOptimiserSettings().varyAngle = 0;
    auto *dialog = new TRangeOptimDlg(nullptr);
    dialog->show();
    QApplication::processEvents();
    bool ok = SaveAloneAndOnScreen(window, *dialog, folder, "range_optimiser");
    dialog->Calculate(0);
    TGraph *plot = dialog->LastPlot();
    if (!plot) std::fprintf(stderr, "range_optimiser: the scan opened no plot\n");
    ok = KeepPlot(plot, folder, "range_optimiser_plot") && ok; // closes the plot
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok;
}

// The two longest calculations, the grid analysis (group 2) and the
// initial-fissile-nuclei analyser (group 3), can be pictured apart from all
// the rest (group 1), so that the test suite makes the three in parallel:
// "--group=N" after the folder makes those of group N alone, on the same
// start-up; without it every picture is made in one run. The two leave the
// state as they found it, so group 1 makes the same pictures either way;
// apart, their own pictures over the main window show it as the start-up
// leaves it.
int PictureGroup = 0;

bool InGroup(int group)
{
    return PictureGroup == 0 || PictureGroup == group;
}

// "--screen=WxH" after the folder: the plot windows of the window tests
// that have a picture (momentum, block selection, cross sections, dE-ToF,
// Rutherford, kinematics, Monte-Carlo), opened as their menus open them over
// the main window on a screen of W x H pixels (a 40-pixel panel below), each
// written as <name>_WxH.png (the screen) and <name>_WxH_window.png (the
// window alone, at the size it opened at); nothing else.
bool PlotWindowsOnScreen(const QSize &size, const QString &folder)
{
    PrimaryScreen screen(size);
    const QRect available = screen.Available();
    bool ok = true;
    {
        MainWindow window;
        if (window.StartupFailure() != 0) return false;
        window.setGeometry(available.adjusted(0, 30, 0, 0)); // below its title bar
        window.show();
        window.PostShowStartUp();
        InstallLastZDialog(nullptr);
        plot_windows::CalculateNeighbours(window);
        const QString suffix = QString("_%1x%2").arg(size.width()).arg(size.height());
        for (const plot_windows::Opener &o : plot_windows::Openers()) {
            if (!o.picture) continue;
            const QList<TGraph *> before = GraphWindows();
            o.open(window);
            for (int i = 0; i < 4; ++i) QApplication::processEvents();
            TGraph *graph = NewGraphWindow(before);
            if (!graph) {
                std::fprintf(stderr, "%s: no window\n", o.name);
                ok = false;
                continue;
            }
            QImage desk(size, QImage::Format_RGB32);
            desk.fill(QColor(90, 90, 90));
            {
                QPainter painter(&desk);
                painter.drawImage(window.geometry().topLeft(), window.grab().toImage());
                painter.drawImage(graph->geometry().topLeft(), graph->grab().toImage());
            }
            const QRect g = graph->frameGeometry();
            std::fprintf(stderr, "%s: window %d,%d %dx%d\n", o.name, g.left(), g.top(), g.width(), g.height());
            ok = WritePng(desk, folder + "/" + o.picture + suffix + ".png") && ok;
            ok = WritePng(graph->grab().toImage(), folder + "/" + o.picture + suffix + "_window.png") && ok;
            for (TGraph *g2 : GraphWindows())
                if (!before.contains(g2)) Dispose(g2);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        window.CleanUp();
    }
    return ok;
}

int main(int argc, char **argv)
{
    QSize screenSize;
    if (argc >= 3 && std::strncmp(argv[2], "--screen=", 9) == 0) {
        int w = 0, h = 0;
        if (std::sscanf(argv[2] + 9, "%dx%d", &w, &h) != 2 || w < 320 || h < 240) {
            std::fprintf(stderr, "window_pictures: no screen size \"%s\" (WxH)\n", argv[2] + 9);
            return 2;
        }
        screenSize = QSize(w, h);
        for (int i = 2; i + 1 < argc; ++i) argv[i] = argv[i + 1];
        --argc;
    }
    if (argc >= 3 && std::strncmp(argv[2], "--group=", 8) == 0) {
        char *end = nullptr;
        const long group = std::strtol(argv[2] + 8, &end, 10);
        if (*end != '\0' || group < 1 || group > 3) {
            std::fprintf(stderr, "window_pictures: no group \"%s\" (1 to 3)\n", argv[2] + 8);
            return 2;
        }
        PictureGroup = int(group);
        for (int i = 2; i + 1 < argc; ++i) argv[i] = argv[i + 1];
        --argc;
    }
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: window_pictures OUTDIR [--screen=WxH] [--group=N] [project or configuration]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);

    // The program's own command line: the executable, then the file if any.
    std::vector<char *> programArguments = {argv[0]};
    if (argc > 2) programArguments.push_back(argv[2]);
    PrepareApplication(int(programArguments.size()), programArguments.data());
    // No request to the program's web site.
    NewVersionReminderEnabled = false;
    if (screenSize.isValid()) {
        const bool made = PlotWindowsOnScreen(screenSize, folder);
        ReleaseOffscreenScreens();
        return made ? 0 : 1;
    }

    bool ok = true;
    {
        MainWindow window;
        if (window.StartupFailure() != 0) {
            std::fprintf(stderr, "start-up failed: %d\n", window.StartupFailure());
            ReleaseOffscreenScreens();
            return 1;
        }
        window.resize(1280, 800);
        window.show();
        window.PostShowStartUp();
        PictureMainWindow = &window;
        // Nobody answers here: the cascades take the stored last Z instead of
        // asking (the questions' own pictures build them directly).
        InstallLastZDialog(nullptr);
        // The start-up is made by every group (the later pictures build on the
        // nuclei calculated here); its own pictures belong to the first group.
        QTemporaryDir scratch;
        const QString startFolder = InGroup(1) ? folder : scratch.path();
        ok = Save(window, startFolder + "/main_window.png") && ok;
        if (window.SchemeView()) ok = Save(*window.SchemeView(), startFolder + "/scheme.png") && ok;

        // The slits dialog of the first block of the set-up column that has
        // apertures, opened by a click on its slits table.
        TShowBlock *slitsOwner = nullptr;
        for (TShowBlock *w : window.findChildren<TShowBlock *>()) {
            const BLOCK *b = w->Block();
            if (!slitsOwner && b && b->kind != BLOCK::Target && b->kind != BLOCK::Stripper &&
                b->IsOptical() && w->SlitsTable() && w->SlitsTable()->isVisible())
                slitsOwner = w;
        }
        if (slitsOwner) {
            bool opened = false;
            QTimer::singleShot(300, &window, [&] {
                for (QWidget *w : QApplication::topLevelWidgets()) {
                    auto *dialog = qobject_cast<TAccDlg *>(w);
                    if (!dialog || !dialog->isVisible()) continue;
                    opened = true;
                    ok = Save(*dialog, startFolder + "/slits_dialog.png") && ok;
                    ok = SaveOnScreen(window, *dialog, startFolder + "/slits_dialog_on_screen.png") && ok;
                    if (auto *cancel = dialog->findChild<QPushButton *>("pbCancel"))
                        QTest::mouseClick(cancel, Qt::LeftButton);
                }
            });
            BlockSlitsRow *row = slitsOwner->SlitsTable();
            QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->CellRect(0).center());
            if (!opened) {
                std::fprintf(stderr, "slits_dialog: the dialog did not open\n");
                ok = false;
            }
        } else {
            std::fprintf(stderr, "slits_dialog: no block with a slits table in the set-up column\n");
            ok = false;
        }

        // A few nuclei calculated as a click on their cells does: their cells
        // show the yields, the status bar the rows and their sum.
        if (SettingFragment && CurrentFragment)
            for (int dz = -1; dz <= 1; ++dz)
                for (int dn = -2; dn <= 2; ++dn) {
                    *CurrentFragment = Creglage(SettingFragment->Z + dz, SettingFragment->N + dn, -1);
                    window.tableCallTransmissionNoshow();
                }
        if (CurrentFragment && SettingFragment) *CurrentFragment = *SettingFragment;
        window.ActivateIsoTable();
        ok = Save(window, startFolder + "/main_window_results.png") && ok;
        if (InGroup(1)) {
            ok = AnalysisPlotPictures(window, folder) && ok;
            ok = CrossSectionPlotPictures(window, folder) && ok;
            ok = MatterPlotPictures(window, folder) && ok;
            ok = RangeOptimiserPictures(window, folder) && ok;
            ok = SeparatorScanPictures(window, folder) && ok;
            ok = GammaAndFragmentOutputPictures(window, folder) && ok;
            ok = TargetWedgeRunPictures(window, folder) && ok;
            ok = NuclideChartPictures(window, folder) && ok;
            ok = TransmissionStatisticsPictures(window, folder) && ok;

            // The page that a right click on a calculated nucleus of the chart
            // opens, alone and on the screen beside the main window.
            window.tableCallTransmissionShow();
            const QList<TShowCalc *> pages = window.NucleusPages();
            if (pages.size() != 1) {
                std::fprintf(stderr, "nucleus_page: %d pages open\n", int(pages.size()));
                ok = false;
            }
            for (TShowCalc *page : pages) {
                page->resize(1000, 760);
                ok = Save(*page, folder + "/nucleus_page.png") && ok;
                ok = SaveOnScreen(window, *page, folder + "/nucleus_page_on_screen.png") && ok;
            }
            window.CloseNucleusPages();

            ok = PictureSettingFragmentChooser(window, folder) && ok;
            // The editor of the first dipole, opened modally by the block-edit
            // command: at its first size, over the main window, then larger; its
            // Cancel ends the run. A message box on the way is answered.
            if (BLOCK *dipole = BLOCK::FindOfKind(BLOCK::Dipole, 1)) {
                SelectedBlock = dipole;
                bool shot = false;
                QTimer boxes;
                QObject::connect(&boxes, &QTimer::timeout, [] {
                    for (QWidget *w : QApplication::topLevelWidgets())
                        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) box->accept();
                });
                boxes.start(50);
                QTimer::singleShot(300, [&] {
                    TBrhoDlg *editor = nullptr;
                    for (QWidget *w : QApplication::topLevelWidgets())
                        if (auto *d = qobject_cast<TBrhoDlg *>(w); d && d->isVisible()) editor = d;
                    if (!editor) return;
                    shot = true;
                    ok = Save(*editor, folder + "/dipole_editor.png") && ok;
                    ok = SaveOnScreen(window, *editor, folder + "/dipole_editor_on_screen.png") && ok;
                    editor->resize(editor->width() + 230, editor->height() + 130);
                    QTest::qWait(50);
                    ok = Save(*editor, folder + "/dipole_editor_resized.png") && ok;
                    QTest::mouseClick(editor->findChild<QPushButton *>("pbCancel"), Qt::LeftButton);
                });
                window.BlockEditSlot();
                if (!shot) {
                    std::fprintf(stderr, "dipole_editor: the editor did not open\n");
                    ok = false;
                }
            } else {
                std::fprintf(stderr, "dipole_editor: no dipole in the chain\n");
                ok = false;
            }

            ok = DipoleSubDialogPictures(window, folder) && ok;
            ok = DeflectorAndMagnetPictures(window, folder) && ok;
            ok = TargetWedgePictures(window, folder) && ok;
            // The beam dialog as a click on the energy cell of the beam summary
            // opens it, switched to cm, with x and y drawn as a correlated pair;
            // cancelled, so the beam and its records stay as they were.
            {
                bool shot = false;
                QTimer driver;
                QObject::connect(&driver, &QTimer::timeout, [&] {
                    for (QWidget *w : QApplication::topLevelWidgets()) {
                        auto *beam = qobject_cast<TBeamDlg *>(w);
                        if (!beam || !beam->isVisible()) continue;
                        driver.stop();
                        QTest::mouseClick(beam->findChild<QRadioButton *>("rb_cm"), Qt::LeftButton);
                        QTest::mouseClick(beam->findChild<QCheckBox *>("checkBox_3"), Qt::LeftButton);
                        beam->findChild<QComboBox *>("combo_2d_3")->setCurrentIndex(1);
                        beam->findChild<QComboBox *>("combo_cr_3")->setCurrentIndex(1);
                        QTest::qWait(50);
                        shot = true;
                        ok = Save(*beam, folder + "/beam_dialog.png") && ok;
                        ok = SaveOnScreen(window, *beam, folder + "/beam_dialog_on_screen.png") && ok;
                        QTest::mouseClick(beam->findChild<QPushButton *>("pbCancel"), Qt::LeftButton);
                        return;
                    }
                });
                driver.start(20);
                auto *summary = window.findChild<QTableWidget *>("table_beam");
                QWidget *energyCell = summary ? summary->cellWidget(1, 0) : nullptr;
                if (energyCell) QTest::mouseClick(energyCell, Qt::LeftButton);
                if (!shot) {
                    std::fprintf(stderr, "beam_dialog: the dialog did not open\n");
                    ok = false;
                }
            }

            // The settings-printout dialog of the Set-up utilities after a read.
            {
                const QString printoutPath = folder + "/q5800_printout.txt";
                QFile printoutFile(printoutPath);
                if (printoutFile.open(QIODevice::WriteOnly)) printoutFile.write(SamplePrintout);
                printoutFile.close();
                PrintoutFilePath = printoutPath;
                auto *printout = new Q5800printoutDlg(nullptr);
                printout->show();
                printout->CmLoad();
                ok = Save(*printout, folder + "/printout_dialog.png") && ok;
                ok = SaveOnScreen(window, *printout, folder + "/printout_dialog_on_screen.png") && ok;
                printout->close();
                PrintoutFilePath.clear();
            }

            {
                // The block tables on the default set-up: the design dialog, the
                // fast optics editor and the charge states of the setting
                // fragment. Closing them changes nothing.
                auto shoot = [&](QDialog &dialog, const QString &name) {
                    dialog.show();
                    QTest::qWait(50);
                    ok = Save(dialog, folder + "/" + name + ".png") && ok;
                    ok = SaveOnScreen(window, dialog, folder + "/" + name + "_on_screen.png") && ok;
                    dialog.close();
                };
                TSpectrometerDlg design(nullptr);
                shoot(design, "spectrometer_design");
                SetupQuad_dlg fast(nullptr);
                shoot(fast, "fast_optics_editor");
                if (SettingFragment) {
                    Creglage nucleus(*SettingFragment);
                    SetupQ_dlg charges(nullptr, nucleus, 0);
                    charges.show();
                    QTest::qWait(50);
                    ok = Save(charges, folder + "/charge_states.png") && ok;
                    charges.close();
                }
            }

            // The production-mechanism dialog on each tab, as the menu opens it
            // (shown here without its modal loop), then cancelled.
            {
                TMechanismDlg mechanism(nullptr);
                mechanism.show();
                auto *tabs = mechanism.findChild<QTabWidget *>("tabWidget");
                for (int i = 0; tabs && i < tabs->count(); ++i) {
                    tabs->setCurrentIndex(i);
                    ok = Save(mechanism, folder + "/mechanism_" + tabs->widget(i)->objectName() + ".png") && ok;
                }
                if (tabs) tabs->setCurrentIndex(0);
                ok = SaveOnScreen(window, mechanism, folder + "/mechanism_on_screen.png") && ok;
                mechanism.reject();
                TChargeStatesSuppressionDlg suppression(nullptr);
                suppression.show();
                ok = Save(suppression, folder + "/charge_state_suppression.png") && ok;
                suppression.reject();
            }

            // The projectile-fragmentation settings on each tab, as the
            // production-mechanism dialog opens them, then cancelled.
            {
                TFragmentationDlg fragmentation(nullptr);
                fragmentation.show();
                auto *tabs = fragmentation.findChild<QTabWidget *>("tabWidget");
                for (int i = 0; tabs && i < tabs->count(); ++i) {
                    tabs->setCurrentIndex(i);
                    ok = Save(fragmentation,
                              folder + "/fragmentation_" + tabs->widget(i)->objectName() + ".png") &&
                         ok;
                }
                if (tabs) tabs->setCurrentIndex(1);
                ok = SaveOnScreen(window, fragmentation, folder + "/fragmentation_on_screen.png") && ok;
                fragmentation.reject();
            }

            // The prefragment excitation energy for 40Ar from the 48Ca beam, and
            // its comparison of the four models against the prefragment mass.
            {
                Celement argon(18, 22);
                int mode = 10;
                TApfExDlg excitation(nullptr, &argon, &mode);
                excitation.show();
                ok = Save(excitation, folder + "/prefragment_excitation.png") && ok;
                ok = SaveOnScreen(window, excitation, folder + "/prefragment_excitation_on_screen.png") && ok;
                excitation.CmPlot();
                if (TGraph *graph = excitation.LastPlot()) {
                    ok = Save(*graph, folder + "/prefragment_excitation_plot.png") && ok;
                    graph->close();
                } else {
                    std::fprintf(stderr, "prefragment_excitation_plot: the window did not open\n");
                    ok = false;
                }
                excitation.CmCancel();
            }

            // The prefragment and evaporation settings on 32Si from the 48Ca
            // beam, the evaporation-only window, the AUTO-mode window, and the
            // level densities of 120Sn.
            {
                Celement silicon(14, 18);
                int mode = 10;
                TApfDlg settings(nullptr, &silicon, &mode, 0);
                settings.show();
                ok = Save(settings, folder + "/prefragment_evaporation.png") && ok;
                ok = SaveOnScreen(window, settings, folder + "/prefragment_evaporation_on_screen.png") && ok;
                {
                    int evaporationMode = 10;
                    TApfDlg evaporation(nullptr, &silicon, &evaporationMode, 1);
                    evaporation.show();
                    QApplication::processEvents();
                    ok = Save(evaporation, folder + "/evaporation_settings.png") && ok;
                    evaporation.CmCancel();
                }
                {
                    TApfAutoDlg automatic(nullptr, settings.AutoMass());
                    automatic.show();
                    ok = Save(automatic, folder + "/evaporation_auto_mode.png") && ok;
                    automatic.CmCancel();
                }
                const Creglage kept = CurrentFragment ? *CurrentFragment : Creglage(14, 18, 14);
                QTimer answer;
                QObject::connect(&answer, &QTimer::timeout, [&answer] {
                    for (QWidget *w : QApplication::topLevelWidgets()) {
                        auto *chooser = qobject_cast<d_CN0_Dlg *>(w);
                        if (!chooser || !chooser->isVisible()) continue;
                        answer.stop();
                        chooser->findChild<QLineEdit *>("lineEdit_Z")->setText("50");
                        chooser->findChild<QLineEdit *>("lineEdit_A")->setText("120");
                        chooser->findChild<QPushButton *>("pbOk")->click();
                        return;
                    }
                });
                answer.start(10);
                settings.CmStatesPlot();
                answer.stop();
                if (TGraph *graph = settings.LastPlot()) {
                    ok = Save(*graph, folder + "/level_density_tin120.png") && ok;
                    graph->close();
                } else {
                    std::fprintf(stderr, "level_density_tin120: the window did not open\n");
                    ok = false;
                }
                if (CurrentFragment) *CurrentFragment = kept;
                settings.CmCancel();
            }
            ok = FissionBarrierPictures(window, folder) && ok;

            // The half-life calculators on 212Po and 252Cf; the current fragment
            // comes back afterwards.
            if (CurrentFragment) {
                const Creglage kept(*CurrentFragment);
                *CurrentFragment = Creglage(84, 128, 84);
                {
                    TAlphaDecayDlg alpha(nullptr, 10);
                    alpha.show();
                    ok = Save(alpha, folder + "/alpha_decay.png") && ok;
                    ok = SaveOnScreen(window, alpha, folder + "/alpha_decay_on_screen.png") && ok;
                    alpha.CmCancel();
                }
                *CurrentFragment = Creglage(98, 154, 98);
                {
                    TSpontaneousDlg fission(nullptr, 10);
                    fission.show();
                    ok = Save(fission, folder + "/spontaneous_fission.png") && ok;
                    ok = SaveOnScreen(window, fission, folder + "/spontaneous_fission_on_screen.png") && ok;
                    fission.CmCancel();
                }
                *CurrentFragment = kept;
            }

            // The fusion settings in both kinds for 48Ca at 5 MeV/u on lead, the
            // partial cross sections, the probabilities and the "Fusion Details"
            // report; beam, target and compound come back afterwards.
            if (Projectile && TargetBlock && TargetBlock->material && FusionCompound) {
                const Cproj beam(*Projectile);
                const Compound target(*TargetBlock->material);
                *Projectile = Cproj(20, 28, 20, 5, 1, 1);
                char lead[] = "208Pb";
                TargetBlock->material->SetIngredientFromText(0, lead, true);
                FusionCompound->Update(*Projectile, *TargetBlock->material);
                auto saveWindow = [&](QWidget *w, QSize size, const QString &name) {
                    if (!w) {
                        std::fprintf(stderr, "%s: no window\n", qPrintable(name));
                        ok = false;
                        return;
                    }
                    w->resize(size);
                    ok = Save(*w, folder + "/" + name) && ok;
                    w->close();
                };
                for (int kind = 0; kind < 2; ++kind) {
                    FusionMechanism fusion(nullptr, kind);
                    fusion.show();
                    ok = Save(fusion, folder + (kind ? "/fusion_fission.png" : "/fusion_residues.png")) && ok;
                    if (kind == 1) continue;
                    ok = SaveOnScreen(window, fusion, folder + "/fusion_on_screen.png") && ok;
                    fusion.Cm_PLOT_CS_L();
                    saveWindow(fusion.LastPlot(), QSize(1000, 760), "fusion_partial_cross_sections.png");
                    fusion.Cm_PLOT_P();
                    saveWindow(fusion.LastPlot(), QSize(1200, 700), "fusion_probabilities.png");
                    fusion.Cm_PLOT_Bass();
                    saveWindow(fusion.LastPlot(), QSize(1200, 700), "fusion_bass.png");
                    fusion.Cm_PLOT_VR_fromL();
                    saveWindow(fusion.LastPlot(), QSize(1200, 700), "fusion_barrier_vs_l.png");
                    fusion.Cm_PLOT_E();
                    saveWindow(fusion.LastPlot(), QSize(1200, 700), "fusion_potentials.png");
                    fusion.Cm_PLOT_VL();
                    saveWindow(fusion.LastPlot(), QSize(900, 1100), "fusion_potential_maps.png");
                    fusion.CmDetails();
                    TListWinString *report = nullptr;
                    for (QWidget *w : QApplication::topLevelWidgets())
                        if (auto *found = qobject_cast<TListWinString *>(w);
                            found && found->isVisible() && found->windowTitle() == "Fusion Details")
                            report = found;
                    saveWindow(report, QSize(640, 1000), "fusion_details.png");
                    fusion.CmCancel();
                }
                // The fusion information window without and with the
                // compound-formation probability, and over the main window.
                // A target of 1 mg/cm2, which the beam passes.
                const int pcn = OptionsRecord->P_CN;
                TargetBlock->material->SetThickness(1, 3);
                for (int on : {0, 1}) {
                    OptionsRecord->P_CN = on;
                    TFusionInfDlg information(nullptr);
                    information.show();
                    ok = Save(information,
                              folder + (on ? "/fusion_information_pcn.png" : "/fusion_information.png")) &&
                         ok;
                    if (on)
                        ok =
                            SaveOnScreen(window, information, folder + "/fusion_information_on_screen.png") && ok;
                }
                OptionsRecord->P_CN = pcn;
                *Projectile = beam;
                *TargetBlock->material = target;
                FusionCompound->Update(*Projectile, *TargetBlock->material);
                window.CmRefresh();
            }

            // The convolution and Friedman settings the fragmentation dialog
            // opens, the convolution's two plots and the chooser of its analysis.
            {
                TConvolutionDlg convolution(nullptr);
                convolution.show();
                ok = Save(convolution, folder + "/convolution_dialog.png") && ok;
                ok = SaveOnScreen(window, convolution, folder + "/convolution_dialog_on_screen.png") && ok;
                // A coefficient out of range: the error sign, the modes locked.
                if (auto *coefficient = convolution.findChild<QLineEdit *>("edit_CON_COEF_TOTAL")) {
                    const QString kept = coefficient->text();
                    coefficient->setText("101");
                    ok = Save(convolution, folder + "/convolution_dialog_invalid.png") && ok;
                    coefficient->setText(kept);
                }
                auto newestGraph = [] {
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    TGraph *found = nullptr;
                    for (QWidget *w : QApplication::topLevelWidgets())
                        if (auto *g = qobject_cast<TGraph *>(w); g && g->isVisible()) found = g;
                    return found;
                };
                convolution.CmPlot();
                if (TGraph *graph = newestGraph()) {
                    ok = Save(*graph, folder + "/convolution_momentum_distributions.png") && ok;
                    graph->close();
                } else {
                    ok = false;
                }
                bool chooserSaved = false;
                for (int dimension : {0, 1}) {
                    PlotDimension = dimension;
                    QTimer answer;
                    QObject::connect(&answer, &QTimer::timeout, [&] {
                        for (QWidget *w : QApplication::topLevelWidgets()) {
                            auto *chooser = qobject_cast<TPlotCS_VelocityConvolution_Dlg *>(w);
                            if (!chooser || !chooser->isVisible()) continue;
                            answer.stop();
                            // Rows Z 10..20 along A; the velocity at the mean.
                            chooser->findChild<QRadioButton *>("rB_PLOT_CS_RB1")->click();
                            chooser->findChild<QLineEdit *>("edit_PLOT_CS_EDIT_MIN")->setText("10");
                            chooser->findChild<QLineEdit *>("edit_PLOT_CS_EDIT_MAX")->setText("20");
                            chooser->findChild<QRadioButton *>(dimension ? "rB_PLOT_CS_RB_TWODIM"
                                                                         : "rB_PLOT_CS_RB_ONEDIM")
                                ->click();
                            if (!chooserSaved) {
                                ok = Save(*chooser, folder + "/convolution_analysis_chooser.png") && ok;
                                chooserSaved = true;
                            }
                            chooser->CmOk();
                            return;
                        }
                    });
                    answer.start(10);
                    convolution.CmPlotCon();
                    if (TGraph *graph = newestGraph()) {
                        ok = Save(*graph, folder + (dimension ? "/convolution_analysis_chart.png"
                                                              : "/convolution_analysis_curves.png")) &&
                             ok;
                        graph->close();
                    } else {
                        ok = false;
                    }
                }
                PlotDimension = 0;
                convolution.CmCancel();

                TFriedmanDlg friedman(nullptr);
                friedman.show();
                ok = Save(friedman, folder + "/friedman_dialog.png") && ok;
                ok = SaveOnScreen(window, friedman, folder + "/friedman_dialog_on_screen.png") && ok;
                friedman.CmCancel();
            }

            // The identification plot of the nuclei calculated above, as the
            // 2D-Plot menu's dE-ToF command opens it.
            window.CmPlot2(0);
            TGraph2 *identification = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *found = qobject_cast<TGraph2 *>(w); found && found->isVisible()) identification = found;
            if (identification) {
                ok = Save(*identification, folder + "/identification_plot.png") && ok;
                identification->close();
            } else {
                std::fprintf(stderr, "identification_plot: the window did not open\n");
                ok = false;
            }

            // The material editor's tools on a 100 mg/cm2 beryllium layer; the
            // dictionary is the installed one.
            {
                Compound material(4, 100, 1);
                int picked = 0;
                TPTDlg table(&window, &picked);
                table.show();
                ok = Save(table, folder + "/periodic_table.png") && ok;
                table.close();
                TCompoundDlg dictionary(&window, &material);
                dictionary.show();
                ok = Save(dictionary, folder + "/compound_dictionary.png") && ok;
                dictionary.move(window.geometry().topLeft() + QPoint(300, 200));
                ok = SaveOnScreen(window, dictionary, folder + "/compound_dictionary_on_screen.png") && ok;
                if (QComboBox *plastics = dictionary.List(1)) {
                    plastics->showPopup();
                    ok = Save(*plastics->view()->window(), folder + "/compound_dictionary_list.png") && ok;
                    plastics->hidePopup();
                }
                dictionary.close();
                TAbsorbedDoseDlg dose(&window, &material, 0.05);
                dose.show();
                ok = Save(dose, folder + "/absorbed_dose.png") && ok;
                dose.close();
                double T = 293.15, P = 760, rho = 0, rho760 = 0;
                TGasDenDlg gas(&window, &material, &T, &P, &rho, &rho760);
                gas.show();
                ok = Save(gas, folder + "/gas_density.png") && ok;
                gas.close();
                TThickAngleDlg angle(&window, &material);
                angle.show();
                ok = Save(angle, folder + "/tilt_angle.png") && ok;
                angle.close();
                BLOCK_M *detector = nullptr;
                for (BLOCK *b = StripperBlock; b && !detector; b = b->next) detector = dynamic_cast<BLOCK_M *>(b);
                TCalibrThickDlg calibration(&window, detector,
                                            detector ? static_cast<Compound *>(detector) : &material);
                calibration.show();
                ok = Save(calibration, folder + "/thickness_calibration.png") && ok;
                calibration.close();
            }

            // The material editor as the target's editor (the beam's range ratio
            // and lost power) and as a Faraday cup's (no thickness, resolutions).
            if (TargetBlock && TargetBlock->material) {
                TTargetDlg target(nullptr, TargetBlock, 0);
                target.show();
                ok = Save(target, folder + "/target_editor.png") && ok;
                target.move(window.geometry().topLeft() + QPoint(200, 150));
                ok = SaveOnScreen(window, target, folder + "/target_editor_on_screen.png") && ok;
                target.Form()->pbCancel->click();
                TTargetFusionDlg fusion(nullptr, TargetBlock, 0);
                fusion.show();
                ok = Save(fusion, folder + "/fusion_target_editor.png") && ok;
                fusion.Form()->pbCancel->click();
                std::unique_ptr<BLOCK> cup(MakeBlock(BLOCK::FaradayCup, "Faraday cup", nullptr));
                ThickMatBlockDlg cupEditor(nullptr, cup.get(), 1);
                cupEditor.show();
                ok = Save(cupEditor, folder + "/faraday_cup_editor.png") && ok;
                cupEditor.Form()->pbCancel->click();
            }

            // An RF buncher and a delay block behind the set-up: the buncher's
            // editor with its panel computed for the setting fragment, alone and
            // over the main window, its phase plots, and the delay editor with
            // its rate factor in use and one efficiency file.
            {
                auto *buncher = static_cast<BLOCK_Buncher *>(MakeBlock(BLOCK::RfBuncher, "RF buncher", nullptr));
                buncher->DriftBefore = 0.5;
                buncher->DriftAfter = 1.0;
                buncher->SetLength(0, false);
                {
                    TBuncherDlg editor(nullptr, buncher);
                    editor.SetArrivals(std::max(editor.Arrivals().energy[1], 50.0), 1.5, 120, 2);
                    editor.show();
                    ok = Save(editor, folder + "/buncher_editor.png") && ok;
                    editor.move(window.geometry().topLeft() + QPoint(40, 60));
                    ok = SaveOnScreen(window, editor, folder + "/buncher_editor_on_screen.png") && ok;
                    editor.findChild<QPushButton *>("pB_RF_PLOT_PHASE")->click();
                    if (TGraph *plot = editor.LastPlot()) {
                        ok = Save(*plot, folder + "/buncher_phase_plots.png") && ok;
                        delete plot;
                    } else {
                        std::fprintf(stderr, "no buncher plot\n");
                        ok = false;
                    }
                    editor.CmCancel();
                }
                delete buncher;

                auto *delay = static_cast<BLOCK_Delay *>(MakeBlock(BLOCK::Delay, "Delay", nullptr));
                const QString keptFolder = DelayCalibrationFolder;
                QTemporaryDir calibrations;
                DelayCalibrationFolder = calibrations.path();
                {
                    QFile file(calibrations.path() + "/gas_cell.cal");
                    if (file.open(QIODevice::WriteOnly | QIODevice::Text))
                        file.write("4 1 0\n2 0.95\n4 0.9\n6 0.6\n8 0.2\n");
                }
                delay->RateRecord.Use = 1;
                delay->RateRecord.Terms[1].File.SetFileName("gas_cell.cal", true);
                delay->TimeRecord.Use = 1;
                {
                    TDelayDlg editor(nullptr, delay);
                    editor.show();
                    ok = Save(editor, folder + "/delay_editor.png") && ok;
                    editor.move(window.geometry().topLeft() + QPoint(120, 90));
                    ok = SaveOnScreen(window, editor, folder + "/delay_editor_on_screen.png") && ok;
                    TDelayFileDlg fileDialog(nullptr, &delay->RateRecord.Terms[1]);
                    fileDialog.show();
                    ok = Save(fileDialog, folder + "/efficiency_file_dialog.png") && ok;
                    fileDialog.CmCancel();
                    editor.CmCancel();
                }
                DelayCalibrationFolder = keptFolder;
                delete delay;
            }

            // An RF separator behind the set-up: its editor, alone and over the
            // main window, its beam profile over the phase shift, and the "Combined" map of a 3 x 3 optimisation of its
            // phase and slit width with a rectangle of +/- 1 around the setting
            // fragment, the separator itself carrying the slits.
            {
                auto *rf = static_cast<BLOCK_Kicker *>(MakeBlock(BLOCK::RfSeparator, "RF separator", nullptr));
                rf->DriftAfter = 2;
                rf->CalculateFor.SetBlock(rf);
                {
                    TKickerDlg kickerEditor(nullptr, rf);
                    kickerEditor.show();
                    ok = Save(kickerEditor, folder + "/kicker_editor.png") && ok;
                    kickerEditor.move(window.geometry().topLeft() + QPoint(40, 60));
                    ok = SaveOnScreen(window, kickerEditor, folder + "/kicker_editor_on_screen.png") && ok;
                    // The beam profile over the phase shift.
                    kickerEditor.findChild<QPushButton *>("pB_RFplotPhase")->click();
                    TGraph *profile = nullptr;
                    for (QWidget *w : QApplication::topLevelWidgets())
                        if (auto *g = qobject_cast<TGraph *>(w);
                            g && g->windowTitle() == "Spatial distribution after the RF separator")
                            profile = g;
                    if (profile) {
                        ok = Save(*profile, folder + "/rf_profile_plot.png") && ok;
                        delete profile;
                    } else {
                        std::fprintf(stderr, "no RF profile plot\n");
                        ok = false;
                    }
                    kickerEditor.CmCancel();
                }
                TargetWedgeRecord &tw = *TargetWedgeSettings;
                const TargetWedgeRecord kept = tw;
                rf->TuningMode = 0;
                tw.Tmin = 0;
                tw.Tmax = 120;
                tw.T_N = 3;
                tw.Wmin = 5;
                tw.Wmax = 25;
                tw.W_N = 3;
                tw.dP = tw.dN = 1;
                tw.PrimaryBeam = 0;
                tw.SlitBlock = rf;
                tw.RFBlock = rf;
                RFOptLogFileName = folder + "/pictures_RFopt.fit";
                QFile::remove(RFOptLogFileName);
                window.CmRFoptimizatonWork();
                tw = kept;
                TGraph *combined = nullptr;
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *g = qobject_cast<TGraph *>(w); g && g->windowTitle().endsWith("slits: Combined")) combined = g;
                if (combined) {
                    ok = Save(*combined, folder + "/rf_optimisation_combined.png") && ok;
                } else {
                    std::fprintf(stderr, "no Combined map\n");
                    ok = false;
                }
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (qobject_cast<TGraph *>(w) || w->inherits("TListWinFile")) w->close();
                delete rf;
                window.ClearCalculation();
                window.CmRefresh();
            }

            // A Wien filter and a solenoid behind the set-up: their editors, alone
            // and over the main window, and the solenoid's tuning plot of the beam
            // widths 10 m behind it.
            {
                auto *wien = static_cast<BLOCK_Wien *>(MakeBlock(BLOCK::Wien, "Wien filter", nullptr));
                auto *sol = static_cast<BLOCK_Sol *>(MakeBlock(BLOCK::Solenoid, "Solenoid", nullptr));
                auto *drift = MakeBlock(BLOCK::Drift, "Focus", nullptr);
                drift->SetLength(10, false);
                window.CmRefresh();
                {
                    TWienDlg wienEditor(nullptr, wien);
                    wienEditor.show();
                    ok = Save(wienEditor, folder + "/wien_editor.png") && ok;
                    ok = SaveOnScreen(window, wienEditor, folder + "/wien_editor_on_screen.png") && ok;
                    wienEditor.CmCancel();
                }
                {
                    sol->Reference.SetBlock(drift);
                    TSolDlg solEditor(nullptr, sol);
                    solEditor.show();
                    ok = Save(solEditor, folder + "/solenoid_editor.png") && ok;
                    ok = SaveOnScreen(window, solEditor, folder + "/solenoid_editor_on_screen.png") && ok;
                    solEditor.findChild<QPushButton *>("pB_SOLENOID_TUNE_PLOT")->click();
                    TGraph *tuning = nullptr;
                    for (QWidget *w : QApplication::topLevelWidgets())
                        if (auto *g = qobject_cast<TGraph *>(w); g && g->windowTitle() == "Solenoid block tuning")
                            tuning = g;
                    if (tuning) {
                        ok = Save(*tuning, folder + "/solenoid_tuning_plot.png") && ok;
                        delete tuning;
                    } else {
                        std::fprintf(stderr, "no solenoid tuning plot\n");
                        ok = false;
                    }
                    solEditor.CmCancel();
                }
                delete drift;
                delete sol;
                delete wien;
                window.ClearCalculation();
                window.CmRefresh();
            }

            TGraph *plot = sample_plots::FourPlotWindow();
            ok = Save(*plot, folder + "/plot_window.png") && ok;
            ok = PlotDialogPictures(window, *plot, folder) && ok;
            plot->close();
            ok = StylePlotDialogPictures(window, folder) && ok;
            ok = ChoicePlotDialogPictures(window, folder) && ok;

            ok = ProfilePictures(window, folder) && ok;

            // A Monte-Carlo map of three sources, pictured while its run goes on.
            TGraph *run =
                mc_sources::MonteCarloWindow(28,
                                             {new mc_sources::GaussianSource(-6, -6, 1.5, 1, 0.2, 21, 1),
                                              new mc_sources::GaussianSource(0, 4, 1, 2, 0.2, 22, 2),
                                              new mc_sources::GaussianSource(5, -3, 2.5, 1.5, 0.2, 23, 7)},
                                             -12, 12, -12, 12, QSize(1000, 760));
            run->SetTitleText("Monte Carlo transmission: X vs Y at the final focus");
            run->ShowTitleLabels();
            // Pictured once it has made 10^5 events (or after 2.5 s if it makes fewer).
            PictureWhileRunning(
                [run] { return run; }, 1e5, 2500,
                [&](TGraph *graph, double events) {
                    std::fprintf(stderr, "mc_transmission_run: %.0f events\n", events);
                    ok = Save(*graph, folder + "/mc_transmission_run.png") && ok;
                    graph->CmButtonMonteCarloStop();
                },
                [run] { run->CmButtonMonteCarlo(); });
            run->close();

            // The minimiser settings dialog, alone and over the main window, and
            // the four logs its example command writes and shows.
            {
                TOpticFitSettingsDlg settings(nullptr);
                settings.show();
                ok = Save(settings, folder + "/minimiser_settings.png") && ok;
                ok = SaveOnScreen(window, settings, folder + "/minimiser_settings_on_screen.png") && ok;
                settings.findChild<QPushButton *>("pB_OPTICFIT_MINIMIZATION")->click();
                const QList<TListWinFile *> logs = settings.ExampleLogWindows();
                if (logs.size() != 4) {
                    std::fprintf(stderr, "minimiser logs: %d windows open\n", int(logs.size()));
                    ok = false;
                }
                const char *const variants[4] = {"00", "01", "10", "11"};
                for (int i = 0; i < logs.size() && i < 4; ++i) {
                    ok = Save(*logs[i], folder + "/minimiser_log_" + variants[i] + ".png") && ok;
                    logs[i]->close();
                }
                settings.findChild<QPushButton *>("pbCancel")->click();
            }
        }
        if (InGroup(1)) {
            // The abrasion-fission dialog for a 238U beam, its hints, their plot
            // and the restore dialog; the beam comes back afterwards.
            if (Projectile && AbrasionFission) {
                const Cproj beam(*Projectile);
                *Projectile = Cproj(92, 146, 92, 1000, 1, 1);
                auto *fission = new TAbrasionFissionDlg(nullptr);
                fission->show();
                ok = Save(*fission, folder + "/abrasion_fission.png") && ok;
                ok = SaveOnScreen(window, *fission, folder + "/abrasion_fission_on_screen.png") && ok;
                fission->CmCalculate();
                ok = Save(*fission, folder + "/abrasion_fission_hints.png") && ok;
                fission->CmPlot();
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *plot = qobject_cast<TGraph *>(w);
                        plot && plot->isVisible() && plot->windowTitle() == "Fission excitation functions") {
                        ok = Save(*plot, folder + "/fission_excitation_functions.png") && ok;
                        plot->close();
                    }
                AbrasionFission->SaveForCancel(OptionsRecord);
                {
                    TAbrasionFissionRestoreDlg restore(nullptr);
                    restore.show();
                    ok = Save(restore, folder + "/abrasion_fission_restore.png") && ok;
                }
                fission->CmCancel();
                delete fission;
                *Projectile = beam;
                // The summary shows the beam and mechanism in force again.
                window.CmRefresh();
            }
            // The files of excited nuclei: the pick-up generator after Calculate,
            // its file saved into the picture folder, its chart and the CSEV
            // dialog on it.
            {
                const QString savedCsev = CsevFileName;
                TPickupDlg pickup(nullptr);
                pickup.show();
                pickup.CmCalculate();
                ok = Save(pickup, folder + "/pickup_dialog.png") && ok;
                const QString csev = folder + "/pickup.csev";
                Compound *target = TargetBlock ? TargetBlock->material : nullptr;
                if (Projectile && target &&
                    WritePickupFile(csev, *pickup.CurrentTable, PickupParameters(), *Projectile,
                                    target->Label(0, false))) {
                    CsevFileName = csev;
                    const QByteArray name = QFile::encodeName(csev);
                    if (TGraph *map = PlotCrossSectionFile(nullptr, name.constData(), 1, 1)) {
                        ok = Save(*map, folder + "/pickup_map.png") && ok;
                        delete map;
                    }
                    CsevStatistics stats;
                    TEvapCalcFileDlg file(nullptr, &stats);
                    file.show();
                    ok = Save(file, folder + "/csev_dialog.png") && ok;
                } else {
                    std::fprintf(stderr, "pickup.csev: not written\n");
                    ok = false;
                }
                CsevFileName = savedCsev;
            }
            // The evaporation calculator after a mode 1 calculation of 48Ca on
            // the target, final nucleus 42S; and both last-Z questions.
            if (Projectile && SettingFragment && OptionsRecord) {
                const Cproj savedBeam(*Projectile);
                const Creglage savedSetting(*SettingFragment);
                const int savedReaction = OptionsRecord->Reaction;
                const int32_t savedAsk = LastZAskMode;
                Projectile->Set(20, 28, 20);
                SettingFragment->SetNucleus(Celement(16, 26));
                OptionsRecord->Reaction = 0;
                {
                    TEvaporationDlg calculator(nullptr);
                    calculator.setAttribute(Qt::WA_DeleteOnClose, false);
                    calculator.show();
                    calculator.Recalculate();
                    ok = Save(calculator, folder + "/evaporation_calculator.png") && ok;
                    ok = SaveOnScreen(window, calculator, folder + "/evaporation_calculator_on_screen.png") && ok;
                    // Its plots: the residue map, the excitation panels of 42S, the
                    // decay-channel analysis (the 1n residue share), and the initial
                    // prefragments of 42S with their log.
                    auto newGraph = [](const std::function<void()> &open) -> TGraph * {
                        const QList<QWidget *> before = QApplication::topLevelWidgets();
                        open();
                        for (QWidget *w : QApplication::topLevelWidgets())
                            if (auto *g = qobject_cast<TGraph *>(w); g && !before.contains(w)) return g;
                        return nullptr;
                    };
                    auto keepGraph = [&](TGraph *plot, const char *name) {
                        ok = SavePlotWindow(plot, folder + "/" + name + ".png") && ok;
                    };
                    auto click = [&](const char *button) {
                        return [&calculator, button] { calculator.findChild<QPushButton *>(button)->click(); };
                    };
                    keepGraph(newGraph(click("pB_EVAP_PLOT")), "evaporation_residues");
                    keepGraph(newGraph(click("pB_EVAP_EE_PLOT")), "evaporation_excitation_panels");
                    const DecayAnalysisMode share{0, 1, 1, 0};
                    keepGraph(newGraph([&] { calculator.PlotChannelAnalysis(share, DecayAnalysisModeText(share)); }),
                              "evaporation_channel_analysis");
                    TGraph *prefragments = newGraph(click("pB_INIT_PREFRAGMENT_PLOT"));
                    for (QWidget *w : QApplication::topLevelWidgets())
                        if (auto *log = qobject_cast<TListWinString *>(w);
                            log && log->isVisible() && log->windowTitle() == "Initial prefragments plots log") {
                            log->resize(700, 500);
                            ok = Save(*log, folder + "/initial_prefragments_log.png") && ok;
                            log->close();
                        }
                    if (prefragments) {
                        ok = SaveOnScreen(window, *prefragments, folder + "/initial_prefragments_on_screen.png") && ok;
                    }
                    keepGraph(prefragments, "initial_prefragments");
                }
                LastZAskMode = 1;
                StopFlag = 0;
                {
                    Celement fragment(16, 26);
                    int kind = 0;
                    TLastZDlg question(nullptr, &fragment, &kind);
                    question.show();
                    ok = Save(question, folder + "/last_z_dialog.png") && ok;
                    question.hide();
                    Celement corner(16, 26);
                    TLastZ_SR_Dlg secondary(nullptr, &corner);
                    secondary.show();
                    ok = Save(secondary, folder + "/last_z_sr_dialog.png") && ok;
                    secondary.hide();
                }
                LastZAskMode = savedAsk;
                OptionsRecord->Reaction = savedReaction;
                SettingFragment->SetNucleus(savedSetting);
                *Projectile = savedBeam;
            }
            // The sources of the Monte-Carlo transmission: a file of input rays and
            // an isotope list written from the calculated nuclei.
            {
                auto writeFile = [](const QString &path, const QByteArray &text) {
                    QFile file(path);
                    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) file.write(text);
                };
                // The window alone and over the main window.
                auto picture = [&](QWidget &dialog, const QString &name) {
                    dialog.show();
                    ok = Save(dialog, folder + "/" + name + ".png") && ok;
                    ok = SaveOnScreen(window, dialog, folder + "/" + name + "_on_screen.png") && ok;
                    dialog.hide();
                };
                InputRaysFile = folder + "/rays.inrays";
                writeFile(InputRaysFile, "! Z N q X dX X' dX' Y dY Y' dY' E dE t dt\n"
                                         "6 6 6 0 0 0 0 0 0 0 0 100 0\n"
                                         "50 82 50 1.5 0.1 -2 0.2 0.5 0.05 3 0.3 250 1 12.5 0.1\n"
                                         "92 146 90 -1 0 0.5 0 0 0 0 0 300 0.5 remark\n"
                                         "6 6 6 0 0 0 0 0 0 0 0 100\n");
                TMCinputRaysDlg raysDialog;
                picture(raysDialog, "mc_input_rays");

                QByteArray text = IsotopeListText();
                if (ResultTableLast < 0) {
                    // No calculated nuclei yet: three isotopes, each with a charge
                    // in every stage of the configuration.
                    const int isotopes[3][3] = {{50, 82, 0}, {48, 80, 0}, {16, 26, 1}};
                    for (const auto &iso : isotopes) {
                        text += QByteArray::number(iso[0]) + '\t' + QByteArray::number(iso[1]) + "\tR" +
                                QByteArray::number(iso[2]);
                        for (int k = 0; k < IsotopeListStageCount(); ++k)
                            text += '\t' + QByteArray::number(iso[0] - k) + '+';
                        text += '\n';
                    }
                }
                MCIsotopeListFile = folder + "/calculated.listiso";
                writeFile(MCIsotopeListFile, text);
                const IsotopeListReading reading = ReadIsotopeListFile(MCIsotopeListFile);
                const QString statistics = IsotopeListStatistics(MCIsotopeListFile, reading);
                TListWinString statisticsWindow(nullptr, "Information of MC isotope list reading", &statistics, 0);
                statisticsWindow.show();
                ok = Save(statisticsWindow, folder + "/mc_isotope_list_statistics.png") && ok;
                statisticsWindow.hide();
                TMCinputListDlg listDialog;
                picture(listDialog, "mc_isotope_list");
                InputRaysFile.clear();
                InputRaysCount = -1;
                MCIsotopeListFile.clear();
                ReleaseResultSnapshot();
            }
            // The Monte-Carlo dialogs: a time-of-flight gate, the options for a
            // two-body mechanism, the rays generator with that gate acting, its
            // resolution note, and the information on a one-proton pick-up by
            // the beam in the target (with a cross section, and with none).
            if (MCgates && CurrentRayFileSettings) {
                auto picture = [&](QWidget &dialog, const QString &name) {
                    dialog.show();
                    ok = Save(dialog, folder + "/" + name + ".png") && ok;
                    ok = SaveOnScreen(window, dialog, folder + "/" + name + "_on_screen.png") && ok;
                    dialog.hide();
                };
                const MCgate savedGate = MCgates[0];
                std::vector<BLOCK *> matter;
                for (BLOCK *b = StripperBlock; b; b = BLOCK::NextEnabledNonFit(b)) {
                    if (b->IsMatter()) matter.push_back(b);
                    if (b->kind == BLOCK::FaradayCup) break;
                }
                MCgates[0].location = MClocation(16, StripperBlock, matter.front(), matter.back());
                MCgates[0].condition = 1;
                MCgates[0].enabled = true;
                MCgates[0].v1 = 120;
                MCgates[0].v2 = 185.5;
                {
                    TGateDlg gate(nullptr, &MCgates[0]);
                    picture(gate, "mc_gate");
                }
                {
                    TMCoptionDlg options(nullptr, true, 0);
                    picture(options, "mc_options");
                }
                {
                    int block = 1;
                    TCN_MC_file_Dlg rays(nullptr, CurrentRayFileSettings, &block, 0);
                    picture(rays, "mc_rays_generator");
                    resolutionInfo note(&rays);
                    picture(note, "mc_resolution_info");
                }
                // The Monte-Carlo dialog with that gate: as it opens, with X the
                // energy deposition, and with X the time of flight on the RF.
                if (SettingFragment) {
                    int32_t selections[7];
                    std::copy(McSelectionSettings, McSelectionSettings + 7, selections);
                    int mode = 1;
                    TCN_MC_Dlg dialog(nullptr, SettingFragment, &mode, 1);
                    dialog.show();
                    QTest::qWait(150); // the nucleus panel is laid over its place
                    picture(dialog, "mc_transmission_dialog");
                    dialog.show();
                    dialog.findChild<QRadioButton *>("rB_CN_MC_ED1")->click();
                    picture(dialog, "mc_transmission_deposition");
                    dialog.show();
                    dialog.findChild<QRadioButton *>("rB_CN_MC_TOF1")->click();
                    dialog.findChild<QCheckBox *>("cB_CN_MC_RF1")->click();
                    picture(dialog, "mc_transmission_time_of_flight");
                    std::copy(selections, selections + 7, McSelectionSettings);
                }
                MCgates[0] = savedGate;
                if (Projectile) {
                    ReactionProductMap map;
                    const Celement pickUp(Projectile->Z + 1, Projectile->N, 0);
                    if (FillFissionProductMap(map, pickUp, nullptr, nullptr, -1, 0, 0) <= 0)
                        std::fprintf(stderr, "mc_two_body_info: no kinematics for the pick-up\n");
                    map.productionCS = 0.0125;
                    TMCFisInfDlg info(nullptr, map);
                    picture(info, "mc_two_body_info");
                    map.productionCS = 0;
                    TMCFisInfDlg none(nullptr, map);
                    none.show();
                    ok = Save(none, folder + "/mc_two_body_info_zero.png") && ok;
                }
            }
            // The cross-section fit window, opened by its menu command, beside the
            // main window; then ready to fit after "Make items" with two user
            // cross sections; and the grid-analysis settings.
            if (QAction *command = window.findChild<QAction *>("action_AAminimization")) {
                command->trigger();
                QApplication::processEvents();
            }
            if (TDataFitMinimizationDlg *fitWindow = FitDialog) {
                ok = Save(*fitWindow, folder + "/cs_fit_minimization.png") && ok;
                ok = SaveOnScreen(window, *fitWindow, folder + "/cs_fit_minimization_on_screen.png") && ok;
                const int entries = UserCrossSections ? UserCrossSections->Count() : 0;
                if (UserCrossSections && entries < 2) {
                    UserCrossSections->Set(Celement(16, 26), 0.25, 0, 0);
                    UserCrossSections->Set(Celement(16, 25), 0.9, 0, 0);
                }
                fitWindow->findChild<QPushButton *>("pB_DATAFIT_MAKE_ITEMS")->click();
                ok = Save(*fitWindow, folder + "/cs_fit_ready.png") && ok;
                if (UserCrossSections && entries < 2) {
                    UserCrossSections->Remove(Celement(16, 26), -1);
                    UserCrossSections->Remove(Celement(16, 25), -1);
                }
                fitWindow->close();
                QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            } else {
                std::fprintf(stderr, "cs_fit_minimization: the window did not open\n");
                ok = false;
            }
            // The charge-state optimisation dialog for the setting fragment,
            // after Calculate.
            if (CurrentFragment && SettingFragment) {
                *CurrentFragment = *SettingFragment;
                int result = 0;
                d_CN_chargeOptimum optimum(nullptr, CurrentFragment, "Optimum charge state combination", &result);
                optimum.show();
                optimum.CmCalculateCharge();
                if (!optimum.ResultValid()) std::fprintf(stderr, "charge_optimum: no combination found\n");
                ok = Save(optimum, folder + "/charge_optimum.png") && ok;
                ok = SaveOnScreen(window, optimum, folder + "/charge_optimum_on_screen.png") && ok;
                optimum.reject();
            }
            {
                TDataFitDlg grid(nullptr);
                grid.show();
                ok = Save(grid, folder + "/cs_grid_settings.png") && ok;
                grid.reject();
            }
        }
        if (InGroup(2)) ok = AAMatrixPicture(window, folder) && ok;
        if (InGroup(3)) ok = FissileNucleiPictures(window, folder) && ok;
        if (InGroup(1)) {
            ok = CrossSectionPictures(window, folder) && ok;
            ok = TwoFragmentPictures(window, folder) && ok;
            ok = TwoFragmentMapPictures(window, folder) && ok;
            ok = SmallCalculatorPictures(window, folder) && ok;
            ok = KinematicsCalculatorPictures(window, folder) && ok;
            ok = BeamAnalyserPictures(window, folder) && ok;
            ok = TwinsolPictures(window, folder) && ok;
            ok = FoilLifetimePictures(window, folder) && ok;
            ok = CatcherPictures(window, folder) && ok;
            ok = IonCalculatorPictures(window, folder) && ok;
            ok = DetectorUtilityPictures(window, folder) && ok;
            ok = ReactionCharacteristicsPictures(window, folder) && ok;
            ok = PeakSearchPictures(window, folder) && ok;
            // The plot options on the default set-up, and the TKE calibration.
            {
                TOplotDlg options(nullptr);
                options.show();
                ok = Save(options, folder + "/plot_options.png") && ok;
                ok = SaveOnScreen(window, options, folder + "/plot_options_on_screen.png") && ok;
                PhysValue tke = TkeCalibration;
                QString name = "TKE";
                TChannelCalibrationDlg calibration(nullptr, &tke, &name);
                calibration.show();
                ok = Save(calibration, folder + "/tke_calibration.png") && ok;
                options.reject();
            }
            ok = RadListPictures(window, folder) && ok;
            ok = RadiationCalculatorPictures(window, folder) && ok;
            ok = ProtonClusterPictures(window, folder) && ok;
            ok = IsomerDatabasePictures(window, folder) && ok;
            ok = NuclideDatabasePictures(window, folder) && ok;
            ok = DecayAnalysisPictures(window, folder) && ok;
            ok = IsotopesPictures(window, folder) && ok;
            ok = SeparatorAndCompensatingPictures(window, folder) && ok;
            ok = CoulombFissionPictures(window, folder) && ok;
            ok = LensPictures(window, folder) && ok;
            ok = OpticsFitPictures(window, folder) && ok;
            ok = SecondaryReactionPictures(window, folder) && ok;
            ok = MonteCarloRunPictures(window, folder) && ok;
            ok = CrossSectionPlotDialogPictures(window, folder) && ok;
            ok = FissionKinematicsPictures(window, folder) && ok;
            ok = BatchPictures(window, folder) && ok;
            ok = SpectrometerUtilityPictures(window, folder) && ok;

        }
        PictureMainWindow = nullptr;
        window.CleanUp();
    }
    ReleaseOffscreenScreens();
    return ok ? 0 : 1;
}
