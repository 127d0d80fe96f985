// Cutting lines of holdings into columns and telling the code, the amount and the name apart.
#include "text/holding_lines.h"

#include "text/charset.h"
#include "text/gbk_text.h"
#include "text/number_text.h"

#include <algorithm>
#include <array>
#include <map>

namespace corvelle::text {

namespace {

// A skipped line is shown, not kept: this much of it tells the user which line it was.
constexpr std::size_t kMaxShownLineBytes = 200;
// A fund's name is a few dozen characters; a longer column is something else and is cut.
constexpr std::size_t kMaxNameBytes = 64;
constexpr std::size_t kCodeDigits = 6;

// 元 in GBK.
constexpr std::string_view kYuan = "\xD4\xAA";

// The ASCII character a GBK character stands for: itself, the ASCII form of a full-width form (0xA3 0xA1
// to 0xA3 0xFE; ￥, 0xA3 0xA4, stands for "$"), a blank for the ideographic space; 0 for any other.
char asciiForm(std::string_view text, std::size_t at, std::size_t length)
{
    const auto first = static_cast<unsigned char>(text[at]);
    if (length == 1)
        return first < 0x80 ? text[at] : '\0';
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if (first == 0xA3 && second >= 0xA1 && second <= 0xFE)
        return static_cast<char>(second - 0x80);
    if (first == 0xA1 && second == 0xA1)
        return ' ';
    return '\0';
}

struct Character {
    std::size_t at = 0;
    std::size_t length = 1;
    char ascii = '\0';
};

std::vector<Character> charactersOf(std::string_view line)
{
    std::vector<Character> characters;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t length = characterLength(line, at);
        characters.push_back({at, length, asciiForm(line, at, length)});
        at += length;
    }
    return characters;
}

bool isDigitAt(const std::vector<Character>& characters, std::size_t index)
{
    return index < characters.size() && isAsciiDigit(characters[index].ascii);
}

// A comma with one to three digits before it and exactly three behind: a thousands separator.
bool isThousandsComma(const std::vector<Character>& characters, std::size_t comma)
{
    std::size_t before = 0;
    while (before < comma && isAsciiDigit(characters[comma - before - 1].ascii))
        ++before;
    std::size_t after = 0;
    while (isDigitAt(characters, comma + 1 + after))
        ++after;
    return before >= 1 && before <= 3 && after == 3;
}

// A line is comma-separated when one of its commas outside quotes is no thousands separator. A line with
// tabs is a spreadsheet's, whose commas are always part of a column.
bool isCommaSeparated(const std::vector<Character>& characters)
{
    if (std::any_of(characters.begin(), characters.end(), [](const Character& c) { return c.ascii == '\t'; }))
        return false;
    bool quoted = false;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (characters[i].ascii == '"')
            quoted = !quoted;
        else if (!quoted && characters[i].ascii == ',' && !isThousandsComma(characters, i))
            return true;
    }
    return false;
}

struct Fields {
    std::vector<std::string> texts;  // trimmed, quotes taken off, as GBK
    bool cutAtBlanks = false;
};

Fields splitFields(std::string_view line)
{
    const std::vector<Character> characters = charactersOf(line);
    const bool commas = isCommaSeparated(characters);
    const auto isSeparator = [commas](char ascii) {
        return ascii == '\t' || ascii == ';' || (commas && ascii == ',');
    };

    Fields fields;
    // Separators inside quotes belong to the quoted text.
    bool quoted = false;
    fields.cutAtBlanks = true;
    for (const Character& character : characters) {
        if (character.ascii == '"')
            quoted = !quoted;
        else if (!quoted && isSeparator(character.ascii))
            fields.cutAtBlanks = false;
    }

    std::string current;
    bool inQuotes = false;
    const auto finish = [&] {
        const std::string_view trimmed = trimBlanks(current);
        if (!fields.cutAtBlanks || !trimmed.empty())
            fields.texts.emplace_back(trimmed);
        current.clear();
    };
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const Character& character = characters[i];
        const std::string_view bytes = line.substr(character.at, character.length);
        if (inQuotes) {
            if (character.ascii != '"') {
                current.append(bytes);
            } else if (i + 1 < characters.size() && characters[i + 1].ascii == '"') {
                current += '"';  // "" inside quotes is one quote
                ++i;
            } else {
                inQuotes = false;
            }
            continue;
        }
        if (character.ascii == '"' && trimBlanks(current).empty()) {
            current.clear();
            inQuotes = true;
        } else if (isSeparator(character.ascii) || (fields.cutAtBlanks && character.ascii == ' ')) {
            finish();
        } else {
            current.append(bytes);
        }
    }
    finish();
    return fields;
}

