"""What the text export of an analysis against the sample site must hold, computed from the site's
data files alone (not from the program's code), and the comparison with a written file.

The rules mirrored here are the program's documented behaviour: at most ten rows per fund, a row
without a title gives nothing but uses up its pass, a percentage cell without "%" takes the next row's
percentage, the merge folds by name in analysis order summing ratios as 32-bit floats, and the cells are
code, name, price, ratio, count with six significant digits.
"""
import decimal
import pathlib
import struct


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def read_number(text):
    """The leading decimal number of a text, as strtod reads the forms the sample data uses."""
    text = text.strip()
    end = 0
    while end < len(text) and (text[end].isdigit() or text[end] in ".+-eE"):
        end += 1
    while end > 0:
        try:
            return float(text[:end])
        except ValueError:
            end -= 1
    return 0.0


def float_to_text(value):
    if value == 0:
        return "0"
    exact = decimal.Decimal(value)
    magnitude = abs(exact)
    exponent = magnitude.adjusted()
    quantum = decimal.Decimal(1).scaleb(exponent - 5)
    rounded = magnitude.quantize(quantum, rounding=decimal.ROUND_HALF_UP)
    text = "%.6g" % float(rounded)
    return "-" + text if value < 0 else text


def _rows(path):
    for line in pathlib.Path(path).read_text(encoding="utf-8").splitlines():
        if line.strip() and not line.startswith("#"):
            yield line.split("\t")


def load(data):
    stocks = {}
    for market, code, name, price, *_ in _rows(data / "stocks.tsv"):
        stocks[f"{market}.{code}"] = (code, name, price)
    funds = {}
    for code, _name, _style, kind, *_ in _rows(data / "funds.tsv"):
        funds[code] = {"kind": kind, "holdings": []}
    for fields in _rows(data / "holdings.tsv"):
        fund, secid, cell = fields[0], fields[1], fields[2]
        funds[fund]["holdings"].append((secid, cell, "no-title" not in fields[3:]))
    return stocks, funds


def fund_records(fund, stocks):
    """The records one fund's page yields: (code, name, ratio, price)."""
    if fund["kind"] in ("no-table", "date-first"):
        return []
    holdings = fund["holdings"]
    records = []
    for index, (secid, cell, has_title) in enumerate(holdings[:10]):
        if not has_title:
            continue
        # A cell without "%" runs on to the next "%</td>", the following row's percentage cell.
        percent = cell
        follow = index
        while "%" not in percent and follow + 1 < len(holdings):
            follow += 1
            percent = holdings[follow][1]
        ratio = f32(read_number(percent.split("%")[0])) if "%" in percent else 0.0
        code, name, price = stocks[secid]
        records.append((code, name, ratio, f32(read_number(price)) if price != "-" else 0.0))
    return records


def expected_lines(data, codes):
    stocks, funds = load(pathlib.Path(data))
    seen = []
    for code in codes:
        if code not in seen:
            seen.append(code)
    merged = {}
    order = []
    for code in seen:
        if len(code.encode("gbk")) != 6 or code not in funds:
            continue
        for stock_code, name, ratio, price in fund_records(funds[code], stocks):
            if name not in merged:
                merged[name] = [stock_code, ratio, 1, price]
                order.append(name)
            else:
                entry = merged[name]
                entry[1] = f32(entry[1] + ratio)
                entry[2] += 1
    lines = []
    for name in order:
        stock_code, ratio, count, price = merged[name]
        cells = [stock_code, name, float_to_text(price), float_to_text(ratio), str(count)]
        lines.append((count, "".join(cell + "\t" for cell in cells).encode("gbk")))
    return lines


def expected_link(data, codes, stock_code, port):
    """The address a double-click on the row of stock_code opens: the link of the first fund, in
    analysis order, that holds the stock (the merge keeps the first record's link), in that fund's link
    style, a protocol-relative one resolved against the fund site's http address."""
    data = pathlib.Path(data)
    stocks, funds = load(data)
    styles = {code: style for code, _name, style, *_ in _rows(data / "funds.tsv")}
    host = f"127.0.0.1:{port}"
    seen = []
    for code in codes:
        if code not in seen:
            seen.append(code)
    for code in seen:
        if len(code.encode("gbk")) != 6 or code not in funds or funds[code]["kind"] in ("no-table", "date-first"):
            continue
        for secid, _cell, has_title in funds[code]["holdings"][:10]:
            market, number = secid.split(".", 1)
            if not has_title or stocks[secid][0] != stock_code:
                continue
            if styles[code] == "unify":
                return f"http://{host}/unify/r/{market}.{number}"
            if market in ("1", "0"):
                return f"http://{host}/{'sh' if market == '1' else 'sz'}{number}.html"
            return f"http://{host}/{'hk' if market == '116' else 'us'}/{number}.html"
    return None


def industries(data):
    """The industry each stock's quote names, by stock code; none for "-" or no f127 at all."""
    named = {}
    for fields in _rows(pathlib.Path(data) / "stocks.tsv"):
        industry = fields[4] if len(fields) > 4 else "-"
        if industry != "-":
            named[fields[1]] = industry
    return named


def expected_industry_lines(data, fund_code, yuan):
    """The copied table by industry when only fund_code has an amount (whole yuan); see
    expected_industry_lines_for."""
    return expected_industry_lines_for(data, {fund_code: yuan})


