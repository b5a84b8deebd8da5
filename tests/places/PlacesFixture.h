#pragma once

#include "ServerSuite.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "platform/foundation/Config.h"
#include "platform/sdk/LocationManager.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ViewController.h"

#include <QUrl>

#include <optional>

// A navigation stack on the phone screen against the local server, with a phone position
// (or none) and the app's URL opener recording what it is given.
class PlacesTest : public testsupport::ServerSuite {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(resetServer());
        LocationManager::resetAuthorization();
        Config::setOverride(QStringLiteral("location/denied"), false);
        AppDelegate::sharedInstance().setUrlOpener([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
        root = new ViewController;
        navigation = new NavigationController(root);
        testsupport::showInWindow(navigation);
        testsupport::settle();
    }
    void TearDown() override
    {
        LocationManager::clearSimulatedPosition();
        LocationManager::resetAuthorization();
        Config::setOverride(QStringLiteral("location/denied"), QVariant());
        Config::setOverride(QStringLiteral("maps/searchBase"), QVariant());
        AppDelegate::sharedInstance().setUrlOpener({});
    }
    // The phone stands at the position with the when-in-use permission already given.
    static void placePhone(double latitude, double longitude)
    {
        LocationManager::setSimulatedPosition(latitude, longitude);
        LocationManager manager;
        manager.requestWhenInUseAuthorization();
    }
    static void denyLocation() { Config::setOverride(QStringLiteral("location/denied"), true); }

    ViewController* root = nullptr;
    NavigationController* navigation = nullptr;
    QList<QUrl> opened;
};
