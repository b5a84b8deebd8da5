// libFuzzer target: the text of a scanned code as both scanners read it (user and group
// cards, web addresses, the older scanner's login code and bare ids) and as the scan-result
// screen reads a payment or receipt code ("c_"/"d_" and JSON): what opens, what loads, and
// that a code the screen acts on always carries a positive amount and another user's id; and
// a payment notice (JSON) that settles a code only when it names no other user, amount or code.
#include "discover/ScannedCode.h"
#include "discover/ScannedLink.h"
#include "platform/foundation/Values.h"
#include "redpackets/PaymentCode.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QString>
#include <QUrl>

#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// What the pages load: only an absolute http(s) address with a host.
bool loads(const QString& address)
{
    const QUrl url = ScannedLink::webAddress(address);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

void checkPaymentCode(const QString& text)
{
    const QString me = QStringLiteral("10001");
    const PaymentCode::Reading code = PaymentCode::read(text, me);
    check(code.prefix == text.left(2));
    if (!code.valid)
        return;
    check(code.prefix == QLatin1String("c_") || code.prefix == QLatin1String("d_"));
    check(PaymentCode::isAmount(PaymentCode::amount(code.json)));
    const QString other = PaymentCode::otherUserId(code.json);
    check(PaymentCode::isUserId(other) && other != me);
    check(PaymentCode::collects(code.json) == (Values::integer(code.json.value(QStringLiteral("qrcodeType"))) == 2));
}

void checkNotice(const QVariantMap& notice)
{
    const QString me = QStringLiteral("10001");
    const QString from = PaymentCode::text(notice.value(QStringLiteral("fromId")));
    const QString dest = PaymentCode::text(notice.value(QStringLiteral("destId")));
    const QString content = PaymentCode::text(notice.value(QStringLiteral("content")));
    const QString code = QStringLiteral("5b0c3f2e-8f1a-4c55-9a57-2f1d3b6c9e10");
    for (const QStringList& counterparts : {QStringList(), QStringList{QStringLiteral("10002")}}) {
        for (const char* amount : {"8.80", "10"}) {
            if (!PaymentCode::noticeSettles(notice, counterparts, QLatin1String(amount), code, me))
                continue;
            // A user it names is this user or a counterpart; knowing none, the sender may be
            // anyone, but it is addressed here.
            check(!PaymentCode::isUserId(dest) || dest == me || counterparts.contains(dest));
            check(counterparts.isEmpty() || !PaymentCode::isUserId(from) || from == me || counterparts.contains(from));
            check(!counterparts.isEmpty() || !PaymentCode::isUserId(dest) || dest == me);
            // A notice naming a code settles that code only, and one naming an amount that amount only.
            const QString named = PaymentCode::text(notice.value(QStringLiteral("codeId")));
            check(named.isEmpty() || named == code);
            check(content.isEmpty() || PaymentCode::sameAmount(content, QLatin1String(amount)));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);

    const QUrl link = ScannedLink::webAddress(text);
    check(!link.isValid() || loads(text));

    // Any "a_" or "b_" text is a card (its id looked up as it stands); a text of the web pattern,
    // ftp and dotted addresses included, opens the web page; the older scanner finds the markers
    // anywhere and takes a text without "http" as a user id.
    const QString page = ScannedCode::webPageAddress(text);
    check(page.isEmpty() || ScannedCode::matchesWebPattern(text));
    switch (ScannedCode::kindOf(text)) {
    case ScannedCode::Kind::UserCard: check(text.startsWith(QLatin1String("a_"))); break;
    case ScannedCode::Kind::GroupCard: check(text.startsWith(QLatin1String("b_"))); break;
    case ScannedCode::Kind::WebPage: check(!page.isEmpty()); break;
    case ScannedCode::Kind::Text:
        check(page.isEmpty() && !text.startsWith(QLatin1String("a_")) && !text.startsWith(QLatin1String("b_")));
        break;
    }

    switch (ScannedCode::olderKindOf(text)) {
    case ScannedCode::OlderKind::Nothing: break;
    case ScannedCode::OlderKind::WebPage: check(ScannedCode::matchesWebPattern(text)); break;
    case ScannedCode::OlderKind::UserCard: check(text.contains(QLatin1String("a_"))); break;
    case ScannedCode::OlderKind::GroupCard: check(text.contains(QLatin1String("b_"))); break;
    case ScannedCode::OlderKind::UserId: check(!text.contains(QLatin1String("http"))); break;
    case ScannedCode::OlderKind::LinkPage: check(text.contains(QLatin1String("http"))); break;
    }

    checkPaymentCode(text);
    // The amount checks also see the raw text, and a server reply's "code" read from JSON.
    check(!PaymentCode::isAmount(text) || PaymentCode::sameAmount(text, text));
    const QVariant json = QJsonDocument::fromJson(bytes).toVariant();
    (void)PaymentCode::replyCode(json);
    checkNotice(json.toMap());
    return 0;
}