bool isCode(std::string_view field)
{
    const std::string mapped = mapFullWidthToAscii(field);
    return mapped.size() == kCodeDigits && std::all_of(mapped.begin(), mapped.end(), isAsciiDigit);
}

// The field without a trailing 元, if it ends in one.
std::string_view withoutYuan(std::string_view field)
{
    std::size_t last = 0;
    for (std::size_t at = 0; at < field.size(); at += characterLength(field, at))
        last = at;
    if (field.substr(last) == kYuan)
        return trimBlanks(field.substr(0, last));
    return field;
}

// True for digits with commas between them in thousands groups: "1,234", "12,345,678".
bool isGroupedInteger(std::string_view digits)
{
    const std::size_t firstComma = digits.find(',');
    if (firstComma == 0 || firstComma > 3)
        return false;
    for (std::size_t at = firstComma; at < digits.size(); at += 4) {
        if (digits[at] != ',' || at + 4 > digits.size())
            return false;
        if (!std::all_of(digits.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                         digits.begin() + static_cast<std::ptrdiff_t>(at) + 4, isAsciiDigit))
            return false;
    }
    return true;
}

// The field as a number's text for parseAmount when it is shaped like a number: a sign, a yen sign,
// digits with commas and one point, an exponent, a trailing 元. Commas in their thousands places are
// taken out; commas anywhere else stay, for parseAmount to refuse. nullopt for anything else: a name,
// a date, a percentage.
std::optional<std::string> numberText(std::string_view field)
{
    std::string mapped = mapFullWidthToAscii(withoutYuan(trimBlanks(field)));
    std::string_view rest = trimBlanks(mapped);
    std::string sign;
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
        if (rest.front() == '-')
            sign = "-";
        rest = trimBlanks(rest.substr(1));
    }
    if (!rest.empty() && rest.front() == '$') {  // ￥, mapped like the other full-width forms
        rest = trimBlanks(rest.substr(1));
        if (sign.empty() && !rest.empty() && rest.front() == '-') {
            sign = "-";
            rest = rest.substr(1);
        }
    }
    const std::size_t exponent = rest.find_first_of("eE");
    const std::string_view mantissa = rest.substr(0, exponent);
    if (exponent != std::string_view::npos) {
        std::string_view power = rest.substr(exponent + 1);
        if (!power.empty() && (power.front() == '+' || power.front() == '-'))
            power.remove_prefix(1);
        if (power.empty() || !std::all_of(power.begin(), power.end(), isAsciiDigit))
            return std::nullopt;
    }
    const std::size_t point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    const std::string_view decimals =
        point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
    const bool digitsOrCommas =
        std::all_of(whole.begin(), whole.end(), [](char c) { return isAsciiDigit(c) || c == ','; });
    if (!digitsOrCommas || !std::all_of(decimals.begin(), decimals.end(), isAsciiDigit))
        return std::nullopt;
    if (std::none_of(mantissa.begin(), mantissa.end(), isAsciiDigit) ||
        (!whole.empty() && whole.front() == ','))
        return std::nullopt;
    std::string number = sign;
    if (whole.find(',') != std::string_view::npos && isGroupedInteger(whole)) {
        std::copy_if(whole.begin(), whole.end(), std::back_inserter(number), [](char c) { return c != ','; });
        number.append(rest.substr(whole.size()));
    } else {
        number.append(rest);
    }
    return number;
}

