#pragma once
// The main loop's own entry points say so with KESTO_MAIN_THREAD_ONLY(): the
// screens, the business objects' calls and their answers, and the loop's own
// turns. In the sanitizer builds (address or thread) a call from any other
// thread stops the process at once with the entry point's name, so a call that
// should have hopped to the main loop is found where it is made, not as a rare
// race later. Other builds compile the check away.
//
// Before any main loop exists (a test of a piece that needs none) nothing is
// checked: there is no main thread yet.

namespace platform {

// Stops the process when the calling thread is not the shared main loop's
// (defined with the loop).
void checkMainThread(const char* where);
// Stops the process unless `onLoopThread` (a loop's own calls, on a loop that
// need not be the shared one).
void checkLoopThread(bool onLoopThread, const char* where);

}  // namespace platform

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KESTO_CHECK_THREADS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KESTO_CHECK_THREADS 1
#endif
#endif

#if defined(KESTO_CHECK_THREADS)
#define KESTO_MAIN_THREAD_ONLY() ::platform::checkMainThread(__func__)
#define KESTO_LOOP_THREAD_ONLY(onLoopThread) ::platform::checkLoopThread(onLoopThread, __func__)
#else
#define KESTO_MAIN_THREAD_ONLY() static_cast<void>(0)
#define KESTO_LOOP_THREAD_ONLY(onLoopThread) static_cast<void>(0)
#endif
