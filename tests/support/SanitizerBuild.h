#pragma once

// KV_SANITIZER_BUILD is 1 when AddressSanitizer or ThreadSanitizer is built
// in: their runtime then owns malloc and wraps pthread_mutex_lock itself.
#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #define KV_SANITIZER_BUILD 1
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
  #define KV_SANITIZER_BUILD 1
 #endif
#endif

#ifndef KV_SANITIZER_BUILD
 #define KV_SANITIZER_BUILD 0
#endif
