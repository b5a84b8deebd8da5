#include "platform/ui/kernel/UiIntegration.h"

namespace {

UiIntegration g_default;
UiIntegration* g_installed = nullptr;

}  // namespace

void UiIntegration::install(UiIntegration* integration)
{
    g_installed = integration;
}

const UiIntegration& UiIntegration::instance()
{
    return g_installed ? *g_installed : g_default;
}

QString UiIntegration::tr(const QString& text)
{
    return instance().localized(text);
}
