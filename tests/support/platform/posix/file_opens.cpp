// File opens as Linux reports them: an inotify watch for IN_OPEN, read without waiting. The kernel queues
// the event when open() returns, so whatever a test did before asking is counted.
#include "tests/support/file_opens.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace corvelle::testing {

struct FileOpenWatch::State {
    int descriptor = -1;
};

FileOpenWatch::FileOpenWatch(const std::filesystem::path& file) : m_state(std::make_unique<State>())
{
    m_state->descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_state->descriptor >= 0 && inotify_add_watch(m_state->descriptor, file.c_str(), IN_OPEN) < 0) {
        close(m_state->descriptor);
        m_state->descriptor = -1;
    }
}

FileOpenWatch::~FileOpenWatch()
{
    if (m_state->descriptor >= 0)
        close(m_state->descriptor);
}

std::optional<int> FileOpenWatch::takeOpens()
{
    if (m_state->descriptor < 0)
        return std::nullopt;
    int opens = 0;
    alignas(inotify_event) std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t got = read(m_state->descriptor, buffer.data(), buffer.size());
        if (got <= 0)
            return (got < 0 && errno != EAGAIN && errno != EINTR) ? std::nullopt : std::optional<int>(opens);
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            if (event->mask & IN_OPEN)
                ++opens;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

}  // namespace corvelle::testing
