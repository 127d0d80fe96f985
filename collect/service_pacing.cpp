// Refusals told from answers, and the waits, the giving up and the time budget of a run per service.
#include "collect/service_pacing.h"

#include "text/gbk_text.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <thread>
#include <utility>

namespace corvelle::collect {

namespace {

constexpr std::chrono::seconds kFirstWait{2};
constexpr std::chrono::seconds kLongestWait{30};
constexpr int kRefusalsBeforeWaiting = 3;
// How often the steady clock's wait looks at the stop flag: short enough that 停止 feels immediate.
constexpr std::chrono::milliseconds kStopLookInterval{20};

class SteadyPaceClock final : public PaceClock {
public:
    std::chrono::milliseconds now() override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
    void waitFor(std::chrono::milliseconds duration, const std::atomic<bool>& stop) override
    {
        const auto deadline = std::chrono::steady_clock::now() + duration;
        while (!stop.load()) {
            const auto left = deadline - std::chrono::steady_clock::now();
            if (left <= std::chrono::steady_clock::duration::zero())
                return;
            std::this_thread::sleep_for(
                std::min<std::chrono::steady_clock::duration>(left, kStopLookInterval));
        }
    }
};

std::string_view withoutLeadingBlanks(std::string_view body)
{
    if (body.starts_with("\xEF\xBB\xBF"))
        body.remove_prefix(3);
    while (!body.empty() && text::isAsciiBlank(body.front()))
        body.remove_prefix(1);
    return body;
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The value text of every member named name (ASCII, lower case; the member's name compared without
// case), from behind its colon up to the next ',', '}' or ']', without blanks and quotes around it.
template <typename Visit> void forEachMemberValue(std::string_view json, std::string_view name, Visit visit)
{
    const std::size_t nameSize = name.size() + 2;  // with its quotes
    for (std::size_t at = 0; at + nameSize <= json.size(); ++at) {
        if (json[at] != '"' || json[at + nameSize - 1] != '"')
            continue;
        bool same = true;
        for (std::size_t k = 0; k < name.size() && same; ++k)
            same = lowerAscii(json[at + 1 + k]) == name[k];
        if (!same)
            continue;
        std::string_view rest = withoutLeadingBlanks(json.substr(at + nameSize));
        if (!rest.starts_with(':'))
            continue;
        rest = withoutLeadingBlanks(rest.substr(1));
        const std::size_t end = std::min(rest.find_first_of(",}]"), rest.size());
        std::string_view value = rest.substr(0, end);
        while (!value.empty() && (text::isAsciiBlank(value.back()) || value.back() == '"'))
            value.remove_suffix(1);
        while (!value.empty() && value.front() == '"')
            value.remove_prefix(1);
        visit(value);
    }
}

// A JSON reply that says the service would not serve the request: "Success":false, or an error code that
// is neither 0 nor null.
bool saysServiceError(std::string_view json)
{
    bool error = false;
    forEachMemberValue(json, "success", [&error](std::string_view value) {
        error = error || text::equalIgnoringAsciiCase(value, "false");
    });
    forEachMemberValue(json, "errcode", [&error](std::string_view value) {
        const bool none =
            value.empty() || value == "null" || value.find_first_not_of("0-+.") == std::string_view::npos;
        error = error || !none;
    });
    return error;
}

}  // namespace

PaceClock& steadyPaceClock()
{
    // No state: every caller may share it.
    static SteadyPaceClock clock;
    return clock;
}

const char* toString(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None:
        return "none";
    case Refusal::NoReply:
        return "no reply";
    case Refusal::Status:
        return "status";
    case Refusal::Empty:
        return "empty";
    case Refusal::WrongKind:
        return "wrong kind";
    case Refusal::ServiceError:
        return "service error";
    }
    return "unknown";
}

Refusal refusalOf(const FetchResult& fetched, ExpectedReply expected)
{
    switch (fetched.failure) {
    case FetchFailure::None:
        break;
    case FetchFailure::CannotConnect:
    case FetchFailure::TimedOut:
    case FetchFailure::Other:
        return Refusal::NoReply;
    case FetchFailure::NotWebAddress:
    case FetchFailure::RefusedAddress:
    case FetchFailure::TooLarge:
    case FetchFailure::Aborted:
        return Refusal::None;
    }
    const long status = fetched.status;
    if (status == 403 || status == 429 || (status >= 500 && status <= 599))
        return Refusal::Status;
    // A 404 and the like say the thing asked for is not there: an answer without data.
    if (status < 200 || status > 299)
        return Refusal::None;
    const std::string_view body = withoutLeadingBlanks(fetched.body);
    // A quote or an archive reply always holds something of its kind; an empty page reads as a page
    // without holdings, as it always has.
    if (body.empty())
        return expected == ExpectedReply::Page ? Refusal::None : Refusal::Empty;
    const bool json = body.front() == '{' || body.front() == '[';
    if (json && saysServiceError(body))
        return Refusal::ServiceError;
    switch (expected) {
    case ExpectedReply::Page:
        return json ? Refusal::WrongKind : Refusal::None;
    case ExpectedReply::Json:
        return json ? Refusal::None : Refusal::WrongKind;
    case ExpectedReply::Script:
        return json || body.front() == '<' ? Refusal::WrongKind : Refusal::None;
    }
    return Refusal::None;
}

std::chrono::seconds backoffBefore(int refusedInARow)
{
    if (refusedInARow < kRefusalsBeforeWaiting)
        return std::chrono::seconds{0};
    std::chrono::seconds wait = kFirstWait;
    for (int k = kRefusalsBeforeWaiting; k < refusedInARow && wait < kLongestWait; ++k)
        wait *= 2;
    return std::min(wait, kLongestWait);
}

ServicePacer::ServicePacer(PacingRules rules, const std::atomic<bool>& stop, PacingEvents events)
    : m_rules(std::move(rules)), m_clock(m_rules.clock ? *m_rules.clock : steadyPaceClock()), m_stop(stop),
      m_events(std::move(events))
{
}

const ServiceTally& ServicePacer::tally(Service service) const
{
    return m_tallies[static_cast<std::size_t>(service)];
}

ServiceText ServicePacer::request(Service service, ExpectedReply expected,
                                  const std::function<FetchResult()>& get)
{
    ServiceTally& tally = m_tallies[static_cast<std::size_t>(service)];
    if (m_stop.load())
        return {{}, ReplyState::NotAsked};
    if (!waitBefore(service, tally)) {
        if (!m_stop.load())
            ++tally.notAsked;
        return {{}, ReplyState::NotAsked};
    }
    const std::chrono::milliseconds start = m_clock.now();
    const FetchResult fetched = get();
    tally.spent += m_clock.now() - start;
    ++tally.asked;
    ServiceText result{bodyText(fetched), ReplyState::Received};
    if (refusalOf(fetched, expected) == Refusal::None) {
        tally.refusedInARow = 0;
        return result;
    }
    ++tally.refused;
    ++tally.refusedInARow;
    tally.gaveUp = tally.refusedInARow >= kRefusalsBeforeGivingUp;
    result.state = ReplyState::Refused;
    return result;
}

bool ServicePacer::waitBefore(Service service, ServiceTally& tally)
{
    if (tally.gaveUp || tally.budgetSpent)
        return false;
    const std::chrono::seconds wait = backoffBefore(tally.refusedInARow);
    // A wait that would use up what is left of the budget is not worth waiting.
    if (tally.spent + wait >= m_rules.serviceBudget) {
        tally.budgetSpent = true;
        return false;
    }
    if (wait.count() == 0)
        return true;
    if (m_events.waitStarts)
        m_events.waitStarts(service, wait);
    const std::chrono::milliseconds start = m_clock.now();
    m_clock.waitFor(wait, m_stop);
    tally.spent += m_clock.now() - start;
    if (m_events.waitEnds)
        m_events.waitEnds(service);
    return !m_stop.load();
}

}  // namespace corvelle::collect
