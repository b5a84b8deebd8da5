#pragma once

#include "storage/BRUserInfo.h"

#include <QString>

#include <optional>

// Keeps one BRUserInfo in the file "user_data" of the app folder across restarts.
class BRUserManager final {
public:
    static BRUserManager& sharedManager();

    explicit BRUserManager(const QString& path);

    // Reads the file when there is one: the record, or none when it holds no record.
    void readData();
    // Writes the record (or an empty file when there is none) atomically.
    void saveData();

    [[nodiscard]] const std::optional<BRUserInfo>& currentUserData() const { return m_currentUserData; }
    void setCurrentUserData(const std::optional<BRUserInfo>& info);
    [[nodiscard]] QString filepath() const { return m_filepath; }
    void setFilepath(const QString& path) { m_filepath = path; }

private:
    QString m_filepath;
    std::optional<BRUserInfo> m_currentUserData;
};
