#include "moments/BRPhotoListViewController.h"

BRPhotoListViewController::BRPhotoListViewController(QObject* parent) : BaseViewController(parent) {}