// A column that can be a name: some character besides digits and number signs, and not a number.
bool isNameLike(std::string_view field)
{
    if (field.empty() || numberText(field) || withoutYuan(field).empty())
        return false;
    // Judged on the ASCII forms, so a lone ￥ is a sign and "ＥＴＦ" holds letters.
    const std::string mapped = mapFullWidthToAscii(field);
    return std::any_of(mapped.begin(), mapped.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80 || (isAsciiAlphanumeric(c) && !isAsciiDigit(c));
    });
}

std::string cleanName(std::string_view field)
{
    std::string clean;
    // Control bytes are never the second byte of a GBK character, so they go byte by byte.
    std::copy_if(field.begin(), field.end(), std::back_inserter(clean),
                 [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7F; });
    return std::string(cutOnCharacterBoundary(trimBlanks(clean), kMaxNameBytes));
}

enum class ColumnKind { None, Code, Amount, Name };

struct HeaderWords {
    std::vector<std::string> code;
    std::vector<std::string> amount;
    std::vector<std::string> name;
};

const HeaderWords& headerWords()
{
    static const HeaderWords kWords = [] {
        const auto gbkWords = [](std::initializer_list<const char*> words) {
            std::vector<std::string> converted;
            for (const char* word : words)
                converted.push_back(utf8ToGbk(word));
            return converted;
        };
        return HeaderWords{gbkWords({"代码", "基金代码", "code"}),
                           gbkWords({"金额", "持有金额", "持仓金额", "市值", "参考市值", "amount"}),
                           gbkWords({"名称", "基金名称", "基金简称", "name"})};
    }();
    return kWords;
}

// A column's name as compared: full-width forms as ASCII, a unit in brackets at the end left out
// ("持有金额（元）"), ASCII letters lower case.
std::string headerName(std::string_view field)
{
    const std::string mapped = mapFullWidthToAscii(field);
    std::string_view name = trimBlanks(mapped);
    if (!name.empty() && name.back() == ')') {
        const std::size_t open = name.rfind('(');
        if (open != std::string_view::npos)
            name = trimBlanks(name.substr(0, open));
    }
    return asciiLowered(name);
}

ColumnKind headerKind(std::string_view field)
{
    const std::string name = headerName(field);
    const HeaderWords& words = headerWords();
    const auto among = [&name](const std::vector<std::string>& list) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    if (among(words.code))
        return ColumnKind::Code;
    if (among(words.amount))
        return ColumnKind::Amount;
    if (among(words.name))
        return ColumnKind::Name;
    return ColumnKind::None;
}

struct Columns {
    std::optional<std::size_t> code;
    std::optional<std::size_t> amount;
    std::optional<std::size_t> name;
};

// The columns a header line names; nullopt when it names none.
std::optional<Columns> headerColumns(const Fields& fields)
{
    Columns columns;
    bool named = false;
    for (std::size_t i = 0; i < fields.texts.size(); ++i) {
        std::optional<std::size_t>* slot = nullptr;
        switch (headerKind(fields.texts[i])) {
        case ColumnKind::Code:
            slot = &columns.code;
            break;
        case ColumnKind::Amount:
            slot = &columns.amount;
            break;
        case ColumnKind::Name:
            slot = &columns.name;
            break;
        case ColumnKind::None:
            continue;
        }
        named = true;
        if (!*slot)
            *slot = i;
    }
    return named ? std::optional<Columns>(columns) : std::nullopt;
}

std::optional<std::size_t> codeColumn(const Fields& fields, const Columns& columns)
{
    if (columns.code && *columns.code < fields.texts.size() && isCode(fields.texts[*columns.code]))
        return columns.code;
    for (std::size_t i = 0; i < fields.texts.size(); ++i) {
        if (isCode(fields.texts[i]))
            return i;
    }
    return std::nullopt;
}

// What the amount column of a line says.
struct LineAmount {
    std::optional<std::size_t> column;
    std::optional<Fen> fen;
    std::optional<SkipReason> refusal;
};

