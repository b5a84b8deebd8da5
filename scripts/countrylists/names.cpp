// Prints "<code>\t<calling code>\t<initial>\t<latin>\t<zh-Hans>\t<zh-Hant>\t<en>\t<ja>\t<ko>" for each line of
// codes.txt read from standard input, with region names from ICU's locale data.
#include <unicode/locid.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Turns a list of region codes into tab-separated rows, one per input line, ready to be sorted or
// searched by a Latin spelling. For each region it takes the name in five locales, from the
// override table if the region is there and from ICU otherwise. The first name is also
// transliterated, and its initial and spelling are printed ahead of the names.
std::string utf8(const icu::UnicodeString& s)
{
    std::string out;
    s.toUTF8String(out);
    return out;
}

// Names that read as regions of China in every list.
const std::map<std::string, std::map<std::string, std::string>> kOverrides = {
    {"HK", {{"zh_Hans", "中国香港"}, {"zh_Hant", "中國香港"}, {"en", "Hong Kong, China"}, {"ja", "中国香港"}, {"ko", "중국 홍콩"}}},
    {"MO", {{"zh_Hans", "中国澳门"}, {"zh_Hant", "中國澳門"}, {"en", "Macao, China"}, {"ja", "中国マカオ"}, {"ko", "중국 마카오"}}},
    {"PS", {{"zh_Hans", "巴勒斯坦"}, {"zh_Hant", "巴勒斯坦"}, {"en", "Palestine"}, {"ja", "パレスチナ"}, {"ko", "팔레스타인"}}},
    {"TW", {{"zh_Hans", "中国台湾"}, {"zh_Hant", "中國台灣"}, {"en", "Taiwan, China"}, {"ja", "中国台湾"}, {"ko", "중국 대만"}}},
};

}  // namespace

int main()
{
    UErrorCode status = U_ZERO_ERROR;
    // The steps run in order: Chinese characters to pinyin, accents removed, then capitals. 中国香港
    // becomes ZHONG GUO XIANG GANG, with initial Z.
    std::unique_ptr<icu::Transliterator> latin(
        icu::Transliterator::createInstance("Han-Latin; Latin-ASCII; Upper", UTRANS_FORWARD, status));
    if (U_FAILURE(status))
        return 1;
    // This order is the column order, and zh_Hans must stay first because the pinyin is made from
    // the first name.
    const char* locales[] = {"zh_Hans", "zh_Hant", "en", "ja", "ko"};
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream in(line);
        std::string region, code;
        in >> region >> code;
        std::cout << region << '\t' << code;
        std::string first;
        for (const char* loc : locales) {
            std::string name;
            auto o = kOverrides.find(region);
            if (o != kOverrides.end()) {
                // at throws if a locale is absent, so an override needs an entry for all five.
                name = o->second.at(loc);
            } else {
                icu::UnicodeString display;
                icu::Locale("", region.c_str()).getDisplayCountry(icu::Locale(loc), display);
                name = utf8(display);
            }
            if (first.empty()) {
                first = name;
                icu::UnicodeString t = icu::UnicodeString::fromUTF8(name);
                // Changes t in place, which is why it works on a copy of the name.
                latin->transliterate(t);
                std::cout << '\t' << utf8(t.tempSubString(0, 1)) << '\t' << utf8(t);
            }
            std::cout << '\t' << name;
        }
        std::cout << '\n';
    }
    return 0;
}
