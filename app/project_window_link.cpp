/*
 * Forwards the project reader's requests to the main window and owns the progress gauge between
 * ShowGauge and HideGauge. The dialog and scheme view are looked up at each call and skipped when
 * absent.
 */
#include "app/project_window_link.h"

#include "app/mainwindow.h"
#include "files/project_file.h"
#include "views/tscheme.h"
#include "widgets/tmygauge.h"

#include <memory>

namespace {

class ProjectWindowLink : public ProjectWindowServices
{
public:
    explicit ProjectWindowLink(MainWindow &w) : window(w) {}

    void CloseMonteCarloDialog() override
    {
        // The dialog has no parent: the main window keeps it. It holds blocks
        // of the chain that the project replaces.
        if (QWidget *dialog = window.MonteCarloDialog()) dialog->close();
    }
    void ShowGauge(const QString &title, int maximum) override
    {
        gauge = std::make_unique<TMyGauge>(&window, title, " ", 0, maximum);
        gauge->Start();
        gauge->MoveBy(-430, 150);
    }
    void StepGauge(const QString &label, int value) override
    {
        // Steps without a gauge are ignored, so the reader may report progress even when it never
        // called ShowGauge.
        if (!gauge) return;
        gauge->SetLabelText(label);
        gauge->Step(value);
    }
    void HideGauge() override { gauge.reset(); }
    void ShowSchemeView(bool show) override
    {
        if (TScheme *scheme = window.SchemeView()) scheme->setVisible(show);
    }
    void RenewBlocks() override { window.CmRenewBlocks(); }

private:
    // Held by reference: the window must outlive this object.
    MainWindow &window;
    std::unique_ptr<TMyGauge> gauge;
};

} // namespace

ProjectWindowServices *NewProjectWindowLink(MainWindow &window)
{
    return new ProjectWindowLink(window);
}
