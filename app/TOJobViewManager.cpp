#include "app/TOJobViewManager.h"

TOJobViewManager& TOJobViewManager::sharedInstance()
{
    static TOJobViewManager instance;
    return instance;
}
