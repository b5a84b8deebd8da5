#pragma once

#include <QString>

// What a scanned code's text means, read without any screen: the rules of the live scanner
// and of the older one. Outside input of any size and content; every function is total.
namespace ScannedCode {

// Whether the whole text matches the scanner's web-address pattern: a scheme among http,
// https, ftp (also upper case), a host ending in a label of 2 to 4 letters, an optional port
// and path; or an optional scheme and a dotted IPv4 address.
[[nodiscard]] bool matchesWebPattern(const QString& text);

// The live scanner: a text starting with "a_" a user card, "b_" a group card (the id is the
// rest), one matching the web pattern a web page, anything else plain text.
enum class Kind { UserCard, GroupCard, WebPage, Text };
[[nodiscard]] Kind kindOf(const QString& text);
// The address the web page is given for text: text itself when it has a scheme, "http://"
// before a dotted address without one; empty when text opens no web page.
[[nodiscard]] QString webPageAddress(const QString& text);

// The older scanner: a JSON login code (type "4") opens nothing; a web address ends the
// dispatch with the web page; a text holding "a_" or "b_" anywhere a card (the id from the
// third character on); one holding "/login/qrcode" nothing; one without "http" a user id as a
// whole; any other the link page.
enum class OlderKind { Nothing, WebPage, UserCard, GroupCard, UserId, LinkPage };
[[nodiscard]] OlderKind olderKindOf(const QString& text);

// The id after a card's two-character prefix ("a_" or "b_").
[[nodiscard]] QString cardId(const QString& text);

}  // namespace ScannedCode
