// A thread with a chosen stack size, through pthread attributes.
#include "tests/support/small_stack.h"

#include <pthread.h>

namespace corvelle::testing {

bool runOnSmallStack(std::size_t stackBytes, const std::function<void()>& work)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    bool started = false;
    if (pthread_attr_setstacksize(&attributes, stackBytes) == 0) {
        pthread_t thread;
        // A captureless lambda converts to the plain function pointer pthread_create wants; work
        // travels through the void* argument and is called on the new thread.
        auto call = [](void* argument) -> void* {
            (*static_cast<const std::function<void()>*>(argument))();
            return nullptr;
        };
        started = pthread_create(&thread, &attributes, call, const_cast<std::function<void()>*>(&work)) == 0;
        // Joining before returning keeps work alive for the thread's whole run, since only its
        // address was handed over.
        if (started)
            pthread_join(thread, nullptr);
    }
    pthread_attr_destroy(&attributes);
    return started;
}

}  // namespace corvelle::testing
