/*
 * Holds one optional user record in memory and mirrors it to a file. Construction reads the file,
 * and setting the record writes it at once.
 */
#include "storage/BRUserManager.h"

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/Sandbox.h"
#include "storage/BRFileLocationHelper.h"

#include <QFile>
#include <QSaveFile>

// Takes no lock, so calls must not overlap. A new sandbox generation destroys the old object, and
// references to it with it.
BRUserManager& BRUserManager::sharedManager()
{
    static BRUserManager* instance = nullptr;
    static int generation = -1;
    if (!instance || generation != Sandbox::generation()) {
        delete instance;
        generation = Sandbox::generation();
        instance = new BRUserManager(BRFileLocationHelper::getAppDocumentPath() + QStringLiteral("user_data"));
    }
    return *instance;
}

BRUserManager::BRUserManager(const QString& path)
    : m_filepath(path)
{
    readData();
}

void BRUserManager::readData()
{
    // With no file, the record in memory stays as it was.
    if (!QFile::exists(m_filepath))
        return;
    m_currentUserData = BRUserInfo::initWithCoder(KeyedArchiver::unarchiveObjectWithFile(m_filepath));
}

void BRUserManager::saveData()
{
    if (m_currentUserData) {
        KeyedArchiver::archiveRootObject(m_currentUserData->encodeWithCoder(), m_filepath);
        return;
    }
    // Committing without writing replaces the old file by an empty one, so a cleared record does
    // not linger on disk.
    QSaveFile file(m_filepath);
    if (file.open(QIODevice::WriteOnly))
        file.commit();
}

void BRUserManager::setCurrentUserData(const std::optional<BRUserInfo>& info)
{
    m_currentUserData = info;
    saveData();
}
