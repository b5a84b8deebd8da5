#pragma once

#include "platform/ui/controllers/ViewController.h"

// The launch screen, the window's first root: on the first launch it lays the guide pages
// over itself; otherwise it logs in with the remembered phone number and password and
// replaces itself with the main interface, or with the login page when it cannot.
class BRViewController : public ViewController {
    Q_OBJECT
public:
    explicit BRViewController(QObject* parent = nullptr);

    void viewDidLoad() override;

    // The automatic login.
    void login(const QString& phone, const QString& password);

    // The main interface for the phone number of a login reply: the tab shell or the
    // drawer shell by the UI language, or the login page when there is no number.
    static void chooseShell(const QString& mobile);
};
