// A lowered file-size limit for one test scope: writes beyond it fail as on a full disk. Only POSIX
// systems have such a per-process limit; elsewhere kSupported is false and tests that need it skip.
#pragma once

namespace corvelle::testing {

class FileSizeLimit {
public:
    static const bool kSupported;
    static constexpr const char* kSkipReason = "this system has no per-process file-size limit to stand in "
                                               "for a full disk";

    explicit FileSizeLimit(unsigned long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    [[nodiscard]] bool active() const { return m_active; }

private:
    unsigned long long m_previousSoft = 0;
    unsigned long long m_previousHard = 0;
    bool m_active = false;
};

}  // namespace corvelle::testing
