/*
 * Holds the one NetIntegration of the process, created on first use as the base class, whose calls
 * do nothing.
 */
#include "net/NetIntegration.h"

namespace {

std::unique_ptr<NetIntegration>& current()
{
    static std::unique_ptr<NetIntegration> integration = std::make_unique<NetIntegration>();
    return integration;
}

}  // namespace

void NetIntegration::install(std::unique_ptr<NetIntegration> integration)
{
    // Null brings the do-nothing base back, so instance() never dereferences null. The previous
    // object is destroyed here, so references to it must not be kept.
    current() = integration ? std::move(integration) : std::make_unique<NetIntegration>();
}

NetIntegration& NetIntegration::instance()
{
    return *current();
}
