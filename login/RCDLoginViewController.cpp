#include "login/RCDLoginViewController.h"

RCDLoginViewController::RCDLoginViewController(QObject* parent) : BaseViewController(parent) {}

RCDLoginViewController::~RCDLoginViewController() = default;

void RCDLoginViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("登录"));
}
