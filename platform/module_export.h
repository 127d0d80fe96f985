// Marks a function that a loadable module exports by name: a Windows DLL exports only what is marked, a
// Linux module built with hidden visibility likewise.
#pragma once

#ifdef _WIN32
#define CORVELLE_MODULE_EXPORT __declspec(dllexport)
#else
#define CORVELLE_MODULE_EXPORT __attribute__((visibility("default")))
#endif
