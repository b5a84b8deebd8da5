// libFuzzer target: the address book's vCard reader (the phone's contacts file).
#include "platform/sdk/AddressBook.h"

#include <QByteArray>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<AddressBookEntry> entries = AddressBook::parse(bytes);
    // Every bound holds whatever the file says.
    if (entries.size() > AddressBook::kMaxEntries)
        std::abort();
    for (const AddressBookEntry& entry : entries) {
        if (entry.phones.size() > AddressBook::kMaxPhonesPerEntry || entry.photo.size() > AddressBook::kMaxPhotoBytes)
            std::abort();
        if (!entry.hasPhoneList && !entry.phones.isEmpty())
            std::abort();
    }
    return 0;
}