def expected_industry_lines_for(data, amounts):
    """The copied table by industry for the amounts held (fund code to whole yuan): per industry the
    money of its stocks (yuan x percentage / 100 summed over the funds, exact to the fen here), its share
    of the total of the amounts and its stock count, largest first, then by name, the stocks without an
    industry last as 未分类. Built only for funds whose rows are plain (every percentage cell ends in "%",
    every row titled) and amounts that make every stock's money whole fen, so that no rounding rule is
    mirrored here."""
    data = pathlib.Path(data)
    stocks, funds = load(data)
    named = industries(data)
    totals = {}
    stocks_of = {}
    for fund_code, yuan in amounts.items():
        holdings = funds[fund_code]["holdings"][:10]
        if any(not has_title or not cell.endswith("%") for _secid, cell, has_title in holdings):
            raise ValueError(f"fund {fund_code} has rows that are not plain")
        for secid, cell, _has_title in holdings:
            hundredths = decimal.Decimal(cell[:-1]) * 100
            if hundredths != int(hundredths) or yuan * int(hundredths) % 100:
                raise ValueError(f"{yuan} yuan at {cell} is no whole number of fen")
            fen = yuan * int(hundredths) // 100
            industry = named.get(stocks[secid][0], "")
            totals[industry] = totals.get(industry, 0) + fen
            # The merged list holds a stock once, whichever funds hold it: it counts once.
            stocks_of.setdefault(industry, set()).add(stocks[secid][1])
    order = sorted((i for i in totals if i), key=lambda i: (-totals[i], i.encode("gbk")))
    order += [""] if "" in totals else []
    whole = sum(amounts.values()) * 100
    lines = ["行业\t我的金额（元）\t占总额\t股票数"]
    for industry in order:
        fen = totals[industry]
        basis = (fen * 10000 + whole // 2) // whole
        lines.append(f"{industry or '未分类'}\t{fen // 100}.{fen % 100:02d}\t{basis // 100}.{basis % 100:02d}%"
                     f"\t{len(stocks_of[industry])}")
    return lines


# The cells of a written line by which the list can be ordered: price, ratio, count.
SORT_COLUMNS = {"price": 2, "ratio": 3, "count": 4}


def compare(written, data, codes, order="count"):
    """Problems found in a written export; empty when it holds exactly the rows it must, in non-increasing
    order of the given column (the run sorts by count; the sort labels by price, ratio or count)."""
    problems = []
    expected = expected_lines(data, codes)
    if not expected:
        return ["the chosen codes give no rows; the test would prove nothing"]
    if written.endswith(b"\r\n"):
        problems.append("the file ends with a line break")
    lines = written.split(b"\r\n")
    keys = []
    for line in lines:
        cells = line.rstrip(b"\t").split(b"\t")
        try:
            keys.append(float(cells[SORT_COLUMNS[order]]))
        except (ValueError, IndexError):
            problems.append(f"a line without a {order}: {line!r}")
            return problems
    if keys != sorted(keys, reverse=True):
        problems.append(f"{order} not in non-increasing order: {keys}")
    if order == "count":
        # Rows of equal count come in no defined order: compare them as groups.
        counts = [int(k) for k in keys]
        for count in sorted(set(counts) | {c for c, _ in expected}, reverse=True):
            got = sorted(line for line, c in zip(lines, counts) if c == count)
            want = sorted(line for c, line in expected if c == count)
            if got != want:
                missing = [w.decode("gbk") for w in want if w not in got]
                extra = [g.decode("gbk", "replace") for g in got if g not in want]
                problems.append(f"rows with count {count} differ; missing {missing}, unexpected {extra}")
    elif sorted(lines) != sorted(line for _c, line in expected):
        want = [line for _c, line in expected]
        missing = [w.decode("gbk") for w in want if w not in lines]
        extra = [g.decode("gbk", "replace") for g in lines if g not in want]
        problems.append(f"rows differ; missing {missing}, unexpected {extra}")
    return problems


def changes(data):
    """The change today each stock's quote gives (f170), in percent as an exact decimal, by stock code;
    none for a suspended stock ("-") or a quote without the member."""
    found = {}
    for fields in _rows(pathlib.Path(data) / "stocks.tsv"):
        if len(fields) > 5 and fields[5] != "-":
            found[fields[1]] = decimal.Decimal(fields[5])
    return found


def _half_away(value):
    return int(value.to_integral_value(rounding=decimal.ROUND_HALF_UP))


def _hundredths(units):
    sign = "-" if units < 0 else ""
    units = abs(units)
    return f"{sign}{units // 100}.{units % 100:02d}"


def expected_today(data, fund_code, yuan):
    """What 今日估算 copies for fund_code when it alone holds an amount (whole yuan): its 前十大贡献 cell,
    Σ(holding x change) / 100 in percent with two decimals and a sign, and the total line, whose estimate is
    yuan x that contribution / 100 rounded once to the fen (half away from zero). Built from the data files
    only, for a fund whose rows are plain, as expected_industry_lines is."""
    data = pathlib.Path(data)
    stocks, funds = load(data)
    moved = changes(data)
    holdings = funds[fund_code]["holdings"][:10]
    if any(not has_title or not cell.endswith("%") for _secid, cell, has_title in holdings):
        raise ValueError(f"fund {fund_code} has rows that are not plain")
    weighted = decimal.Decimal(0)
    for secid, cell, _has_title in holdings:
        change = moved.get(stocks[secid][0])
        if change is not None:
            weighted += decimal.Decimal(cell[:-1]) * change
    # In hundredths of a percent of the fund, Σ(holding x change) / 100 is Σ(holding x change) itself.
    basis = _half_away(weighted)
    contribution = ("+" if basis > 0 else "") + _hundredths(basis) + "%"
    fen = _half_away(decimal.Decimal(yuan * 100) * weighted / 10000)
    money = ("+" if fen > 0 else "") + _hundredths(fen)
    return contribution, f"合计\t\t\t\t\t{yuan}.00\t{money}"
