#pragma once

#include <QString>

// What a scanned code's text means, read without any screen: the rules of the live scanner
// and of the older one. Outside input of any size and content; every function is total.
namespace ScannedCode {

// Whether the whole text matches the scanner's web-address pattern: a scheme among http,
// https, ftp (also upper case), a host ending in a label of 2 to 4 letters, an optional port
// and path; or an optional scheme and a dotted IPv4 address.
[[nodiscard]] bool matchesWebPattern(const QString& text);

// The live scanner: "a_" and a user id (digits) a user card, "b_" and a group id a group card,
// an http(s) address (web pattern) a web page, anything else plain text.
enum class Kind { UserCard, GroupCard, WebPage, Text };
[[nodiscard]] Kind kindOf(const QString& text);
// The address the web page loads for text: text itself for an http(s) address, "http://"
// before a dotted address without a scheme; empty when text opens no web page.
[[nodiscard]] QString webPageAddress(const QString& text);

// The older scanner: a JSON login code (type "4") opens nothing; a web address ends the
// dispatch (only http(s) opens a page); "a_"/"b_" with digits a card; a digits-only text a
// user id; another text with "http" the link page; anything else nothing.
enum class OlderKind { Nothing, WebPage, UserCard, GroupCard, UserId, LinkPage };
[[nodiscard]] OlderKind olderKindOf(const QString& text);

// The id after a card's two-character prefix ("a_" or "b_").
[[nodiscard]] QString cardId(const QString& text);

}  // namespace ScannedCode
