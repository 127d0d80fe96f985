// The import's reading of a holdings list over arbitrary file bytes: no crash, every fund it gives is a
// six-digit code with a positive amount within the cap, once, from lines that exist, and the CSV the
// program exports of them reads back to the same funds and amounts.
#include "text/holding_lines.h"
#include "text/holdings_csv.h"
#include "text/text_file_encoding.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace corvelle::text;

void check(bool holds)
{
    if (!holds)
        std::abort();
}

bool isSixDigits(const std::string& code)
{
    return code.size() == 6 &&
           std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void checkLines(const HoldingLines& read, std::size_t lineCount)
{
    if (!read.ok()) {
        check(read.holdings.empty());
        return;
    }
    std::set<std::string> codes;
    for (const ImportedHolding& holding : read.holdings) {
        check(isSixDigits(holding.code));
        check(codes.insert(holding.code).second);
        check(!holding.amount || (*holding.amount > 0 && *holding.amount <= kMaxAmountFen));
        check(!holding.lines.empty() && std::is_sorted(holding.lines.begin(), holding.lines.end()));
        check(holding.lines.front() >= 1 && holding.lines.back() <= lineCount);
    }
    for (const SkippedLine& skipped : read.skipped)
        check(skipped.lineNumber >= 1 && skipped.lineNumber <= lineCount);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Lines end in LF, CR LF or a lone CR: never more lines than line ends and one.
    const std::size_t rawLines = 1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) +
                                 static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\r'));
    checkLines(readHoldingLines(bytes), rawLines);

    const DecodedText decoded = decodeTextFile(bytes);
    check(decoded.ok() || decoded.gbk.empty());
    if (!decoded.ok())
        return 0;
    const HoldingLines read = readHoldingLines(decoded.gbk);
    const std::size_t lines =
        1 + static_cast<std::size_t>(std::count(decoded.gbk.begin(), decoded.gbk.end(), '\n')) +
        static_cast<std::size_t>(std::count(decoded.gbk.begin(), decoded.gbk.end(), '\r'));
    checkLines(read, lines);
    if (!read.ok())
        return 0;

    // Exported and imported again: the same funds in the same order, with the same amounts.
    std::vector<std::string> codes;
    std::map<std::string, Fen> amounts;
    for (const ImportedHolding& holding : read.holdings) {
        codes.push_back(holding.code);
        if (holding.amount)
            amounts[holding.code] = *holding.amount;
    }
    const DecodedText again = decodeTextFile(holdingsCsv(codes, amounts));
    check(again.ok());
    const HoldingLines reread = readHoldingLines(again.gbk);
    check(reread.ok() && reread.holdings.size() == read.holdings.size() && reread.skipped.empty());
    for (std::size_t i = 0; i < read.holdings.size(); ++i) {
        check(reread.holdings[i].code == read.holdings[i].code);
        check(reread.holdings[i].amount == read.holdings[i].amount);
    }
    return 0;
}
