#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The phone's address book, read from the vCard file named by "[addressBook] vcard" in
// tavrendo.conf. Without that setting, or when the file cannot be read, access is refused
// (the reason is logged and handed over). The file is read and parsed on a global queue;
// the answer always comes on the main queue. Sizes are bounded (file, entries, lines,
// phones, photo) and an entry that is not well formed is skipped, never half read.
struct AddressBookEntry {
    QString firstName;  // null when the entry has none
    QString lastName;   // null when the entry has none
    bool hasPhoneList = false;
    QStringList phones;  // in file order
    QByteArray photo;    // null when the entry has none
};

class AddressBook final {
public:
    using Answer = std::function<void(bool granted, const QList<AddressBookEntry>& entries, const QString& reason)>;

    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
    static constexpr int kMaxEntries = 20000;
    static constexpr int kMaxLineBytes = 4 * 1024 * 1024;
    static constexpr int kMaxPhonesPerEntry = 50;
    static constexpr int kMaxPhotoBytes = 2 * 1024 * 1024;

    // Asks for access and reads every entry.
    static void copyAllPeople(Answer answer);
    // The parser alone (for tests and tools): the well-formed entries of a vCard text.
    [[nodiscard]] static QList<AddressBookEntry> parse(const QByteArray& vcard);
};
