#include "conversations/TOMessageViewController.h"

#include "app/AppLocalizedString.h"

TOMessageViewController::TOMessageViewController(QObject* parent) : BaseTableViewController(parent) {}

void TOMessageViewController::creatUI()
{
    setTitle(AppLocalizedString(QStringLiteral("消息")));
}

int TOMessageViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(dataArray().size());
}
