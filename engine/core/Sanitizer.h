#pragma once
// MUGSHOT_ADDRESS_SANITIZER is 1 in builds under the address sanitizer, for code that
// tells it about memory it manages itself or asks it to look away. GCC and clang say
// so differently.
#if defined(__SANITIZE_ADDRESS__)
#define MUGSHOT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MUGSHOT_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef MUGSHOT_ADDRESS_SANITIZER
#define MUGSHOT_ADDRESS_SANITIZER 0
#endif
