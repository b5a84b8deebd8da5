#pragma once

#include "app/AppDelegate.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/kernel/Animation.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// What a screen benchmark stands on: an offscreen application (unless a platform is named),
// animations off, a fresh home and the app's integrations installed. Lives for main's run.
class ScreenBench {
public:
    ScreenBench(int& argc, char** argv) : m_app((chooseOffscreen(), argc), argv)
    {
        Animation::setEnabled(false);
        Sandbox::setHome(m_home.path());
        AppDelegate::installIntegrations();
    }

    // Runs the benchmarks the command line names.
    static int run(int& argc, char** argv)
    {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }

private:
    static void chooseOffscreen()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    QApplication m_app;
    QTemporaryDir m_home;
};
