/*
 * Hands out one function-local static, which C++ constructs once even under concurrent first
 * calls.
 */
#include "groups/TOGroupModelManager.h"

TOGroupModelManager& TOGroupModelManager::sharedInstance()
{
    static TOGroupModelManager instance;
    return instance;
}
