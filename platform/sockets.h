// The system's socket declarations: socket addresses, inet_pton and getaddrinfo. Windows keeps them in
// Winsock (linked as ws2_32), whose sockets libcurl has already started with curl_global_init.
#pragma once

#ifdef _WIN32
#include "platform/windows/win32.h"
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif
