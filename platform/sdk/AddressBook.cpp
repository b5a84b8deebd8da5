/*
 * Turns a vCard file into address book entries on a global queue and hands the answer back on the
 * main queue. copyAllPeople checks the configured path and the file size, then gives the bytes to
 * parse. That joins folded lines, splits each into name, parameters and value, and walks them as a
 * small state machine between BEGIN and END. An entry joins the result only at its END line, so
 * one still open when the text runs out is dropped. The parser keeps its state in locals, so
 * separate calls share nothing.
 */
#include "platform/sdk/AddressBook.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Dispatch.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace {

// One content line: "NAME;PARAM=x:value", name upper-cased without group prefix.
struct ContentLine {
    QByteArray name;
    QByteArray params;
    QByteArray value;
};

// Splits at the first colon, so later colons stay in the value. "item1.tel;type=cell:+1 555" gives
// name "TEL", params "TYPE=CELL" and value "+1 555". Name and parameters are upper-cased for the
// comparisons made later; the value keeps its case and spaces. A line without a colon, or with
// nothing usable before it, returns false.
bool parseLine(const QByteArray& line, ContentLine* out)
{
    const int colon = line.indexOf(':');
    if (colon <= 0)
        return false;
    QByteArray head = line.left(colon);
    out->value = line.mid(colon + 1);
    const int semicolon = head.indexOf(';');
    out->params = semicolon >= 0 ? head.mid(semicolon + 1).toUpper() : QByteArray();
    QByteArray name = semicolon >= 0 ? head.left(semicolon) : head;
    if (const int dot = name.lastIndexOf('.'); dot >= 0)
        name = name.mid(dot + 1);  // "item1.TEL"
    out->name = name.trimmed().toUpper();
    return !out->name.isEmpty();
}

// Splits a structured value at unescaped ";" and unescapes each part.
QStringList structured(const QByteArray& value)
{
    QStringList parts;
    QByteArray current;
    for (int i = 0; i < value.size(); ++i) {
        const char c = value.at(i);
        // The escape is tested before the separator, so "Doe\;Smith;Ann" gives "Doe;Smith" and
        // "Ann". A backslash at the very end has nothing to escape and is kept as a character.
        if (c == '\\' && i + 1 < value.size()) {
            const char next = value.at(++i);
            current.append(next == 'n' || next == 'N' ? '\n' : next);
        } else if (c == ';') {
            parts.append(QString::fromUtf8(current));
            current.clear();
        } else {
            current.append(c);
        }
    }
    // The last part has no ";" after it; adding it here also means an empty value gives one empty
    // part, not an empty list.
    parts.append(QString::fromUtf8(current));
    return parts;
}

QByteArray photoBytes(const ContentLine& line)
{
    QByteArray data = line.value.trimmed();
    if (data.startsWith("data:")) {
        const int comma = data.indexOf(',');
        if (comma < 0 || !data.left(comma).contains(";base64"))
            return {};
        data = data.mid(comma + 1);
    } else if (!line.params.contains("ENCODING=B") && !line.params.contains("ENCODING=BASE64")) {
        return {};  // a link to a picture elsewhere: not fetched
    }
    // Bounds the encoded length before decoding, as four base64 characters carry three bytes:
    // 2097152 * 4 / 3 + 8 allows 2796210 characters.
    if (data.size() > AddressBook::kMaxPhotoBytes * 4 / 3 + 8)
        return {};
    // One bad character gives an empty photo instead of a damaged picture; the rest of the entry
    // is still kept.
    const auto decoded = QByteArray::fromBase64Encoding(data, QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

// Physical lines joined where a line starts with a space or tab (folding).
QList<QByteArray> unfold(const QByteArray& text, bool* tooLong)
{
    QList<QByteArray> lines;
    for (QByteArray raw : text.split('\n')) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (!lines.isEmpty() && !raw.isEmpty() && (raw.at(0) == ' ' || raw.at(0) == '\t')) {
            if (lines.last().size() + raw.size() > AddressBook::kMaxLineBytes) {
                *tooLong = true;
                lines.last() = QByteArray();  // the entry holding it fails to parse
                continue;
            }
            // Only the one folding character goes: "TEL:+1 55" followed by " 512" becomes "TEL:+1
            // 55512".
            lines.last().append(raw.mid(1));
        } else {
            lines.append(raw);
        }
    }
    return lines;
}

}  // namespace

QList<AddressBookEntry> AddressBook::parse(const QByteArray& vcard)
{
    QList<AddressBookEntry> entries;
    bool tooLong = false;
    const QList<QByteArray> lines = unfold(vcard.left(int(qMin<qint64>(vcard.size(), kMaxFileBytes))), &tooLong);
    bool inside = false;
    bool broken = false;
    bool sawName = false;
    QString formatted;
    AddressBookEntry entry;
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty())
            continue;
        ContentLine content;
        const bool parsed = parseLine(line, &content);
        if (parsed && content.name == "BEGIN" && content.value.trimmed().toUpper() == "VCARD") {
            // A BEGIN inside an open entry drops the open one.
            inside = true;
            broken = false;
            sawName = false;
            formatted.clear();
            entry = AddressBookEntry();
            continue;
        }
        if (!inside)
            continue;
        // One unreadable line condemns the whole entry, but reading goes on so that its END still
        // closes it.
        if (!parsed) {
            broken = true;
            continue;
        }
        if (content.name == "END") {
            inside = false;
            if (broken || content.value.trimmed().toUpper() != "VCARD")
                continue;
            // FN is only a fallback, decided here because it may come before or after N. Any N
            // line rules it out, even one with empty parts.
            if (!sawName && !formatted.isEmpty())
                entry.firstName = formatted;
            entries.append(entry);
            if (entries.size() >= kMaxEntries)
                break;
        } else if (content.name == "N") {
            const QStringList parts = structured(content.value);
            sawName = true;
            // Empty parts are not assigned, so a missing name stays null; value() also copes with
            // fewer than two parts.
            if (!parts.value(0).isEmpty())
                entry.lastName = parts.value(0);
            if (!parts.value(1).isEmpty())
                entry.firstName = parts.value(1);
        } else if (content.name == "FN") {
            // Joining with ";" undoes the split, which leaves just the unescaping.
            formatted = structured(content.value).join(QLatin1Char(';'));
        } else if (content.name == "TEL") {
            // Set before the limit is applied, so it records that a TEL line was seen, not how
            // many numbers were kept.
            entry.hasPhoneList = true;
            QString number = QString::fromUtf8(content.value).trimmed();
            if (number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
                number = number.mid(4);
            if (entry.phones.size() < kMaxPhonesPerEntry)
                entry.phones.append(number);
        } else if (content.name == "PHOTO") {
            entry.photo = photoBytes(content);
        }
    }
    return entries;
}

void AddressBook::copyAllPeople(Answer answer)
{
    const QString path = Config::string(QStringLiteral("addressBook/vcard"));
    Dispatch::asyncGlobal([path, answer = std::move(answer)] {
        QString reason;
        QList<AddressBookEntry> entries;
        bool granted = false;
        if (path.isEmpty()) {
            reason = QStringLiteral("no address book configured ([addressBook] vcard)");
        } else if (QFileInfo info(path); !info.isFile()) {
            reason = QStringLiteral("address book %1 not found").arg(path);
        } else if (info.size() > kMaxFileBytes) {
            reason = QStringLiteral("address book %1 larger than %2 bytes").arg(path).arg(kMaxFileBytes);
        } else if (QFile file(path); !file.open(QIODevice::ReadOnly)) {
            reason = QStringLiteral("address book %1 unreadable: %2").arg(path, file.errorString());
        } else {
            // The read has its own bound, so a file that grew after the size check still cannot
            // exceed the limit. A readable file without entries counts as granted with an empty
            // list.
            entries = parse(file.read(kMaxFileBytes));
            granted = true;
        }
        if (!granted)
            qWarning().noquote() << "address book: access refused:" << reason;
        Dispatch::asyncMain([answer, granted, entries, reason] {
            if (answer)
                answer(granted, entries, reason);
        });
    });
}
