// A thread with a chosen stack size: CreateThread reserves exactly that much when told so.
#include "tests/support/small_stack.h"

#include "platform/windows/win32.h"

namespace corvelle::testing {

bool runOnSmallStack(std::size_t stackBytes, const std::function<void()>& work)
{
    auto call = [](void* argument) -> DWORD {
        (*static_cast<const std::function<void()>*>(argument))();
        return 0;
    };
    HANDLE thread = ::CreateThread(nullptr, stackBytes, call, const_cast<std::function<void()>*>(&work),
                                   STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == nullptr)
        return false;
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
    return true;
}

}  // namespace corvelle::testing
