// The addresses handed to the system's browser, recorded instead of opened
// (help buttons, web pages). The recorder installs itself as the GUI
// services for its lifetime.
#pragma once

#include "core/gui_services.h"

#include <QStringList>
#include <QUrl>

struct UrlRecorder : GuiServices
{
    QStringList opened;
    UrlRecorder() { InstallGuiServices(this); }
    ~UrlRecorder() override { InstallGuiServices(nullptr); }
    UrlRecorder(const UrlRecorder &) = delete;
    UrlRecorder &operator=(const UrlRecorder &) = delete;
    void OpenUrl(const QUrl &url) override { opened << url.toString(); }
};