LineAmount amountOf(const std::string& field, std::size_t column)
{
    const std::optional<std::string> number = numberText(field);
    if (!number)
        return {column, std::nullopt, SkipReason::NotPlainAmount};
    const AmountInput amount = parseAmount(*number);
    if (amount.error == AmountError::Negative || (amount.ok() && amount.fen == 0))
        return {column, std::nullopt, SkipReason::NotPositive};
    if (!amount.ok())
        return {column, std::nullopt, SkipReason::NotPlainAmount};
    return {column, amount.fen, std::nullopt};
}

LineAmount lineAmount(const Fields& fields, const Columns& columns, std::size_t code)
{
    if (columns.amount && *columns.amount != code) {
        if (*columns.amount >= fields.texts.size() || fields.texts[*columns.amount].empty())
            return {};
        return amountOf(fields.texts[*columns.amount], *columns.amount);
    }
    for (std::size_t i = 0; i < fields.texts.size(); ++i) {
        if (i != code && numberText(fields.texts[i]))
            return amountOf(fields.texts[i], i);
    }
    return {};
}

std::string lineName(const Fields& fields, const Columns& columns, std::size_t code, const LineAmount& amount)
{
    const auto isTaken = [&](std::size_t i) { return i == code || (amount.column && *amount.column == i); };
    if (columns.name && *columns.name < fields.texts.size() && !isTaken(*columns.name))
        return cleanName(fields.texts[*columns.name]);
    for (std::size_t i = 0; i < fields.texts.size(); ++i) {
        if (isTaken(i) || !isNameLike(fields.texts[i]))
            continue;
        std::string name = fields.texts[i];
        // A name with blanks in it was cut at them: its words come back together.
        for (std::size_t next = i + 1; fields.cutAtBlanks && next < fields.texts.size() && !isTaken(next) &&
                                       isNameLike(fields.texts[next]);
             ++next)
            name.append(" ").append(fields.texts[next]);
        return cleanName(name);
    }
    return {};
}

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(begin));
            break;
        }
        lines.push_back(text.substr(begin, end - begin));
        begin = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return lines;
}

}  // namespace

HoldingLines readHoldingLines(std::string_view gbkText)
{
    HoldingLines result;
    const std::vector<std::string_view> lines = splitLines(gbkText);
    if (lines.size() > kMaxImportLines) {
        result.refusal = LinesRefusal::TooManyLines;
        return result;
    }
    Columns columns;
    std::map<std::string, std::size_t> holdingOfCode;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::size_t lineNumber = index + 1;
        const std::string_view line = lines[index];
        if (trimBlanks(line).empty())
            continue;
        const auto skip = [&](SkipReason reason) {
            result.skipped.push_back(
                {lineNumber, std::string(cutOnCharacterBoundary(line, kMaxShownLineBytes)), reason});
        };
        const Fields fields = splitFields(line);
        const std::optional<std::size_t> code = codeColumn(fields, columns);
        if (!code) {
            if (const std::optional<Columns> named = headerColumns(fields)) {
                if (!result.headerLine) {
                    columns = *named;
                    result.headerLine = lineNumber;
                }
                continue;
            }
            skip(SkipReason::NoCode);
            continue;
        }
        const LineAmount amount = lineAmount(fields, columns, *code);
        if (amount.refusal) {
            skip(*amount.refusal);
            continue;
        }
        const std::string codeText = mapFullWidthToAscii(fields.texts[*code]);
        const auto [found, isNew] = holdingOfCode.try_emplace(codeText, result.holdings.size());
        if (isNew)
            result.holdings.push_back({codeText, {}, std::nullopt, {}});
        ImportedHolding& holding = result.holdings[found->second];
        if (amount.fen) {
            const Fen earlier = holding.amount.value_or(0);
            if (earlier > kMaxAmountFen - *amount.fen) {
                skip(SkipReason::TotalTooLarge);  // only a later line can pass the limit: the fund stays
                continue;
            }
            holding.amount = earlier + *amount.fen;
        }
        if (holding.name.empty())
            holding.name = lineName(fields, columns, *code, amount);
        holding.lines.push_back(lineNumber);
    }
    if (result.holdings.empty())
        result.refusal = LinesRefusal::NoCode;
    return result;
}

}  // namespace corvelle::text
