#pragma once
// The one place that reaches the coroutine library: the browser toolchain only has the
// experimental header, so everything else includes this file instead.
#if __has_include(<coroutine>)
#include <coroutine>
namespace lurk::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace lurk::coro
#else
#include <experimental/coroutine>
namespace lurk::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace lurk::coro
#endif
