#include "app/IcuRegex.h"

#include <QHash>
#include <QMutex>

#include <unicode/regex.h>

#include <memory>

namespace IcuRegex {

namespace {

// Compiled patterns are immutable and shared; matchers are made per call.
const icu::RegexPattern* compiled(const QString& pattern)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<icu::RegexPattern>> cache;
    QMutexLocker lock(&mutex);
    auto it = cache.find(pattern);
    if (it != cache.end())
        return it->get();
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    const icu::UnicodeString source(reinterpret_cast<const UChar*>(pattern.utf16()), int32_t(pattern.size()));
    std::shared_ptr<icu::RegexPattern> regex(icu::RegexPattern::compile(source, 0, parseError, status));
    if (U_FAILURE(status))
        regex.reset();
    cache.insert(pattern, regex);
    return regex.get();
}

bool run(const QString& pattern, const QString& text, bool whole)
{
    if (text.isNull())
        return false;
    const icu::RegexPattern* regex = compiled(pattern);
    if (!regex)
        return false;
    const icu::UnicodeString input(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(regex->matcher(input, status));
    if (U_FAILURE(status))
        return false;
    const bool found = whole ? matcher->matches(status) : matcher->find(0, status);
    return U_SUCCESS(status) && found;
}

}  // namespace

bool matches(const QString& pattern, const QString& text)
{
    return run(pattern, text, true);
}

bool contains(const QString& pattern, const QString& text)
{
    return run(pattern, text, false);
}

}  // namespace IcuRegex
